/*
 * Decodes a picture set into flat planes and draws single pictures from it. LoadFromStream reads
 * the header and each picture in stream order, hands the packed bytes to Decode, stores the result
 * and then sizes one canvas for the set. PictureRGB and PictureMask read that state: the stored
 * kind tells them which planes hold a picture, and its offsets count from the canvas centre, so
 * the canvas must be sized before anything is drawn.
 */
#include "editor/core/picture_set_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/byte_reader.h"
#include "foundation/errors.h"

namespace editor {

namespace {

constexpr size_t kP16Bytes = 512;

// Kinds of sets by their letter.
constexpr char kAlphaKind = 'A';
constexpr char kEightBitAlphaKind = 'E';
constexpr char kDepthKind = 'Z';
constexpr char kRunKind = 'X';
constexpr char kShadowKind = 'S';
constexpr char kPlainKind = 'Q';

constexpr uint8_t kShadowMask = 127;  // the mask of a shadow set's pixels

bool HasColourPlanes(char kind) { return kind == kAlphaKind || kind == kEightBitAlphaKind; }

// Odd values go up by one (7 gives 8), so that half a canvas side is a whole number of pixels.
int32_t Even(int32_t v) { return v % 2 != 0 ? v + 1 : v; }

// Writes pixels one after another into a picture's planes, dropping what would
// go past their end.
class PixelCursor {
 public:
  explicit PixelCursor(size_t count) : count_(count) {}
  bool Full() const { return at_ >= count_; }
  // Skips n transparent pixels.
  void Skip(size_t n) { at_ = std::min(count_, at_ + n); }
  // The next pixel's place, or nothing when the planes are full.
  bool Next(size_t& place) {
    if (at_ >= count_) return false;
    place = at_++;
    return true;
  }

 private:
  // The position never passes the count, since Skip clamps it and Next stops at it; a place from
  // Next can therefore index the planes directly.
  size_t count_;
  size_t at_ = 0;
};

}  // namespace

// The low bits are filled with zeros, not scaled up, so 0xFFFF gives 248, 252, 248 instead of 255
// three times.
std::array<uint8_t, 3> Rgb565ToBgr(uint16_t colour) {
  const uint8_t red = static_cast<uint8_t>((colour >> 11) << 3);
  const uint8_t green = static_cast<uint8_t>(((colour >> 5) & 63) << 2);
  const uint8_t blue = static_cast<uint8_t>((colour & 31) << 3);
  return {blue, green, red};
}

// A channel of 100 at alpha 124 gives 205.6, stored as 206. A channel larger than its alpha would
// pass 255 and is clamped: 200 at alpha 124 gives 411, stored as 255.
std::array<uint8_t, 3> UnpremultiplyAlpha(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  if (alpha == 0) return {0, 0, 0};
  const auto one = [alpha](uint8_t channel) {
    const double v = std::nearbyint(static_cast<double>(channel) * 255.0 / alpha);  // half to even
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
  };
  return {one(red), one(green), one(blue)};
}

void ReadP16Palette(std::span<const uint8_t> bytes, const std::string& source, TPaletteTable& palette) {
  foundation::ByteReader r(bytes, source);
  // The length is checked before the first entry is written, so a short palette leaves the
  // caller's table as it was. Bytes after the first 512 are ignored.
  if (!r.Has(kP16Bytes)) r.Fail("a .p16 palette of 512 bytes is shorter");
  for (std::array<uint8_t, 3>& entry : palette) entry = Rgb565ToBgr(r.U16());
}

void TGM_File::LoadFromStream(std::span<const uint8_t> bytes, const std::string& source) {
  foundation::ByteReader r(bytes, source);
  r.Skip(4);
  r.Skip(r.U16());
  const char kind = static_cast<char>(std::toupper(r.U8()));
  const uint16_t count = r.U16();
  if (count == 0) r.Fail("a picture set without pictures");
  // Pictures are built in a local vector, so a read that fails part-way leaves no half-read set in
  // the object.
  std::vector<TGMPicture> pictures(count);
  for (TGMPicture& p : pictures) {
    const std::span<const uint8_t> extra = r.Bytes(r.U16());
    p.extra.assign(extra.begin(), extra.end());
    // Extra data shorter than the offsets gives what it holds, the rest 0.
    if (p.extra.size() >= 2) p.x_offset = static_cast<int16_t>(p.extra[0] | p.extra[1] << 8);
    // The cast makes the joined bytes signed: FE FF is 65534 and becomes -2.
    if (p.extra.size() >= 4) p.y_offset = static_cast<int16_t>(p.extra[2] | p.extra[3] << 8);
    p.width = r.U16();
    p.height = r.U16();
    // Such a picture has no length field in the stream; reading one here would take bytes of the
    // next picture.
    if (p.width == 0 || p.height == 0) continue;
    p.data_length = r.I32();
    if (p.data_length < 0) r.Fail("a negative picture data length");
    // The product is taken in 64 bits, because 65535 x 65535 does not fit 32, and is tested before
    // any plane is allocated.
    if (static_cast<int64_t>(p.width) * p.height > kMaxPreviewPixels) r.Fail("a picture too large for a preview");
    const std::span<const uint8_t> data = r.Bytes(static_cast<uint64_t>(p.data_length));
    // The planes stay empty although the size is set, which is why the drawing methods test for
    // empty planes.
    if (p.data_length == 0) continue;
    const size_t pixels = static_cast<size_t>(p.width) * p.height;
    if (HasColourPlanes(kind)) {
      p.colour.assign(pixels * 3, 0);
      p.alpha.assign(pixels, 0);
    } else {
      p.index.assign(pixels, 0);
      if (kind == kDepthKind) p.second.assign(pixels, 0);
    }
    Decode(kind, p, data);
  }
  kind_ = kind;
  // ComputeCanvas works on the member, so the pictures must be moved in before it is called.
  pictures_ = std::move(pictures);
  ComputeCanvas();
  // Small pictures can still need a huge canvas through their offsets: one pixel at offset 32767,
  // 32767 needs 65536 x 65536.
  if (static_cast<int64_t>(canvas_width_) * canvas_height_ > kMaxPreviewPixels) {
    pictures_.clear();
    canvas_width_ = canvas_height_ = 0;
    r.Fail("a picture set whose canvas is too large for a preview");
  }
}

// Two positions advance independently: at in the packed data and the cursor in the planes. The
// planes must already be allocated and zeroed for the kind, as skipped pixels are never written.
// Data that ends early leaves the remaining pixels at zero.
void TGM_File::Decode(char kind, TGMPicture& p, std::span<const uint8_t> data) {
  const size_t pixels = static_cast<size_t>(p.width) * p.height;
  PixelCursor out(pixels);
  size_t at = 0, place = 0;
  const auto more = [&](size_t n) { return at + n <= data.size(); };
  switch (kind) {
    case kDepthKind:
      // Pixel data starts after 4 bytes for each row, 40 for a height of 10. With shorter data the
      // position stops at the end and nothing is decoded.
      at = std::min(data.size(), static_cast<size_t>(4) * p.height);
      while (more(2)) {
        const uint8_t v = data[at++];
        const uint8_t next = data[at++];
        // Bytes come in pairs: 5, 9 writes index 5 and second value 9, while 0, 20 skips 20
        // pixels.
        if (v != 0) {
          if (out.Next(place)) {
            p.index[place] = v;
            p.second[place] = next;
          }
        } else {
          out.Skip(next);
        }
      }
      break;
    case kRunKind:
      while (more(1)) {
        const uint8_t b = data[at++];
        const size_t n = b & 63;
        // The top two bits choose the operation: 0x05 skips 5 pixels, 0xC3 copies the next 3
        // bytes, 0x83 repeats the next byte 3 times.
        if ((b & 0x80) == 0) {
          out.Skip(b & 127);
        } else if ((b & 0x40) != 0) {
          for (size_t i = 0; i < n && more(1); ++i) {
            const uint8_t v = data[at++];
            if (out.Next(place)) p.index[place] = v;
          }
        } else if (more(1)) {
          const uint8_t v = data[at++];
          for (size_t i = 0; i < n; ++i)
            if (out.Next(place)) p.index[place] = v;
        }
      }
      break;
    case kShadowKind:
      while (more(1)) {
        const uint8_t b = data[at++];
        // 0x84 sets four pixels to 1 and 0x04 skips four; index 1 only says that the pixel is
        // covered.
        if ((b & 0x80) != 0) {
          for (size_t i = 0; i < static_cast<size_t>(b & 127); ++i)
            if (out.Next(place)) p.index[place] = 1;
        } else {
          out.Skip(b);
        }
      }
      break;
    case kPlainKind:
      // The data is unpacked, one byte a pixel; with any other length the picture stays
      // transparent.
      if (data.size() == pixels) std::copy(data.begin(), data.end(), p.index.begin());
      break;
    case kAlphaKind:
      while (more(1)) {
        const uint8_t b = data[at++];
        if ((b & 0x80) != 0) {
          // Leaves the loop when the two colour bytes are not both there, dropping the unfinished
          // pixel.
          if (!more(2)) break;
          const uint16_t colour = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
          at += 2;
          // The low three bits give the opacity, with 0 standing for 8, so alpha runs from 28 (k =
          // 1) to 252 (k = 8) and is never 0 here.
          const int32_t k = (b & 7) == 0 ? 8 : (b & 7);
          const uint8_t alpha = static_cast<uint8_t>(32 * k - 4);
          const std::array<uint8_t, 3> bgr = Rgb565ToBgr(colour);
          // UnpremultiplyAlpha takes and returns red first, while the plane holds blue first,
          // hence the reversed indices on both sides.
          const std::array<uint8_t, 3> rgb = UnpremultiplyAlpha(bgr[2], bgr[1], bgr[0], alpha);
          if (out.Next(place)) {
            p.colour[place * 3] = rgb[2];
            p.colour[place * 3 + 1] = rgb[1];
            p.colour[place * 3 + 2] = rgb[0];
            p.alpha[place] = alpha;
          }
        } else {
          // A skip of 0 would be useless, so it stands for 128.
          out.Skip((b & 127) == 0 ? 128 : (b & 127));
        }
      }
      break;
    case kEightBitAlphaKind:
      while (more(1)) {
        const uint8_t v = data[at++];
        if (!out.Next(place)) break;
        // A nonzero byte goes into the blue place of an opaque pixel, with green and red left 0; a
        // zero byte uses up its pixel but leaves it transparent.
        if (v != 0) {
          p.alpha[place] = 255;
          p.colour[place * 3] = v;
        }
      }
      break;
    default: break;
  }
}

// Starts from the largest width and height, then widens for each picture in turn. Growth is by
// twice the overhang because the centre moves by only half of it: width 10 with x offset -8 gives
// left -3, so the canvas becomes 16 and left becomes 0.
void TGM_File::ComputeCanvas() {
  int64_t w = 0, h = 0;
  for (const TGMPicture& p : pictures_) {
    w = Even(static_cast<int32_t>(std::max<int64_t>(w, p.width)));
    h = Even(static_cast<int32_t>(std::max<int64_t>(h, p.height)));
  }
  // 64-bit sums: offsets and sizes are 16-bit, so nothing here overflows.
  for (const TGMPicture& p : pictures_) {
    const int64_t left = w / 2 + p.x_offset, top = h / 2 + p.y_offset;
    if (left < 0) w += 2 * std::llabs(left);
    if (top < 0) h += 2 * std::llabs(top);
    w += w % 2;
    h += h % 2;
    // The right edge lies offset + width from the centre, so half the canvas must hold that:
    // offset 0 and width 10 need a canvas of 20.
    if (2 * std::llabs(p.x_offset + static_cast<int64_t>(p.width)) > w) w = 2 * std::llabs(p.x_offset + static_cast<int64_t>(p.width));
    if (2 * std::llabs(p.y_offset + static_cast<int64_t>(p.height)) > h) h = 2 * std::llabs(p.y_offset + static_cast<int64_t>(p.height));
    w += w % 2;
    h += h % 2;
  }
  canvas_width_ = static_cast<int32_t>(w);
  canvas_height_ = static_cast<int32_t>(h);
}

std::vector<uint8_t> TGM_File::PictureRGB(int32_t n, const TPaletteTable& palette) const {
  if (n < 0 || n >= PictureCount()) return {};
  const size_t cw = static_cast<size_t>(canvas_width_), ch = static_cast<size_t>(canvas_height_);
  std::vector<uint8_t> out(cw * ch * 3);
  for (size_t i = 0; i < cw * ch; ++i) std::copy(palette[0].begin(), palette[0].end(), out.begin() + static_cast<ptrdiff_t>(i * 3));
  const TGMPicture& p = pictures_[static_cast<size_t>(n)];
  const int64_t left = canvas_width_ / 2 + p.x_offset, top = canvas_height_ / 2 + p.y_offset;
  const bool colour = HasColourPlanes(kind_);
  for (int64_t y = 0; y < p.height; ++y) {
    for (int64_t x = 0; x < p.width; ++x) {
      const int64_t cx = left + x, cy = top + y;
      if (cx < 0 || cy < 0 || cx >= canvas_width_ || cy >= canvas_height_) continue;
      const size_t from = static_cast<size_t>(y * p.width + x), to = static_cast<size_t>(cy * canvas_width_ + cx) * 3;
      if (colour) {
        // Alpha is not consulted, so transparent pixels inside the picture come out black, not in
        // the background colour; PictureMask tells them apart.
        for (size_t c = 0; c < 3; ++c) out[to + c] = p.colour.empty() ? 0 : p.colour[from * 3 + c];
      } else {
        const uint8_t index = p.index.empty() ? 0 : p.index[from];
        std::copy(palette[index].begin(), palette[index].end(), out.begin() + static_cast<ptrdiff_t>(to));
      }
    }
  }
  return out;
}

std::vector<uint8_t> TGM_File::PictureMask(int32_t n) const {
  if (n < 0 || n >= PictureCount()) return {};
  std::vector<uint8_t> out(static_cast<size_t>(canvas_width_) * static_cast<size_t>(canvas_height_), 0);
  const TGMPicture& p = pictures_[static_cast<size_t>(n)];
  const int64_t left = canvas_width_ / 2 + p.x_offset, top = canvas_height_ / 2 + p.y_offset;
  const bool colour = HasColourPlanes(kind_);
  for (int64_t y = 0; y < p.height; ++y) {
    for (int64_t x = 0; x < p.width; ++x) {
      const int64_t cx = left + x, cy = top + y;
      if (cx < 0 || cy < 0 || cx >= canvas_width_ || cy >= canvas_height_) continue;
      const size_t from = static_cast<size_t>(y * p.width + x), to = static_cast<size_t>(cy * canvas_width_ + cx);
      if (colour) {
        out[to] = p.alpha.empty() ? 0 : p.alpha[from];
      } else {
        const uint8_t index = p.index.empty() ? 0 : p.index[from];
        // Index 0 is transparent; other indices are opaque, except in a shadow set, where they get
        // the half-strength mask.
        out[to] = index == 0 ? 0 : kind_ == kShadowKind ? kShadowMask : 255;
      }
    }
  }
  return out;
}

}  // namespace editor
