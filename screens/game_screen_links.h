// What the engine below the game screens reads of them or hands to them: the
// multiplayer flag and the unit information panel's refresh marks. The side
// message handler the game screens register is foundation::FoundationHooks.message.
#pragma once

#include <cstdint>

#include "foundation/game_tables.h"
#include "simulation/objects/object_table.h"

namespace screens {

// The flag lives with the game-wide tables, where the engine below reads it.
using foundation::GameTables;

// The unit information panel's view of what it shows and what it must redraw.
class TInfoPanelMarks {
 public:
  simulation::PQMUnit SelectedUnit = nullptr;
  simulation::PQMUnit FocusedUnit = nullptr;
  bool RefreshRequested = false;
  bool FullRefreshRequested = false;
};

// Marks the panel for a refresh (and a full one with full) when it shows object
// as its selected or focused unit. The game screens' start makes it the
// simulation's SimulationObjectsHooks.unit_info.
void MarkInfoPanel(simulation::PQMUnit object, bool full);

// The module start: registers the hooks of the game screens (the unit information
// refresh, the animation layer's labels, face layer and talking faces, the
// people's portraits, the toolkit's game screen and status text, the minimap's
// clicks); the module table's end withdraws them.
void InitGameScreenLinks();
// The module reset: the face bar's tiles, the text layers and the cached face
// pictures freed, the pacing and the game screen's state at their start.
void ResetGameScreenState();

}  // namespace screens
