// What the engine below the game screens reads of them or hands to them: the
// multiplayer flag, the side-message handler and the unit information panel's
// refresh marks.
#pragma once

#include <cstdint>
#include <string_view>

#include "simulation/object_table.h"

namespace screens {

// Set while a multiplayer game is started or played (main thread only).
extern uint8_t multiplayer_flag;

// The game screens' handler of side messages (text, a, b); nil when none is registered.
using TMessageHandler = void (*)(std::u16string_view text, int32_t a, int32_t b);
extern TMessageHandler MessageHandler;

// The unit information panel's view of what it shows and what it must redraw.
class TInfoPanel {
 public:
  simulation::PQMUnit SelectedUnit = nullptr;
  simulation::PQMUnit FocusedUnit = nullptr;
  bool RefreshRequested = false;
  bool FullRefreshRequested = false;
};
// The game screen's panel, nil while it does not exist.
extern TInfoPanel* InfoPanel;

}  // namespace screens
