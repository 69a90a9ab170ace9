#include "screens/game_screen_links.h"

#include "simulation/objects/world_tables.h"

namespace screens {

TInfoPanel* InfoPanel = nullptr;

void MarkInfoPanel(simulation::PQMUnit object, bool full) {
  TInfoPanel* panel = InfoPanel;
  if (object == nullptr || panel == nullptr) return;
  if (object != panel->SelectedUnit && object != panel->FocusedUnit) return;
  panel->RefreshRequested = true;
  if (full) panel->FullRefreshRequested = true;
}

void InitGameScreenLinks() { simulation::UnitInfoHook = MarkInfoPanel; }

void DoneGameScreenLinks() { simulation::UnitInfoHook = nullptr; }

}  // namespace screens
