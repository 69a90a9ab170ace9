#include "toolkit/message_loop.h"

#include <string>

#include "foundation/errors.h"
#include "foundation/worker_mailboxes.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/tick_timer_system.h"
#include "platform/host_window.h"
#include "platform/window_messages.h"
#include "toolkit/desktop.h"

namespace toolkit {

namespace {

// The mailboxes the loop watches, in order, with the prefix of the raised text.
// The music thread's slot is never filled, so the loop does not look at it.
struct WatchedMailbox {
  foundation::TWorkerMailbox& mailbox;
  const char* prefix;
};

void RaiseWorkerError() {
  const WatchedMailbox watched[] = {
      {foundation::WndProcMailbox, "WndProc: "},
      {foundation::MouseThreadMailbox, "Mouse thread error:  "},
      {foundation::SoundThreadMailbox, "Sound thread error:  "},
      {foundation::MasterServerMailbox, "MasterServer thread error:  "},
      {foundation::MultiplayerMailbox, "Multiplayer fatal error:  "},
  };
  for (const WatchedMailbox& w : watched)
    if (w.mailbox.HasText()) throw foundation::EQuelError(w.prefix + w.mailbox.Text());
}

}  // namespace

void TickVisibleForms() {
  // No game screen exists yet: the ticks-per-second figure keeps measuring.
  graphics::TickTimerSystem().Tick(true);
}

void RunMessageLoop(TDXForm* form) {
  while (form == nullptr || form->ModalResult == 0) {
    RaiseWorkerError();
    platform::HostMessage msg;
    if (platform::PeekHostMessage(msg, true)) {
      if (msg.message == platform::wm::Quit) break;
      if (!platform::TranslateHostAccelerator(graphics::GameWindow.window, graphics::MainAccelerators(), msg))
        platform::DispatchHostMessage(msg);
      continue;
    }
    if (graphics::MainFrameHook && graphics::MainFrameHook()) {
      TickVisibleForms();
    } else {
      platform::WaitForHostMessage();
    }
  }
}

}  // namespace toolkit
