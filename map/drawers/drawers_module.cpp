#include "map/drawers/drawers_module.h"
#include "map/drawers/map_drawers_hooks.h"
#include "simulation/objects/world_links.h"

#include "graphics/layers/side_palettes.h"
#include "map/drawers/anim_layer.h"
#include "map/drawers/craters.h"
#include "map/drawers/drawer_checks.h"
#include "map/drawers/effect_passes.h"
#include "map/drawers/explosions.h"
#include "map/drawers/laser_beams.h"
#include "map/drawers/object_drawing.h"
#include "map/drawers/order_markers.h"
#include "map/drawers/person_drawer.h"
#include "map/drawers/warps.h"
#include "map/view/fog_objects.h"
#include "map/view/map_view_hooks.h"
#include "simulation/simulation_hooks.h"

namespace map {

TMapDrawersHooks MapDrawersHooks;

void SetMapViewDrawerHooks() {
  TMapViewDrawerHooks& h = MapViewDrawerHooks;
  h.anim_layer_create = AnimLayerCreate;
  h.anim_layer_destroy = AnimLayerDestroy;
  h.anim_layer_clear = AnimLayerClear;
  h.anim_layer_restore = AnimLayerRestore;
  h.anim_layer_draw = AnimLayerDraw;
  h.anim_layer_update = AnimLayerUpdate;
  h.anim_layer_new_map = AnimLayerNewMap;
  h.anim_layer_clear_effects = AnimLayerClearEffects;
  h.list_explosion_sounds = ListExplosionSounds;
  h.age_order_markers = AgeOrderMarkers;
  h.clear_order_markers = ClearOrderMarkers;
  h.init_crater_shapes = InitCraterShapes;
  h.free_crater_shapes = FreeCraterShapes;
  h.register_craters = RegisterCraters;
  h.clear_craters = ClearCraters;
  h.draw_person = DrawPersonObject;
  h.draw_vehicle = DrawVehicleObject;
  h.draw_building = DrawBuildingObject;
  h.draw_crate = DrawCrateObject;
  h.draw_flag = DrawFlagObject;
  h.draw_corpse = DrawCorpseObject;
  h.draw_env = DrawEnvObject;
  h.refresh_screen_point = RefreshScreenPoint;
  h.forget_skipped_object = ForgetSkippedObject;
  h.reset_skipped_object_log = ResetSkippedObjectLog;
}

void ClearMapViewDrawerHooks() { MapViewDrawerHooks = TMapViewDrawerHooks{}; }

void InitMapDrawers() {
  InstallExplosionHooks();
  InstallEffectPasses();
  simulation::SimulationHooks.show_laser_beam = UpdateLaserLink;
  simulation::SimulationHooks.hide_laser_beam = RemoveLaserLink;
  simulation::SimulationHooks.recolour_unit = graphics::prebarvi_objekt;
  simulation::SimulationHooks.teleport_effect_at_hex = TeleportEffectAtHex;
  simulation::SimulationHooks.start_explosion = [](int32_t x, int32_t y, int32_t point, int32_t type) {
    StartExplosion(x, y, point, false, 0, 0, type);
  };
  SetMapViewDrawerHooks();
  MapViewDrawerHooks.fog_spot_visible = UpdateCraterFogAt;
  MapViewDrawerHooks.fog_spot_unseen = UpdateCraterFogAt2;
  MapViewDrawerHooks.refresh_fog_spots = RefreshCraterFog;
}

void DoneMapDrawers() {
  ClearMapViewDrawerHooks();
  simulation::SimulationHooks.show_laser_beam = nullptr;
  simulation::SimulationHooks.hide_laser_beam = nullptr;
  simulation::SimulationHooks.recolour_unit = nullptr;
  simulation::SimulationHooks.teleport_effect_at_hex = nullptr;
  simulation::SimulationHooks.start_explosion = nullptr;
  simulation::SimulationObjectsHooks.start_materialization = nullptr;
  RemoveEffectPasses();
}

}  // namespace map
