#include "map/drawers/effect_passes.h"

#include "map/drawers/anim_layer_hooks.h"
#include "map/drawers/explosions.h"
#include "map/drawers/laser_beams.h"
#include "map/drawers/laser_shots.h"

namespace map {

void InstallEffectPasses() {
  AnimLayerEffects[kEffectExplosions] = {{}, {}, ClearExplosions, {}, ExplosionTick, DrawExplosions};
  AnimLayerEffects[kEffectLaserShots] = {LoadLaserSets, FreeLaserSets, ClearLasers, {}, LaserShotTick, DrawLaserShots};
  AnimLayerEffects[kEffectLaserBeams] = {ClearLaserBeams, ClearLaserBeams, ClearLaserBeams, {}, LaserBeamTick,
                                         DrawLaserBeams};
}

void RemoveEffectPasses() {
  for (TAnimEffect e : {kEffectExplosions, kEffectLaserShots, kEffectLaserBeams}) AnimLayerEffects[e] = {};
}

}  // namespace map
