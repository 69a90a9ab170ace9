/*
 * Drives the toolkit's message loop with a real offscreen window and checks in what order it
 * serves messages, frames and worker texts. The window procedure and the frame hook both append to
 * one event list, where 0 stands for a frame, so a test compares a whole run with a single
 * sequence. The frame hook also ends the loop: it counts g_framesLeft down and then sets the
 * form's modal result. A test must therefore set that count before it starts the loop, or stop the
 * loop through a quit message or an exception.
 */
#include "toolkit/message_loop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "foundation/errors.h"
#include "foundation/worker_mailboxes.h"
#include "graphics/graphics_hooks.h"
#include "graphics/opengl/game_window.h"
#include "platform/host_window.h"
#include "platform/message_box.h"
#include "test_support/pin_libraries.h"
#include "platform/window_messages.h"
#include "toolkit/desktop.h"

namespace toolkit {
namespace {

std::vector<uint32_t> g_events;  // messages dispatched, and 0 for each frame

intptr_t Recorder(platform::HostWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // Records first and then passes the message on, so default handling stays in force.
  g_events.push_back(message);
  return platform::DefaultWindowProcedure(window, message, wParam, lParam);
}

TDXForm* g_form = nullptr;
int g_framesLeft = 0;

bool g_firstFrameIdle = false;

// A frame hook that ends the form's loop after a number of frames; with
// g_firstFrameIdle its first frame reports that it did nothing.
bool CountingFrame() {
  g_events.push_back(0);
  // With a null form passed to the loop this result has no effect there, and the loop needs
  // another way to end.
  if (--g_framesLeft <= 0 && g_form) g_form->ModalResult = 1;
  if (g_firstFrameIdle) {
    g_firstFrameIdle = false;
    return false;
  }
  return true;
}

class MessageLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::HostWindowDesc desc;
    desc.caption = "loop";
    desc.procedure = &Recorder;
    window_ = platform::CreateHostWindow(desc);
    ASSERT_NE(window_, nullptr) << platform::LastHostError();
    test_support::PinLoadedLibraries();
    platform::HostMessage m;
    // Messages left over from creating the window are taken out without being dispatched; the list
    // is then cleared of those the procedure received directly.
    while (platform::PeekHostMessage(m, true)) {
    }
    g_events.clear();
    g_form = &form_;
    graphics::GraphicsHooks.main_frame = &CountingFrame;
  }
  void TearDown() override {
    graphics::ResetGameWindow();
    foundation::ClearWorkerMailboxes();
    test_support::PinLoadedLibraries();
    platform::ShutdownHostVideo();
    g_form = nullptr;
    // A quit request left from one test could end the next test's loop before its first frame.
    ResetQuitRequest();
  }

  platform::HostWindow window_ = nullptr;
  // Declared ahead of form_, because members are initialised in this order and the reference is
  // bound to the form held here.
  OwnedControl<TDXForm> formHolder_ = MakeControl<TDXForm>(nullptr, 0, 0, 10, 10, u"form");
  TDXForm& form_ = *formHolder_;
};

TEST_F(MessageLoop, EveryWaitingMessageIsDispatchedBeforeTheNextFrame) {
  platform::PostHostMessage(window_, platform::wm::Timer, 1, 0);
  platform::PostHostMessage(window_, platform::wm::Timer, 2, 0);
  g_framesLeft = 2;
  RunMessageLoop(&form_);
  EXPECT_EQ(g_events, (std::vector<uint32_t>{platform::wm::Timer, platform::wm::Timer, 0, 0}));
}

TEST_F(MessageLoop, AFrameThatDidNothingWaitsForTheNextMessage) {
  platform::SetHostTimer(window_, 7, 20);
  // The first frame returns false, so the loop should sleep until the timer posts a message.
  // Without that wait the list would hold just two frames and fail the size check.
  g_firstFrameIdle = true;
  g_framesLeft = 2;
  RunMessageLoop(&form_);
  platform::KillHostTimer(window_, 7);
  // The idle frame, then at least one timer message, then the next frame; a
  // loaded machine may let the timer fire more than once before it is served.
  ASSERT_GE(g_events.size(), 3u);
  EXPECT_EQ(g_events.front(), 0u);
  EXPECT_EQ(g_events.back(), 0u);
  for (size_t i = 1; i + 1 < g_events.size(); ++i) EXPECT_EQ(g_events[i], platform::wm::Timer) << i;
}

TEST_F(MessageLoop, APassHookRunsOncePerFrameAndNeverWhileMessagesAreDrained) {
  form_.PassHook = [](TDXForm*) { g_events.push_back(1); };
  platform::PostHostMessage(window_, platform::wm::Timer, 1, 0);
  platform::PostHostMessage(window_, platform::wm::Timer, 2, 0);
  g_framesLeft = 2;
  RunMessageLoop(&form_);
  // The hook follows its frame, even the last one, which has already set the modal result.
  EXPECT_EQ(g_events, (std::vector<uint32_t>{platform::wm::Timer, platform::wm::Timer, 0, 1, 0, 1}));
}

TEST_F(MessageLoop, AServiceReplyIsShownAndTheLoopGoesOn) {
  platform::ScriptedMessageBoxes boxes;
  std::thread worker([] { PostServiceMessage("CLANBASE ERROR RETURNED: DENIED"); });
  // Joining first guarantees that the text is waiting when the loop starts, so the result does not
  // depend on thread timing.
  worker.join();
  g_framesLeft = 2;
  EXPECT_NO_THROW(RunMessageLoop(&form_));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "CLANBASE ERROR RETURNED: DENIED");
  EXPECT_EQ(boxes.Shown()[0].buttons, platform::MessageBoxButtons::Ok);
  EXPECT_EQ(g_events, (std::vector<uint32_t>{0, 0}));
  // Showing the reply also removes it, so it cannot appear twice.
  EXPECT_TRUE(TakeServiceMessages().empty());
}

TEST_F(MessageLoop, AQuitMessageEndsTheLoop) {
  platform::PostHostMessage(window_, platform::wm::Timer, 1, 0);
  platform::PostQuitHostMessage(0);
  platform::PostHostMessage(window_, platform::wm::Timer, 2, 0);
  g_framesLeft = 100;
  // With no form, only the quit message can end the loop. It does so before any frame, and the
  // timer message posted behind it is not dispatched.
  RunMessageLoop(nullptr);
  EXPECT_EQ(g_events, (std::vector<uint32_t>{platform::wm::Timer}));
}

TEST_F(MessageLoop, AMailboxTextIsRaisedWithItsPrefixAndStays) {
  struct Case {
    foundation::TWorkerMailbox& mailbox;
    const char* raised;
  } cases[] = {
      {foundation::WorkerMailboxes.WndProcMailbox, "WndProc: boom"},
      {foundation::WorkerMailboxes.MouseThreadMailbox, "Mouse thread error:  boom"},
      {foundation::WorkerMailboxes.SoundThreadMailbox, "Sound thread error:  boom"},
      {foundation::WorkerMailboxes.MasterServerMailbox, "MasterServer thread error:  boom"},
      {foundation::WorkerMailboxes.MultiplayerMailbox, "Multiplayer fatal error:  boom"},
  };
  for (const Case& c : cases) {
    c.mailbox.Set("boom");
    // The second pass raises the same text without a new Set, which proves that raising does not
    // empty the mailbox. The explicit Clear afterwards keeps it from masking the next case.
    for (int pass = 0; pass < 2; ++pass) {
      g_framesLeft = 100;
      try {
        RunMessageLoop(nullptr);
        ADD_FAILURE() << "no exception for " << c.raised;
      } catch (const foundation::EQuelError& e) {
        EXPECT_STREQ(e.what(), c.raised);
      }
    }
    c.mailbox.Clear();
  }
  // The music thread's mailbox is never filled, and the loop does not raise it.
  foundation::WorkerMailboxes.MusicThreadMailbox.Set("unused");
  g_framesLeft = 1;
  EXPECT_NO_THROW(RunMessageLoop(&form_));
}

}  // namespace
}  // namespace toolkit
