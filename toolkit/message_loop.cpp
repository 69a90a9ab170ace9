/*
 * Drives the interface: worker errors and service replies come in, window messages go out to their
 * handlers, and passes without a message draw and tick the forms. RunMessageLoop calls the other
 * steps in a fixed order, and nested loops share the quit request and exit code in ToolkitState.
 * Other threads reach the loop through the mailboxes and the locked reply list.
 */
#include "toolkit/message_loop.h"

#include <mutex>
#include <utility>
#include <string>

#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/log_channels.h"
#include "foundation/worker_mailboxes.h"
#include "graphics/graphics_hooks.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/tick_timer_system.h"
#include "platform/host_window.h"
#include "platform/message_box.h"
#include "platform/window_messages.h"
#include "toolkit/desktop.h"
#include "toolkit/toolkit_hooks.h"

namespace toolkit {

// Must run before a loop is started again after a quit, since a loop returns at once while the
// request stands. Replies not yet shown are dropped.
void ResetQuitRequest() {
  ToolkitState.QuitRequested = false;
  ToolkitState.QuitExitCode = 0;
  TakeServiceMessages();
}

namespace {

// The mailboxes the loop watches, in order, with the prefix of the raised text.
// The music thread's slot is never filled, so the loop does not look at it.
struct WatchedMailbox {
  foundation::TWorkerMailbox& mailbox;
  const char* prefix;
};

// When several mailboxes hold text, the first in the table wins: sound before multiplayer, for
// example.
void RaiseWorkerError() {
  const WatchedMailbox watched[] = {
      {foundation::WorkerMailboxes.WndProcMailbox, "WndProc: "},
      {foundation::WorkerMailboxes.MouseThreadMailbox, "Mouse thread error:  "},
      {foundation::WorkerMailboxes.SoundThreadMailbox, "Sound thread error:  "},
      {foundation::WorkerMailboxes.MasterServerMailbox, "MasterServer thread error:  "},
      {foundation::WorkerMailboxes.MultiplayerMailbox, "Multiplayer fatal error:  "},
  };
  for (const WatchedMailbox& w : watched)
    if (w.mailbox.HasText()) throw foundation::EQuelError(w.prefix + w.mailbox.Text());
}

TDXForm* GameScreen() { return ToolkitHooks.game_screen ? ToolkitHooks.game_screen() : nullptr; }

// The replies, in the toolkit's owner record.
std::mutex& g_serviceMutex = ToolkitState.ServiceMessageLock;
std::vector<std::string>& g_serviceMessages = ToolkitState.ServiceMessages;

void ShowServiceMessages() {
  // The whole list is taken first, so the lock is free while a box is open, and a reply posted
  // meanwhile waits for a later pass.
  for (const std::string& text : TakeServiceMessages()) {
    foundation::WriteLog(1, "Service reply: " + text);
    platform::MessageBoxRequest box;
    box.caption = "Information";
    box.text = text;
    box.headlessAnswer = platform::MessageBoxResult::Ok;
    platform::ShowMessageBox(box);
  }
}

}  // namespace

void PostServiceMessage(std::string text) {
  std::lock_guard<std::mutex> lock(g_serviceMutex);
  g_serviceMessages.push_back(std::move(text));
}

std::vector<std::string> TakeServiceMessages() {
  std::lock_guard<std::mutex> lock(g_serviceMutex);
  return std::exchange(g_serviceMessages, {});
}

void TickVisibleForms() {
  TDXForm* gameScreen = GameScreen();
  if (ToolkitState.Desktop) {
    const bool everyForm = foundation::DataChain.modIni.NewMainMenu;
    // The size is read again each round because a tick may add or remove forms.
    for (size_t i = 0; i < ToolkitState.Desktop->Children.size(); ++i) {
      TDXControl* form = ToolkitState.Desktop->Children[i];
      if (form->Visible && (form->Enabled || form == static_cast<TDXControl*>(gameScreen) || everyForm))
        form->TickTree();
    }
  }
  if (!gameScreen || !gameScreen->Visible) graphics::TickTimerSystem().Tick(true);
  // Comes last, once the walk over the forms is finished.
  if (ToolkitState.Desktop) FreeHiddenAutoFree(ToolkitState.Desktop);
}

void FreeHiddenAutoFree(TDXControl* control) {
  for (size_t i = control->Children.size(); i-- > 0;) {
    // Freeing one child can take others out of the list: with i = 3 and two children left, indexes
    // are skipped until one fits again.
    if (i >= control->Children.size()) continue;
    TDXControl* child = control->Children[i];
    if (child->Visible) FreeHiddenAutoFree(child);
    else if (child->AutoFree) child->Free();
  }
}

void RunMessageLoop(TDXForm* form) {
  while (!ToolkitState.QuitRequested && (form == nullptr || form->ModalResult == 0)) {
    RaiseWorkerError();
    ShowServiceMessages();
    platform::HostMessage msg;
    if (platform::PeekHostMessage(msg, true)) {
      if (msg.message == platform::wm::Quit) {
        ToolkitState.QuitRequested = true;
        ToolkitState.QuitExitCode = static_cast<int>(msg.wParam);
        break;
      }
      if (!platform::TranslateHostAccelerator(graphics::DisplayState.GameWindow.window, graphics::MainAccelerators(),
                                              msg))
        platform::DispatchHostMessage(msg);
      // Starting a new pass empties the queue before a frame is drawn, with errors and replies
      // checked between messages.
      continue;
    }
    if (graphics::GraphicsHooks.main_frame && graphics::GraphicsHooks.main_frame()) {
      TickVisibleForms();
      if (form && form->PassHook) form->PassHook(form);
    } else {
      // Without a frame hook, or when it reports no frame, the loop waits for a message instead of
      // spinning.
      platform::WaitForHostMessage();
    }
    if (form && ToolkitHooks.reset_mouse_cursor) ToolkitHooks.reset_mouse_cursor();
  }
}

}  // namespace toolkit
