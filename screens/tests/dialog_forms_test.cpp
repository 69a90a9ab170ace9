// The in-game dialogs' forms in the game's window over the demo program
// folder: how the query and the objectives lay out, what keys and clicks give
// back, and a script's query answered in the window.
//
// In the ordinary run the window is SDL's offscreen one and clicks are routed
// as the window's mouse messages are. The DialogFormsWindow cases run only from
// their own ctest entry (DialogForms_real_window), under a virtual X server with
// QUEL_REAL_WINDOW_TEST set: there the click on the answer goes through the X
// server's own input (the XTEST extension).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "DUZA/builtin_state.h"
#include "DUZA/builtins/builtins_hooks.h"
#include "DUZA/script_compiler.h"
#include "DUZA/script_runner.h"
#include "DUZA/script_threads.h"
#include "engine/engine_modules.h"
#include "foundation/startup/engine_startup.h"
#include "foundation/pascal.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "platform/host_window.h"
#include "platform/window_messages.h"
#include "screens/dialog_forms.h"
#include "session/ingame_dialogs.h"
#include "session/session_flow.h"
#include "session/session_hooks.h"
#include "test_support/program_folder.h"
#include "toolkit/event_routing.h"
#include "toolkit/message_loop.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"

#include "graphics/tests/x11_window_capture.h"

// After the X headers above: the input extension.
#include <X11/extensions/XTest.h>

namespace screens {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using session::TQueryRequest;

// The game's window over a copy of the demo folder's archives, with every
// engine module started as the programs start them.
class DialogFormsGl : public ::testing::Test {
 protected:
  void SetUp() override {
    // The real-window entry unsets the driver so that SDL takes the X server.
    if (!std::getenv("QUEL_REAL_WINDOW_TEST")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    folder_ = std::make_unique<test_support::TempProgramFolder>("dialog_forms");
    for (const char* archive : {"Data1.QMP", "Data2.QMP", "Data3.QMP", "data5.QMP"})
      fs::copy_file(fs::path(QUEL_DEMO_DIR) / archive, folder_->Program() / archive);
    folder_->Write("quel.ini", "[Main]\nWindowed=1\n");
    char program[] = "screens_tests";
    char* argv[] = {program, nullptr};
    engine::EngineModuleInit(1, argv);
    foundation::GlobalInit();
    graphics::DisplayState.DisplaySettings.windowed = true;
    graphics::DisplayState.DisplaySettings.vsyncOff = true;
    graphics::DisplayState.VirtualScreenWidth = 1024;
    graphics::DisplayState.VirtualScreenHeight = 768;
    graphics::GameWindowCreate({}, {});
  }
  void TearDown() override {
    if (graphics::DisplayState.GameWindow.window) graphics::GameWindowShutdown(true);
    graphics::ResetGameWindow();
    engine::ResetEngineParts({"script state"});
    if (folder_) engine::EngineModuleDone();
    engine::ResetEngineModules();
    folder_.reset();
  }

  // The routed left click at the middle of the control.
  static void ClickOn(const toolkit::TDXControl* c) {
    namespace wm = platform::wm;
    const intptr_t at = platform::MakePointParam(c->ScreenLeft() + c->Width / 2, c->ScreenTop() + c->Height / 2);
    toolkit::TDXControl* desktop = toolkit::ToolkitState.Desktop;
    toolkit::RouteWindowMessage(desktop, wm::MouseMove, 0, at);
    toolkit::RouteWindowMessage(desktop, wm::LButtonDown, platform::mk::LButton, at);
    toolkit::RouteWindowMessage(desktop, wm::LButtonUp, 0, at);
  }
  // The next modal form acts once on its first pass: act gets the form.
  static void OnFirstPass(std::function<void(TDialogForm&)> act) {
    toolkit::ToolkitState.PendingPassHook = [act = std::move(act), done = false](toolkit::TDXForm* form) mutable {
      if (done) return;
      done = true;
      act(*static_cast<TDialogForm*>(form));
      // Nothing closed it: end the loop so that the test sees it.
      if (form->ModalResult == 0) form->ModalResult = 99;
    };
  }
  static std::string Variable(const std::string& name) {
    for (const auto& [n, value] : duza::DuzaVariableTexts())
      if (n == name) return value;
    return "";
  }
  static std::vector<std::u16string> Answers(std::initializer_list<const char16_t*> captions) {
    return {captions.begin(), captions.end()};
  }

  std::unique_ptr<test_support::TempProgramFolder> folder_;
};

TEST_F(DialogFormsGl, QueryStacksItsAnswersAtTheBottomUnderTheText) {
  const TQueryRequest q = session::query_request(
      u"Which way now? " + std::u16string(60, u'x') + u" the road forks here and the river is high",
      Answers({u"North", u"South by the long river road past the mill and over the old stone bridge", u"East"}),
      false);
  auto form = MakeQueryForm(q);
  ASSERT_EQ(form->Answers.size(), 3u);
  const int32_t width = form->Answers[0]->Width;
  const int32_t caption =
      form->TextLabel->Canvas->TextWidth(u"South by the long river road past the mill and over the old stone bridge");
  EXPECT_GE(width, caption + kQueryButtonSlack);
  for (size_t i = 0; i < 3; ++i) {
    const toolkit::TDXImageButton* b = form->Answers[i];
    EXPECT_EQ(b->Width, width) << i;
    EXPECT_EQ(b->CommandId, static_cast<int32_t>(i) + 1);
    EXPECT_EQ(b->Left, (form->Width - b->Width) / 2) << "centred";
    EXPECT_GE(b->Left, 0) << "the frame grew to hold it";
    EXPECT_LE(b->Top + b->Height, form->Height) << "inside the frame";
    if (i > 0) {
      EXPECT_EQ(b->Top, form->Answers[i - 1]->Top + form->Answers[i - 1]->Height) << "stacked, last lowest";
    }
  }
  EXPECT_EQ(form->Answers[2]->HotKey, u'E');
  // The text wraps onto more than one line and stays above the first answer.
  const toolkit::TDXLabel& label = *form->TextLabel;
  EXPECT_GT(label.Height, label.Canvas->FontHeight());
  EXPECT_LE(label.Top + label.Height, form->Answers[0]->Top);
  EXPECT_EQ(form->Frame->Height, form->Height);
  EXPECT_EQ(form->Left, (graphics::DisplayState.VirtualScreenWidth - form->Width) / 2);
}

TEST_F(DialogFormsGl, KeysAndClicksGiveTheAnswer) {
  struct Case {
    const char* name;
    std::vector<std::u16string> answers;
    bool esc;
    int key;     // pressed on the open form (0: a click instead)
    int button;  // clicked (0-based)
    int32_t expected;
  };
  namespace vk = platform::vk;
  const Case cases[] = {
      {"one answer, Enter", Answers({u"Ok"}), false, vk::Return, 0, 0},
      {"one answer, Space", Answers({u"Ok"}), false, vk::Space, 0, 0},
      {"one answer, Esc", Answers({u"Ok"}), false, vk::Escape, 0, session::kQueryEscaped},
      {"three answers ignore Enter", Answers({u"A", u"B", u"C"}), false, vk::Return, 0, 98},
      {"three answers, Esc not allowed", Answers({u"A", u"B", u"C"}), false, vk::Escape, 0, 98},
      {"three answers, Esc allowed", Answers({u"A", u"B", u"C"}), true, vk::Escape, 0, session::kQueryEscaped},
      {"the third answer clicked", Answers({u"A", u"B", u"C"}), false, 0, 2, 2},
      {"the first answer clicked", Answers({u"A", u"B", u"C"}), false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    OnFirstPass([&c](TDialogForm& form) {
      namespace wm = platform::wm;
      if (c.key != 0)
        toolkit::RouteWindowMessage(toolkit::ToolkitState.Desktop, wm::KeyDown, static_cast<uintptr_t>(c.key), 0);
      else
        ClickOn(form.Answers.at(static_cast<size_t>(c.button)));
    });
    // 99 from the pass hook: the form stayed open (answer 98).
    EXPECT_EQ(session::query_dialog(u"Go?", c.answers, c.esc), c.expected) << c.name;
  }
}

TEST_F(DialogFormsGl, ObjectivesShowTheirLinesAndEndTheMissionOnlyWhenAllowed) {
  const std::vector<std::u16string> lines{u"TObjectives", u"NFind the bridge", u"OReach the hill",
                                          u"XHold the ford"};
  for (const bool allowed : {false, true}) {
    duza::DuzaBuiltinState.end_the_mission_allowed = allowed;
    auto form = MakeObjectivesForm(session::objectives_request(lines, false));
    ASSERT_EQ(form->ObjectiveLabels.size(), 4u);
    EXPECT_EQ(form->ObjectiveLabels[3]->Caption, u"Hold the ford") << "without its look character";
    EXPECT_TRUE(form->ObjectiveLabels[3]->TextFlags & graphics::kTextStrike) << "struck out";
    EXPECT_FALSE(form->ObjectiveLabels[2]->TextFlags & graphics::kTextStrike);
    int32_t colour = 0;
    graphics::GetUIColor("Mis. obj. old text", colour);
    EXPECT_EQ(form->ObjectiveLabels[2]->Colour, colour);
    for (size_t i = 1; i < 4; ++i)
      EXPECT_EQ(form->ObjectiveLabels[i]->Top,
                form->ObjectiveLabels[i - 1]->Top + form->ObjectiveLabels[i - 1]->Height + kObjectiveLineGap);
    ASSERT_NE(form->ContinueButton, nullptr);
    EXPECT_EQ(form->ContinueButton->CommandId, session::kObjectivesContinue);
    EXPECT_GT(form->ContinueButton->Top, form->ObjectiveLabels[3]->Top + form->ObjectiveLabels[3]->Height);
    EXPECT_EQ(form->EndMissionButton != nullptr, allowed);
    if (!allowed) {
      EXPECT_EQ(form->ContinueButton->Left, (form->Width - form->ContinueButton->Width) / 2);
    }
  }
}

TEST_F(DialogFormsGl, TheObjectivesCommandShowsTheScriptsLinesAndEndMissionRaisesTheEvent) {
  std::string error;
  ASSERT_TRUE(duza::DuzaCompileSources({{"Main", "export ended; on EndTheMissionRaised(e) do ended := 1;"}}, error)) << error;
  duza::TDuzaRunOptions options;
  options.ticks = 1;
  duza::DuzaRunTicks(options);
  duza::DuzaBuiltinState.objective_lines = {u"NFind the bridge", u"XHold the ford"};
  for (const bool endMission : {false, true}) {
    duza::DuzaBuiltinState.end_the_mission_allowed = true;
    std::vector<std::u16string> shown;
    OnFirstPass([&shown, endMission](TDialogForm& form) {
      for (const toolkit::TDXLabel* l : form.ObjectiveLabels) shown.push_back(l->Caption);
      ClickOn(endMission ? form.EndMissionButton : form.ContinueButton);
    });
    ShowMissionObjectives();
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"Find the bridge", u"Hold the ford"}));
    EXPECT_EQ(Variable("ended"), endMission ? "1" : "") << "EndTheMissionRaised after endmission only";
  }
}

TEST_F(DialogFormsGl, TheScriptsObjectivesPopupLetsTheTicksGoOnUntilItIsClosed) {
  session::SessionFlow.mission_texts = {u"# Goals", u"ADD MAIN Ford", u"Hold the ford", u"#"};
  std::string error;
  ASSERT_TRUE(duza::DuzaCompileSources(
      {{"Main", "export ticks, ended; starting begin ticks := 0; ChangeMissionObjectives('Goals'); end; "
                "every 1 do begin ticks := ticks + 1; enable; end; "
                "on EndTheMissionRaised(e) do ended := 1;"}},
      error))
      << error;
  duza::DuzaBuiltinState.end_the_mission_allowed = true;
  // No modal loop: the ticks of the run go on past the popup's block.
  duza::TDuzaRunOptions options;
  options.ticks = 5;
  duza::DuzaRunTicks(options);
  EXPECT_GE(std::stoi(Variable("ticks")), 4);
  TDialogForm* popup = DialogFormsState.popup.get();
  ASSERT_NE(popup, nullptr) << "the block added an objective";
  EXPECT_TRUE(popup->Visible);
  EXPECT_FALSE(popup->IsModal);
  ASSERT_EQ(popup->ObjectiveLabels.size(), 2u);
  EXPECT_EQ(popup->ObjectiveLabels[1]->Caption, u"Hold the ford");
  // Its endmission button hides it and raises the script's event.
  ASSERT_NE(popup->EndMissionButton, nullptr);
  ClickOn(popup->EndMissionButton);
  EXPECT_FALSE(popup->Visible);
  duza::DuzaRunTicks(options);
  EXPECT_EQ(Variable("ended"), "1");
  // A later popup replaces it; Esc only hides that one.
  duza::DuzaBuiltinState.objective_lines = {u"NCross the river"};
  ShowObjectivesPopup(duza::DuzaBuiltinState.objective_lines);
  ASSERT_TRUE(DialogFormsState.popup->Visible);
  DialogFormsState.popup->KeyDown(platform::vk::Escape, 0);
  EXPECT_FALSE(DialogFormsState.popup->Visible);
  session::SessionFlow = {};
}

TEST_F(DialogFormsGl, TheModuleResetTakesThePopupAndKeepsTheFormsLinked) {
  ShowObjectivesPopup({u"NCross the river"});
  ASSERT_NE(DialogFormsState.popup.get(), nullptr);
  ASSERT_TRUE(DialogFormsState.popup->Visible);
  const auto rows = engine::EngineModules();
  const auto row = std::find_if(rows.begin(), rows.end(), [](const engine::TEngineModule& m) {
    return m.name == "in-game dialog forms";
  });
  ASSERT_NE(row, rows.end());
  ASSERT_TRUE(row->reset) << "the row resets its owner record";
  row->reset();
  EXPECT_EQ(DialogFormsState.popup.get(), nullptr);
  EXPECT_TRUE(session::SessionHooks.screens.show_query) << "a reset is no module end";
  EXPECT_TRUE(duza::BuiltinsHooks.show_objectives);
}

// A script's query answered by a click through the X server.
class DialogFormsWindow : public DialogFormsGl {
 protected:
  void SetUp() override {
    if (!std::getenv("QUEL_REAL_WINDOW_TEST"))
      GTEST_SKIP() << "runs under a virtual X server from its own ctest entry (DialogForms_real_window)";
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "no X display";
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display_, &event, &error, &major, &minor)) << "the X server lacks XTEST";
    DialogFormsGl::SetUp();
    ASSERT_TRUE(Frames([&] {
      window_ = graphics::testing::FindWindowNamed(display_, DefaultRootWindow(display_), "Quelmark (OpenGL)");
      XWindowAttributes a{};
      return window_ != 0 && XGetWindowAttributes(display_, window_, &a) && a.map_state == IsViewable;
    })) << "no window named Quelmark (OpenGL)";
  }
  void TearDown() override {
    DialogFormsGl::TearDown();
    if (display_) XCloseDisplay(display_);
  }
  // Runs the program's passes until the condition holds; false after a minute
  // (a slow sanitizer build is far quicker than that).
  bool Frames(const std::function<bool()>& condition) {
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < end) {
      platform::HostMessage m;
      while (platform::PeekHostMessage(m, true)) platform::DispatchHostMessage(m);
      graphics::GameFrameStep();
      toolkit::TickVisibleForms();
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
  }
  // Moves the X pointer to a point of the window's client area.
  void MoveTo(int x, int y) {
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), rx, ry, CurrentTime);
    XSync(display_, False);
  }

  Display* display_ = nullptr;
  Window window_ = 0;
};

TEST_F(DialogFormsWindow, AScriptsQueryGetsTheAnswerClickedInTheWindow) {
  session::SessionFlow.mission_texts = {u"? Way", u"Which way?", u"  North", u"  South", u"  East", u"?"};
  std::string error;
  ASSERT_TRUE(duza::DuzaCompileSources({{"Main", "export r; starting r := Query('Way');"}}, error)) << error;

  // The query's modal loop: once the form shows its answers, the pointer goes
  // to the second one; once the form saw the pointer there, the button is
  // pressed and released. A form still open after a minute is closed with 99.
  int32_t step = 0;
  const auto end = Clock::now() + std::chrono::seconds(60);
  toolkit::ToolkitState.PendingPassHook = [&](toolkit::TDXForm* f) {
    auto& form = *static_cast<TDialogForm*>(f);
    if (Clock::now() > end) form.ModalResult = 99;
    if (form.Answers.size() != 3) return;
    const toolkit::TDXImageButton* south = form.Answers[1];
    if (step == 0) {
      MoveTo(south->ScreenLeft() + south->Width / 2, south->ScreenTop() + south->Height / 2);
      step = 1;
    } else if (step == 1 && south->Hover) {
      XTestFakeButtonEvent(display_, 1, True, CurrentTime);
      XTestFakeButtonEvent(display_, 1, False, CurrentTime);
      XSync(display_, False);
      step = 2;
    }
  };
  duza::TDuzaRunOptions options;
  options.ticks = 1;
  duza::DuzaRunTicks(options);
  EXPECT_EQ(step, 2) << "the pointer never reached the answer";
  EXPECT_EQ(Variable("r"), "2") << "the script got the second answer";
}

}  // namespace
}  // namespace screens
