// The resource panel's rows, the splitters' limits and the background form.
#include <gtest/gtest.h>

#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "toolkit/images.h"
#include "screens/face_bar.h"
#include "screens/face_images.h"
#include "screens/game_panels.h"
#include "screens/screens_state.h"

namespace screens {
namespace {

// These tests drive the panels as the game would, by filling in data or sending mouse events to
// HandleEvent, and then read back the resulting positions, rows and colours. The resource panel
// lists the player's pools and maps a click back to a pool. The splitters move within limits set
// by their neighbours, and releasing one drops the scaled faces. The controls have no owner to
// free them, so each test or fixture frees its own, and the shared face state is reset.
class ResourcePanel : public ::testing::Test {
 protected:
  void SetUp() override {
    panel = toolkit::NewControl<TResourcePanel>(nullptr, 0, 0, 0, 0, u"ResourcePanel");
    panel->BarPicture->SetSize(200, 100);  // five bands of 20
  }
  void TearDown() override { panel->Free(); }
  TResourcePanel* panel = nullptr;
};

TEST_F(ResourcePanel, OneRowPerPoolOfThePlayer) {
  std::vector<TResourcePool> pools = {{.number = 1, .side = 2}, {.number = 2, .side = 1}, {.number = 3, .side = 1},
                                      {.number = 4, .side = 1}};
  // The result is the panel's height: three pools of side 1 at 20 each give 60. Pool 3 is passed
  // as the one to highlight, and Highlighted holds its row, 1, not its number.
  EXPECT_EQ(UpdateResourcePanel(*panel, pools, 1, 3, 1024), 60);
  EXPECT_EQ(panel->RowCount, 3);
  EXPECT_EQ(panel->Highlighted, 1);
  EXPECT_EQ(panel->RowPools[0], 2);
  EXPECT_EQ(panel->RowPools[2], 4);
  // The panel sticks to the right edge: the screen width less the picture's 200.
  EXPECT_EQ(panel->Left, 1024 - 200);
  EXPECT_EQ(panel->Top, 0);
  EXPECT_EQ(panel->Width, 200);
  // No pool of the player: one band, nothing highlighted.
  EXPECT_EQ(UpdateResourcePanel(*panel, pools, 5, 3, 800), 20);
  EXPECT_EQ(panel->RowCount, 0);
  EXPECT_EQ(panel->Highlighted, -1);
  EXPECT_EQ(panel->Left, 600);
}

TEST_F(ResourcePanel, RowTextsAndAPowerDeficitInRed) {
  const TResourcePool pool{.number = 1, .side = 1, .crates = 40, .oil = 7, .siberium = 0, .powerDrawn = 120,
                           .powerOutput = 100};
  auto texts = ResourceRowTexts(pool, false);
  EXPECT_EQ(texts[0].text, u"40");
  EXPECT_EQ(texts[1].text, u"7");
  EXPECT_EQ(texts[2].text, u"0");
  EXPECT_EQ(texts[0].colour, 0x548F80);
  EXPECT_EQ(texts[3].text, u"120/100");
  EXPECT_EQ(texts[3].colour, 0xFF0000);
  // Drawing exactly the output is no deficit, so the power text is not red.
  texts = ResourceRowTexts({.powerDrawn = 100, .powerOutput = 100}, true);
  EXPECT_EQ(texts[0].colour, 0);
  EXPECT_EQ(texts[3].colour, 0);
}

TEST_F(ResourcePanel, HintsByColumnAndClicksByRow) {
  const std::array<int32_t, 4> lefts{10, 50, 90, 130};
  // The columns change halfway between two neighbouring lefts: (10 + 50) / 2 = 30, so 29 still
  // gives the first hint and 30 the second.
  const std::pair<int32_t, int32_t> cases[] = {{0, 799}, {29, 799}, {30, 798}, {69, 798}, {70, 797}, {110, 800}};
  for (const auto& [x, text] : cases) EXPECT_EQ(ResourceHintText(x, lefts), text) << x;

  std::vector<TResourcePool> pools = {{.number = 5, .side = 1}, {.number = 9, .side = 1}};
  UpdateResourcePanel(*panel, pools, 1, -1, 1024);
  std::vector<int32_t> clicked;
  panel->poolClicked = [&](int32_t pool, uint8_t) { clicked.push_back(pool); };
  // Dividing by the band height of 20 gives rows 0, 1 and 2, and only the first two exist. The
  // event is reported as unhandled even when a pool was clicked.
  for (int32_t y : {5, 25, 45}) {
    toolkit::TDXEvent press{.Kind = 0, .IsMouse = true, .Inside = true, .X = 3, .Y = y};
    EXPECT_FALSE(panel->HandleEvent(press));
  }
  EXPECT_EQ(clicked, (std::vector<int32_t>{5, 9}));  // the third row lists no pool
}

class Splitters : public ::testing::Test {
 protected:
  void SetUp() override {
    savedType = graphics::DisplayState.UIType;
    facePanel = toolkit::NewControl<toolkit::TDXControl>(nullptr, 0, 0, 600, 100, u"FacePanel");
    box2 = toolkit::NewControl<TFaceBox>(facePanel, 150, 0, 100, 100, u"FaceBox2");
    ScreensState.FaceBar.Boxes[1] = box2;
    second = toolkit::NewControl<TDXSplitter>(facePanel, 300, 0, 10, 100, u"Splitter2");
    second->SplitterNumber = 2;
    first = toolkit::NewControl<TDXSplitter>(facePanel, 100, 0, 10, 100, u"Splitter1");
    // The first splitter needs its neighbour to know how far right it may go.
    first->other = second;
    first->placeFaceBoxes = [this] { ++placed; };
  }
  void TearDown() override {
    // The mouse events may have left this pointing at a control that is about to be freed, so it
    // is cleared first.
    toolkit::ToolkitState.HoverControl = nullptr;
    ScreensState.FaceBar.Boxes[1] = nullptr;
    while (!facePanel->Children.empty()) facePanel->Children.back()->Free();
    facePanel->Free();
    graphics::DisplayState.UIType = savedType;
    ResetFaceImages();
  }
  // Presses at 5, moves by dx and releases.
  void Drag(TDXSplitter& s, int32_t dx) {
    // Only the press reports the event as handled. The move and the release carry no Inside flag,
    // yet they must still reach the splitter while it is dragged.
    toolkit::TDXEvent down{.Kind = 0, .IsMouse = true, .Inside = true, .X = 5, .Y = 5};
    EXPECT_TRUE(s.HandleEvent(down));
    toolkit::TDXEvent move{.Kind = 4, .IsMouse = true, .X = 5 + dx, .Y = 5};
    EXPECT_FALSE(s.HandleEvent(move));
    toolkit::TDXEvent up{.Kind = 2, .IsMouse = true, .X = 5 + dx, .Y = 5};
    EXPECT_FALSE(s.HandleEvent(up));
    EXPECT_FALSE(s.Dragging);
  }
  int32_t savedType = 1;
  int placed = 0;
  toolkit::TDXControl* facePanel = nullptr;
  TFaceBox* box2 = nullptr;
  TDXSplitter* first = nullptr;
  TDXSplitter* second = nullptr;
};

TEST_F(Splitters, DragsStopAtTheirLimits) {
  Drag(*first, -500);
  EXPECT_EQ(first->Left, 35);
  Drag(*first, 20);
  EXPECT_EQ(first->Left, 55);
  Drag(*first, 500);
  // The right limit is the second splitter's left, less a margin of 25 and the first one's own
  // width of 10, which makes 265.
  EXPECT_EQ(first->Left, 300 - 25 - 10);
  // One call per drag, including those that were stopped at a limit.
  EXPECT_EQ(placed, 3);
  graphics::DisplayState.UIType = 1;
  Drag(*second, 500);
  EXPECT_EQ(second->Left, 600 - 50);
  graphics::DisplayState.UIType = 2;
  Drag(*second, 500);
  EXPECT_EQ(second->Left, 600 - 100);
  Drag(*second, -500);
  // The second splitter's left limit follows FaceBox2, at 150 plus 25, while its right limit
  // depends on UIType.
  EXPECT_EQ(second->Left, 150 + 25);
}

TEST_F(Splitters, ReleasingDropsTheScaledFaces) {
  tfaceimage& record = *UnitFace(12);
  record.width = 4, record.height = 4;
  record.pixels.assign(16, 0);
  record.rgba.assign(16, 0x808080);
  ASSERT_NE(ScaledFace(record, 2, 2), nullptr);
  Drag(*first, 10);
  // The copy of width 2 is gone after the release, but the full-size pixels remain to scale from.
  EXPECT_TRUE(record.scaled[2].empty());
  EXPECT_EQ(record.rgba.size(), 16u);
}

TEST(DesktopImg, AMenuFormWithAnEmptyBackground) {
  TDesktopImg* form = toolkit::NewControl<TDesktopImg>(nullptr, 0, 0, 640, 480, u"Deska pro background");
  EXPECT_EQ(form->ScreenMode, 1);
  ASSERT_NE(form->BackgroundImage, nullptr);
  EXPECT_EQ(form->BackgroundImage->Name, u"Pozadi");
  EXPECT_EQ(form->BackgroundImage->Width, 0);
  // Hiding only clears the visible flag; the image control still exists and is freed below, before
  // its form.
  form->HideBackground();
  EXPECT_FALSE(form->BackgroundImage->Visible);
  form->BackgroundImage->Free();
  form->Free();
}

}  // namespace
}  // namespace screens
