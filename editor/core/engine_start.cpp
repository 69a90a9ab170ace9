#include "editor/core/engine_start.h"

#include "foundation/startup/engine_startup.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/opengl/picture_adjustment.h"
#include "session/game_init.h"
#include "toolkit/desktop.h"

namespace editor {

void StartEditorEngine() {
  foundation::GlobalInit();
  // The edit view shows the engine's layers as they are, in 5-6-5 pixels.
  graphics::GraphicsState.use565 = true;
  graphics::load_all_graphics();
  session::game_init();
  // The grass sets are those of the grass types the definitions name: the
  // fixed graphics above had none to load yet.
  graphics::load_grass_sets();
  // The start-up read the profile's gamma and brightness; the game-mode
  // window's frames show with them from the first on, as the game's do.
  graphics::SetPictureAdjustment(toolkit::ToolkitState.Gamma, toolkit::ToolkitState.Brightness);
}

}  // namespace editor
