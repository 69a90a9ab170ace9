#include "editor/editor_main.h"

#include <cstdio>
#include <exception>
#include <string>

#include "engine/engine_modules.h"
#include "foundation/engine_start.h"
#include "foundation/engine_startup.h"
#include "foundation/log_channels.h"
#include "graphics/layers/graphics_sets.h"
#include "graphics/layers/terrain_textures.h"
#include "graphics/pictures/picture_sets.h"
#include "session/game_init.h"
#include "foundation/process_helpers.h"

namespace editor {

int EditorMain(int argc, char** argv) {
  foundation::ProcessState.isEditorProgram = true;
  engine::EngineModuleInit(argc, argv);
  try {
    foundation::GlobalInit();
    // The fixed graphics. Until the main window and the game's engine start-up
    // exist, they load here, right after the data chain is open.
    graphics::load_all_graphics();
    // The world of the editor's session: until the main window starts its first
    // map, the definitions load here.
    session::game_init();
  } catch (const std::exception& e) {
    // No window yet to show the error in: the fatal stop shows it.
    foundation::FatalError(e.what());
  }
  // Until the main window exists the editor ends here, after telling what it opened.
  for (const std::string& line : foundation::StartupSummary()) {
    foundation::WriteLog(4, "qm_zudiveDIZ: " + line);
    std::printf("qm_zudiveDIZ: %s\n", line.c_str());
  }
  const std::string graphics_line =
      "Graphics: " + std::to_string(graphics::loaded_picture_set_count()) + " picture sets loaded";
  foundation::WriteLog(4, "qm_zudiveDIZ: " + graphics_line);
  std::printf("qm_zudiveDIZ: %s\n", graphics_line.c_str());
  const std::string definitions_line = session::DefinitionsSummary();
  foundation::WriteLog(4, "qm_zudiveDIZ: " + definitions_line);
  std::printf("qm_zudiveDIZ: %s\n", definitions_line.c_str());
  session::game_done();
  graphics::free_all_graphics();
  graphics::free_all_textures();
  engine::EngineModuleDone();
  return 0;
}

}  // namespace editor
