// The hint panel: icon frames on a fake clock, the pointer's text (escaped),
// and clicks that dismiss hints.
#include <gtest/gtest.h>

#include "graphics/opengl/game_window.h"
#include "media/media_state.h"
#include "media/game_sounds.h"
#include "screens/hint_panel.h"
#include "screens/timed_hints.h"
#include "session/synchronised/session_values.h"
#include "test_support/fake_clock.h"
#include "toolkit/desktop.h"
#include "screens/screens_state.h"

namespace screens {
namespace {

TEST(HintIconFrames, LoopingAndForthAndBackAndTheGuardedCases) {
  THintIcon icon;
  icon.AnimCount = 4;
  icon.Speed = 10;  // a frame every 100 ms
  icon.Loop = 1;
  struct Case {
    uint32_t elapsed;
    int32_t looping, forthAndBack;
  } cases[] = {{0, 0, 0}, {100, 1, 1}, {340, 3, 3}, {400, 0, 3}, {500, 1, 2}, {700, 3, 0}, {800, 0, 0}, {1000, 2, 2}};
  for (const Case& c : cases) {
    icon.Loop = 1;
    EXPECT_EQ(HintIconFrame(icon, 5000, 5000 + c.elapsed), c.looping) << c.elapsed;
    icon.Loop = 0;
    EXPECT_EQ(HintIconFrame(icon, 5000, 5000 + c.elapsed), c.forthAndBack) << c.elapsed;
  }
  // Halves round to even: 250 ms is 2.5 frames, frame 2.
  icon.Loop = 1;
  EXPECT_EQ(HintIconFrame(icon, 0, 250), 2);
  // Speed 0 stays on frame 0; a frame count of 0 with a speed would divide by zero.
  icon.Speed = 0;
  EXPECT_EQ(HintIconFrame(icon, 0, 12345), 0);
  icon.Speed = 8;
  icon.AnimCount = 0;
  EXPECT_EQ(HintIconFrame(icon, 0, 12345), 0);
  icon.AnimCount = 3;
  icon.Speed = -5;
  EXPECT_EQ(HintIconFrame(icon, 0, 12345), 0);
}

TEST(HintPointerTexts, FirstLineEscapedAndTheCommonPrefix) {
  THint hint;
  hint.Kind = 3;
  hint.Text = u"\r^FF0000Red |x\rsecond line";
  const std::u16string text = HintPointerText(hint, true);
  // The script's colour code and hot-key mark come out inert.
  EXPECT_EQ(text.find(u"^FF0000"), std::u16string::npos);
  EXPECT_EQ(text.find(u'|'), std::u16string::npos);
  EXPECT_NE(text.find(u"Red"), std::u16string::npos);
  EXPECT_EQ(text.find(u"second"), std::u16string::npos);
  hint.Kind = 0;
  EXPECT_GT(HintPointerText(hint, true).size(), text.size());  // a common hint gets its prefix
  EXPECT_EQ(HintPointerText(hint, false), text);                // not in a multiplayer game
}

class HintPanelClicks : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTimedHints();
    media::Media.sounds.noSound = true;
    ScreensState.TimedHints.PanelWidth = 200;
    panel = toolkit::NewControl<THintPanel>(nullptr, 0, 0, 200, 20, u"HintPanel");
  }
  void TearDown() override {
    panel->Free();
    ResetTimedHints();
    media::Media.sounds.noSound = false;
    toolkit::ResetToolkitState();
  }
  bool Press(uint8_t kind, int32_t x) {
    toolkit::TDXEvent e;
    e.Kind = kind;
    e.IsMouse = true;
    e.X = x;
    e.Y = 5;
    return panel->HandleEvent(e);
  }
  test_support::FakeClock clock{50000};
  THintPanel* panel = nullptr;
};

TEST_F(HintPanelClicks, ARightClickThrowsTheHintUnderThePointerAway) {
  ASSERT_TRUE(AddHint(3, u"first", 0));
  ASSERT_TRUE(AddHint(4, u"second", 0));
  clock.Advance(1000);
  AgeHints();
  ASSERT_EQ(ScreensState.TimedHints.Hints.size(), 2u);
  EXPECT_EQ(panel->HintAt(5, 5), ScreensState.TimedHints.Hints[0].get());
  EXPECT_EQ(panel->HintAt(kHintSpacing + 5, 5), ScreensState.TimedHints.Hints[1].get());
  EXPECT_EQ(panel->HintAt(5, 25), nullptr);  // below the icons
  EXPECT_FALSE(Press(toolkit::event_kind::RightDown, 150));  // no hint there
  EXPECT_TRUE(Press(toolkit::event_kind::RightDown, kHintSpacing + 5));
  ASSERT_EQ(ScreensState.TimedHints.Hints.size(), 1u);
  EXPECT_EQ(ScreensState.TimedHints.Hints[0]->Text, u"first");
  // A dismissed hint is no longer under the pointer.
  ScreensState.TimedHints.Hints[0]->Dismissed = true;
  EXPECT_EQ(panel->HintAt(5, 5), nullptr);
}

}  // namespace
}  // namespace screens
