// Event routing: keys by focus, Alt and Tab; mouse by hover (capture), hit test
// and mouse hooks; the base enter and leave events; floating hints.
#include <gtest/gtest.h>

#include "toolkit/floating_hints.h"
#include "toolkit/plain_controls.h"
#include "toolkit/tests/toolkit_fixture.h"
#include "graphics/opengl/game_window.h"
#include "toolkit/desktop.h"

namespace toolkit::testing {
namespace {

namespace wm = platform::wm;
namespace mk = platform::mk;

// Sends synthetic keys and mouse messages to one form and checks which control gets them and in
// what coordinates. A key goes to the focused control first; what it leaves may reach the form, a
// hot key or the Tab order. A mouse message goes to the control that holds the hover, otherwise
// through the form's hook to its children from the topmost down. Focus, hover, hint and screen
// mode live in the shared ToolkitState, so the steps of a test build on each other and their order
// matters.
class Routing : public FormTest {
 protected:
  // The form's corner is (100, 100) on the desktop: a mouse position minus 100 is a form position,
  // and a child's own offset comes off after that.
  TUIRect FormRect() const override { return {100, 100, 400, 300}; }
};

TEST_F(Routing, AFocusedEditTakesLettersButAltSendsThemThroughTheTreeToAHotKey) {
  auto edit = MakeControl<TDXEdit>(form_.get(), 10, 10, 100, 20, u"edit");
  auto button = MakeControl<TDXGenericButton>(form_.get(), 10, 40, 80, 20, u"button");
  button->Caption = u"|Save";
  button->HotKey = u'S';
  // The hot key reports this id to the form's command list, which is how the test tells that the
  // button fired.
  button->CaptionId = 77;
  edit->SetFocus();
  Key('S', wm::Char);
  EXPECT_EQ(edit->Text, u"S");
  Key('S');
  EXPECT_TRUE(form_->commands.empty()) << "without Alt the key stays with the focus";
  EXPECT_EQ(form_->keys, std::vector<int32_t>{'S'}) << "a key down the focus does not take reaches the form";

  HoldKeys(shift_flag::Alt);
  EXPECT_TRUE(Key('S', wm::SysKeyDown));
  EXPECT_EQ(form_->commands, std::vector<int32_t>{77});
  // Ctrl is added to an Alt that already worked, so the unchanged count of one can only come from
  // Ctrl.
  HoldKeys(shift_flag::Alt | shift_flag::Ctrl);
  Key('S', wm::SysKeyDown);
  EXPECT_EQ(form_->commands.size(), 1u) << "Ctrl blocks hot keys";
  HoldKeys(0);
  EXPECT_FALSE(Key('S', wm::KeyUp)) << "a key up the focus does not take is dropped";
}

TEST_F(Routing, TabMovesTheFocusThroughVisibleEnabledStopsAndWraps) {
  auto a = MakeControl<TDXEdit>(form_.get(), 0, 0, 10, 10, u"a");
  auto panel = MakeControl<Probe>(form_.get(), 0, 0, 50, 50, u"panel");
  // The panel takes no events and is no stop itself, yet the search has to descend into it to find
  // b.
  panel->take = false;
  auto b = MakeControl<TDXEdit>(panel.get(), 0, 0, 10, 10, u"b");
  auto hidden = MakeControl<TDXEdit>(form_.get(), 0, 0, 10, 10, u"hidden");
  auto disabled = MakeControl<TDXEdit>(form_.get(), 0, 0, 10, 10, u"disabled");
  hidden->Hide();
  disabled->Enabled = false;
  std::vector<TDXControl*> stops;
  // Stops come in tree order, a and then b from inside the panel. The hidden and the disabled edit
  // are left out although they belong to the same form.
  CollectTabStops(form_.get(), stops);
  EXPECT_EQ(stops, (std::vector<TDXControl*>{a.get(), b.get()}));
  a->SetFocus();
  Key(9);
  EXPECT_EQ(ToolkitState.FocusedControl, b.get());
  Key(9);
  EXPECT_EQ(ToolkitState.FocusedControl, a.get()) << "from the last stop to the first";

  auto empty = MakeControl<RecordingForm>(desktop_, 0, 0, 10, 10, u"empty");
  empty->Show();
  // Showing the empty form makes it the active one, so the focus is put back on a by hand. Tab
  // then finds no stop to move to and must not clear the focus.
  SetFocusTo(a.get());
  Key(9);
  EXPECT_EQ(ToolkitState.FocusedControl, a.get()) << "a form without Tab stops leaves the focus";
}

TEST_F(Routing, APressedButtonKeepsTheMouseUntilTheRelease) {
  auto button = MakeControl<TDXGenericButton>(form_.get(), 10, 10, 80, 20, u"button");
  button->CaptionId = 5;
  Mouse(wm::MouseMove, 120, 120);
  EXPECT_EQ(ToolkitState.HoverControl, button.get());
  Mouse(wm::LButtonDown, 120, 120, mk::LButton);
  EXPECT_TRUE(button->Down);
  // The button spans (110, 110) to (190, 130) on the desktop. The pointer has left it, so Hot goes
  // off, but the held press keeps it as HoverControl and it still gets the release.
  Mouse(wm::MouseMove, 400, 350, mk::LButton);  // far outside, still captured
  EXPECT_EQ(ToolkitState.HoverControl, button.get());
  EXPECT_FALSE(button->Hot);
  Mouse(wm::LButtonUp, 400, 350);
  EXPECT_TRUE(form_->commands.empty()) << "released outside: no click";
  EXPECT_EQ(ToolkitState.HoverControl, nullptr);

  Click(120, 120);
  EXPECT_EQ(form_->commands, std::vector<int32_t>{5}) << "released inside: one click";
}

TEST_F(Routing, TheTopmostChildIsAskedFirstAndAFalseAnswerAsksTheOneBelow) {
  auto below = MakeControl<Probe>(form_.get(), 0, 0, 100, 100, u"below");
  auto above = MakeControl<Probe>(form_.get(), 50, 50, 100, 100, u"above");
  Mouse(wm::LButtonDown, 170, 170, mk::LButton);
  EXPECT_EQ(above->events.size(), 1u);
  EXPECT_TRUE(below->events.empty());
  // 170 - 100 for the form - 50 for the control = 20. The lower probe sits at offset 0 and sees
  // the same press at 70.
  EXPECT_EQ(above->events[0].X, 20);
  EXPECT_EQ(above->events[0].Y, 20);
  EXPECT_TRUE(above->events[0].Inside);

  // The upper probe still records the press before it declines, so its count goes to two here.
  above->take = false;
  Mouse(wm::LButtonDown, 170, 170, mk::LButton);
  EXPECT_EQ(below->events.size(), 1u);
  EXPECT_EQ(below->events[0].X, 70);

  above->Enabled = false;
  // Willing to take events again, the upper probe can now be passed over only because it is
  // disabled. Its count therefore stays at two.
  above->take = true;
  Mouse(wm::LButtonDown, 170, 170, mk::LButton);
  EXPECT_EQ(above->events.size(), 2u) << "a disabled child is never hit-tested";
  EXPECT_EQ(below->events.size(), 2u);
  below->Enabled = false;
  Mouse(wm::LButtonDown, 170, 170, mk::LButton);
  EXPECT_EQ(below->events.size(), 2u) << "the press reaches the form itself";
}

TEST_F(Routing, MouseKindsShiftFlagsAndDoubleClicks) {
  auto probe = MakeControl<Probe>(form_.get(), 0, 0, 100, 100, u"probe");
  // Each row holds a raw message with its key state, then the kind, shift flags and wheel delta
  // expected from it. A double click has no kind of its own: it arrives as a press with the Double
  // flag added. The wheel row carries its delta in the high word, where 0xFF88 read as a signed
  // 16-bit number is -120, and its low word of 0 gives no flags.
  struct Case {
    uint32_t message;
    uintptr_t keyState;
    uint8_t kind, shift;
    int32_t wheel;
  } cases[] = {
      {wm::LButtonDown, mk::LButton, event_kind::LeftDown, shift_flag::Left, 0},
      {wm::LButtonDblClk, mk::LButton, event_kind::LeftDown, shift_flag::Left | shift_flag::Double, 0},
      {wm::RButtonDblClk, mk::RButton | mk::Shift, event_kind::RightDown,
       shift_flag::Right | shift_flag::Shift | shift_flag::Double, 0},
      {wm::RButtonUp, mk::Control, event_kind::RightUp, shift_flag::Ctrl, 0},
      {wm::MouseWheel, static_cast<uintptr_t>(0xFF880000u), event_kind::Wheel, 0, -120},
  };
  for (const Case& c : cases) {
    probe->events.clear();
    EXPECT_TRUE(Mouse(c.message, 110, 110, c.keyState));
    // Asserted rather than expected, because the lines below index the first event.
    ASSERT_EQ(probe->events.size(), 1u);
    EXPECT_EQ(probe->events[0].Kind, c.kind);
    EXPECT_EQ(probe->events[0].Shift, c.shift);
    EXPECT_EQ(probe->events[0].WheelDelta, c.wheel);
    EXPECT_TRUE(probe->events[0].IsMouse);
  }
  probe->events.clear();
  EXPECT_FALSE(Mouse(wm::MButtonDown, 110, 110, mk::MButton)) << "middle buttons are not routed";
  EXPECT_TRUE(probe->events.empty());
  EXPECT_EQ(ToolkitState.DesktopMouseX, 110);
}

TEST_F(Routing, TheBaseHandlerTurnsCrossingsIntoEnterAndLeave) {
  // Declared before the control whose handler refers to it, so it is destroyed after that control.
  std::vector<uint8_t> kinds;
  auto plain = MakeControl<TDXControl>(form_.get(), 0, 0, 100, 100, u"plain");
  plain->OnMouse = [&](TDXControl*, TDXEvent& e) { kinds.push_back(e.Kind); };
  // The first move over the control is reported as Enter alone and the second as Move, so three
  // messages give exactly three kinds.
  Mouse(wm::MouseMove, 150, 150);
  Mouse(wm::MouseMove, 160, 160);
  EXPECT_EQ(ToolkitState.HoverControl, plain.get());
  Mouse(wm::MouseMove, 350, 350);  // the hover gets it outside too, and leaves
  EXPECT_EQ(ToolkitState.HoverControl, nullptr);
  EXPECT_EQ(kinds, (std::vector<uint8_t>{event_kind::Enter, event_kind::Move, event_kind::Leave}));

  // A hover that is hidden or disabled loses the hover at the next event.
  struct Leaving : TDXControl {
    using TDXControl::TDXControl;
    // Counts calls of the virtual MouseLeave, which shows that losing the hover this way still
    // notifies the control.
    int leaves = 0;
    void MouseLeave() override { ++leaves; }
  };
  auto leaving = MakeControl<Leaving>(form_.get(), 0, 0, 10, 10, u"leaving");
  // The hover is set directly, without a mouse message, so that disabling the control is the only
  // change before the next event.
  ToolkitState.HoverControl = leaving.get();
  leaving->Enabled = false;
  Mouse(wm::MouseMove, 380, 380);
  EXPECT_EQ(leaving->leaves, 1);
  EXPECT_EQ(ToolkitState.HoverControl, nullptr);
}

TEST_F(Routing, AMouseHookIsAskedBeforeTheChildren) {
  auto probe = MakeControl<Probe>(form_.get(), 0, 0, 100, 100, u"probe");
  bool inside = false;
  // True from the hook ends the routing, false lets the children be asked. Its event is in form
  // coordinates: 120 gives X = 20 and is taken, 170 gives X = 70 and goes on to the probe.
  form_->MouseHook = [&](TDXEvent& e) {
    inside = e.Inside;
    return e.X < 50;
  };
  Mouse(wm::LButtonDown, 120, 120, mk::LButton);
  EXPECT_TRUE(inside);
  EXPECT_TRUE(probe->events.empty());
  Mouse(wm::LButtonDown, 170, 120, mk::LButton);
  EXPECT_EQ(probe->events.size(), 1u);
}

TEST_F(Routing, ScaledScreenModesRouteVirtualPositions) {
  graphics::DisplayState.DisplaySettings.singleResolution = true;
  ToolkitState.ScreenModes[3] = {1024, 768};
  ToolkitState.ScreenMode = 1;  // 800 x 600 drawn scaled into the 1024 x 768 window
  // Scaling multiplies before it truncates: 1023 x 800 / 1024 is 799.2 and 767 x 600 / 768 is
  // 599.2, so the last window pixel lands on the last virtual one.
  EXPECT_EQ(ScaleToScreenMode(1023, 767), (TPoint{799, 599}));
  EXPECT_EQ(ScaleToScreenMode(512, 384), (TPoint{400, 300}));
  auto probe = MakeControl<Probe>(form_.get(), 0, 0, 400, 300, u"probe");
  Mouse(wm::LButtonDown, 512, 384, mk::LButton);
  ASSERT_EQ(probe->events.size(), 1u);
  // The window position (512, 384) becomes (400, 300) first, and only then is the form's corner
  // (100, 100) taken off.
  EXPECT_EQ(probe->events[0].X, 300);
  EXPECT_EQ(probe->events[0].Y, 200);
  ToolkitState.ScreenMode = 3;
  EXPECT_EQ(ScaleToScreenMode(512, 384), (TPoint{512, 384})) << "the game mode is not scaled";
}

TEST_F(Routing, FloatingHintsOpenAboveOrBelowAndAlignRightNearTheFormsEdge) {
  auto top = MakeControl<Probe>(form_.get(), 10, 0, 40, 20, u"top");
  auto middle = MakeControl<Probe>(form_.get(), 10, 100, 40, 20, u"middle");
  auto right = MakeControl<Probe>(form_.get(), 396, 100, 4, 20, u"right");
  // With the form at the top of the desktop, the control at Top 0 has nothing above it, while the
  // one at 100 has room for a hint.
  form_->Top = 0;

  TDXHint* hint = ShowFloatingHint(middle.get(), u"Hint");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(ToolkitState.FloatingHint, hint);
  EXPECT_EQ(hint->Name, u"FloatingHint of middle");
  // The hint is placed in the form's coordinates, so its bottom edge equals the control's Top.
  EXPECT_EQ(hint->Top + hint->Height, 100) << "above the control";
  EXPECT_EQ(hint->Left, 10);
  EXPECT_TRUE(hint->AutoFree);
  EXPECT_EQ(hint->BackColour, 0xFFFFDF);
  EXPECT_EQ(hint->HiColour, 0xA6000E);
  HideFloatingHint();
  EXPECT_EQ(ToolkitState.FloatingHint, nullptr);

  hint = ShowFloatingHint(top.get(), u"Hint");
  EXPECT_EQ(hint->Top, 20) << "no room above: below the control";
  hint = ShowFloatingHint(right.get(), u"A longer hint text");
  // The control ends at 396 + 4 = 400, the form's width. A hint starting at 396 would run past the
  // edge, so the right edges are matched instead.
  EXPECT_EQ(hint->Left + hint->Width, 400) << "right-aligned with the control";

  // A hint hides itself when its owner loses the hover and is freed after the frame.
  ToolkitState.HoverControl = nullptr;
  // Only a drop in the count is checked, so the test does not fix how many hints one sweep frees.
  const size_t before = form_->Children.size();
  form_->TickTree();
  EXPECT_FALSE(hint->Visible);
  FreeHiddenAutoFree(desktop_);
  EXPECT_LT(form_->Children.size(), before);
  EXPECT_EQ(ToolkitState.FloatingHint, nullptr) << "the freed hint clears itself";
}

TEST_F(Routing, ATimedHintShowsOnlyAfter700Ms) {
  auto probe = MakeControl<Probe>(form_.get(), 10, 100, 40, 20, u"probe");
  TDXHint* timed = ShowTimedHint(probe.get(), u"Later");
  EXPECT_EQ(timed->Delay, 20);
  EXPECT_FALSE(timed->DueToShow());
  // The limit is exclusive: at exactly 700 ms the hint is not yet due, one millisecond later it
  // is.
  platform::AdvanceManualClock(700);
  EXPECT_FALSE(timed->DueToShow());
  platform::AdvanceManualClock(1);
  EXPECT_TRUE(timed->DueToShow());
  // A StartTick of -1 marks a hint without a delay. The clock restarts at 0 so that elapsed time
  // cannot be what makes it due.
  timed->StartTick = -1;
  platform::StopManualClock();
  platform::StartManualClock(0);
  EXPECT_TRUE(timed->DueToShow()) << "an untimed hint shows at once";
  // Hidden and freed while the probe it belongs to still exists.
  HideFloatingHint();
  FreeHiddenAutoFree(desktop_);
}

}  // namespace
}  // namespace toolkit::testing
