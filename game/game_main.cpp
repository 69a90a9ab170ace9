#include "game/game_main.h"

#include <cstdio>
#include <exception>
#include <string>

#include "engine/engine_modules.h"
#include "foundation/engine_start.h"
#include "foundation/engine_startup.h"
#include "foundation/error_report.h"
#include "foundation/log_channels.h"
#include "game/demo_mission.h"
#include "game/game_window_start.h"
#include "graphics/layers/graphics_sets.h"
#include "graphics/layers/terrain_textures.h"
#include "graphics/pictures/picture_sets.h"
#include "multiplayer/game_hooks.h"
#include "platform/host_window.h"
#include "session/game_init.h"

namespace game {

namespace {

// An error that reaches the main block: the crash log, the error report and the
// fatal stop with its text.
[[noreturn]] void Crash(const std::string& text) {
  foundation::WriteLog(16, "Crash:");
  foundation::WriteLog(16, text);
  foundation::WriteLog(16, "Entering CleanUp sequence.", true);
  foundation::WriteErrorReport(text, false);
  foundation::FatalError(text);
}

}  // namespace

int GameMain(int argc, char** argv) {
  engine::EngineModuleInit(argc, argv);
  // The multiplayer module sits above the engine: it starts after the engine's
  // modules and ends before them.
  multiplayer::InitMultiplayerModule();
  try {
    foundation::GlobalInit();
  } catch (const std::exception& e) {
    Crash(e.what());
  }
  // The game shows nothing without a display: it says so and ends instead of
  // running unseen. The build commands of the start-up need none and are done.
  if (!platform::InitHostVideo()) {
    const std::string line = "QuelOGL: " + platform::LastHostError();
    foundation::WriteLog(4, line);
    std::fprintf(stderr, "%s\n", line.c_str());
    multiplayer::DoneMultiplayerModule();
    engine::EngineModuleDone();
    return kExitNoDisplay;
  }
  // What the start-up opened.
  for (const std::string& line : foundation::StartupSummary()) {
    foundation::WriteLog(4, "QuelOGL: " + line);
    std::printf("QuelOGL: %s\n", line.c_str());
  }
  bool demo_running = false;
  try {
    // The main window switches the pixel format to 5-6-5, in which the fixed
    // graphics then load. Until the game's engine start-up exists they load here.
    OpenGameWindow();
    graphics::load_all_graphics();
    const std::string graphics_line =
        "Graphics: " + std::to_string(graphics::loaded_picture_set_count()) + " picture sets loaded";
    foundation::WriteLog(4, "QuelOGL: " + graphics_line);
    std::printf("QuelOGL: %s\n", graphics_line.c_str());
    // The world of a session: until the game screen prepares sessions, the
    // definitions of a normal game load here.
    session::game_init();
    const std::string definitions_line = session::DefinitionsSummary();
    foundation::WriteLog(4, "QuelOGL: " + definitions_line);
    std::printf("QuelOGL: %s\n", definitions_line.c_str());
    // Until the main menu exists the demo mission opens straight away.
    demo_running = StartDemoMission();
    const std::string start_line =
        demo_running ? "the demo mission runs in the game screen" : "the data hold no demo mission";
    foundation::WriteLog(4, "QuelOGL: " + start_line);
    std::printf("QuelOGL: %s\n", start_line.c_str());
    std::fflush(stdout);
    // Frames run until the window is closed.
    RunGameWindowUntilClosed();
  } catch (const std::exception& e) {
    Crash(e.what());
  }
  if (demo_running) CloseDemoWorld();
  session::game_done();
  graphics::free_all_graphics();
  graphics::free_all_textures();
  multiplayer::DoneMultiplayerModule();
  engine::EngineModuleDone();
  return 0;
}

}  // namespace game
