// The control tree: creation, paint counts, the stacking of form paints,
// destruction, screen positions and layouts.
#include <gtest/gtest.h>

#include "toolkit/tests/toolkit_fixture.h"
#include "graphics/opengl/game_window.h"
#include "toolkit/desktop.h"

namespace toolkit::testing {
namespace {

using ControlTree = ToolkitTest;

// A control's paint counter is set when it is created or invalidated and counts down by one per
// pass, so the display mode at that moment decides how many passes paint it.
TEST_F(ControlTree, FormsStartHiddenAndOtherControlsVisibleWithOnePaintInAWindowAndTwoInFullScreen) {
  auto form = MakeControl<RecordingForm>(desktop_, 0, 0, 100, 100, u"form");
  auto child = MakeControl<Probe>(form.get(), 0, 0, 10, 10, u"child");
  EXPECT_FALSE(form->Visible);
  EXPECT_TRUE(child->Visible);
  EXPECT_EQ(child->RedrawCount, 1);

  form->Show();
  Paint();
  EXPECT_EQ(child->paints, 1);
  Paint();
  EXPECT_EQ(child->paints, 1) << "clean controls do not paint again";

  // The mode is switched after the first paint, so only the new Invalidate sees full screen. It
  // sets the counter to 2, and the three passes that follow add 2 to the 1 paint already made,
  // giving 3. The third pass finds the counter at 0.
  graphics::DisplayState.DisplaySettings.windowed = false;
  child->Invalidate();
  EXPECT_EQ(child->RedrawCount, 2);
  Paint();
  Paint();
  Paint();
  EXPECT_EQ(child->paints, 3) << "full screen paints twice";
}

TEST_F(ControlTree, AHiddenControlKeepsItsCounterUntilItShowsAgain) {
  auto form = MakeControl<RecordingForm>(desktop_, 0, 0, 100, 100, u"form");
  form->Show();
  auto probe = MakeControl<Probe>(form.get(), 0, 0, 10, 10, u"probe");
  // Hidden before any pass has run, the probe still owes the paint from its creation. The pass
  // skips it without counting down, and Show followed by the next pass pays that one paint.
  probe->Hide();
  Paint();
  EXPECT_EQ(probe->paints, 0);
  EXPECT_EQ(probe->RedrawCount, 1);
  probe->Show();
  Paint();
  EXPECT_EQ(probe->paints, 1);
  EXPECT_EQ(probe->RedrawCount, 0);
}

TEST_F(ControlTree, OnceAFormPaintedEveryFormAboveItPaintsInTheSamePass) {
  // The forms are owned here while the probes are raw pointers into them. The probes must be freed
  // before the array leaves scope, because a form that is destroyed also frees the controls left
  // in it.
  OwnedControl<RecordingForm> forms[3];
  Probe* probes[3];
  for (int i = 0; i < 3; ++i) {
    forms[i] = MakeControl<RecordingForm>(desktop_, 0, 0, 50, 50, u"form");
    probes[i] = NewControl<Probe>(forms[i].get(), 0, 0, 5, 5, u"probe");
    forms[i]->Show();
  }
  Paint();
  for (Probe* p : probes) p->paints = 0;

  // Later forms stack above earlier ones, so forms[0] is the bottom one. Invalidating it alone
  // brings the other two along, and each probe goes from 0 to 1.
  forms[0]->Invalidate();
  Paint();
  EXPECT_EQ(probes[0]->paints, 1);
  EXPECT_EQ(probes[1]->paints, 1);
  EXPECT_EQ(probes[2]->paints, 1);

  // Nothing lies above forms[2], so only its probe moves, from 1 to 2, and the two forms below
  // stay at 1.
  forms[2]->Invalidate();
  Paint();
  EXPECT_EQ(probes[0]->paints, 1);
  EXPECT_EQ(probes[1]->paints, 1);
  EXPECT_EQ(probes[2]->paints, 2);
  for (Probe* p : probes) p->Free();
}

TEST_F(ControlTree, APaintThatFailsOnceIsRetriedAndASecondFailureLeavesThePass) {
  auto form = MakeControl<RecordingForm>(desktop_, 0, 0, 50, 50, u"form");
  form->Show();
  auto probe = MakeControl<Probe>(form.get(), 0, 0, 5, 5, u"probe");
  // The failed attempt counts as a paint too: one throw plus the successful retry make 2 within a
  // single pass.
  probe->throwsLeft = 1;
  EXPECT_NO_THROW(Paint());
  EXPECT_EQ(probe->paints, 2);
  // Two throws use up both the attempt and its retry, so the exception reaches the caller of the
  // pass.
  probe->throwsLeft = 2;
  probe->Invalidate();
  EXPECT_THROW(Paint(), foundation::EQuelError);
}

TEST_F(ControlTree, DestroyingAControlLeavesItsChildrenAliveOutOfTheTree) {
  auto form = MakeControl<RecordingForm>(desktop_, 0, 0, 50, 50, u"form");
  auto* panel = NewControl<Probe>(form.get(), 0, 0, 40, 40, u"panel");
  // The child has its own owner here, while the panel is raw and freed by hand. That lets the
  // child outlive its parent and be examined afterwards.
  auto child = MakeControl<Probe>(panel, 0, 0, 5, 5, u"child");
  // Focus sits on the child and hover on the panel itself, so both a descendant and the root of
  // the destroyed subtree are covered. Focus is dropped even though the focused child survives.
  child->SetFocus();
  ToolkitState.HoverControl = panel;
  panel->Free();
  EXPECT_EQ(child->Parent, nullptr);
  EXPECT_TRUE(form->Children.empty());
  EXPECT_EQ(ToolkitState.HoverControl, nullptr);
  EXPECT_EQ(ToolkitState.FocusedControl, nullptr) << "focus and hover leave the destroyed subtree";
  EXPECT_TRUE(child->Visible) << "the child still lives";
  // Without a parent the sum is just the child's own Left, which is 0.
  EXPECT_EQ(child->ScreenLeft(), 0);
}

TEST_F(ControlTree, DestroyingAFormFreesTheControlsLeftInItsSubtreeOnce) {
  struct Counted : Probe {
    using Probe::Probe;
    // The destructor writes through this pointer, so it has to be set before the control can be
    // destroyed; the lambda below does that for each one.
    int* frees = nullptr;
    ~Counted() override { ++*frees; }
  };
  // A form that frees one of its controls itself; the rest go with it.
  struct OwningForm : RecordingForm {
    using RecordingForm::RecordingForm;
    TDXControl* own = nullptr;
    // This runs before the base class destructor, so the control must already be out of the form's
    // children when the rest are freed. Otherwise it would be freed twice.
    ~OwningForm() override { FreeControl(own); }
  };
  int frees = 0;
  const auto counted = [&](TDXControl* parent, const char16_t* name) {
    auto* c = NewControl<Counted>(parent, 0, 0, 5, 5, name);
    c->frees = &frees;
    return c;
  };
  // Taken before the form exists, so the last check shows that the form also left the desktop's
  // list.
  const size_t forms = desktop_->Children.size();
  auto* form = NewControl<OwningForm>(desktop_, 0, 0, 50, 50, u"form");
  TDXControl* panel = counted(form, u"panel");
  counted(panel, u"child");
  counted(panel, u"second child");
  form->own = counted(form, u"own");
  form->Show();
  // The focus goes to the second child, two levels below the form, so clearing it needs more than
  // a look at the form's direct children.
  panel->Children.back()->SetFocus();
  form->Free();
  // The panel, its two children and the control the form frees itself make 4, one destructor call
  // each.
  EXPECT_EQ(frees, 4);
  EXPECT_EQ(ToolkitState.FocusedControl, nullptr);
  EXPECT_EQ(desktop_->Children.size(), forms);
}

TEST_F(ControlTree, ScreenPositionsAddUpTheAncestors) {
  auto form = MakeControl<RecordingForm>(desktop_, 10, 20, 500, 500, u"form");
  auto* a = NewControl<Probe>(form.get(), 5, 6, 100, 100, u"a");
  auto* b = NewControl<Probe>(a, 7, 8, 50, 50, u"b");
  // Left adds up as 10 + 5 + 7 = 22 and Top as 20 + 6 + 8 = 34. Right and Bottom stay relative to
  // the parent: 7 + 50 = 57 and 8 + 50 = 58.
  EXPECT_EQ(b->ScreenLeft(), 22);
  EXPECT_EQ(b->ScreenTop(), 34);
  EXPECT_EQ(b->Right(), 57);
  EXPECT_EQ(b->Bottom(), 58);
  a->BringToFront();
  // A new control joins at the end of Children, which is the front, so it lands above the control
  // just raised.
  auto* c = NewControl<Probe>(form.get(), 0, 0, 1, 1, u"c");
  EXPECT_EQ(form->Children.back(), c);
  a->BringToFront();
  EXPECT_EQ(form->Children.back(), a);
  a->SendToBack();
  EXPECT_EQ(form->Children.front(), a);
  // Freeing a control that is not a form leaves its children alive, so b needs its own Free. All
  // three go before the form, which would otherwise free those still in it.
  b->Free();
  c->Free();
  a->Free();
}

TEST_F(ControlTree, LayoutsTakeTheCurrentTypeOnlyWithMoreThanTwoEntries) {
  LoadUIParametersFromText("two\r\n2\r\n1\r\n1 2 3 4\r\n4\r\n5 6 7 8\r\nthree\r\n3\r\n1\r\n1 2 3 4\r\n4\r\n5 6 7 8\r\n0\r\n9 9 9 9\r\n",
                           "ui.txt");
  // Both layouts are read at the same type. The one with two entries stays on its first rectangle,
  // 1 2 3 4, while the one with three moves on to 5 6 7 8.
  graphics::DisplayState.UIType = 5;
  auto two = MakeControl<Probe>(desktop_, u"two");
  auto three = MakeControl<Probe>(desktop_, u"three");
  EXPECT_EQ(two->Width, 0) << "the layout applies when the form is shown";
  two->RelayoutTree();
  three->RelayoutTree();
  EXPECT_EQ((TUIRect{two->Left, two->Top, two->Width, two->Height}), (TUIRect{1, 2, 3, 4}));
  EXPECT_EQ((TUIRect{three->Left, three->Top, three->Width, three->Height}), (TUIRect{5, 6, 7, 8}));
  // An unknown layout name fails as the control is made, without waiting for a relayout.
  EXPECT_THROW(MakeControl<Probe>(desktop_, u"none"), foundation::EQuelError);
}

TEST_F(ControlTree, TickTreeTicksOnlyVisibleDescendants) {
  struct Ticker : Probe {
    using Probe::Probe;
    int ticks = 0;
    void Tick() override { ++ticks; }
  };
  auto form = MakeControl<RecordingForm>(desktop_, 0, 0, 50, 50, u"form");
  auto* shown = NewControl<Ticker>(form.get(), 0, 0, 1, 1, u"shown");
  auto* hidden = NewControl<Ticker>(form.get(), 0, 0, 1, 1, u"hidden");
  auto* below = NewControl<Ticker>(hidden, 0, 0, 1, 1, u"below");
  hidden->Hide();
  // The form was never shown, yet its visible child ticks: the walk tests the descendants and not
  // the control it starts from. The control named below is visible itself, but its hidden parent
  // cuts it off.
  form->TickTree();
  EXPECT_EQ(shown->ticks, 1);
  EXPECT_EQ(hidden->ticks, 0);
  EXPECT_EQ(below->ticks, 0);
  below->Free();
  hidden->Free();
  shown->Free();
}

}  // namespace
}  // namespace toolkit::testing
