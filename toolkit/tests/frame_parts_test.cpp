// Template frames: looking parts up, nine-slice measuring and building the
// cached part controls.
#include <gtest/gtest.h>

#include "toolkit/frame_parts.h"
#include "toolkit/images.h"
#include "toolkit/tests/toolkit_fixture.h"
#include "graphics/opengl/game_window.h"
#include "toolkit/desktop.h"
#include "toolkit/dialog_frames.h"
#include "graphics/opengl/surfaces.h"

namespace toolkit::testing {
namespace {

// Builds frames from small made-up looks and checks the numbers that come out. A look lists parts
// with their offsets and pictures, and a size table gives each picture's size; MeasureFrameElement
// turns both into tile and total sizes, and BuildFrameParts creates one control per part under an
// owner. The controls are cached under a key made of template, style and suffix, through which
// they are later shown, moved and freed. Cache and tables are global, so they are loaded for each
// test and the parts are freed after it.
class TemplateFrames : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // The row has columns of 10, 20 and 10 pixels. The nine-slice look has columns of 4, 8 and 4
    // and rows of 4, 6 and 4, so a repeated middle adds 8 across or 6 down.
    const std::vector<TCompLook> looks = {
        {"row", {{0, 0, "Left top", "l"}, {10, 0, "Middle top", "m"}, {30, 0, "Right top", "r"}}, 5, 5},
        {"nine",
         {{0, 0, "Left top", "c"}, {4, 0, "Middle top", "h"}, {12, 0, "Right top", "c"},
          {0, 4, "Left middle", "v"}, {4, 4, "Middle middle", "f"}, {12, 4, "Right middle", "v"},
          {0, 10, "Left bottom", "c"}, {4, 10, "Middle bottom", "h"}, {12, 10, "Right bottom", "c"}},
         0, 0},
        {"single", {{3, 2, "", "1024_pic"}}, 0, 0},
        {"empty", {}, 0, 0},
    };
    // There is no entry for 640_pic, which the test of picture names relies on.
    const std::vector<TUISizeEntry> sizes = {{"l", {10, 8}},  {"m", {20, 8}},       {"r", {10, 8}},
                                             {"c", {4, 4}},   {"h", {8, 4}},        {"v", {4, 6}},
                                             {"f", {8, 6}},   {"1024_pic", {30, 20}}, {"800_pic", {24, 16}}};
    // Looks and sizes are written to text and read back, so the tests run on what the loaders
    // produce.
    LoadUIComponentsFromText(WriteUIComponents(looks), "UIComp.txt");
    LoadUISizesFromText(WriteUISizes(sizes), "sizes.txt");
    owner_ = MakeControl<Probe>(desktop_, 0, 0, 500, 500, u"owner");
  }
  void TearDown() override {
    // The cache points at controls that are children of the owner, so it is emptied while the
    // owner still exists.
    FreeAllFrameParts();
    owner_.reset();
    ToolkitTest::TearDown();
  }
  // CountX and CountY say how often the middle column and row repeat; the offsets and sizes stay
  // at their defaults until a test sets or measures them.
  static OElement Look(const char* style, int32_t cx, int32_t cy, const char* kind = "FrameFlow") {
    OElement e;
    e.Style = style;
    e.CountX = cx;
    e.CountY = cy;
    e.Kind = kind;
    return e;
  }
  OwnedControl<Probe> owner_;
};

TEST_F(TemplateFrames, ARowOfThreeMeasuresAndBuildsWithItsTileCount) {
  OElement e = Look("row", 3, 1);
  MeasureFrameElement(e, true);
  EXPECT_EQ(e.TileW, 20);
  // 10 + 3 x 20 + 10 = 80: only the middle part repeats.
  EXPECT_EQ(e.Width, 80);
  EXPECT_EQ(e.Height, 8);
  BuildFrameParts("T", e, "1", false, false, owner_.get(), true);
  // The key joins template, style and suffix with spaces. With an empty suffix it still ends in a
  // space, as in the lookups of the tests below.
  const std::vector<TImg>* parts = FrameParts("T row 1");
  ASSERT_NE(parts, nullptr);
  ASSERT_EQ(parts->size(), 3u);
  const TDXImage2* middle = (*parts)[1].ImageCtl;
  EXPECT_TRUE(middle->Tiled);
  EXPECT_EQ(middle->Width, 60);
  EXPECT_EQ(middle->Left, 10);
  // The right part starts at 30 for one tile and moves by 20 for each further one: 30 + 2 x 20 =
  // 70.
  EXPECT_EQ((*parts)[2].ImageCtl->Left, 70);
  EXPECT_FALSE((*parts)[0].ImageCtl->Tiled);
  EXPECT_EQ((*parts)[0].ImageCtl->Name, u"Img(l)");
  // Sizes come from the size table, so a frame can be measured and laid out without its pictures.
  EXPECT_FALSE((*parts)[0].ImageCtl->HasPicture) << "the data chain holds no picture";
}

TEST_F(TemplateFrames, NineSlicesRepeatTheMiddleRowAndColumn) {
  OElement e = Look("nine", 2, 3);
  MeasureFrameElement(e, true);
  EXPECT_EQ((std::array<int32_t, 6>{e.MinX, e.MinY, e.Width, e.Height, e.TileW, e.TileH}),
            (std::array<int32_t, 6>{0, 0, 4 + 2 * 8 + 4, 4 + 3 * 6 + 4, 8, 6}));
  // The element's position is added to each part's offset, so the middle part at (4, 4) lands at
  // (104, 204).
  e.X = 100;
  e.Y = 200;
  BuildFrameParts("T", e, "", false, true, owner_.get(), true);
  const std::vector<TImg>& p = *FrameParts("T nine ");
  // Parts keep the order of the look's table: 2 is the right top, 3 the left middle, 4 the centre
  // and 8 the right bottom.
  const auto at = [&](size_t i) { return std::array<int32_t, 4>{p[i].X, p[i].Y, p[i].ImageCtl->Width, p[i].ImageCtl->Height}; };
  EXPECT_EQ(at(4), (std::array<int32_t, 4>{104, 204, 16, 18})) << "the middle: both counts";
  EXPECT_EQ(at(2), (std::array<int32_t, 4>{120, 200, 4, 4})) << "the right corner moves by TileW x (CountX - 1)";
  EXPECT_EQ(at(3), (std::array<int32_t, 4>{100, 204, 4, 18}));
  // Both shifts apply: 100 + 12 + 8 x 1 = 120 across and 200 + 10 + 6 x 2 = 222 down.
  EXPECT_EQ(at(8), (std::array<int32_t, 4>{120, 222, 4, 4}));
}

TEST_F(TemplateFrames, BuildingAKeyAgainReplacesItsParts) {
  OElement e = Look("row", 1, 1);
  BuildFrameParts("T", e, "x", true, false, owner_.get(), true);
  BuildFrameParts("T", e, "x", true, false, owner_.get(), true);
  // Three children and not six: the second build frees the controls of the first before it stores
  // its own.
  EXPECT_EQ(owner_->Children.size(), 3u);
  EXPECT_EQ(FramePartKeyCount(), 1u);
  SetFramePartsVisible("T row x", false);
  for (TDXControl* c : owner_->Children) EXPECT_FALSE(c->Visible);
  MoveFrameParts("T row x", 7, 9);
  // Every part ends at the same point, including the middle and right ones, which the look places
  // at 10 and 30.
  for (TDXControl* c : owner_->Children) EXPECT_EQ((std::pair{c->Left, c->Top}), (std::pair{7, 9}));
  FreeFrameParts("T row x");
  EXPECT_TRUE(owner_->Children.empty());
  FreeFrameParts("T row x");  // a key the cache lacks does nothing
}

TEST_F(TemplateFrames, WithoutPartPositionsAnElementKindThatIsNoPositionTilesEveryPart) {
  // Button is not the name of a part position, and the last argument of BuildFrameParts turns off
  // the positions from the look. With neither to go by, the count of 3 does not widen the middle
  // part.
  OElement e = Look("row", 3, 1, "Button");
  BuildFrameParts("T", e, "", true, false, owner_.get(), false);
  for (const TImg& part : *FrameParts("T row ")) {
    EXPECT_TRUE(part.ImageCtl->Tiled);
    EXPECT_EQ(part.ImageCtl->Height, 8);
  }
  EXPECT_EQ((*FrameParts("T row "))[1].ImageCtl->Width, 20) << "its picture's own size";
}

TEST_F(TemplateFrames, ACaptionPartComesWithATextStyleEvenWithoutALook) {
  OElement e = Look("missing", 1, 1);
  e.Width = 40;
  e.Height = 10;
  // The text style alone brings in the caption part; the look is unknown and adds no picture.
  e.TextStyle = "Button text";
  e.Caption = u"Go";
  BuildFrameParts("T", e, "", false, false, owner_.get(), true);
  const std::vector<TImg>& p = *FrameParts("T missing ");
  ASSERT_EQ(p.size(), 1u);
  ASSERT_NE(p[0].TextCtl, nullptr);
  // Left and Top hold the centre of the element, 40 / 2 and 10 / 2, while the size stays the full
  // 40 x 10. This goes with Centered being set.
  EXPECT_EQ((std::array<int32_t, 4>{p[0].TextCtl->Left, p[0].TextCtl->Top, p[0].TextCtl->Width, p[0].TextCtl->Height}),
            (std::array<int32_t, 4>{20, 5, 40, 10}));
  EXPECT_EQ(p[0].TextCtl->Caption, u"Go");
  EXPECT_TRUE(p[0].TextCtl->Centered);

  OElement plain = Look("row", 1, 1);
  BuildFrameParts("T", plain, "", true, false, owner_.get(), true);
  for (const TImg& part : *FrameParts("T row ")) EXPECT_EQ(part.TextCtl, nullptr);
}

TEST_F(TemplateFrames, ALookWithoutPartsMeasuresAsNothing) {
  for (const char* style : {"empty", "missing"}) {
    OElement e = Look(style, 5, 5);
    // A leftover width shows that measuring overwrites the old value with 0 and does not just skip
    // a look without parts.
    e.Width = 99;
    MeasureFrameElement(e, true);
    EXPECT_EQ((std::array<int32_t, 6>{e.MinX, e.MinY, e.Width, e.Height, e.TileW, e.TileH}),
              (std::array<int32_t, 6>{}))
        << style;
  }
}

TEST_F(TemplateFrames, PicturesNamed1024TakeTheScreenWidthAt800And640) {
  // At 800 and 640 the 1024 in the picture's name is replaced by the screen width; at 1280 it
  // stays.
  struct Case {
    int32_t width;
    const char* image;
    int32_t w;
  } cases[] = {{1024, "1024_pic", 30}, {800, "800_pic", 24}, {640, "640_pic", 0}, {1280, "1024_pic", 30}};
  for (const Case& c : cases) {
    graphics::DisplayState.VirtualScreenWidth = c.width;
    int32_t x = 0, y = 0, w = 0, h = 0;
    std::string image, position;
    // The y result is the last argument, apart from x. Both are plain integers, so a mix-up with w
    // or h would still compile.
    GetCompPart("single", 0, x, image, position, w, h, y);
    EXPECT_EQ(image, c.image);
    EXPECT_EQ(w, c.w) << "unlisted pictures measure 0";
    EXPECT_EQ((std::pair{x, y}), (std::pair{3, 2}));
  }
  int32_t x, y, w, h;
  std::string image, position;
  try {
    // The look has a single part at index 0, so index 1 raises, and the text names both the look
    // and the index.
    GetCompPart("single", 1, x, image, position, w, h, y);
    ADD_FAILURE();
  } catch (const foundation::EQuelError& e) {
    EXPECT_STREQ(e.what(), "Name_of_Comp: single\rItemIndex: 1");
  }
}

TEST_F(TemplateFrames, ElementsAreCopiedWithoutTheirMinimumAndLookedUpByName) {
  LoadUIDlgTemplatesFromText(ToolkitState.UITemplates,
                             WriteUIDlgTemplates(std::vector<TUITemplate>{{"T", {[] {
                                                                             OElement e;
                                                                             e.Kind = "Frame";
                                                                             e.Name = "f";
                                                                             e.Style = "row";
                                                                             e.X = 4;
                                                                             return e;
                                                                           }()}}}),
                             "UIDlg.txt");
  OElement e;
  // A marker value: the copy fills in the other fields but must leave the minimum of the target
  // alone.
  e.MinX = 77;
  GetTemplateElement("T", "f", e);
  EXPECT_EQ(e.X, 4);
  EXPECT_EQ(e.Style, "row");
  EXPECT_EQ(e.MinX, 77);
  OElement untouched;
  untouched.X = 9;
  // Neither an unknown element nor an unknown template raises; the target simply keeps its values.
  GetTemplateElement("T", "none", untouched);
  GetTemplateElement("none", "f", untouched);
  EXPECT_EQ(untouched.X, 9);
}

// The window's shutdown frees the dialog frames with every unowned surface; a
// surface made later at a freed frame's address is another one and keeps its own
// picture, while the frames are made anew.
TEST_F(ToolkitTest, DialogFramesFreedWithTheWindowAreMadeAnewNotTakenFromAnotherSurface) {
  LoadDialogFrames(1);
  ASSERT_NE(ToolkitState.DFrameTexture, nullptr);
  EXPECT_EQ(ToolkitState.DFrameTexture->picture(), "Amer\\Dialogs\\Texture.tga");
  graphics::FreeGlobalSurfaces();
  // The allocator hands the last freed block out first: most often the old frame's.
  auto* work = new graphics::TSurf("Work", nullptr);
  work->SetSize(8, 8);
  // Index 2 selects the Rus pictures where 1 gave Amer, so a frame kept from the first load would
  // show in the path.
  LoadDialogFrames(2);
  // An empty picture and an unchanged width show that the load did not write through an old frame
  // pointer into this surface.
  EXPECT_TRUE(work->picture().empty()) << work->picture();
  EXPECT_EQ(work->width, 8);
  for (graphics::TSurf* frame : {ToolkitState.DFrameCorners, ToolkitState.DFrameHoriz, ToolkitState.DFrameVert,
                                 ToolkitState.DFrameTexture}) {
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame, work);
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the prefix.
    EXPECT_EQ(frame->picture().rfind("Rus\\Dialogs\\", 0), 0u) << frame->picture();
  }
  FreeDialogFrames();
  delete work;
}

}  // namespace
}  // namespace toolkit::testing
