#include "editor/editor_main.h"

#include <cstdio>

#include "foundation/engine_start.h"

namespace editor {

int EditorMain(int argc, char** argv) {
  foundation::isEditorProgram = true;
  foundation::EngineModuleInit(argc, argv);
  std::printf("qm_zudiveDIZ: engine started\n");
  foundation::EngineModuleDone();
  return 0;
}

}  // namespace editor
