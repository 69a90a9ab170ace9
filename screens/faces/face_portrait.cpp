// The portrait generator: the chosen components' pictures are placed on a
// 160 x 200 canvas in the face type's draw order, 8-bit pictures coloured
// through four shading ramps of 64 shades built from the slot's colour entries
// (bits 6-7 of a pixel pick the entry, bits 0-5 the shade, 0 is transparent),
// masked and darkened by the draw-order commands:
//   C  draw (through the mask when the picture's crop flag is set)
//   M  make the picture the mask (every other command then draws masked or,
//      with the slot's inverted-mask flag, unmasked)
//   N  draw without the mask
//   O  draw through the mask
// The slot's shadow picture darkens instead of drawing. The canvas is halved
// into the 80 x 100 still portrait, and small boxes of it into the talking
// frames (mouth below, eyebrows and eyes above).
#include <algorithm>
#include <climits>

#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/layers/layers.h"
#include "screens/faces/face_data.h"

namespace screens {

namespace {

constexpr uint16_t kTransparent16 = 0x07E0;
constexpr int kFaceSlot = 3;
constexpr int kCheeksSlot = 4;

// The channel fields of the engine's 16-bit format.
struct Channels {
  uint32_t red, green, blue;
};
Channels Fields() { return graphics::GraphicsState.use565 ? Channels{0xF800, 0x07E0, 0x001F} : Channels{0x7C00, 0x03E0, 0x001F}; }

uint16_t Pack(int64_t r, int64_t g, int64_t b) {
  const auto q = [](int64_t v) { return static_cast<uint32_t>(v) & 0xFF; };
  if (graphics::GraphicsState.use565) return static_cast<uint16_t>(((q(r) >> 3) << 11) + ((q(g) >> 2) << 5) + (q(b) >> 3));
  return static_cast<uint16_t>(((q(r) >> 3) << 10) + ((q(g) >> 3) << 5) + (q(b) >> 3));
}

// The shading of one colour: its channels, bottom L and spread S.
struct Shading {
  int32_t r, g, b;
  double spread;
  // Channel q at level 0..63: black at 0, the colour at 32, its highlight at 63.
  int64_t At(int32_t q, int level) const {
    if (level <= 32) return foundation::Round(q / 32.0 * level);
    return foundation::Round((255 - q) / spread * (level - 32) + q);
  }
};

Shading ShadingOf(const TFaceColour& colour) {
  Shading s;
  s.r = static_cast<int32_t>(colour.colour & 0xFF);
  s.g = static_cast<int32_t>((colour.colour >> 8) & 0xFF);
  s.b = static_cast<int32_t>((colour.colour >> 16) & 0xFF);
  int64_t low = (s.r * 306 >> 10) + (s.g * 601 >> 10) + (s.b * 117 >> 10) + 1;
  int64_t high = low + colour.KONT;
  if (high == low) high = low + 1;
  if (high > 255) high = 255;
  if (low == 255) low = 254;
  s.spread = 31.0 / static_cast<double>(high - low) * static_cast<double>(255 - low);
  return s;
}

uint32_t ShadeOf(const TFaceColour& colour, int level) {
  const Shading s = ShadingOf(colour);
  const auto q = [](int64_t v) { return static_cast<uint32_t>(v) & 0xFF; };
  return q(s.At(s.r, level)) | (q(s.At(s.g, level)) << 8) | (q(s.At(s.b, level)) << 16);
}

// Per channel the smaller of two pixels.
uint16_t Darker(uint16_t a, uint16_t b, const Channels& c) {
  return static_cast<uint16_t>(std::min(a & c.red, b & c.red) | std::min(a & c.green, b & c.green) |
                               std::min(a & c.blue, b & c.blue));
}

// The 2 x 2 average of the canvas rectangle (left, top, width x 2, height x 2),
// which lies inside the canvas.
FaceImage Halved(const std::vector<uint16_t>& canvas, int32_t left, int32_t top, int32_t width, int32_t height) {
  FaceImage image;
  image.width = std::max(width, 0);
  image.height = std::max(height, 0);
  image.x = left / 2;
  image.y = top / 2;
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  const Channels c = Fields();
  const auto at = [&](int32_t x, int32_t y) -> uint32_t { return canvas[static_cast<size_t>(y) * kFaceCanvasWidth + x]; };
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x) {
      const int32_t sx = left + 2 * x, sy = top + 2 * y;
      const uint32_t p[4] = {at(sx, sy), at(sx + 1, sy), at(sx, sy + 1), at(sx + 1, sy + 1)};
      uint32_t r = 0, g = 0, b = 0;
      for (uint32_t v : p) r += v & c.red, g += v & c.green, b += v & c.blue;
      image.pixels[static_cast<size_t>(y) * image.width + x] =
          static_cast<uint16_t>(((r >> 2) & c.red) | ((g >> 2) & c.green) | ((b >> 2) & c.blue));
    }
  return image;
}

void MakeRgbaCopy(FaceImage& image) {
  image.rgba.resize(image.pixels.size());
  for (size_t i = 0; i < image.pixels.size(); ++i)
    image.rgba[i] = graphics::Pixel16To32(image.pixels[i], graphics::GraphicsState.use565);
}

// Extends box by the rectangles of the present pictures of slot's component.
void ExtendBox(TXichtPortret::Box& box, const TXichtPortret& portrait, int slot) {
  const TXichtKomp* k = portrait.components[slot];
  if (!k) return;
  for (int i = 1; i <= 4; ++i) {
    const TXichtSubKomp* p = k->pictures[i].get();
    if (!p) continue;
    const int64_t x = int64_t{portrait.positions[slot].x} + p->refX;
    const int64_t y = int64_t{portrait.positions[slot].y} + p->refY;
    box.left = static_cast<int32_t>(std::clamp<int64_t>(std::min<int64_t>(box.left, x), INT_MIN, INT_MAX));
    box.top = static_cast<int32_t>(std::clamp<int64_t>(std::min<int64_t>(box.top, y), INT_MIN, INT_MAX));
    box.right = static_cast<int32_t>(std::clamp<int64_t>(std::max<int64_t>(box.right, x + p->width), INT_MIN, INT_MAX));
    box.bottom = static_cast<int32_t>(std::clamp<int64_t>(std::max<int64_t>(box.bottom, y + p->height), INT_MIN, INT_MAX));
  }
}

// Rounds a box outward to even coordinates.
void RoundOutward(TXichtPortret::Box& box) {
  const auto down = [](int32_t v) { return static_cast<int32_t>(2 * (int64_t{v} / 2)); };
  const auto up = [](int32_t v) { return v % 2 != 0 ? static_cast<int32_t>(2 * (int64_t{v} / 2 + 1)) : v; };
  box.left = down(box.left);
  box.top = down(box.top);
  box.right = up(box.right);
  box.bottom = up(box.bottom);
}

}  // namespace

void TXichtPortret::LoadPictures() {
  for (int slot = 1; slot <= kFaceSlotCount; ++slot)
    if (components[slot]) components[slot]->LoadPictures();
}

void TXichtPortret::LoadAnimationPictures() {
  for (int slot = 1; slot <= kFaceSlotCount; ++slot) {
    TXichtKomp* k = components[slot];
    if (!k) continue;
    for (int n = 1; n <= FaceSlot(slot).maxAnimationFrame; ++n)
      if (k->frames[n]) k->frames[n]->LoadPictures();
  }
}

void TXichtPortret::ComputePositions() {
  positions.fill({});
  for (int slot = 1; slot <= kFaceSlotCount; ++slot) {
    const TXichtKomp* k = components[slot];
    if (!k) throw foundation::EQuelError("AktKomp Empty");
    const TXichtKompKontejner& c = *faceType->slots[slot];
    for (size_t n = 0; n < k->snappingPoints.size() && n < c.snappingSlots.size(); ++n) {
      const int a = c.snappingSlots[n];
      positions[a] = {k->snappingPoints[n][0] + positions[slot].x + offsets[a].x,
                      k->snappingPoints[n][1] + positions[slot].y + offsets[a].y};
    }
  }
  MakeSpriteKey();
}

void TXichtPortret::MakeSpriteKey() {
  const TXichtKomp* hair = components[kHairSlot];
  const TXichtKomp* beard = components[kBeardSlot];
  spriteKey = std::to_string(hair ? hair->DRUH : 0) + " " + (hair ? hair->SIG : "") + (beard ? beard->SIG : "");
}

uint32_t TXichtPortret::KindColourShade(int level) const { return ShadeOf(colourEntries[kHairSlot][0], level); }

uint32_t TXichtPortret::PartColourShade(int level) const { return ShadeOf(colourEntries[kFaceSlot][0], level); }

void TXichtPortret::ReleaseWorkLayer() {
  canvas.clear();
  canvas.shrink_to_fit();
}

void TXichtPortret::DrawPart(int slot, int picture, char command, bool drawable) {
  const TXichtKomp* k = components[slot];
  const TXichtSubKomp* p = k && picture >= 1 && picture <= 4 ? k->pictures[picture].get() : nullptr;
  if (!p || !drawable || k->pictureUses == 0 || p->pixels.empty()) {
    if (command == 'M') std::fill(mask.begin(), mask.end(), 0xFF);
    return;
  }
  const TXichtKompKontejner& c = *faceType->slots[slot];
  // Placement, with the spread of a spread slot pushing pictures 1 and 2 apart.
  int64_t x = int64_t{positions[slot].x} + p->refX;
  int64_t y = int64_t{positions[slot].y} + p->refY;
  if (c.spread && (picture == 1 || picture == 2)) {
    const int master = c.masterSlot;
    const int index = master >= 1 && master <= kFaceSlotCount ? faceType->slots[master]->snappingIndex[slot] : 0;
    const TXichtKomp* carrier = index > 0 ? components[master] : nullptr;
    if (!carrier || index > static_cast<int>(carrier->snappingPoints.size()))
      throw foundation::EQuelError("TXichtPortret.PripravParametry: index=0");
    const FaceSnappingPoint& point = carrier->snappingPoints[index - 1];
    const int64_t dx = int64_t{spreads[slot].x} + point[6];
    const int64_t dy = int64_t{spreads[slot].y} + point[8];
    x += picture == 1 ? -dx : dx;
    y += picture == 1 ? -dy : dy;
  }
  // Clipping to the canvas, or to the clip box clamped to the canvas.
  int64_t left = 0, top = 0, right = kFaceCanvasWidth, bottom = kFaceCanvasHeight;
  if (clipOn) {
    left = std::max<int64_t>(clipRect.left, 0);
    top = std::max<int64_t>(clipRect.top, 0);
    right = std::min<int64_t>(clipRect.right, kFaceCanvasWidth);
    bottom = std::min<int64_t>(clipRect.bottom, kFaceCanvasHeight);
  }
  const int64_t x0 = std::max(x, left), y0 = std::max(y, top);
  const int64_t x1 = std::min(x + p->width, right), y1 = std::min(y + p->height, bottom);
  const bool isMask = command == 'M' && p->bitsPerPixel == 8;
  if (isMask) {
    maskInverted = c.invertedMask;
    std::fill(mask.begin(), mask.end(), 0);
  }
  if (x1 - x0 < 1 || y1 - y0 < 1) return;

  const auto source = [&](int64_t cx, int64_t cy) {
    return static_cast<size_t>((cy - y) * p->width + (cx - x));
  };
  const auto target = [](int64_t cx, int64_t cy) { return static_cast<size_t>(cy * kFaceCanvasWidth + cx); };
  if (p->bitsPerPixel == 16) {
    for (int64_t cy = y0; cy < y1; ++cy)
      for (int64_t cx = x0; cx < x1; ++cx) {
        const size_t s = source(cx, cy) * 2;
        const uint16_t v = static_cast<uint16_t>(p->pixels[s] | (p->pixels[s + 1] << 8));
        if (v != kTransparent16) canvas[target(cx, cy)] = v;
      }
    return;
  }
  if (isMask) {
    for (int64_t cy = y0; cy < y1; ++cy)
      for (int64_t cx = x0; cx < x1; ++cx) mask[target(cx, cy)] = p->pixels[source(cx, cy)];
    return;
  }
  // Ramps of the slot's four colour entries.
  for (int e = 0; e < 4; ++e) {
    const Shading s = ShadingOf(colourEntries[slot][e]);
    for (int j = 0; j < 64; ++j) ramps[64 * e + j] = Pack(s.At(s.r, j), s.At(s.g, j), s.At(s.b, j));
  }
  const bool shadow = picture == c.shadowPicture;
  // Which pixels the command lets through: all, masked only or unmasked only.
  enum class Through { All, Masked, Unmasked } through = Through::All;
  const Through byMask = maskInverted ? Through::Unmasked : Through::Masked;
  if (command == 'O' || (command == 'C' && p->crop)) through = byMask;
  const Channels fields = Fields();
  for (int64_t cy = y0; cy < y1; ++cy)
    for (int64_t cx = x0; cx < x1; ++cx) {
      const uint8_t v = p->pixels[source(cx, cy)];
      if (v == 0) continue;
      const size_t t = target(cx, cy);
      if (through == Through::Masked && mask[t] == 0) continue;
      if (through == Through::Unmasked && mask[t] != 0) continue;
      canvas[t] = shadow ? Darker(canvas[t], ramps[v], fields) : ramps[v];
    }
}

void TXichtPortret::PripravPortret(bool clip) {
  if (canvas.empty()) canvas.assign(static_cast<size_t>(kFaceCanvasWidth) * kFaceCanvasHeight, 0);
  clipOn = clip;
  for (const FaceDrawEntry& e : faceType->drawOrder) DrawPart(e.slot, e.picture, e.command, true);
}

void TXichtPortret::GenerujPortret() {
  if (!faceType) throw foundation::EQuelError("AktKomp Empty");
  for (int slot = 1; slot <= kFaceSlotCount; ++slot)
    if (!components[slot]) throw foundation::EQuelError("AktKomp Empty");
  // Boxes of the talking frames, from the positions of every frame.
  savedComponents = components;
  upperBox = {INT_MAX, INT_MAX, -INT_MAX, -INT_MAX};
  lowerBox = upperBox;
  for (int e = 0; e <= 2; ++e)
    for (int y = 0; y <= 4; ++y) {
      components[kEyebrowsSlot] = savedComponents[kEyebrowsSlot]->AnimationFrame(e);
      components[kEyesSlot] = savedComponents[kEyesSlot]->AnimationFrame(y);
      ComputePositions();
      ExtendBox(upperBox, *this, kEyesSlot);
      ExtendBox(upperBox, *this, kEyebrowsSlot);
    }
  components = savedComponents;
  RoundOutward(upperBox);
  for (int m = 0; m <= 4; ++m) {
    components[kMouthSlot] = savedComponents[kMouthSlot]->AnimationFrame(m);
    components[kFaceSlot] = savedComponents[kFaceSlot]->AnimationFrame(m == 4 ? 3 : 0);
    components[kCheeksSlot] = savedComponents[kCheeksSlot]->AnimationFrame(m == 4 ? 3 : 0);
    ComputePositions();
    for (int slot : {kBeardSlot, kCheeksSlot, kFaceSlot, kMouthSlot}) ExtendBox(lowerBox, *this, slot);
  }
  RoundOutward(lowerBox);
  lowerBox.top = std::max(lowerBox.top, 100);
  components = savedComponents;

  animationsReady = false;
  still = {};
  for (auto& row : upperFrames) row.fill({});
  lowerFrames.fill({});
  eyebrowsFrame = eyesFrame = mouthFrame = 0;

  ComputePositions();
  PripravPortret(false);
  still = Halved(canvas, 0, 0, kPortraitWidth, kPortraitHeight);
  if (grey) {
    for (uint16_t& p : still.pixels) {
      const graphics::RGB8 c = graphics::Unpack16(p);
      const auto level = static_cast<uint8_t>((4 * c.r + 5 * c.g + c.b) / 20);
      p = graphics::RGBTo16(level, level, level);
    }
  }
  MakeRgbaCopy(still);
  ReleaseWorkLayer();
}

void TXichtPortret::GenerateAnimations() {
  savedComponents = components;
  const auto frame = [this](const Box& box) {
    clipRect = box;
    ComputePositions();
    PripravPortret(true);
    // A box reaching beyond the canvas is cut to it; an empty box gives an
    // empty frame.
    const int32_t left = std::clamp(box.left, 0, kFaceCanvasWidth);
    const int32_t top = std::clamp(box.top, 0, kFaceCanvasHeight);
    const int32_t right = std::clamp(box.right, left, kFaceCanvasWidth);
    const int32_t bottom = std::clamp(box.bottom, top, kFaceCanvasHeight);
    FaceImage image = Halved(canvas, left, top, (right - left) / 2, (bottom - top) / 2);
    MakeRgbaCopy(image);
    return image;
  };
  for (int m = 0; m <= 4; ++m) {
    components[kMouthSlot] = savedComponents[kMouthSlot]->AnimationFrame(m);
    components[kBeardSlot] = savedComponents[kBeardSlot]->AnimationFrame(m);
    components[kFaceSlot] = savedComponents[kFaceSlot]->AnimationFrame(m == 4 ? 3 : 0);
    components[kCheeksSlot] = savedComponents[kCheeksSlot]->AnimationFrame(m == 4 ? 3 : 0);
    lowerFrames[m] = frame(lowerBox);
  }
  components = savedComponents;
  for (int e = 0; e <= 2; ++e)
    for (int y = 0; y <= 4; ++y) {
      components[kEyebrowsSlot] = savedComponents[kEyebrowsSlot]->AnimationFrame(e);
      components[kEyesSlot] = savedComponents[kEyesSlot]->AnimationFrame(y);
      upperFrames[e][y] = frame(upperBox);
    }
  components = savedComponents;
  animationsReady = true;
}

}  // namespace screens
