// The drawers' owner record: what the per-object drawers and effects keep between
// frames. None of it is synchronised: drawing a frame or skipping one never
// changes the world.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graphics/layers/sets/graphics_sets.h"
#include "map/drawers/anim_layer.h"
#include "map/drawers/anim_layer_orders.h"
#include "map/drawers/map_drawers_hooks.h"
#include "map/drawers/birds.h"
#include "map/drawers/building_drawer.h"
#include "map/drawers/craters.h"
#include "map/drawers/effect_cells.h"
#include "map/drawers/explosions.h"
#include "map/drawers/flies.h"
#include "map/drawers/laser_beams.h"
#include "map/drawers/laser_shots.h"
#include "map/drawers/order_markers.h"
#include "map/drawers/projectiles.h"
#include "map/drawers/vehicle_drawer.h"
#include "map/drawers/warps.h"
#include "map/drawers/weather.h"
#include "map/view/picture_registration.h"

namespace map {

// Every effect's table (birds, flies, craters, explosions, laser shots and beams,
// siberite and time-lapser cells, warps, order markers, the weather), the
// vehicles' jolt and recoil tables, the buildings' firing ports, the building
// preview's switches, the projectiles in flight, the animation layer's pictures
// and the logs of what could not be drawn. The module's reset (ResetMapDrawers)
// gives back the pictures and starts the whole record over.
struct TDrawersState {
  // The bird table, 1..50 (slot 0 unused), the birds in use and the settings.
  std::array<TBird, kMaxBirds + 1> Birds{};
  int32_t BirdCount = 0;
  foundation::TRect BirdArea{0, 0, -1, -1};
  TBirdSettings BirdSettings;
  // The pictures of bird kinds 1 and 2.
  std::array<graphics::TGrSlot, 3> BirdPictures;
  // The editor's flies, 1..10 (slot 0 unused), and the rectangle they keep to.
  std::array<TFly, kFlies + 1> Flies{};
  foundation::TRect FlyArea{0, 0, 0, 0};
  // The craters, the four kinds' shapes (1..4, made with the object layer), the
  // last serial handed out and the cursors of the crater walk and of saving.
  std::array<TCrater, kMaxCraters> Craters;
  std::array<simulation::tshape, kCraterKinds + 1> CraterShapes;
  int32_t CraterSerial = 0;
  int32_t CraterWalkSlot = -1;
  int32_t CraterSaveSlot = -1;
  // The explosion slots, the cursor of saving them and each type's sound files.
  std::array<TExplosion, kExplosionSlots> Explosions{};
  int32_t ExplosionSaveCursor = 0;
  std::array<std::vector<std::string>, kExplosionTypes + 1> ExplosionSounds;
  // The laser shots (entries 0..LaserShotCount-1) and the laser kinds' picture
  // sets (kind k at k - 1).
  std::array<TLaserShot, kMaxLaserShots> LaserShots{};
  int32_t LaserShotCount = 0;  // shots in use
  std::vector<TLaserSets> LaserSets;
  // The double lasers' beams (entries 0..LaserBeamCount-1).
  std::array<TLaserBeam, kMaxLaserBeams> LaserBeams{};
  int32_t LaserBeamCount = 0;
  // The siberite sparkle's cells and the sources they follow, the time-lapser
  // cells.
  std::vector<TEffectCell> SibCells;
  std::vector<TEffectCell> LapserCells;
  std::vector<TSibSource> SibSources;
  std::vector<TWarp> Warps;
  // The order markers, 1..100, and the highest in use.
  std::array<TOrderMarker, kMaxOrderMarkers + 1> OrderMarkers{};
  int32_t OrderMarkerTop = 0;
  // The buildings' place pictures by building type, loaded on first use.
  std::map<int32_t, TPlaceSlot> PlacePictures;
  // The talking face's pictures (16 and 32 bits a pixel) and whether it shows.
  std::vector<uint16_t> Face16;
  std::vector<uint32_t> Face32;
  bool FaceShown = false;
  // The weather, made on first use, and whether its seed was drawn.
  std::unique_ptr<TWeather> Weather;
  bool WeatherSeedTaken = false;
  // The firing ports of the buildings' rows and headings, made on first use; a
  // port is marked used while a shot comes out of it.
  std::array<std::array<TFiringPortList, 6>, kFiringRows> FiringPorts{};
  bool FiringPortsMade = false;
  // The draw pass's collection of the objects of its windows, and the list a
  // window outside a draw pass is read into.
  TFrameCollection FrameObjects;
  std::vector<TViewObject> ScratchObjects;
  // What could not be drawn, each logged once: the animation layer's faults, the
  // objects skipped, a person's drawing faults (by object and text), the people
  // (by serial) whose drawing was refused and the vehicles (by serial) whose
  // drawing failed.
  std::set<std::string> DrawFaults;
  std::set<const void*> SkippedObjects;
  int32_t SkippedObjectCount = 0;
  std::set<std::pair<const void*, std::string>> PersonReports;
  int32_t PersonReportCount = 0;
  std::set<uint32_t> RefusedPeople;
  std::set<uint32_t> VehicleFailures;
  // The vehicles' jolt and recoil tables below are made.
  bool VehicleTablesReady = false;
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
  TEditorFlies EditorFlies;  // whether the map has flies and the area they swarm over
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
