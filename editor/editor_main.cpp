#include "editor/editor_main.h"

#include <cstdio>
#include <exception>
#include <string>

#include "foundation/engine_start.h"
#include "foundation/engine_startup.h"
#include "foundation/log_channels.h"

namespace editor {

int EditorMain(int argc, char** argv) {
  foundation::isEditorProgram = true;
  foundation::EngineModuleInit(argc, argv);
  try {
    foundation::GlobalInit();
  } catch (const std::exception& e) {
    // No window yet to show the error in: the fatal stop shows it.
    foundation::FatalError(e.what());
  }
  // Until the main window exists the editor ends here, after telling what it opened.
  for (const std::string& line : foundation::StartupSummary()) {
    foundation::WriteLog(4, "qm_zudiveDIZ: " + line);
    std::printf("qm_zudiveDIZ: %s\n", line.c_str());
  }
  foundation::EngineModuleDone();
  return 0;
}

}  // namespace editor
