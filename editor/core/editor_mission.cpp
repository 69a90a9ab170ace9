#include "editor/core/editor_mission.h"

#include <cstddef>
#include <cstdint>
#include <exception>

#include "graphics/layers/side_palettes.h"
#include "map/model/map_grid.h"
#include "session/mission_folders.h"
#include "session/session_flow.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/object_table.h"

namespace editor {

bool StartEditorMission(std::string_view name, std::string& error) {
  try {
    session::OpenLooseMissionFolders();
    session::StartMission(name);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return map::MapModel.CurrentMap != nullptr;
}

void EndEditorSession() {
  if (map::MapModel.CurrentMap == nullptr) return;
  // Destruction does not give the palettes back: the session's end does it.
  for (int32_t n = 1; n <= simulation::WorldState.ObjectTableCount; ++n) {
    const simulation::PQMUnit o = simulation::WorldState.ObjectTable[static_cast<size_t>(n)];
    if (simulation::TQMHuman* person = simulation::person_part(o)) graphics::uvolni_palety_cloveka(person);
    if (simulation::TQMVehicle* vehicle = simulation::vehicle_part(o)) graphics::uvolni_palety_vozidla(vehicle);
    if (simulation::TQMBuilding* building = simulation::building_part(o)) graphics::uvolni_palety_budovy(building);
  }
  session::EndGameSession();
}

}  // namespace editor
