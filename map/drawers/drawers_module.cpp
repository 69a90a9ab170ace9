#include "map/drawers/drawers_module.h"
#include "map/drawers/map_drawers_hooks.h"
#include "simulation/objects/world_links.h"

#include "foundation/errors.h"
#include "foundation/log_channels.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/sets/side_palettes.h"
#include "map/drawers/anim_layer.h"
#include "map/drawers/craters.h"
#include "map/drawers/drawer_checks.h"
#include "map/drawers/effect_cells.h"
#include "map/drawers/effect_passes.h"
#include "map/drawers/explosions.h"
#include "map/drawers/laser_beams.h"
#include "map/drawers/laser_shots.h"
#include "map/drawers/object_drawing.h"
#include "map/drawers/order_markers.h"
#include "map/drawers/person_drawer.h"
#include "map/drawers/projectiles.h"
#include "map/drawers/warps.h"
#include "map/view/fog_objects.h"
#include "map/view/map_view_hooks.h"
#include "simulation/impact_effects.h"
#include "simulation/impacts.h"
#include "simulation/simulation_hooks.h"

namespace map {

TMapDrawersHooks MapDrawersHooks;

void SetMapViewDrawerHooks() {
  TMapViewDrawerHooks& h = MapViewHooks.drawers;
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

void ClearMapViewDrawerHooks() { MapViewHooks.drawers = TMapViewDrawerHooks{}; }

// The siberite sparkle follows the running contaminations: a deposit's (radius
// 10) and a siberite explosion's (radius 20), in the impact list's order.
void CollectSiberiteSources(std::vector<TSibSource>& sources) {
  for (const simulation::TImpact& r : simulation::impact_list()) {
    if (static_cast<int32_t>(sources.size()) >= kMaxSibSources) return;
    if (r.done) continue;
    if (r.type == simulation::kImpactContamination) sources.push_back({r.x, r.y, 10});
    if (r.type == simulation::kImpactSiberiteContamination) sources.push_back({r.x, r.y, 20});
  }
}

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
  // A projectile is a picture: a fault in showing it (a full pool, an attack type
  // without a picture, a missing laser set) is logged and the hit lands anyway.
  simulation::SimulationHooks.prepare_environment_pictures = graphics::priprav_grafiku_prostredi;
  MapDrawersHooks.collect_sib_sources = CollectSiberiteSources;
  simulation::SimulationHooks.register_missile = [](simulation::PQMUnit shooter, int32_t flight_time, int32_t x,
                                                    int32_t y, int32_t node, int32_t attack_type) {
    try {
      RegisterMissile(shooter, flight_time, x, y, node, attack_type);
    } catch (const foundation::EAssertionFailed& e) {
      foundation::WriteLog(13, std::string("projectile not shown: ") + e.what());
    }
  };
  SetMapViewDrawerHooks();
  MapViewHooks.drawers.fog_spot_visible = UpdateCraterFogAt;
  MapViewHooks.drawers.fog_spot_unseen = UpdateCraterFogAt2;
  MapViewHooks.drawers.refresh_fog_spots = RefreshCraterFog;
}

void DoneMapDrawers() {
  ClearMapViewDrawerHooks();
  simulation::SimulationHooks.show_laser_beam = nullptr;
  simulation::SimulationHooks.hide_laser_beam = nullptr;
  simulation::SimulationHooks.recolour_unit = nullptr;
  simulation::SimulationHooks.teleport_effect_at_hex = nullptr;
  simulation::SimulationHooks.start_explosion = nullptr;
  simulation::SimulationObjectsHooks.start_materialization = nullptr;
  simulation::SimulationHooks.register_missile = nullptr;
  simulation::SimulationHooks.prepare_environment_pictures = nullptr;
  MapDrawersHooks.collect_sib_sources = nullptr;
  RemoveEffectPasses();
}

void ResetMapDrawers() {
  AnimLayerDestroy();
  ClearCraters();
  ClearMissiles();
  ClearExplosions();
  ClearLasers();
  ClearLapsers();
}

}  // namespace map
