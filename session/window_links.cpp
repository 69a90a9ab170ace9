#include "session/window_links.h"

#include "graphics/opengl/window_hooks.h"
#include "session/archive_prompt.h"
#include "session/synchronised/mission_state.h"
#include "session/order_input.h"

namespace session {

void InitWindowLinks() {
  graphics::TWindowSessionHooks& h = graphics::WindowSessionHooks;
  h.replayPlaying = [] { return ReplayPlaying != 0; };
  h.currentTick = [] { return current_tick; };
  h.useInGameArchivePrompt = UseInGameArchivePrompt;
  h.cursorLayer = []() -> const graphics::layer16* { return MouseLayer; };
}

void DoneWindowLinks() { graphics::WindowSessionHooks = {}; }

}  // namespace session
