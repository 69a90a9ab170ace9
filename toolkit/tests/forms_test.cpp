// Forms: the form stack, showing and hiding with its exceptions, screen modes,
// modal forms with their pass hooks and the session's pause, centring and the
// placeholder a hidden control leaves.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "graphics/graphics_hooks.h"
#include "toolkit/tests/toolkit_fixture.h"
#include "graphics/opengl/game_window.h"
#include "toolkit/desktop.h"

namespace toolkit::testing {
namespace {

// Shows, hides and runs forms modally and checks the state this leaves behind. Showing a form puts
// the active one on FormStack and disables it; hiding the active form brings the last stacked one
// back. A modal form adds a loop that calls the main_frame hook until a ModalResult or a quit ends
// it, with hooks that pause and resume the session around it. All of this works on the global
// ToolkitState, DisplayState and hook tables, so a test that sets such state by hand has to mind
// what it leaves.
class Forms : public ToolkitTest {
 protected:
  // The default size is not zero because a form without width refuses to show.
  OwnedControl<RecordingForm> Form(const char16_t* name, int32_t w = 100, int32_t h = 80) {
    return MakeControl<RecordingForm>(desktop_, 0, 0, w, h, name);
  }
};

TEST_F(Forms, ShownFormsStackAndHidingBringsThePreviousBack) {
  auto p = Form(u"P"), q = Form(u"Q"), r = Form(u"R");
  p->Show();
  q->Show();
  r->Show();
  EXPECT_EQ(ToolkitState.ActiveForm, r.get());
  // The active form is never in the stack itself: with R active, the stack holds P below Q, oldest
  // first.
  EXPECT_EQ(ToolkitState.FormStack, (std::vector<TDXForm*>{p.get(), q.get()}));
  EXPECT_FALSE(p->Enabled);
  EXPECT_FALSE(q->Enabled);
  EXPECT_EQ(desktop_->Children.back(), r.get()) << "a shown form comes to the front";

  q->Hide();  // not the active form: it only leaves the stack
  EXPECT_EQ(ToolkitState.FormStack, std::vector<TDXForm*>{p.get()});
  EXPECT_FALSE(q->Enabled);
  r->Hide();
  // Q has left the stack, so hiding R goes straight back to P and enables it again.
  EXPECT_EQ(ToolkitState.ActiveForm, p.get());
  EXPECT_TRUE(p->Enabled);
  p->Hide();
  EXPECT_EQ(ToolkitState.ActiveForm, nullptr);
  q->Show();
  EXPECT_EQ(ToolkitState.ActiveForm, q.get());
  // Nothing was active when Q was shown, so nothing was pushed.
  EXPECT_TRUE(ToolkitState.FormStack.empty());
}

TEST_F(Forms, ShowingAVisibleFormChangesNothing) {
  auto f = Form(u"F");
  f->Show();
  const int shows = f->shows;
  auto g = Form(u"G");
  g->Show();
  // F is visible but no longer active. Show returns without running FormShow again and does not
  // bring F to the front of G.
  f->Show();
  EXPECT_EQ(f->shows, shows);
  EXPECT_EQ(ToolkitState.ActiveForm, g.get());
  EXPECT_EQ(ToolkitState.FormStack.size(), 1u);
}

TEST_F(Forms, ShowAndHideRaiseTheirTextsAfterChangingVisibility) {
  // A bad size is refused on hiding as well as on showing, with the same text. The long Czech text
  // says that a modal form must not be closed with Hide, which would not end its loop, but by
  // setting ModalResult.
  struct Case {
    const char* name;
    int32_t width;
    bool modal;
    bool show;
    const char* text;
  } cases[] = {
      {"zero width", 0, false, true, "Cannot show form \"Z\", because its size (0,80) is invalid."},
      {"zero width hidden", 0, false, false, "Cannot show form \"Z\", because its size (0,80) is invalid."},
      {"modal hidden", 100, true, false,
       "Zabit Torva : Modalni dialog (Z) nelze schovavat pomoci Hide protoze tim se neukonci modalni smycka a "
       "skryte ale zakerne se to pak projevuje hned na nekolika mistech! Spravny postup na ukonceni modalniho okna "
       "je naplneni promenne ModalResult, form potom automaticky zmizi a vse se korektne ukonci."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = Form(u"Z", c.width);
    if (!c.show) {
      // Set directly, because Show would already raise for the zero width.
      f->Visible = true;
      ToolkitState.ActiveForm = f.get();
    }
    f->IsModal = c.modal;
    try {
      f->SetVisible(c.show);
      ADD_FAILURE() << "no exception";
    } catch (const foundation::EQuelError& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
    // The flag changes before the exception is raised, so a caller that catches it finds the new
    // visibility in place.
    EXPECT_EQ(f->Visible, c.show) << "the visibility keeps its new value";
    // The failed call leaves the form half shown or half hidden. It goes out of scope at the end
    // of this pass, so the global state must not keep pointing at it.
    f->IsModal = false;
    f->Visible = false;
    ToolkitState.ActiveForm = nullptr;
    ToolkitState.FormStack.clear();
  }
  EXPECT_THROW(SetControlVisible(nullptr, true), foundation::EQuelError);
}

TEST_F(Forms, AFormThatOverridesInitCannotBeShown) {
  struct BadForm : TDXForm {
    using TDXForm::TDXForm;
  };
  auto f = MakeControl<BadForm>(desktop_, 0, 0, 10, 10, u"Bad");
  // The form does not override Init; clearing InitDone puts it in the state that the check in Show
  // looks for. The flag is set back before the form is destroyed.
  f->InitDone = false;
  try {
    f->Show();
    ADD_FAILURE();
  } catch (const foundation::EQuelError& e) {
    EXPECT_NE(std::string(e.what()).find("(Bad). Init se u formu nesmi redefinovat"), std::string::npos);
  }
  f->InitDone = true;
}

TEST_F(Forms, AFormOfAnotherScreenModeCannotShowBesideAVisibleOne) {
  graphics::GraphicsHooks.screen_mode_changed = nullptr;
  auto game = Form(u"Game"), menu = Form(u"Menu"), any = Form(u"Any");
  game->ScreenMode = 3;
  menu->ScreenMode = 1;
  game->Show();
  EXPECT_EQ(ToolkitState.ScreenMode, 3);
  EXPECT_EQ(graphics::DisplayState.VirtualScreenWidth, 1024);
  try {
    menu->Show();
    ADD_FAILURE();
  } catch (const foundation::EQuelError& e) {
    EXPECT_STREQ(e.what(), "Unable to show form \"Menu\" because another visible form \"Game\" uses different screen mode");
  }
  // Clears whatever visibility the refused Show left. A form still marked visible would ignore the
  // Show further down.
  menu->Hide();
  any->Show();
  EXPECT_EQ(ToolkitState.ScreenMode, 3) << "a form of mode 0 never switches";
  game->Hide();
  any->Hide();
  // With no other form visible, the mode may switch from 3 to 1 and the virtual width goes from
  // 1024 to 800.
  menu->Show();
  EXPECT_EQ(ToolkitState.ScreenMode, 1);
  EXPECT_EQ(graphics::DisplayState.VirtualScreenWidth, 800);
}

TEST_F(Forms, ShowModalReturnsAtOnceWhenTheShowSetTheResult) {
  struct Closing : RecordingForm {
    using RecordingForm::RecordingForm;
    // Sets the result while the form is being shown. ShowModal must not clear ModalResult after
    // this point, or the 7 would be lost and the loop would start.
    void FormShow() override { ModalResult = 7; }
  };
  auto f = MakeControl<Closing>(desktop_, 0, 0, 10, 10, u"closing");
  graphics::GraphicsHooks.main_frame = [] {
    ADD_FAILURE() << "no loop runs";
    return true;
  };
  EXPECT_EQ(f->ShowModal(), 7);
  EXPECT_FALSE(f->Visible);
  EXPECT_FALSE(f->IsModal);
}

// The modal loop: a frame hook that counts frames and closes the form.
TDXForm* g_modal = nullptr;
int g_frames = 0;
bool g_paused = false;
// Holds the pause flag as the latest frame saw it, since by the time ShowModal returns the flag
// has been given back.
bool g_pausedInLoop = false;
// Needs g_modal set and g_frames zeroed beforehand. The test is for equality, so a count already
// at 3 would step past it and the loop would never end.
bool CloseAfterThreeFrames() {
  g_pausedInLoop = g_paused;
  if (++g_frames == 3) g_modal->ModalResult = 42;
  return true;
}

TEST_F(Forms, AModalFormRunsItsPassHookOncePerFrameAndPausesTheSession) {
  auto f = Form(u"modal");
  g_modal = f.get();
  g_frames = 0;
  graphics::GraphicsHooks.main_frame = &CloseAfterThreeFrames;
  // The session's pause as its window links set it: paused while the form runs,
  // the state from before given back when it closes.
  g_paused = false;
  std::vector<bool> givenBack;
  // Sets the pause and returns the old value in one step. ShowModal keeps that value and hands it
  // to modal_form_closed.
  ToolkitHooks.modal_form_opened = [] { return std::exchange(g_paused, true); };
  ToolkitHooks.modal_form_closed = [&](bool saved) {
    givenBack.push_back(saved);
    g_paused = saved;
  };
  int passes = 0;
  ToolkitState.PendingPassHook = [&](TDXForm* form) {
    EXPECT_EQ(form, g_modal);
    EXPECT_TRUE(form->IsModal);
    ++passes;
  };
  EXPECT_EQ(f->ShowModal(), 42);
  EXPECT_EQ(passes, 3);
  // The pending hook serves one modal run only: it is used up and does not carry over to the next
  // form.
  EXPECT_EQ(ToolkitState.PendingPassHook, nullptr);
  EXPECT_TRUE(g_pausedInLoop);
  EXPECT_FALSE(g_paused) << "the saved value comes back";
  EXPECT_EQ(givenBack, std::vector<bool>{false});
  EXPECT_FALSE(f->Visible);

  // A loop that fails gives the pause back too.
  g_paused = true;
  // The first run ended with 42. That result must be gone by now, or this run would return before
  // it reached the throwing frame.
  graphics::GraphicsHooks.main_frame = [] () -> bool { throw foundation::EQuelError("frame failed"); };
  EXPECT_THROW(f->ShowModal(), foundation::EQuelError);
  EXPECT_EQ(givenBack, (std::vector<bool>{false, true}));
  EXPECT_TRUE(g_paused);
  EXPECT_FALSE(f->IsModal);
}

TEST_F(Forms, AQuitInsideAModalLoopEndsEveryLoop) {
  auto f = Form(u"modal");
  g_modal = f.get();
  graphics::GraphicsHooks.main_frame = [] {
    platform::PostQuitHostMessage(3);
    return true;
  };
  // No one set ModalResult, so the caller gets 0 and learns of the quit from QuitRequested.
  EXPECT_EQ(f->ShowModal(), 0);
  EXPECT_TRUE(ToolkitState.QuitRequested);
  EXPECT_EQ(ToolkitState.QuitExitCode, 3);
  // The outer loop and any later modal loop return at once.
  graphics::GraphicsHooks.main_frame = [] {
    ADD_FAILURE() << "no more frames after a quit";
    return true;
  };
  RunMessageLoop(nullptr);
  EXPECT_EQ(f->ShowModal(), 0);
}

TEST_F(Forms, CentringInTheViewAreaFollowsTheNationBand) {
  // The expected tops are written as band top + (band height - form height) / 2 in integer
  // division. Amer at 600 gives 19 + 331 / 2 = 19 + 165 = 184. A form of 500 would land at 19 - 34
  // = -15, above the screen, so it is centred on the whole height instead: 50.
  struct Case {
    int32_t uiType, screenHeight, height;
    int32_t top;
  } cases[] = {
      {1, 600, 100, 19 + (431 - 100) / 2},  // Amer at 600: 184
      {1, 600, 500, (600 - 500) / 2},       // -15 falls back to the screen centre
      {2, 480, 100, 15 + (345 - 100) / 2},  // Rus at 480
      {0, 768, 100, 100 + (668 - 100) / 2}, // Alien
      {3, 768, 100, (768 - 100) / 2},       // Arab: the whole screen
  };
  auto f = Form(u"dialog", 200, 100);
  for (const Case& c : cases) {
    graphics::DisplayState.UIType = c.uiType;
    graphics::DisplayState.VirtualScreenHeight = c.screenHeight;
    graphics::DisplayState.VirtualScreenWidth = 800;
    f->Height = c.height;
    f->CenterInViewArea();
    EXPECT_EQ(f->Top, c.top) << c.uiType << " " << c.screenHeight;
    // The band affects only the vertical position; across it is (800 - 200) / 2 in each case.
    EXPECT_EQ(f->Left, 300);
  }
  EXPECT_EQ(f->Top, 334);
}

TEST_F(Forms, AHiddenControlLeavesAFakeThatHidesAfterItsThirdPaintAndIsFreed) {
  auto f = Form(u"F");
  f->Show();
  // Created without an owning handle, so the test frees it by hand at the end.
  auto* panel = NewControl<Probe>(f.get(), 10, 20, 30, 40, u"panel");
  panel->LeaveFake = true;
  panel->Hide();
  // The hidden panel stays a child, and the fake is added behind it in the list with the same
  // rectangle.
  ASSERT_EQ(f->Children.size(), 2u);
  auto* fake = dynamic_cast<TFakeControl*>(f->Children.back());
  ASSERT_NE(fake, nullptr);
  EXPECT_EQ(fake->Name, u"FakeControl_panel");
  EXPECT_EQ((TUIRect{fake->Left, fake->Top, fake->Width, fake->Height}), (TUIRect{10, 20, 30, 40}));
  Paint();  // the form paints, and with it the fake
  // Marks the fake for redrawing so that the next paint counts. It has to survive two paints and
  // hides in the third.
  fake->Invalidate();
  Paint();
  EXPECT_TRUE(fake->Visible);
  EXPECT_EQ(fake->PaintCount, 2);
  fake->Invalidate();
  Paint();
  EXPECT_FALSE(fake->Visible);
  EXPECT_EQ(f->RedrawCount, 1) << "hiding invalidates the parent once more";
  FreeHiddenAutoFree(desktop_);
  // The sweep takes the fake but leaves the panel, which is hidden too but not auto-free.
  EXPECT_EQ(f->Children.size(), 1u);
  panel->Free();
}

}  // namespace
}  // namespace toolkit::testing
