// The victory screen's medal sequence: awarded medals play one after another,
// each with its explanation, OK shows when the last one rests; none awarded
// shows OK at once; an empty explanation lets the next medal start in the same
// frame; the pointer over a medal shows the next explanation there is.
#include "screens/victory_screen.h"

#include <gtest/gtest.h>

#include "engine/engine_modules.h"
#include "toolkit/dx_event.h"
#include "toolkit/images.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"
#include "toolkit/ui_colours.h"

namespace screens {
namespace {

// Drives the form by hand, frame by frame, without a running screen. The colours are loaded before
// the form is created, and the form is freed before the engine parts are reset.
class VictoryScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<toolkit::TNamedColour> named;
    for (const char* name : {"Label text", "Label text hi-light", "Label text outline", "Button text",
                             "Button text hi-light", "Button text hi-light disable", "Button text outline",
                             "Button text disable"})
      named.push_back({name, {}});
    toolkit::LoadUIColorsFromText(toolkit::WriteUIColors({}, named), "UIColors.txt");
    form_ = toolkit::NewControl<TVictoryForm>(nullptr);
  }
  void TearDown() override {
    toolkit::FreeControl(form_);
    engine::ResetEngineParts({"desktop", "interface colours"});
  }
  // The form gets a pointer, so the result is copied into the fixture first; a pointer to the
  // argument would be left hanging as soon as the caller's temporary is gone.
  void Show(const duza::TMissionResult& result) {
    result_ = result;
    form_->Result = &result_;
    form_->Show();
  }
  static duza::TMissionResult Result(std::array<bool, 4> gained, std::array<std::u16string, 4> texts) {
    duza::TMissionResult r;
    r.title = u"Well done";
    r.medal_count = 4;
    r.gained = gained;
    r.texts = texts;
    return r;
  }
  // One frame: the form's tick, then every medal that animates moves one frame on.
  void Frame() {
    form_->Tick();
    for (toolkit::TDXAnimPanel* medal : form_->Medals)
      if (medal->Fps != 0) medal->Advance();
  }
  // Slot numbers counted from 1, as in LastAwarded. A speed other than 0 marks a medal that is
  // playing; resting ones have 0.
  std::vector<int> Animating() const {
    std::vector<int> slots;
    for (int i = 0; i < kMedalSlots; ++i)
      if (form_->Medals[static_cast<size_t>(i)]->Fps != 0) slots.push_back(i + 1);
    return slots;
  }
  TVictoryForm* form_ = nullptr;
  duza::TMissionResult result_;
};

// OK is still hidden after the show: it takes the first tick to find that there is nothing to
// play.
TEST_F(VictoryScreen, NoMedalShowsOkAtTheFirstFrame) {
  Show(Result({false, false, false, false}, {u"a", u"b", u"c", u"d"}));
  for (toolkit::TDXAnimPanel* medal : form_->Medals) EXPECT_FALSE(medal->Visible);
  EXPECT_FALSE(form_->OkButton->Visible);
  form_->Tick();
  EXPECT_TRUE(form_->OkButton->Visible);
  EXPECT_EQ(form_->InfoLabel->Caption, u"");
  EXPECT_EQ(form_->MainLabel->Caption, u"Well done");
}

// Awards with a gap between them: slot 2 is passed over, stays hidden and never delays the third.
TEST_F(VictoryScreen, MedalsOneAndThreePlayInOrderThenOk) {
  Show(Result({true, false, true, false}, {u"first", u"second", u"third", u"fourth"}));
  EXPECT_TRUE(form_->Medals[0]->Visible);
  EXPECT_FALSE(form_->Medals[1]->Visible);
  EXPECT_TRUE(form_->Medals[2]->Visible);
  EXPECT_FALSE(form_->Medals[3]->Visible);
  // A slot number, not an index: the medal meant is Medals[2].
  EXPECT_EQ(form_->LastAwarded, 3);
  form_->Tick();
  EXPECT_EQ(Animating(), std::vector<int>{1});
  EXPECT_EQ(form_->InfoLabel->Caption, u"first");
  // Counts the frames and also limits them, so a medal that never comes to rest fails the test
  // instead of hanging it. When the loop ends because the medal rests, the count equals the frames
  // played.
  int frames = 0;
  while (form_->Medals[0]->Fps != 0 && frames++ < 50) Frame();
  EXPECT_EQ(frames, form_->Medals[0]->FrameCount) << "through its frames once, resting on the last";
  // The first medal came to rest in the last frame's advance, after that frame's tick, so it takes
  // another tick to start the next one.
  form_->Tick();
  EXPECT_EQ(Animating(), std::vector<int>{3}) << "the third starts once the first rests";
  EXPECT_EQ(form_->InfoLabel->Caption, u"third");
  EXPECT_FALSE(form_->OkButton->Visible);
  while (form_->Medals[2]->Fps != 0 && frames++ < 100) Frame();
  // The same delay holds for the last medal: one more tick has to see it resting before OK
  // appears.
  Frame();
  EXPECT_TRUE(form_->OkButton->Visible);
  EXPECT_EQ(form_->Medals[1]->Current, form_->Medals[1]->FrameCount - 1) << "a missed medal rests at its last frame";
}

TEST_F(VictoryScreen, AnEmptyExplanationLetsTheNextMedalStartInTheSameFrame) {
  Show(Result({true, true, false, false}, {u"", u"second", u"", u""}));
  form_->Tick();
  // Medal 1 has no text to read and isn't waited for, so both play at once and the label holds the
  // second's text.
  EXPECT_EQ(Animating(), (std::vector<int>{1, 2}));
  EXPECT_EQ(form_->InfoLabel->Caption, u"second");
}

TEST_F(VictoryScreen, ThePointerOverAMedalShowsTheNextExplanationThereIs) {
  Show(Result({true, false, false, false}, {u"won", u"", u"third", u""}));
  for (int i = 0; i < kMedalSlots; ++i) {
    toolkit::TDXAnimPanel* medal = form_->Medals[static_cast<size_t>(i)];
    // Medals 80 wide at steps of 100: slot 1 covers x 0 to 79 and slot 2 covers 100 to 179, with
    // gaps between them.
    medal->SetBounds(100 * i, 0, 80, 80);
  }
  toolkit::TDXEvent move;
  move.Kind = toolkit::event_kind::Move;
  move.IsMouse = true;
  // Inside slot 2, which was not awarded and has an empty explanation.
  move.X = 140, move.Y = 40;
  form_->HandleEvent(move);
  EXPECT_EQ(form_->InfoLabel->Caption, u"") << "nothing before the last medal rests";
  int frames = 0;
  form_->Tick();
  while (form_->Medals[0]->Fps != 0 && frames++ < 50) Frame();
  form_->HandleEvent(move);
  EXPECT_EQ(form_->InfoLabel->Caption, u"third") << "slot 2 has no text: the next one has";
  move.X = 40;
  form_->HandleEvent(move);
  EXPECT_EQ(form_->InfoLabel->Caption, u"won");
  // To the right of all medals, where the label has to be emptied again.
  move.X = 700;
  form_->HandleEvent(move);
  EXPECT_EQ(form_->InfoLabel->Caption, u"");
}

TEST_F(VictoryScreen, EscAndOkCloseWithTheirResults) {
  Show(Result({false, false, false, false}, {}));
  form_->KeyDown(27, 0);
  EXPECT_EQ(form_->ModalResult, kVictoryEscape);
  // Cleared so that the second check can't pass on the result that Esc left.
  form_->ModalResult = 0;
  form_->Command(kVictoryOk);
  EXPECT_EQ(form_->ModalResult, kVictoryOk);
}

}  // namespace
}  // namespace screens
