/*
 * Draws the demo's explosion and laser pictures by formula and writes them through WriteDemoFile.
 * An explosion is a 'Z' set of palette indices with a palette file of the same name beside it; a
 * laser kind is two 'A' sets of alpha pixels, the beam's segments and the flash at its end. The
 * helpers each return the finished bytes of one set and share no state. The segment set's order
 * has to agree with the index that SegmentFrame computes.
 */
#include "tools/demo_effect_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/layers/colour_utils.h"
#include "graphics/pictures/picture_writer.h"
#include "tools/demo_files.h"

namespace demo {

namespace {

using graphics::PictureRecord;

// The names of the demo explosion definitions (data/demo/.../gameinit/explosions.txt).
constexpr std::array<const char*, 3> kExplosionNames{"X(Small blast)", "X(Large blast)", "X(Shimmer)"};
constexpr int kExplosionFrames = 8;

PictureRecord Sized(int w, int h, int xo, int yo) {
  return {.width = static_cast<uint16_t>(w), .height = static_cast<uint16_t>(h),
          .x_offset = static_cast<int16_t>(xo), .y_offset = static_cast<int16_t>(yo), .points = {},
          .without_markers = false, .data = {}};
}

// A fire ramp: index 1..255 from dark red through orange to pale yellow.
std::vector<uint16_t> FirePalette() {
  std::vector<uint16_t> p(256, 0);
  // Red is full from index 160, green starts at 64 and blue at 179, so index 255 ends as (255,
  // 248, 191). The clamps come before the casts because a negative value must not be converted to
  // uint8_t. Entry 0 stays 0 and is not used by the fireball.
  for (int i = 1; i < 256; ++i) {
    const double t = i / 255.0;
    p[static_cast<size_t>(i)] = graphics::Pack565(static_cast<uint8_t>(120 + 135 * std::min(1.0, t * 1.6)),
                                                  static_cast<uint8_t>(std::clamp(255 * (t - 0.25) * 1.3, 0.0, 255.0)),
                                                  static_cast<uint8_t>(std::clamp(255 * (t - 0.7) * 2.5, 0.0, 255.0)));
  }
  return p;
}

// A fireball that swells and cools: frame f of n, radius r pixels at its largest.
std::vector<uint8_t> FireballSet(int radius, double ragged) {
  std::vector<PictureRecord> records;
  for (int f = 0; f < kExplosionFrames; ++f) {
    // The sine peaks at frame 4, where its argument is half of pi: the size goes from about 0.55
    // in frame 0 to 1.0 and back to about 0.73 in frame 7.
    const double grow = 0.35 + 0.65 * std::sin((f + 1) * 3.14159265358979 / (kExplosionFrames + 1) * 0.9);
    const int w = 2 * radius + 2, h = 2 * radius + 2;
    // The anchor lies in the middle of the width and 4 pixels above the lower edge, so the blast
    // rises from its point. Radius 10 gives a 22 x 22 picture at (-11, -18).
    PictureRecord r = Sized(w, h, -w / 2, -h + 4);
    std::vector<int16_t> px(static_cast<size_t>(w) * h, -1);
    std::vector<uint8_t> steps(px.size(), 1);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Stretching dy by 1.2 flattens the ball to about five sixths of its width.
        const double dx = x - w / 2.0, dy = (y - h / 2.0) * 1.2;
        const double angle = std::atan2(dy, dx);
        // The sine gives the outline seven bulges, and adding f shifts them from frame to frame,
        // so the edge seems to flicker.
        const double edge = radius * grow * (1.0 + ragged * std::sin(angle * 7 + f));
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d >= edge) continue;
        // Heat falls from the centre to the edge and with each frame: the centre has index 255 in
        // frame 0 and 131 in frame 7. Pixels at or beyond the edge were skipped above and stay at
        // -1.
        const double heat = (1.0 - d / edge) * (1.0 - 0.6 * f / kExplosionFrames);
        px[static_cast<size_t>(y * w + x)] = static_cast<int16_t>(std::clamp(static_cast<int>(20 + 235 * heat), 1, 255));
      }
    }
    r.data = graphics::EncodeZ(r.width, r.height, px, steps);
    records.push_back(std::move(r));
  }
  return graphics::WritePictureSet('Z', records);
}

// The segment picture index of the laser drawer: thickness t 1..3, first piece,
// mostly vertical, sideways step s -8..8, main direction positive.
int SegmentFrame(int t, bool first, bool vertical, int s, bool positive) {
  // The index covers 0 to 407 without gaps or overlaps: 17 steps per direction, 34 per axis, 68
  // per first or later piece, 136 per thickness. For example t 1, first, vertical, s 0, positive
  // gives 0 + 136 - 9 = 127.
  return (positive ? s : s - 17) + 136 * t - (vertical ? 0 : 34) - (first ? 0 : 68) - 9;
}

int32_t Beam(int r, int g, int b, int opacity) {
  return graphics::AlphaPixel(opacity, graphics::Premultiply565(static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                                                static_cast<uint8_t>(b), opacity));
}

// Every piece a beam of kind colour (r, g, b) can need: an 8-pixel stroke from the
// anchor along the main direction with its sideways step, as thick as t.
std::vector<uint8_t> SegmentSet(int red, int green, int blue) {
  constexpr int kPictures = 408;
  // Each record starts as an empty 1 x 1 picture, so the set has valid data at every index before
  // the loops replace it.
  std::vector<PictureRecord> records(kPictures, Sized(1, 1, 0, 0));
  for (PictureRecord& r : records) r.data = graphics::EncodeA(1, 1, std::vector<int32_t>{-1});
  for (int t = 1; t <= 3; ++t) {
    for (int first = 0; first <= 1; ++first) {
      for (int vertical = 0; vertical <= 1; ++vertical) {
        for (int positive = 0; positive <= 1; ++positive) {
          for (int s = -8; s <= 8; ++s) {
            const int frame = SegmentFrame(t, first != 0, vertical != 0, s, positive != 0);
            if (frame < 0 || frame >= kPictures) continue;
            const int main = positive != 0 ? 8 : -8;
            const int ex = vertical != 0 ? s : main, ey = vertical != 0 ? main : s;
            const int pad = t;
            // The box spans the anchor and the stroke's end plus the padding. For ex -3, ey 8 and
            // t 2 it starts at (-5, -2) and measures 8 x 13; as left and top are also the offsets,
            // the stroke begins exactly on the anchor.
            const int left = std::min(0, ex) - pad, top = std::min(0, ey) - pad;
            const int w = std::abs(ex) + 2 * pad + 1, h = std::abs(ey) + 2 * pad + 1;
            PictureRecord rec = Sized(w, h, left, top);
            std::vector<int32_t> px(static_cast<size_t>(w) * h, -1);
            // The 17 samples advance by at most half a pixel on either axis, so the stroke has no
            // holes. Subtracting left and top turns positions relative to the anchor into
            // positions in the box.
            for (int k = 0; k <= 16; ++k) {
              const int cx = ex * k / 16 - left, cy = ey * k / 16 - top;
              for (int oy = -t / 2; oy <= t / 2; ++oy) {
                for (int ox = -t / 2; ox <= t / 2; ++ox) {
                  const int x = cx + ox, y = cy + oy;
                  const bool core = ox == 0 && oy == 0;
                  px[static_cast<size_t>(y * w + x)] = core ? Beam(255, 255, 230, 8) : Beam(red, green, blue, 6);
                }
              }
            }
            rec.data = graphics::EncodeA(rec.width, rec.height, px);
            records[static_cast<size_t>(frame)] = std::move(rec);
          }
        }
      }
    }
  }
  return graphics::WritePictureSet('A', records);
}

// The flash at the target: a star that turns, four pictures.
std::vector<uint8_t> EndFlashSet(int red, int green, int blue) {
  std::vector<PictureRecord> records;
  for (int f = 0; f < 4; ++f) {
    constexpr int kSize = 15;
    PictureRecord rec = Sized(kSize, kSize, -kSize / 2, -kSize / 2);
    std::vector<int32_t> px(kSize * kSize, -1);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const int dx = x - kSize / 2, dy = y - kSize / 2;
        // Even frames have upright arms and odd frames diagonal ones, which makes the star seem to
        // turn.
        const bool arm = f % 2 == 0 ? (dx == 0 || dy == 0) : (std::abs(dx) == std::abs(dy));
        const int d = std::max(std::abs(dx), std::abs(dy));
        // The bright 3 x 3 core is tested first so that the arms cannot cover it. The arms shrink
        // from 7 to 4 pixels over the four frames and fade outwards, from opacity 6 at distance 2
        // down to 1 at distance 7.
        if (d <= 1) px[static_cast<size_t>(y * kSize + x)] = Beam(255, 255, 240, 8);
        else if (arm && d <= 7 - f) px[static_cast<size_t>(y * kSize + x)] = Beam(red, green, blue, 8 - d);
      }
    }
    rec.data = graphics::EncodeA(rec.width, rec.height, px);
    records.push_back(std::move(rec));
  }
  return graphics::WritePictureSet('A', records);
}

}  // namespace

// Returns 10: two files for each of the three explosions and two for each of the two laser kinds.
int MakeEffectPictures(const std::filesystem::path& output) {
  int files = 0;
  auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteDemoFile(output, name, bytes);
    ++files;
  };
  for (size_t n = 0; n < kExplosionNames.size(); ++n) {
    const std::string name = std::string("efects\\explosions\\") + kExplosionNames[n];
    // The radii are 10, 16 and 22; the third blast has a nearly smooth edge.
    write(name + ".gmz", FireballSet(10 + 6 * static_cast<int>(n), n == 2 ? 0.05 : 0.18));
    write(name + ".p16", graphics::WritePalette16(FirePalette()));
  }
  const std::array<std::array<int, 3>, 2> kinds{{{255, 40, 40}, {60, 255, 90}}};
  for (size_t k = 0; k < kinds.size(); ++k) {
    const auto [r, g, b] = kinds[k];
    const std::string n = std::to_string(k + 1);
    write("efects\\lasers\\lasseg_" + n + ".gma", SegmentSet(r, g, b));
    write("efects\\lasers\\lasseg_end_" + n + ".gma", EndFlashSet(r, g, b));
  }
  return files;
}

}  // namespace demo
