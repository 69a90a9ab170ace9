// The drawers' owner record: what the per-object drawers and effects keep between
// frames. None of it is synchronised: drawing a frame or skipping one never
// changes the world.
#pragma once

#include <memory>

#include "map/drawers/map_drawers_hooks.h"
#include "map/drawers/birds.h"
#include "map/drawers/building_drawer.h"
#include "map/drawers/projectiles.h"
#include "map/drawers/vehicle_drawer.h"
#include "map/drawers/weather.h"
#include "map/view/picture_registration.h"

namespace map {

// The birds, the vehicles' jolt and recoil tables, the building preview's
// switches, the weather's seed, the projectiles in flight and the animation
// layer's pictures.
struct TDrawersState {
  // The bird table, 1..50 (slot 0 unused), the birds in use and the settings.
  std::array<TBird, kMaxBirds + 1> Birds{};
  int32_t BirdCount = 0;
  foundation::TRect BirdArea{0, 0, -1, -1};
  // The editor's preview switches: every building drawn working or occupied.
  bool PreviewWorking = false;
  bool PreviewOccupied = false;
  // Bits 0..5 of an entry lift one wheel point each by a pixel; bit 6 raises the tilt.
  std::array<uint8_t, 256> JoltTable{};
  // [radius 1..2][direction 0..35]: the weapon pulled back along its direction.
  std::array<std::array<TRecoil, 36>, 3> RecoilTable{};
  // The weather's own seed of the process generator.
  uint32_t WeatherSeed = 0;
  // The animation layer's effect passes, registered by the effects' modules.
  std::array<TAnimEffectPass, kAnimEffectCount> AnimLayerEffects{};
  TEditorFlies EditorFlies;
  // The projectile pool: kMissileSlots slots, made on first use and kept.
  std::vector<TStrela> Missiles;
  // One past the highest slot handed out since the pool was made or cleared: no
  // slot at or above it is in use, so the per-tick walks stop there instead of
  // reading all 30,000 slots.
  int32_t MissilesEnd = 0;
  // The animation layer's pictures of the frame; nil while the layer is not made.
  std::unique_ptr<TRegBack> AnimBack;
};
extern TDrawersState DrawersState;

}  // namespace map
