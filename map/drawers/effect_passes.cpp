/*
 * Fills and empties eight entries of the animation layer's pass table, through which the layer
 * reaches each effect's functions. A field left as {} means the effect has no function for that
 * stage. Installing assigns whole entries, so running it twice leaves the same table, and removal
 * resets the entries listed in kInstalled.
 */
#include "map/drawers/effect_passes.h"

#include "map/drawers/map_drawers_hooks.h"
#include "map/drawers/effect_cells.h"
#include "map/drawers/explosions.h"
#include "map/drawers/flies.h"
#include "map/drawers/laser_beams.h"
#include "map/drawers/laser_shots.h"
#include "map/drawers/order_markers.h"
#include "map/drawers/warps.h"

namespace map {

namespace {

// Has to name the same entries InstallEffectPasses fills, because removal walks this list; an
// entry left out would keep its functions after RemoveEffectPasses.
constexpr TAnimEffect kInstalled[] = {kEffectExplosions, kEffectLaserShots, kEffectLaserBeams, kEffectLapserCells,
                                      kEffectSibCells,   kEffectWarps,      kEffectFlies,      kEffectOrderMarkers};

}  // namespace

void InstallEffectPasses() {
  // Fields: init and free (with the layer), clear (session start or load), new map,
  // tick, draw.
  DrawersState.AnimLayerEffects[kEffectExplosions] = {{}, {}, ClearExplosions, {}, ExplosionTick, DrawExplosions};
  DrawersState.AnimLayerEffects[kEffectLaserShots] = {LoadLaserSets, FreeLaserSets, ClearLasers, {}, LaserShotTick, DrawLaserShots};
  DrawersState.AnimLayerEffects[kEffectLaserBeams] = {ClearLaserBeams, ClearLaserBeams, ClearLaserBeams, {}, LaserBeamTick,
                                         DrawLaserBeams};
  DrawersState.AnimLayerEffects[kEffectLapserCells] = {ClearLapsers, ClearLapsers, ClearLapsers, {}, LapserCellTick, DrawLapserCells};
  DrawersState.AnimLayerEffects[kEffectSibCells] = {ClearSibCells, ClearSibCells, ClearSibCells, {}, SibCellTick, DrawSibCells};
  DrawersState.AnimLayerEffects[kEffectWarps] = {ClearWarps, ClearWarps, ClearWarps, {}, WarpTick, DrawWarps};
  // Flies are set up per new map and then ticked; their draw field is empty, so this table draws
  // nothing for them.
  DrawersState.AnimLayerEffects[kEffectFlies] = {{}, {}, {}, InitFlies, FliesTick, {}};
  // Order markers age in the frame compositor, not with the layer's tick.
  DrawersState.AnimLayerEffects[kEffectOrderMarkers] = {{}, {}, {}, {}, {}, DrawOrderMarkers};
}

void RemoveEffectPasses() {
  for (TAnimEffect e : kInstalled) DrawersState.AnimLayerEffects[e] = {};
}

}  // namespace map
