#include "game/game_main.h"

#include <cstdio>

#include "foundation/engine_start.h"

namespace game {

int GameMain(int argc, char** argv) {
  foundation::EngineModuleInit(argc, argv);
  std::printf("QuelOGL: engine started\n");
  foundation::EngineModuleDone();
  return 0;
}

}  // namespace game
