#include "screens/game_screen_links.h"

#include "map/drawers/map_drawers_hooks.h"
#include "screens/faces/face_bar.h"
#include "screens/faces/face_data.h"
#include "screens/faces/face_images.h"
#include "screens/faces/person_faces.h"
#include "screens/game_text_layers.h"
#include "simulation/objects/world_links.h"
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

namespace {

bool ComposePersonFace(simulation::PQMUnit person, std::vector<uint16_t>& pixels16, std::vector<uint32_t>& pixels32,
                       int32_t& width, int32_t& height) {
  if (!person || person->kind != simulation::kKindPerson) return false;
  TXichtPortret* portrait = static_cast<simulation::TQMHuman*>(person)->portrait;
  return portrait && ComposeTalkingFace(*portrait, pixels16, pixels32, width, height);
}

}  // namespace

void InitGameScreenLinks() {
  simulation::SimulationObjectsHooks.unit_info = MarkInfoPanel;
  HookTopLayers();
  map::AnimLayerHooks.compose_face = ComposePersonFace;
  simulation::SimulationObjectsHooks.initialize_human_face = initialize_human_face;
  simulation::SimulationObjectsHooks.free_object_faces = FreeObjectFaces;
}

void DoneGameScreenLinks() {
  simulation::SimulationObjectsHooks.unit_info = nullptr;
  UnhookTopLayers();
  map::AnimLayerHooks.compose_face = nullptr;
  simulation::SimulationObjectsHooks.initialize_human_face = nullptr;
  simulation::SimulationObjectsHooks.free_object_faces = nullptr;
}

void ResetGameScreenState() {
  FreeFaceTiles();
  FaceBarState = TFaceBarState();
  FreeTopLayers();
  ResetFaceImages();
}

}  // namespace screens
