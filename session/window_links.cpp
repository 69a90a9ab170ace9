#include "session/window_links.h"

#include "graphics/graphics_hooks.h"
#include "session/archive_prompt.h"
#include "session/local/game_pause.h"
#include "session/synchronised/mission_state.h"
#include "session/order_input.h"
#include "toolkit/toolkit_hooks.h"
#include "session/synchronised/session_values.h"

namespace session {

void InitWindowLinks() {
  graphics::TWindowSessionHooks& h = graphics::GraphicsHooks.window_session;
  h.replay_playing = [] { return OrderInput.ReplayPlaying != 0; };
  h.current_tick = [] { return SessionValues.current_tick; };
  h.use_in_game_archive_prompt = UseInGameArchivePrompt;
  h.cursor_layer = []() -> const graphics::layer16* { return OrderInput.MouseLayer; };
  toolkit::ToolkitHooks.modal_form_opened = PauseForModalDialog;
  toolkit::ToolkitHooks.modal_form_closed = ResumeAfterModalDialog;
}

void DoneWindowLinks() {
  graphics::GraphicsHooks.window_session = {};
  toolkit::ToolkitHooks.modal_form_opened = nullptr;
  toolkit::ToolkitHooks.modal_form_closed = nullptr;
}

}  // namespace session
