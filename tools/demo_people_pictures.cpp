/*
 * Paints the demo's body, shadow, fall, head and muzzle flash pictures from formulas and hands the
 * encoded sets to the caller's write function. WritePeoplePictures walks the nations, sexes and
 * jobs and calls PeopleWriter, whose set methods loop over headings and frames. For bodies, PoseOf
 * turns a frame number into a pose, a painter answers one pixel at a time, and MakeFrame collects
 * the pixels and derives the shadow from them. Pixels are palette indices, with -1 for
 * transparent, and the palette is written as a .p16 file beside each set. Files leave through Put,
 * which keeps the count that is returned.
 */
#include "tools/demo_people_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "graphics/pictures/picture_writer.h"
#include "tools/demo_math.h"

namespace demo {

namespace {

using graphics::PictureRecord;
using PictureWriter = std::function<void(const std::string&, const std::vector<uint8_t>&)>;

// Where heading 0..5 points on the screen (clockwise from the upper right).
constexpr std::array<std::array<double, 2>, 6> kFacing{
    {{0.6, -0.8}, {1, 0}, {0.6, 0.8}, {-0.6, 0.8}, {-1, 0}, {-0.6, -0.8}}};

// Index in run r (1..7) at brightness t (0..1); runs 1..7 are recoloured per side.
int16_t Run(int run, double t) {
  // A run holds 24 indices and index 0 belongs to none: run 1 is 1..24, run 7 is 145..168. The
  // clamp keeps a brightness outside 0..1 from spilling into the neighbouring run. Run(3, 0.3)
  // gives 48 + 1 + 7 = 56.
  return static_cast<int16_t>(24 * (run - 1) + 1 + std::clamp(static_cast<int>(t * 23.0 + 0.5), 0, 23));
}
// Skin and metal lie above 168, the end of run 7, so they are outside the recoloured runs.
constexpr int16_t kSkin = 186;
constexpr int16_t kMetal = 240;

enum class Pose { Stand, Walk, Aim, Crawl, Work };

// A body frame: what the painter draws and where its markers lie.
struct Body {
  Pose pose = Pose::Stand;
  int step = 0;  // walking phase 0..7
  double fx = 0, fy = 0;  // facing on the screen
  bool armed = false;
};

// The pose of frame p (0-based inside a direction) of a demo class.
Pose PoseOf(int p, bool soldier) {
  // The order of the last two range tests matters because they overlap: frames 32..40 are Work for
  // a worker but fall through to Walk for a soldier. Frames 0..7 and 24 match no range and stand.
  if (p >= 50 && p < 76) return Pose::Crawl;
  if (p >= 25 && p <= 31) return Pose::Aim;
  if (soldier ? p >= 82 : (p >= 32 && p <= 40)) return Pose::Work;
  if ((p >= 8 && p <= 23) || (p >= 32 && p <= 49) || (p >= 76 && p <= 81)) return Pose::Walk;
  return Pose::Stand;
}

constexpr int kBodyW = 24, kBodyH = 28;
// Two rows lie below the feet line; an upright person leaves them empty.
constexpr int kFeetX = 12, kFeetY = 26;

// Palette index of a person's body pixel (x, y), -1 transparent; feet at (12, 26).
int16_t PaintBody(const Body& b, int x, int y) {
  // Distances are taken from the pixel's centre; dy is negative above the feet because y grows
  // downwards.
  const double dx = x + 0.5 - kFeetX, dy = y + 0.5 - kFeetY;
  if (b.pose == Pose::Crawl) {
    // Lying along the facing: an ellipse of 18 x 6 pixels.
    const double along = dx * b.fx + (dy + 3) * b.fy * 2, across = -dx * b.fy + (dy + 3) * b.fx;
    // Half axes 9 and 3, centred 3 pixels above the feet. Doubling the vertical part of along
    // shortens the body on the screen for facings that point up or down.
    if (along * along / 81 + across * across / 9 > 1) return -1;
    if (b.armed && along > 4 && std::abs(across) < 1) return kMetal;
    return Run(1, 0.35 + 0.03 * along);
  }
  // Phases 0, 1, 6 and 7 give +1.5 and phases 2 to 5 give -1.5, so the legs change over twice in
  // eight frames.
  const double swing = b.pose == Pose::Walk ? (b.step % 4 < 2 ? 1.5 : -1.5) * (b.step < 4 ? 1 : -1) : 0;
  // Legs: two columns that swing along the facing.
  if (dy > -9 && dy <= 0) {
    // t runs from 0 at the hip to 1 at the feet, so the swing grows downwards. Facing right, the
    // feet come together near -0.5 and 0.5 at +1.5 and spread to about -3.5 and 3.5 at -1.5.
    const double t = (dy + 9) / 9;
    const double left = -2 + swing * t * b.fx, right = 2 - swing * t * b.fx;
    if (std::abs(dx - left) <= 1.2 || std::abs(dx - right) <= 1.2) return Run(3, 0.3 + 0.2 * t);
    return -1;
  }
  // Belt and torso.
  if (dy > -11 && dy <= -9 && std::abs(dx) <= 4) return Run(2, 0.6);
  // The half width narrows from 4.5 at the shoulders to 3.25 at the belt, and the side toward the
  // facing is brighter. The torso is tested before the arm, so arm and weapon show only outside
  // it.
  if (dy > -21 && dy <= -11 && std::abs(dx) <= 4.5 - (dy + 21) / 8) return Run(1, 0.4 + 0.04 * (dx * b.fx + 3));
  // The arm: held out along the facing when aiming, raised when working.
  const double ax = dx - 2 * b.fx, ay = dy + 17;
  // An armed person also holds the weapon out while standing, only shorter; an unarmed one reaches
  // this branch only when aiming.
  if (b.pose == Pose::Aim || (b.armed && b.pose == Pose::Stand)) {
    const double along = ax * b.fx + ay * b.fy, across = -ax * b.fy + ay * b.fx;
    const double reach = b.pose == Pose::Aim ? 10 : 6;
    if (along >= 0 && along <= reach && std::abs(across) <= 0.9) return b.armed ? kMetal : kSkin;
  }
  if (b.pose == Pose::Work && std::abs(dx - 3 * b.fx) <= 1 && dy > -26 && dy <= -17) return kSkin;
  return -1;
}

// The markers of a body frame: the head, the shot and the flash point, each as
// (x, height, y) from the feet.
std::vector<int16_t> BodyMarkers(const Body& b) {
  auto i = [](double v) { return static_cast<int16_t>(std::lround(v)); };
  if (b.pose == Pose::Crawl) {
    return {i(7 * b.fx), 6, i(-4 + 3 * b.fy), i(11 * b.fx), 5, i(-4 + 4 * b.fy), i(13 * b.fx), 5, i(-4 + 5 * b.fy)};
  }
  // The shot point lies 2 pixels beyond the arm's reach in PaintBody and the flash 2 further, so
  // the two methods must change together. Aiming right, the arm ends at 2 + 10 = 12, the shot is
  // at 14 and the flash at 16.
  const double reach = b.pose == Pose::Aim ? 12 : 8;
  return {0, 20, -21, i(2 * b.fx + reach * b.fx), 16, i(-17 + reach * b.fy), i(2 * b.fx + (reach + 2) * b.fx), 16,
          i(-17 + (reach + 2) * b.fy)};
}

// A four-legged marsh creature: a long body along the facing, a neck ahead.
int16_t PaintCreature(const Body& b, int x, int y) {
  const double dx = x + 0.5 - kFeetX, dy = y + 0.5 - kFeetY;
  const double bx = dx, by = dy + 11;
  const double along = bx * b.fx + by * b.fy * 2, across = -bx * b.fy + by * b.fx;
  // Half axes 8 and about 3.5, centred 11 pixels above the feet.
  if (along * along / 64 + across * across / 12 <= 1) return Run(1, 0.3 + 0.03 * along);
  // Only the sideways part of the facing moves this disc, so headings 0 and 2 put it in the same
  // place.
  const double nx = dx - 8 * b.fx, ny = dy + 16;
  if (nx * nx + ny * ny <= 5) return 205;
  if (dy > -9 && dy <= 0) {
    const double swing = b.pose == Pose::Walk ? (b.step % 2 == 0 ? 1.5 : -1.5) : 0;
    for (const double k : {-5.0, -2.0, 2.0, 5.0}) {
      // The spread shrinks with the sideways part of the facing: the leg at 5 stands at 3 when fx
      // is 0.6. The left and right pairs swing against each other, most at the feet.
      const double leg = k * std::abs(b.fx) + (k > 0 ? swing : -swing) * (dy + 9) / 9;
      if (std::abs(dx - leg) <= 0.8) return Run(3, 0.35);
    }
  }
  return -1;
}

using BodyPainter = int16_t (*)(const Body&, int, int);

// The Z picture, its shadow (the silhouette slanted to the right and flattened)
// and the two depth steps of a Z picture (the upper half nearer).
struct BodyFrame {
  PictureRecord body, shadow;
};

// The shadow is read back from the finished body pixels, so the first loop must be complete before
// the second one starts.
BodyFrame MakeFrame(const Body& b, BodyPainter paint, const std::vector<int16_t>& markers) {
  std::vector<int16_t> px(static_cast<size_t>(kBodyW) * kBodyH);
  std::vector<uint8_t> steps(px.size()), shadow(static_cast<size_t>(kBodyW + 8) * kBodyH / 2);
  for (int y = 0; y < kBodyH; ++y) {
    for (int x = 0; x < kBodyW; ++x) {
      const size_t i = static_cast<size_t>(y * kBodyW + x);
      px[i] = paint(b, x, y);
      steps[i] = static_cast<uint8_t>(y < kBodyH / 2 ? 2 : 1);
    }
  }
  for (int y = 0; y < kBodyH / 2; ++y) {
    for (int x = 0; x < kBodyW + 8; ++x) {
      // A shadow row takes every second body row. The top row is shifted 7 columns to the right
      // and the last not at all, so the 8 extra columns are enough.
      const int sy = y * 2, sx = x - (kBodyH / 2 - y) / 2;
      // Transparent -1 and index 0 both cast no shadow.
      const bool on = sx >= 0 && sx < kBodyW && px[static_cast<size_t>(sy * kBodyW + sx)] > 0;
      shadow[static_cast<size_t>(y * (kBodyW + 8) + x)] = on ? 1 : 0;
    }
  }
  BodyFrame f;
  f.body.width = kBodyW;
  f.body.height = kBodyH;
  f.body.x_offset = -kFeetX;
  f.body.y_offset = -kFeetY;
  f.body.points = markers;
  f.body.data = graphics::EncodeZ(kBodyW, kBodyH, px, steps);
  f.shadow.width = kBodyW + 8;
  f.shadow.height = kBodyH / 2;
  f.shadow.x_offset = -kFeetX;
  // This gives -13, which puts the last shadow row, 13, on the feet line.
  f.shadow.y_offset = -kBodyH / 2 + 1;
  f.shadow.data = graphics::EncodeS(f.shadow.width, f.shadow.height, shadow);
  return f;
}

// Encodes and writes the sets. Body frames are stored heading by heading, so frame p of heading d
// is picture d * count + p, and a shadow has the same index as its body.
class PeopleWriter {
 public:
  PeopleWriter(const PictureWriter& write, const std::vector<uint16_t>& palette) : write_(write), palette_(palette) {}
  int files() const { return files_; }

  void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    write_(name, bytes);
    ++files_;
  }
  void Palette(const std::string& name) { Put(name + ".p16", graphics::WritePalette16(palette_)); }

  // A body set of `count` frames a direction and its shadow set.
  void BodySet(const std::string& name, int count, bool soldier, BodyPainter paint) {
    std::vector<PictureRecord> bodies, shadows;
    for (int d = 0; d < 6; ++d) {
      for (int p = 0; p < count; ++p) {
        Body b;
        b.pose = PoseOf(p, soldier);
        // The phase follows the frame number itself: the walking range at 8 starts with phase 0,
        // the one at 76 with phase 4.
        b.step = p % 8;
        b.fx = kFacing[static_cast<size_t>(d)][0];
        b.fy = kFacing[static_cast<size_t>(d)][1];
        b.armed = soldier;
        // The markers are measured on a person's figure, so the creature's frames carry none.
        BodyFrame f = MakeFrame(b, paint, paint == PaintBody ? BodyMarkers(b) : std::vector<int16_t>{});
        bodies.push_back(std::move(f.body));
        shadows.push_back(std::move(f.shadow));
      }
    }
    Put("people\\" + name + ".gmz", graphics::WritePictureSet('Z', bodies));
    Put("people\\" + name + ".gms", graphics::WritePictureSet('S', shadows));
    Palette("people\\" + name);
  }

  // The falling set: 12 frames a direction from upright to lying.
  void FallSet(const std::string& name, BodyPainter paint) {
    std::vector<PictureRecord> bodies, shadows;
    for (int d = 0; d < 6; ++d) {
      for (int k = 0; k < 12; ++k) {
        Body b;
        b.fx = kFacing[static_cast<size_t>(d)][0];
        b.fy = kFacing[static_cast<size_t>(d)][1];
        // armed keeps its default false, so a falling soldier is painted without the weapon.
        b.pose = k < 6 ? Pose::Stand : Pose::Crawl;
        // Sinking: the upright frames lose their top rows as the person falls.
        const int cut = k < 6 ? k * 3 : 0;
        BodyFrame f = MakeFrame(b, paint, {});
        // Row y now shows source row y - cut + cut / 2, and the first cut rows are empty. At k = 5
        // the cut is 15: row 15 shows row 7 and row 27 shows row 19. Only the body data is
        // replaced; size, offsets and shadow stay as MakeFrame set them.
        if (cut > 0) {
          std::vector<int16_t> px(static_cast<size_t>(kBodyW) * kBodyH);
          std::vector<uint8_t> steps(px.size(), 1);
          for (int y = 0; y < kBodyH; ++y) {
            for (int x = 0; x < kBodyW; ++x) {
              const int sy = y - cut;
              px[static_cast<size_t>(y * kBodyW + x)] = sy >= 0 && y < kBodyH ? paint(b, x, sy + cut / 2) : -1;
            }
          }
          f.body.data = graphics::EncodeZ(kBodyW, kBodyH, px, steps);
        }
        bodies.push_back(std::move(f.body));
        shadows.push_back(std::move(f.shadow));
      }
    }
    Put("people\\" + name + "-fal.gmz", graphics::WritePictureSet('Z', bodies));
    Put("people\\" + name + "-fal.gms", graphics::WritePictureSet('S', shadows));
    Palette("people\\" + name + "-fal");
  }

  // A head: 36 turns standing, 36 lying; the hair (run 4) sits opposite the face.
  void HeadSet(const std::string& name, int number) {
    std::vector<PictureRecord> heads;
    for (int f = 0; f < 72; ++f) {
      // Ten degrees a turn, starting up the screen: f = 0 is -90 degrees and f = 9 points right.
      const double a = (f % 36) * kDemoPi / 18 - kDemoPi / 2;
      const double hx = -DemoCos(a), hy = -DemoSin(a);
      PictureRecord r;
      r.width = 8;
      r.height = 8;
      r.x_offset = -4;
      r.y_offset = static_cast<int16_t>(f < 36 ? -7 : -5);
      std::vector<int16_t> px(64);
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          const double dx = x - 3.5, dy = y - 3.5;
          // The limit keeps a pixel (2.5, 2.5) from the centre, at exactly 12.5, and drops (3.5,
          // 1.5), at 14.5, which rounds the square.
          if (dx * dx + dy * dy > 12.5) {
            px[static_cast<size_t>(y * 8 + x)] = -1;
          } else {
            // A higher number lowers the threshold and so adds hair: 0.85 for head 1, but -0.35
            // for head 9, where hair passes the middle of the head.
            const bool hair = dx * hx + dy * hy > 1.0 - 0.15 * number;
            px[static_cast<size_t>(y * 8 + x)] = hair ? Run(4, 0.2 + 0.06 * number) : kSkin;
          }
        }
      }
      r.data = graphics::EncodeZ(8, 8, px, std::vector<uint8_t>(64, 0));
      heads.push_back(std::move(r));
    }
    Put("people\\" + name + ".gmz", graphics::WritePictureSet('Z', heads));
    Palette("people\\" + name);
  }

  // Muzzle flashes: 36 small, 36 large and 36 fading flashes by aim.
  void FireSet(const std::string& name) {
    std::vector<PictureRecord> flashes;
    for (int f = 0; f < 108; ++f) {
      const double a = (f % 36) * kDemoPi / 18 - kDemoPi / 2;
      const double size = f < 36 ? 3 : f < 72 ? 5 : 4;
      PictureRecord r;
      r.width = 12;
      r.height = 12;
      r.x_offset = -6;
      r.y_offset = -6;
      std::vector<int16_t> px(144);
      for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
          const double dx = x - 5.5, dy = y - 5.5;
          const double along = dx * DemoCos(a) + dy * DemoSin(a), across = -dx * DemoSin(a) + dy * DemoCos(a);
          // The flash is a wedge that starts at the centre with half width 1 and widens along the
          // aim.
          const bool on = along >= 0 && along <= size && std::abs(across) <= 1 + along / 3;
          // Small and large flashes rise one index a pixel outwards, from 195 to at most 200,
          // while fading ones are flat. Values computed outside the wedge are discarded below.
          const int16_t colour = static_cast<int16_t>(f < 72 ? 195 + static_cast<int>(along) : 190);
          px[static_cast<size_t>(y * 12 + x)] = on ? colour : -1;
        }
      }
      r.data = graphics::EncodeZ(12, 12, px, std::vector<uint8_t>(144, 0));
      flashes.push_back(std::move(r));
    }
    Put("efects\\fires\\" + name + ".gmz", graphics::WritePictureSet('Z', flashes));
    Palette("efects\\fires\\" + name);
  }

 private:
  // References, not copies: the caller's function and palette must outlive the writer.
  const PictureWriter& write_;
  const std::vector<uint16_t>& palette_;
  int files_ = 0;
};

}  // namespace

// A class writes six files, a head or the flash two: 17 classes, 18 heads and one flash make 102 +
// 36 + 2 = 140.
int WritePeoplePictures(const PictureWriter& write, const std::vector<uint16_t>& palette) {
  PeopleWriter w(write, palette);
  for (const char* nation : {"vm", "kr"}) {
    for (const char* sex : {"m", "f"}) {
      const std::string suffix = std::string("-") + sex;
      w.BodySet(std::string(nation) + "-sol" + suffix, kSoldierFrames, true, PaintBody);
      w.FallSet(std::string(nation) + "-sol" + suffix, PaintBody);
      for (const char* job : {"-eng", "-mec", "-sci"}) {
        w.BodySet(nation + std::string(job) + suffix, kWorkerFrames, false, PaintBody);
        w.FallSet(nation + std::string(job) + suffix, PaintBody);
      }
    }
  }
  w.BodySet("strider", kCreatureFrames, false, PaintCreature);
  w.FallSet("strider", PaintCreature);
  for (int n = 1; n <= 9; ++n) {
    w.HeadSet("m-" + std::to_string(n) + "head", n);
    w.HeadSet("w-" + std::to_string(n) + "head", n);
  }
  w.FireSet("rifle_flash");
  return w.files();
}

}  // namespace demo
