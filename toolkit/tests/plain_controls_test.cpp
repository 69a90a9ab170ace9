// The plain controls: list selection, keys and scroll ranges; buttons, hot keys
// and hover hints; scroll bars; labels; the plain edit; frame animations.
#include <gtest/gtest.h>

#include "toolkit/floating_hints.h"
#include "toolkit/images.h"
#include "toolkit/plain_controls.h"
#include "toolkit/tests/toolkit_fixture.h"
#include "toolkit/desktop.h"

namespace toolkit::testing {
namespace {

namespace wm = platform::wm;
namespace mk = platform::mk;

using PlainControls = FormTest;

TEST_F(PlainControls, AListSelectsByRowsClampsAndScrolls) {
  auto list = MakeControl<TDXListBox>(form_.get(), 10, 10, 200, 0, u"list");
  EXPECT_EQ(list->ItemIndex, -1);
  EXPECT_EQ((std::pair{list->ScrollBar->Min, list->ScrollBar->Max}), (std::pair{0, 0}));
  // The list was made with height 0, so row height, height and visible rows are set by hand and
  // must agree: 4 rows of 10 pixels in 40.
  list->LineHeight = 10;
  list->Height = 40;
  list->VisibleLines = 4;
  for (int i = 0; i < 10; ++i) list->Items.Add(u"item");
  int changes = 0, clicks = 0;
  list->OnChange = [&](TDXControl*) { ++changes; };
  list->OnClick = [&](TDXControl*, int32_t) { ++clicks; };
  // With items present the clamp turns the index -1 into 0, and the scroll range becomes the items
  // less the visible rows, 10 - 4 = 6.
  list->ClampSelection();
  EXPECT_EQ(list->ItemIndex, 0);
  EXPECT_EQ(list->ScrollBar->Max, 6);

  // The list's top is at 10, so this press lies 25 pixels inside it: 25 / 10 gives row 2.
  Mouse(wm::LButtonDown, 15, 10 + 25, mk::LButton);
  EXPECT_EQ(list->ItemIndex, 2);
  EXPECT_EQ(ToolkitState.FocusedControl, list.get());
  Mouse(wm::MouseMove, 15, 10 + 38, mk::LButton);
  EXPECT_EQ(list->ItemIndex, 3) << "dragging moves the selection";
  // The list still gets the moves while the button is down. Row 45 / 10 = 4 is one past the four
  // visible rows, so TopIndex goes to 1 to keep it in view.
  Mouse(wm::MouseMove, 400, 10 + 45, mk::LButton);
  EXPECT_EQ(list->ItemIndex, 4) << "even outside the list";
  EXPECT_EQ(list->TopIndex, 1);
  Mouse(wm::LButtonUp, 400, 300);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ToolkitState.HoverControl, nullptr);

  // Each case starts from the index the case before left, beginning at 4. 0x22 and 0x21 move by
  // three, one less than the visible rows (4 to 7, 9 to 6); 0x28 at the last item and 0x26 at the
  // first leave the index.
  struct KeyCase {
    int32_t key;
    int32_t index;
  } keys[] = {{0x22, 7}, {0x28, 8}, {0x23, 9}, {0x28, 9}, {0x21, 6}, {0x24, 0}, {0x26, 0}};
  for (const KeyCase& k : keys) {
    Key(k.key);
    EXPECT_EQ(list->ItemIndex, k.index) << k.key;
    // After each key the selection must lie in the visible window: TopIndex <= ItemIndex <
    // TopIndex + VisibleLines.
    EXPECT_LE(list->TopIndex, list->ItemIndex);
    EXPECT_GT(list->TopIndex + list->VisibleLines, list->ItemIndex);
  }
  // A lower bound, so it stays open whether a key that leaves the index also reports.
  EXPECT_GE(changes, 6);

  list->Items.Clear();
  list->ClampSelection();
  EXPECT_EQ(list->ItemIndex, -1);
}

TEST_F(PlainControls, APressBelowTheLastItemSelectsTheLastItemAndADoubleClickReports) {
  auto list = MakeControl<TDXListBox>(form_.get(), 0, 0, 200, 100, u"list");
  list->LineHeight = 10;
  list->VisibleLines = 10;
  for (int i = 0; i < 3; ++i) list->Items.Add(u"item");
  int doubles = 0;
  list->OnDblClick = [&](TDXControl*) { ++doubles; };
  // 85 / 10 would be row 8, but three items end at index 2. The double-click message comes without
  // a press before it, so it must select as well as report.
  Mouse(wm::LButtonDblClk, 5, 85, mk::LButton);
  EXPECT_EQ(list->ItemIndex, 2);
  EXPECT_EQ(doubles, 1);
}

TEST_F(PlainControls, ButtonsClickOnReleaseInsideAndByKeys) {
  auto button = MakeControl<TDXGenericButton>(form_.get(), 10, 10, 80, 20, u"ok");
  button->CaptionId = 9;
  button->IsDefault = true;
  button->IsCancel = true;
  Click(20, 20);
  EXPECT_EQ(form_->commands, std::vector<int32_t>{9});
  EXPECT_TRUE(Key(13));
  EXPECT_TRUE(Key(27));
  EXPECT_EQ(form_->commands.size(), 3u);
  button->IsDefault = button->IsCancel = false;
  EXPECT_EQ(button->HotKey, u'#');
  // As a key code '#' is 0x23, the code that takes the list above to its last item. Since '#' also
  // stands for no hot key, that key would otherwise press such buttons.
  Key('#');
  EXPECT_EQ(form_->commands.size(), 3u) << "a button with hot key # never reacts to a key";

  // Moving out of a pressed button and back in still clicks once on release.
  Mouse(wm::MouseMove, 20, 20);
  Mouse(wm::LButtonDown, 20, 20, mk::LButton);
  Mouse(wm::MouseMove, 200, 200, mk::LButton);
  EXPECT_FALSE(button->Hot);
  Mouse(wm::MouseMove, 21, 21, mk::LButton);
  EXPECT_TRUE(button->Hot);
  Mouse(wm::LButtonUp, 21, 21);
  EXPECT_EQ(form_->commands.size(), 4u);
}

TEST_F(PlainControls, AHoveredButtonOpensItsHintAfter500Ms) {
  auto button = MakeControl<TDXGenericButton>(form_.get(), 100, 100, 80, 20, u"hinted");
  // A help id makes leaving the button send an empty status text; entering it sends none, as the
  // single entry below shows.
  button->HelpId = 1;
  std::vector<std::u16string> status;
  ToolkitHooks.status_text = [&](std::u16string_view t) { status.emplace_back(t); };
  Mouse(wm::MouseMove, 110, 110);
  form_->TickTree();
  EXPECT_EQ(ToolkitState.FloatingHint, nullptr);
  platform::AdvanceManualClock(500);
  form_->TickTree();
  ASSERT_NE(ToolkitState.FloatingHint, nullptr);
  EXPECT_EQ(ToolkitState.FloatingHint->Owner, button.get());
  Mouse(wm::MouseMove, 500, 300);
  EXPECT_EQ(status, std::vector<std::u16string>{u""}) << "leaving a button with help clears the status line";
  form_->TickTree();
  EXPECT_FALSE(ToolkitState.FloatingHint && ToolkitState.FloatingHint->Visible);
  FreeHiddenAutoFree(desktop_);
}

TEST_F(PlainControls, HoldingAScrollArrowStepsWhileTheRepeatedMovesArrive) {
  auto bar = MakeControl<TDXScrollBar>(form_.get(), 0, 0, 16, 100, u"bar");
  bar->Vertical = true;
  bar->Max = 10;
  int changes = 0;
  bar->OnChange = [&](TDXControl*) { ++changes; };
  // y 95 lies in the lower end of the 100-pixel bar. The press steps at once and sets the repeat
  // interval at which the window sends the same move again; the loop below plays those repeats.
  Mouse(wm::LButtonDown, 5, 95, mk::LButton);
  EXPECT_EQ(bar->Position, 1);
  EXPECT_EQ(ToolkitState.MouseRepeatInterval, 50);
  for (int i = 0; i < 3; ++i) Mouse(wm::MouseMove, 5, 95, mk::LButton);  // the window's repeats
  EXPECT_EQ(bar->Position, 4);
  Mouse(wm::LButtonUp, 5, 95);
  EXPECT_EQ(ToolkitState.MouseRepeatInterval, 0);
  Mouse(wm::MouseMove, 5, 95);
  EXPECT_EQ(bar->Position, 4) << "released: no more steps";
  EXPECT_EQ(changes, 4);

  // The thumb: at Round((100 - 48) / 10 x 4) + 16 = 37, dragged by 26 pixels.
  bar->Paint();
  EXPECT_EQ(bar->ThumbPos, 37);
  Mouse(wm::LButtonDown, 5, 40, mk::LButton);
  EXPECT_EQ(bar->DragState, 3);
  // One position is (100 - 48) / 10 = 5.2 pixels of travel, so 26 pixels are 5 positions: 4 + 5 =
  // 9.
  Mouse(wm::MouseMove, 5, 66, mk::LButton);
  EXPECT_EQ(bar->Position, 9);
  Mouse(wm::MouseMove, 5, 300, mk::LButton);
  EXPECT_EQ(bar->Position, 10) << "clamped to the range";
  Mouse(wm::LButtonUp, 5, 300);
}

TEST_F(PlainControls, AnAutoSizedLabelTakesItsCaptionsSizeAndStylesComeFromTheColours) {
  auto label = MakeControl<TDXLabel>(form_.get(), 0, 0, 10, 10, u"label");
  EXPECT_EQ(label->Colour, GetNamedColor("Label text"));
  EXPECT_EQ(label->HiColour, GetNamedColor("Label text hi-light"));
  label->AutoSize = true;
  form_->RedrawCount = 0;
  label->SetCaption(u"Hello");
  EXPECT_EQ(label->Width, label->Canvas->TextWidth(u"Hello"));
  EXPECT_EQ(label->Height, label->Canvas->FontHeight());
  EXPECT_EQ(form_->RedrawCount, 1) << "the parent repaints behind it";
  label->KeepParent = true;
  form_->RedrawCount = 0;
  label->SetCaption(u"Bye");
  EXPECT_EQ(form_->RedrawCount, 0);
  // The label looks up its colours by prefix when it is resized, and a prefix without colours
  // throws.
  label->StylePrefix = "Unknown ";
  EXPECT_THROW(label->Resized(), foundation::EQuelError);
}

TEST_F(PlainControls, ThePlainEditReportsAChangeOnlyAfterItsDelay) {
  auto edit = MakeControl<TDXEdit>(form_.get(), 0, 0, 100, 20, u"edit");
  edit->ChangeDelay = 300;
  int changes = 0, enters = 0;
  edit->OnChange = [&](TDXControl*) { ++changes; };
  edit->OnEnter = [&](TDXControl*) { ++enters; };
  Click(5, 5);
  // The tab and the backtick are refused, leaving "abc", from which the backspace takes the c.
  Type(u"ab\tc`");
  Key(8, wm::Char);
  EXPECT_EQ(edit->Text, u"ab");
  edit->Tick();
  EXPECT_EQ(changes, 1) << "more than the delay passed since the last report (none)";
  Type(u"x");
  // Exactly 300 ms is not yet more than the delay; one more millisecond is.
  platform::AdvanceManualClock(300);
  edit->Tick();
  EXPECT_EQ(changes, 1);
  platform::AdvanceManualClock(1);
  edit->Tick();
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(Key(13));
  EXPECT_EQ(enters, 1);
  edit->SetText(u"set");
  edit->Tick();
  EXPECT_EQ(changes, 2) << "SetText is no typed change";
}

TEST_F(PlainControls, APingPongAnimationTurnsAtBothEnds) {
  auto anim = MakeControl<TDXAnimPanel>(form_.get(), 0, 0, 10, 10, u"anim");
  anim->FrameCount = 4;
  anim->PingPong = true;
  anim->Fps = 10;
  std::vector<int32_t> frames;
  for (int i = 0; i < 11; ++i) {
    platform::AdvanceManualClock(100);
    anim->Tick();
    frames.push_back(anim->Current);
  }
  // The last frame shows for two steps at the turn, the first for one: 3, 3, 2, 1, 0, 1.
  EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 3, 2, 1, 0, 1, 2, 3, 3}));
  platform::AdvanceManualClock(50);
  anim->Tick();
  EXPECT_EQ(anim->Current, 3) << "a frame waits for 1000 / Fps ms";

  anim->FirstFrame();
  // The run above ended on its way back, so the direction is set along with the frame.
  anim->Forward = true;
  anim->Once = true;
  for (int i = 0; i < 6; ++i) {
    platform::AdvanceManualClock(100);
    anim->Tick();
  }
  EXPECT_EQ(anim->Current, 3);
  EXPECT_EQ(anim->Fps, 0) << "once stops at the first reach of the last frame";

  anim->PingPong = false;
  anim->Once = false;
  // The run with Once left Fps at 0, so the speed has to be restored. Advance steps without
  // waiting for the clock: 3 goes to 0.
  anim->Fps = 10;
  anim->Advance();
  EXPECT_EQ(anim->Current, 0) << "looping wraps to the first frame";
}

TEST_F(PlainControls, AComboOpensItsListInADropFormAndAPickClosesIt) {
  auto combo = MakeControl<TDXComboBox>(form_.get(), 50, 50, 120, 20, u"combo");
  for (const char16_t* s : {u"one", u"two", u"three"}) combo->List->Items.Add(s);
  combo->Resized();
  EXPECT_EQ((std::pair{combo->List->Left, combo->List->Top}), (std::pair{50, 70})) << "below the combo";
  const int32_t line = combo->List->LineHeight;
  std::string picked;
  combo->OnChange = [&](TDXControl* c) { picked = static_cast<TDXComboBox*>(c)->Text; };
  Click(60, 60);
  ASSERT_TRUE(combo->DropForm->Visible);
  EXPECT_EQ(ToolkitState.ActiveForm, combo->DropForm);
  // One pixel into the second row, since the list's top is at 70.
  Click(60, 70 + line + 1);
  EXPECT_FALSE(combo->DropForm->Visible);
  EXPECT_EQ(picked, "two");
  EXPECT_EQ(combo->ItemIndex, 1);
  EXPECT_EQ(ToolkitState.FocusedControl, combo.get());
  EXPECT_EQ(ToolkitState.ActiveForm, form_.get());

  Click(60, 60);
  Click(500, 350);  // outside the list: the drop form closes
  EXPECT_FALSE(combo->DropForm->Visible);
  EXPECT_EQ(picked, "two");
}

}  // namespace
}  // namespace toolkit::testing
