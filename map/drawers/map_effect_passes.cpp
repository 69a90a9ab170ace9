/*
 * Fills five entries of AnimLayerEffects with the functions of each effect, so that the animation
 * layer can run them through the same set of hooks.
 */
#include "map/drawers/map_effect_passes.h"

#include "map/drawers/anim_layer_hooks.h"
#include "map/drawers/effect_cells.h"
#include "map/drawers/flies.h"
#include "map/drawers/order_markers.h"
#include "map/drawers/warps.h"

namespace map {

void InitMapEffectPasses() {
  TAnimEffectPass& lapser = AnimLayerEffects[kEffectLapserCells];
  // One clear function serves all three events, so starting, freeing and clearing each leave the
  // effect empty.
  lapser.init = lapser.free = lapser.clear = ClearLapsers;
  lapser.tick = LapserCellTick;
  lapser.draw = DrawLapserCells;
  TAnimEffectPass& sib = AnimLayerEffects[kEffectSibCells];
  sib.init = sib.free = sib.clear = ClearSibCells;
  sib.tick = SibCellTick;
  sib.draw = DrawSibCells;
  TAnimEffectPass& warps = AnimLayerEffects[kEffectWarps];
  warps.init = warps.free = warps.clear = ClearWarps;
  warps.tick = WarpTick;
  warps.draw = DrawWarps;
  TAnimEffectPass& flies = AnimLayerEffects[kEffectFlies];
  // Flies set up per map and get no draw hook here.
  flies.new_map = InitFlies;
  flies.tick = FliesTick;
  // Order markers age in the frame compositor, not with the layer's tick.
  AnimLayerEffects[kEffectOrderMarkers].draw = DrawOrderMarkers;
}

}  // namespace map
