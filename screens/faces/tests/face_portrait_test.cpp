// The portrait generator: pixels of faces composed from tiny part pictures.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/errors.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/layers/layers.h"
#include "screens/faces/face_data.h"
#include "screens/faces/face_data_writer.h"

namespace screens {
namespace {

constexpr int kFace = 3;

// 5-6-5 packing of 8-bit channels, written out here independently.
uint16_t Rgb565(int r, int g, int b) { return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

// A face type whose slots each have one component without pictures, and a
// portrait of it; pictures are added per test and count as loaded.
class FacePortrait : public ::testing::Test {
 protected:
  void SetUp() override {
    saved565 = graphics::GraphicsState.use565;
    graphics::GraphicsState.use565 = true;
    for (int slot = 1; slot <= kFaceSlotCount; ++slot) {
      auto k = std::make_unique<TXichtKomp>();
      k->slot = slot;
      k->name = "part" + std::to_string(slot);
      k->owner = type.slots[slot].get();
      k->frames[0] = k.get();
      k->pictureUses = 1;
      type.slots[slot]->components.push_back(std::move(k));
      portrait.components[slot] = type.slots[slot]->Component(1);
    }
  }
  void TearDown() override { graphics::GraphicsState.use565 = saved565; }

  // Picture number of slot's component: depth, size, pixels, reference offset.
  TXichtSubKomp& Picture(int slot, int number, uint8_t bits, uint16_t w, uint16_t h, const std::vector<uint16_t>& px,
                         int x = 0, int y = 0) {
    auto p = std::make_unique<TXichtSubKomp>();
    DecodeFacePicture(WriteFacePicture(bits, w, h, px), "test", *p);
    p->refX = x;
    p->refY = y;
    portrait.components[slot]->pictures[number] = std::move(p);
    return *portrait.components[slot]->pictures[number];
  }
  uint16_t Canvas(int x, int y) const { return portrait.canvas[y * kFaceCanvasWidth + x]; }
  void Draw() {
    portrait.ComputePositions();
    portrait.PripravPortret(false);
  }

  bool saved565 = false;
  TXichtTyp type{"male"};
  TXichtPortret portrait{&type};
};

// Channel q of a colour with luminance bottom low and top high at level 0..63,
// from the shading's two ends: black at 0, the colour at 32, and at 63
// q + (255 - q) x (high - low) / (255 - low).
int Shade(int q, int level, int low, int high) {
  if (level <= 32) return static_cast<int>(std::nearbyint(q * level / 32.0));
  return static_cast<int>(std::nearbyint(q + (255.0 - q) * (high - low) / (255.0 - low) * (level - 32) / 31.0));
}

TEST_F(FacePortrait, RampLevelsColourEightBitPictures) {
  // Red 0xC0, green 0x80, blue 0x40 (red in the low byte); luminance 140, highlight 85.
  TFaceColour colour;
  colour.colour = 0x4080C0;
  colour.KONT = 85;
  portrait.colourEntries[kFace][0] = colour;
  portrait.colourEntries[kFace][1] = colour;
  Picture(kFace, 1, 8, 3, 1, {32, 63, 64 + 0});
  type.drawOrder = {{kFace, 1, 'C'}};
  Draw();
  EXPECT_EQ(Canvas(0, 0), Rgb565(0xC0, 0x80, 0x40));
  EXPECT_EQ(Canvas(1, 0), Rgb565(Shade(0xC0, 63, 140, 225), Shade(0x80, 63, 140, 225), Shade(0x40, 63, 140, 225)));
  EXPECT_EQ(Canvas(2, 0), 0);  // level 0 of entry 2: black
  EXPECT_EQ(portrait.PartColourShade(32), 0x4080C0u);
  EXPECT_EQ(portrait.PartColourShade(0), 0u);
  const uint32_t top = portrait.PartColourShade(63);
  EXPECT_EQ(top & 0xFF, static_cast<uint32_t>(Shade(0xC0, 63, 140, 225)));
  EXPECT_EQ(top >> 16, static_cast<uint32_t>(Shade(0x40, 63, 140, 225)));
}

TEST_F(FacePortrait, WhiteShadesLikeLuminance254) {
  TFaceColour white;
  white.colour = 0xFFFFFF;
  white.KONT = 85;
  portrait.colourEntries[kHairSlot][0] = white;
  EXPECT_EQ(portrait.KindColourShade(16), 0x808080u);  // 127.5 rounds to even
  EXPECT_EQ(portrait.KindColourShade(32), 0xFFFFFFu);
  EXPECT_EQ(portrait.KindColourShade(63), 0xFFFFFFu);
  white.KONT = 0;  // behaves as 1
  portrait.colourEntries[kHairSlot][0] = white;
  EXPECT_EQ(portrait.KindColourShade(50), 0xFFFFFFu);
}

TEST_F(FacePortrait, MaskCommandsLimitTheDrawing) {
  Picture(kFace, 1, 8, 4, 1, {32, 32, 32, 32});
  Picture(kFace, 2, 8, 4, 1, {1, 0, 1, 0});  // the mask
  const uint16_t colour = Rgb565(0x80, 0x80, 0x80);
  struct Case {
    std::vector<FaceDrawEntry> order;
    bool inverted;
    std::vector<bool> drawn;
  };
  const std::vector<Case> cases{
      {{{kFace, 2, 'M'}, {kFace, 1, 'O'}}, false, {true, false, true, false}},
      {{{kFace, 2, 'M'}, {kFace, 1, 'O'}}, true, {false, true, false, true}},
      {{{kFace, 2, 'M'}, {kFace, 1, 'N'}}, false, {true, true, true, true}},
      {{{kFace, 2, 'M'}, {kFace, 1, 'C'}}, false, {true, true, true, true}},
      // A mask of a missing picture lets everything through.
      {{{kFace, 2, 'M'}, {kFace, 3, 'M'}, {kFace, 1, 'O'}}, false, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    type.slots[kFace]->invertedMask = c.inverted;
    type.drawOrder = c.order;
    portrait.canvas.clear();
    Draw();
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Canvas(x, 0), c.drawn[x] ? colour : 0) << x;
  }
  // With the crop flag "C" draws through the mask too.
  portrait.components[kFace]->pictures[1]->crop = true;
  type.slots[kFace]->invertedMask = false;
  type.drawOrder = {{kFace, 2, 'M'}, {kFace, 1, 'C'}};
  portrait.canvas.clear();
  Draw();
  EXPECT_EQ(Canvas(1, 0), 0);
  EXPECT_EQ(Canvas(2, 0), colour);
  // A mask clipped away entirely hides everything.
  portrait.components[kFace]->pictures[2]->refX = 500;
  portrait.canvas.clear();
  Draw();
  EXPECT_EQ(Canvas(0, 0), 0);
}

TEST_F(FacePortrait, ShadowDarkensAndSixteenBitDrawsUnderEveryCommand) {
  const uint16_t red = Rgb565(0xF8, 0, 0);
  Picture(kFace, 1, 16, 2, 1, {red, 0x07E0});
  Picture(kFace, 2, 8, 2, 1, {32, 32});
  type.slots[kFace]->shadowPicture = 2;
  TFaceColour grey;  // 0x808080
  portrait.colourEntries[kFace][0] = grey;
  type.drawOrder = {{kFace, 1, 'M'}, {kFace, 2, 'N'}};
  Draw();
  // The 16-bit picture was drawn, its 0x07E0 left out; the shadow keeps per
  // channel the smaller value.
  EXPECT_EQ(Canvas(0, 0), Rgb565(0x80, 0, 0));
  EXPECT_EQ(Canvas(1, 0), 0);
}

TEST_F(FacePortrait, StillPortraitHalvesTheCanvasAndTurnsGrey) {
  const std::vector<uint16_t> block{Rgb565(0xF8, 0, 0), Rgb565(0, 0xF8, 0), Rgb565(0, 0, 0xF8), Rgb565(0x08, 0x04, 0x08)};
  Picture(kFace, 1, 16, 2, 2, block, 4, 6);
  type.drawOrder = {{kFace, 1, 'C'}};
  portrait.GenerujPortret();
  ASSERT_EQ(portrait.still.width, kPortraitWidth);
  ASSERT_EQ(portrait.still.height, kPortraitHeight);
  EXPECT_TRUE(portrait.canvas.empty());
  // Red (31 + 1) / 4 = 8, green (62 + 1) / 4 = 15, blue (31 + 1) / 4 = 8 in their fields.
  const uint16_t average = static_cast<uint16_t>((8 << 11) | (15 << 5) | 8);
  EXPECT_EQ(portrait.still.pixels[3 * kPortraitWidth + 2], average);
  EXPECT_EQ(portrait.still.pixels[0], 0);
  EXPECT_EQ(portrait.still.rgba[3 * kPortraitWidth + 2], graphics::Pixel16To32(average, true));
  portrait.grey = true;
  portrait.GenerujPortret();
  const uint16_t g = portrait.still.pixels[3 * kPortraitWidth + 2];
  EXPECT_EQ(g >> 11, g & 0x1F);  // red and blue fields agree: grey
}

TEST_F(FacePortrait, SnappingPointsAndSpreadsPlaceTheParts) {
  TXichtKompKontejner& faces = *type.slots[kFace];
  faces.snappingSlots = {kEyesSlot};
  faces.snappingIndex[kEyesSlot] = 1;
  portrait.components[kFace]->snappingPoints = {{10, 20, 0, 0, 0, 0, 3, 0, 1, 0}};
  type.slots[kEyesSlot]->spread = true;
  type.slots[kEyesSlot]->masterSlot = kFace;
  portrait.offsets[kEyesSlot] = {1, 2};
  portrait.spreads[kEyesSlot] = {2, 0};
  Picture(kEyesSlot, 1, 16, 1, 1, {0x1111});
  Picture(kEyesSlot, 2, 16, 1, 1, {0x2222});
  type.drawOrder = {{kEyesSlot, 1, 'C'}, {kEyesSlot, 2, 'C'}};
  Draw();
  // Eyes at (11, 22); pictures pushed 2 + 3 apart sideways and 0 + 1 up and down.
  EXPECT_EQ(portrait.positions[kEyesSlot].x, 11);
  EXPECT_EQ(portrait.positions[kEyesSlot].y, 22);
  EXPECT_EQ(Canvas(6, 21), 0x1111);
  EXPECT_EQ(Canvas(16, 23), 0x2222);
  // A spread slot its master does not carry is refused.
  faces.snappingIndex[kEyesSlot] = 0;
  EXPECT_THROW(Draw(), foundation::EQuelError);
}

TEST_F(FacePortrait, TalkingFramesShowTheMouthFrames) {
  TXichtKompKontejner& mouths = *type.slots[kMouthSlot];
  Picture(kMouthSlot, 1, 16, 2, 2, std::vector<uint16_t>(4, 0x1000), 40, 120);
  for (int m = 1; m <= 4; ++m) {
    auto k = std::make_unique<TXichtKomp>();
    k->slot = kMouthSlot;
    k->name = "mouth" + std::to_string(m);
    k->owner = &mouths;
    k->frames[0] = k.get();
    k->pictureUses = 1;
    k->animationFrame = true;
    k->pictures[1] = std::make_unique<TXichtSubKomp>();
    DecodeFacePicture(WriteFacePicture(16, 2, 2, std::vector<uint16_t>(4, static_cast<uint16_t>(0x1000 * (m + 1)))),
                      "test", *k->pictures[1]);
    k->pictures[1]->refX = 40;
    k->pictures[1]->refY = 120;
    mouths.components.push_back(std::move(k));
    portrait.components[kMouthSlot]->frames[m] = mouths.components.back().get();
  }
  type.drawOrder = {{kMouthSlot, 1, 'C'}};
  portrait.GenerujPortret();
  EXPECT_EQ(portrait.lowerBox.left, 40);
  EXPECT_EQ(portrait.lowerBox.top, 120);
  EXPECT_EQ(portrait.lowerBox.right, 42);
  portrait.GenerateAnimations();
  EXPECT_TRUE(portrait.animationsReady);
  for (int m = 0; m <= 4; ++m) {
    const FaceImage& frame = portrait.lowerFrames[m];
    ASSERT_EQ(frame.pixels.size(), 1u);
    EXPECT_EQ(frame.x, 20);
    EXPECT_EQ(frame.y, 60);
    EXPECT_EQ(frame.pixels[0], 0x1000 * (m + 1)) << m;
  }
  EXPECT_EQ(portrait.components[kMouthSlot], mouths.Component(1));
}

TEST_F(FacePortrait, SpriteKeyJoinsHairAndBeard) {
  portrait.components[kHairSlot]->DRUH = 4;
  portrait.components[kHairSlot]->SIG = "hx";
  portrait.components[kBeardSlot]->SIG = "b2";
  portrait.ComputePositions();
  EXPECT_EQ(portrait.spriteKey, "4 hxb2");
}

}  // namespace
}  // namespace screens
