// The text and face layers over the game window: measuring, right alignment,
// placing below the resource panel, and the animation layer's labels.
#include <gtest/gtest.h>

#include "DUZA/builtin_state.h"
#include "DUZA/builtin_table.h"
#include "DUZA/duza_hooks.h"
#include "foundation/hook_ledger.h"
#include "foundation/text/dx_font.h"
#include "foundation/text/qm_font_file.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/game_window.h"
#include "map/drawers/map_drawers_hooks.h"
#include "map/drawers/subtitles.h"
#include "map/view/layer_text.h"
#include "screens/game_text_layers.h"
#include "screens/screens_state.h"
#include "session/message_lines.h"

namespace screens {
namespace {

// The top layers' hooks set under a name of their own, and emptied by it, as the
// module table's row would.
constexpr char kTopLayerHooks[] = "top layers";
void HookTopLayersForTest() {
  const foundation::THookSetterScope setter(kTopLayerHooks);
  HookTopLayers();
}
void UnhookTopLayers() { foundation::EmptyHooksSetBy(kTopLayerHooks); }

class GameTextLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    savedWidth = graphics::DisplayState.VirtualScreenWidth;
    graphics::DisplayState.VirtualScreenWidth = 800;
    // Glyphs 7 wide (8 with the spacing) and 8 high.
    foundation::QMFontData data;
    data.value2 = 8;
    for (char16_t c : std::u16string(u"abcdefghij ")) {
      foundation::QMFontGlyph g;
      g.code = g.check = c;
      g.width = 7;
      g.height = 8;
      g.bitmap.assign(56, 255);
      data.glyphs.push_back(g);
    }
    font = std::make_unique<foundation::TDXFont>("test", foundation::WriteQMFont(data));
    map::SetTextFont(font.get());
    window = toolkit::NewControl<toolkit::TDXControl>(nullptr, 0, 40, 800, 500, u"GameWindow");
    CreateTopLayers(window);
  }
  void TearDown() override {
    UnhookTopLayers();
    FreeTopLayers();
    // The placeholders that hidden layers leave behind.
    while (!window->Children.empty()) window->Children.back()->Free();
    window->Free();
    map::SetTextFont(nullptr);
    graphics::DisplayState.VirtualScreenWidth = savedWidth;
  }
  TTextLayer& Right(int n) { return *ScreensState.TextLayers.RightTextLayers[static_cast<size_t>(n)]; }
  TTextLayer& Left(int n) { return *ScreensState.TextLayers.LeftTextLayers[static_cast<size_t>(n)]; }

  int32_t savedWidth = 0;
  std::unique_ptr<foundation::TDXFont> font;
  toolkit::TDXControl* window = nullptr;
};

TEST_F(GameTextLayers, CreatedHiddenInTheirPlaces) {
  const TXichtLayer& face = *ScreensState.TextLayers.FaceLayerControl;
  EXPECT_FALSE(face.Visible);
  EXPECT_EQ(face.Name, u"Xicht");
  EXPECT_EQ(face.FaceLayer->width, 80);
  EXPECT_EQ(face.FaceLayer->height, 100);
  EXPECT_EQ(Left(7).Top, 170 + 15 * 7);
  EXPECT_EQ(Left(1).Name, u"LTextLayer 1");
  EXPECT_FALSE(Left(1).RightAligned);
  EXPECT_EQ(Right(15).Top, 50 + 15 * 15);
  EXPECT_EQ(Right(15).Name, u"RTextLayer 15");
  EXPECT_TRUE(Right(15).RightAligned);
  // The face layer stands below the text layers.
  EXPECT_EQ(window->Children.front(), ScreensState.TextLayers.FaceLayerControl);
}

TEST_F(GameTextLayers, TextIsMeasuredAndRightAligned) {
  Right(1).SetText(u"abc");
  EXPECT_EQ(Right(1).Width, 34);  // 3 x 8 + 10
  EXPECT_EQ(Right(1).Left, 800 - 44);
  EXPECT_TRUE(Right(1).Visible);
  Left(1).SetText(u"abc");
  EXPECT_EQ(Left(1).Left, 10);
  // The same text again neither shows, measures nor moves the layer.
  Right(1).Hide();
  Right(1).Left = 5;
  Right(1).SetText(u"abc");
  EXPECT_FALSE(Right(1).Visible);
  EXPECT_EQ(Right(1).Left, 5);
  // An empty text hides the layer and keeps its width.
  Left(1).SetText(u"");
  EXPECT_FALSE(Left(1).Visible);
  EXPECT_EQ(Left(1).Width, 34);
}

TEST_F(GameTextLayers, ArrangingPlacesBelowTheBaseAndKeepsVisibility) {
  Right(1).SetText(u"abc");
  ArrangeTextLayers(0);
  for (int i = 1; i <= kRightTextLayers; ++i) EXPECT_EQ(Right(i).Top, 15 * i - 5) << i;
  EXPECT_TRUE(Right(1).Visible);
  EXPECT_FALSE(Right(2).Visible);
  // A resource panel 60 high over a game window at 40.
  ArrangeTextLayers(60 - 40);
  EXPECT_EQ(Right(1).Top, 30);
  EXPECT_EQ(Right(15).Top, 240);
  EXPECT_TRUE(Right(1).Visible);
  EXPECT_FALSE(Right(15).Visible);
}

TEST_F(GameTextLayers, AWiderScreenRealignsTheSameBase) {
  ArrangeTextLayers(0);
  Right(3).SetText(u"abcd");
  EXPECT_EQ(Right(3).Left, 800 - 42 - 10);
  graphics::DisplayState.VirtualScreenWidth = 1024;
  window->Width = 1024;
  ArrangeTextLayers(0);
  EXPECT_EQ(Right(3).Left, 1024 - 42 - 10);
  EXPECT_EQ(Right(3).Text, u"abcd");
  EXPECT_EQ(Right(3).Top, 40);
  EXPECT_TRUE(Right(3).Visible);
}

TEST_F(GameTextLayers, TheAnimationLayersLabelsAndFace) {
  HookTopLayersForTest();
  map::MapDrawersHooks.anim_layer.subtitle_label(0, u"ab", true);
  map::MapDrawersHooks.anim_layer.dialogue_label(6, u"abc", true);
  EXPECT_TRUE(Right(1).Visible);
  EXPECT_EQ(Right(1).Text, u"ab");
  EXPECT_TRUE(Left(7).Visible);
  map::MapDrawersHooks.anim_layer.subtitle_label(0, u"", false);
  EXPECT_FALSE(Right(1).Visible);
  map::MapDrawersHooks.anim_layer.subtitle_label(15, u"ab", true);  // beyond the layers: nothing
  map::MapDrawersHooks.anim_layer.dialogue_label(-1, u"ab", true);

  TXichtLayer& face = *ScreensState.TextLayers.FaceLayerControl;
  std::vector<uint32_t> pixels(80 * 100, 0x123456);
  map::MapDrawersHooks.anim_layer.show_face(pixels.data(), 80, 100);
  EXPECT_TRUE(face.Visible);
  ASSERT_NE(face.FaceLayer32, nullptr);
  EXPECT_EQ(face.FaceLayer32->pixels[80 * 100 - 1], 0x123456u);
  map::MapDrawersHooks.anim_layer.show_face(nullptr, 0, 0);
  EXPECT_FALSE(face.Visible);
}

// The session's message lines (the scripts' display lists) reach the
// right-hand layers, white, through the animation layer; lines beyond the
// count and unused layers stay hidden.
TEST_F(GameTextLayers, TheMessageLinesShowInTheRightHandLayers) {
  HookTopLayersForTest();
  session::TMessageLinesState& m = session::MessageLines;
  m.lines[0] = u"abc";
  m.lines[1] = u"^FF0000ja";
  m.lines[2] = u"stale";
  m.count = 2;
  map::DrawSubtitles();
  EXPECT_TRUE(Right(1).Visible);
  EXPECT_EQ(Right(1).Text, u"^FFFFFFabc");
  EXPECT_TRUE(Right(2).Visible);
  EXPECT_EQ(Right(2).Text, u"^FFFFFF^FF0000ja");
  EXPECT_FALSE(Right(3).Visible);
  m.count = 0;
  map::DrawSubtitles();
  EXPECT_FALSE(Right(1).Visible);
  UnhookTopLayers();
  EXPECT_FALSE(map::MapDrawersHooks.anim_layer.subtitles);
  session::ResetMessageLines();
}

// The scripts' four timed hint slots: each filled slot shows its line, white,
// for as many ticks as it holds; then the line is gone.
TEST_F(GameTextLayers, TimedHintSlotsShowTheirLinesForTheirTicks) {
  HookTopLayersForTest();
  auto& slots = duza::DuzaBuiltinState.hints;
  slots[1] = {2, "abc"};
  slots[3] = {1, "ja"};
  const auto line = [](int n) -> const TTextLayer& { return *ScreensState.TextLayers.HintLineLayers[static_cast<size_t>(n)]; };
  duza::DuzaTickTimedHints();
  EXPECT_FALSE(line(0).Visible);
  EXPECT_TRUE(line(1).Visible);
  EXPECT_EQ(line(1).Text, u"^FFFFFFabc");
  EXPECT_EQ(line(1).Top, 25);
  EXPECT_TRUE(line(3).Visible);
  EXPECT_EQ(line(3).Text, u"^FFFFFFja");
  duza::DuzaTickTimedHints();
  EXPECT_TRUE(line(1).Visible);
  EXPECT_FALSE(line(3).Visible);
  EXPECT_EQ(slots[1].ticks, 0);
  duza::DuzaTickTimedHints();
  EXPECT_FALSE(line(1).Visible);
  duza::DuzaTickTimedHints();
  EXPECT_FALSE(line(1).Visible);
  UnhookTopLayers();
  slots[1] = {3, "abc"};
  duza::DuzaTickTimedHints();  // no screen: the slot counts down, nothing shows
  EXPECT_EQ(slots[1].ticks, 2);
  EXPECT_FALSE(line(1).Visible);
  slots = {};
  EXPECT_FALSE(duza::DuzaHooks.timed_hint_line);
}

}  // namespace
}  // namespace screens
