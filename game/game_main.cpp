#include "game/game_main.h"

#include <cstdio>
#include <exception>
#include <string>

#include "foundation/engine_start.h"
#include "foundation/engine_startup.h"
#include "foundation/error_report.h"
#include "foundation/log_channels.h"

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
  foundation::EngineModuleInit(argc, argv);
  try {
    foundation::GlobalInit();
  } catch (const std::exception& e) {
    Crash(e.what());
  }
  // Until the main window exists the game ends here, after telling what it opened.
  for (const std::string& line : foundation::StartupSummary()) {
    foundation::WriteLog(4, "QuelOGL: " + line);
    std::printf("QuelOGL: %s\n", line.c_str());
  }
  foundation::EngineModuleDone();
  return 0;
}

}  // namespace game
