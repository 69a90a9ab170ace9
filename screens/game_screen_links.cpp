#include "screens/game_screen_links.h"

namespace screens {

uint8_t multiplayer_flag = 0;
TMessageHandler MessageHandler = nullptr;
TInfoPanel* InfoPanel = nullptr;

}  // namespace screens
