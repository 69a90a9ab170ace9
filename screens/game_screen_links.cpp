#include "screens/game_screen_links.h"

#include "simulation/objects/world_tables.h"
#include "simulation/objects/simulation_objects_hooks.h"

namespace screens {

TInfoPanel* InfoPanel = nullptr;

void MarkInfoPanel(simulation::PQMUnit object, bool full) {
  TInfoPanel* panel = InfoPanel;
  if (object == nullptr || panel == nullptr) return;
  if (object != panel->SelectedUnit && object != panel->FocusedUnit) return;
  panel->RefreshRequested = true;
  if (full) panel->FullRefreshRequested = true;
}

void InitGameScreenLinks() { simulation::SimulationObjectsHooks.unit_info = MarkInfoPanel; }

void DoneGameScreenLinks() { simulation::SimulationObjectsHooks.unit_info = nullptr; }

}  // namespace screens
