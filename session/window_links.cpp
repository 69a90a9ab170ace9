/*
 * Fills hook slots of the graphics, toolkit and simulation layers with session functions, so those
 * layers can ask for session state, pause around modal forms and request a redraw through their
 * own hook tables. The lambdas read the global state at the time of the call, so their answers
 * stay current although InitWindowLinks sets them just once per run of it.
 */
#include "session/window_links.h"

#include "foundation/hook_ledger.h"
#include "graphics/graphics_hooks.h"
#include "map/view/map_view.h"
#include "session/archive_prompt.h"
#include "session/local/game_pause.h"
#include "session/synchronised/mission_state.h"
#include "session/order_input.h"
#include "toolkit/toolkit_hooks.h"
#include "session/synchronised/session_values.h"
#include "simulation/objects/simulation_objects_hooks.h"

namespace session {

void InitWindowLinks() {
  graphics::TWindowSessionHooks& h = graphics::GraphicsHooks.window_session;
  foundation::SetHook(h.replay_playing, [] { return OrderInput.ReplayPlaying != 0; });
  foundation::SetHook(h.current_tick, [] { return SessionValues.current_tick; });
  foundation::SetHook(h.use_in_game_archive_prompt, UseInGameArchivePrompt);
  foundation::SetHook(h.cursor_layer, []() -> const graphics::layer16* { return OrderInput.MouseLayer; });
  foundation::SetHook(toolkit::ToolkitHooks.modal_form_opened, PauseForModalDialog);
  foundation::SetHook(toolkit::ToolkitHooks.modal_form_closed, ResumeAfterModalDialog);
  // The world recomputed every object's state (a load, a rebuild): the whole
  // view is drawn anew.
  foundation::SetHook(simulation::SimulationObjectsHooks.request_view_redraw, map::RequestViewRedraw);
}

}  // namespace session
