#include "map/drawers/drawers_module.h"
#include "map/drawers/map_drawers_hooks.h"
#include "simulation/objects/world_links.h"

#include "foundation/errors.h"
#include "foundation/hook_ledger.h"
#include "foundation/log_channels.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/sets/side_palettes.h"
#include "map/drawers/anim_layer.h"
#include "map/drawers/craters.h"
#include "map/drawers/drawer_checks.h"
#include "map/drawers/drawers_state.h"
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
  foundation::SetHook(h.anim_layer_create, AnimLayerCreate);
  foundation::SetHook(h.anim_layer_destroy, AnimLayerDestroy);
  foundation::SetHook(h.anim_layer_clear, AnimLayerClear);
  foundation::SetHook(h.anim_layer_restore, AnimLayerRestore);
  foundation::SetHook(h.anim_layer_draw, AnimLayerDraw);
  foundation::SetHook(h.anim_layer_update, AnimLayerUpdate);
  foundation::SetHook(h.anim_layer_new_map, AnimLayerNewMap);
  foundation::SetHook(h.anim_layer_clear_effects, AnimLayerClearEffects);
  foundation::SetHook(h.list_explosion_sounds, ListExplosionSounds);
  foundation::SetHook(h.age_order_markers, AgeOrderMarkers);
  foundation::SetHook(h.clear_order_markers, ClearOrderMarkers);
  foundation::SetHook(h.init_crater_shapes, InitCraterShapes);
  foundation::SetHook(h.free_crater_shapes, FreeCraterShapes);
  foundation::SetHook(h.register_craters, RegisterCraters);
  foundation::SetHook(h.clear_craters, ClearCraters);
  foundation::SetHook(h.draw_person, DrawPersonObject);
  foundation::SetHook(h.draw_vehicle, DrawVehicleObject);
  foundation::SetHook(h.draw_building, DrawBuildingObject);
  foundation::SetHook(h.draw_crate, DrawCrateObject);
  foundation::SetHook(h.draw_flag, DrawFlagObject);
  foundation::SetHook(h.draw_corpse, DrawCorpseObject);
  foundation::SetHook(h.draw_env, DrawEnvObject);
  foundation::SetHook(h.refresh_screen_point, RefreshScreenPoint);
  foundation::SetHook(h.forget_skipped_object, ForgetSkippedObject);
  foundation::SetHook(h.reset_skipped_object_log, ResetSkippedObjectLog);
}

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
  foundation::SetHook(simulation::SimulationHooks.show_laser_beam, UpdateLaserLink);
  foundation::SetHook(simulation::SimulationHooks.hide_laser_beam, RemoveLaserLink);
  foundation::SetHook(simulation::SimulationHooks.recolour_unit, graphics::prebarvi_objekt);
  // A tamed tiger wears its tamer's side colour; a new class brings its pictures.
  foundation::SetHook(simulation::SimulationHooks.recolour_person, [](simulation::PQMUnit creature, int32_t) {
    if (creature != nullptr && creature->kind == simulation::kKindPerson)
      graphics::prebarvi_cloveka_podle_pana(static_cast<simulation::TQMHuman*>(creature));
  });
  foundation::SetHook(simulation::SimulationHooks.load_class_pictures, ReloadClassPictures);
  foundation::SetHook(simulation::SimulationHooks.teleport_effect_at_hex, TeleportEffectAtHex);
  foundation::SetHook(
      simulation::SimulationHooks.start_explosion,
      [](int32_t x, int32_t y, int32_t point, int32_t type) { StartExplosion(x, y, point, false, 0, 0, type); });
  // A projectile is a picture: a fault in showing it (a full pool, an attack type
  // without a picture, a missing laser set) is logged and the hit lands anyway.
  foundation::SetHook(simulation::SimulationHooks.prepare_environment_pictures, graphics::priprav_grafiku_prostredi);
  foundation::SetHook(MapDrawersHooks.collect_sib_sources, CollectSiberiteSources);
  foundation::SetHook(
      simulation::SimulationHooks.register_missile,
      [](simulation::PQMUnit shooter, int32_t flight_time, int32_t x, int32_t y, int32_t node, int32_t attack_type) {
        try {
          RegisterMissile(shooter, flight_time, x, y, node, attack_type);
        } catch (const foundation::EAssertionFailed& e) {
          foundation::WriteLog(13, std::string("projectile not shown: ") + e.what());
        }
      });
  SetMapViewDrawerHooks();
  foundation::SetHook(MapViewHooks.drawers.fog_spot_visible, UpdateCraterFogAt);
  foundation::SetHook(MapViewHooks.drawers.fog_spot_unseen, UpdateCraterFogAt2);
  foundation::SetHook(MapViewHooks.drawers.refresh_fog_spots, RefreshCraterFog);
}

void DoneMapDrawers() { RemoveEffectPasses(); }

void ResetMapDrawers() {
  // What gives pictures back goes first: the layer (with the effects' picture
  // sets, the birds, the weather, the talking face and the place pictures) and
  // the craters' picture lists.
  AnimLayerDestroy();
  ClearCraters();
  // Then the whole record starts over, but for the effect passes the module's
  // start put in.
  std::array<TAnimEffectPass, kAnimEffectCount> passes = std::move(DrawersState.AnimLayerEffects);
  DrawersState = TDrawersState{};
  DrawersState.AnimLayerEffects = std::move(passes);
}

}  // namespace map
