/*
 * Defines the one shared set of key hooks, empty at start.
 */
#include "screens/game_screen_keys.h"

namespace screens {

TGameScreenKeyHooks GameScreenKeyHooks;

}  // namespace screens
