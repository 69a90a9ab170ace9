// The building drawer: a building's shadow and body chosen from its type's
// snapshots, the animated effects laid over them, the muzzle flashes of people
// shooting from a barracks, and its attached parts drawn the same way.
//
// Snapshots are the phases of buildings_anim.bin. A snapshot is either a
// construction stage (stage flag set, its kind the stage number) or a look for a
// damage state (kind 1 heavily damaged, 2 damaged, 3 sound) with three masks
// (idle, occupied, working) that accept a state flag when the flag is off or the
// mask is set; a snapshot whose masks are all clear accepts any state. The first
// snapshot that fits wins; none fitting falls back to the first one. The body
// and shadow sets hold one frame per snapshot, one set per heading.
//
// Each snapshot lists, per heading, up to 21 effect entries; the 30 bytes of an
// entry are laid out as TBuildingEffect says (little-endian). Effect frames are
// pure integer arithmetic on the tick counter: a period u shows N x 350 div u
// ticks of a set of N pictures.
//
// Barracks rows (KIND 4 or 5 for nations 1..3) have firing ports per heading,
// each with a direction 0..35 computed once from its offset to the row's
// reference point; an occupant who shoots takes the free port nearest to its aim.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/definitions/def_buildings.h"
#include "simulation/objects/object_table.h"

namespace map {

class TRegPic;

// --- Effect entries --------------------------------------------------------------------------

struct TBuildingEffect {
  int16_t x = 0, y = 0, z = 0;  // offsets from the building's point; z the depth offset
  int16_t source = 0;           // 0..300 an effect set; -1..-3 the building's own part set 1..3
  uint8_t style = 0;            // 0 loop, 1 forth and back, 2 turret, 3 charge bar
  uint8_t depth_mode = 1;       // 1 drawn behind (negative depth), 2 in front
  uint8_t working_only = 0;
  int32_t period = 350;         // u: frames advance u / 350 per tick
  int32_t phase = 0;            // added to the tick counter
  int32_t pause1 = 0, pause2 = 0;
  friend bool operator==(const TBuildingEffect&, const TBuildingEffect&) = default;
};
TBuildingEffect ReadBuildingEffect(const simulation::TBuildingAnimEntry& entry);
simulation::TBuildingAnimEntry WriteBuildingEffect(const TBuildingEffect& effect);

// The frame (1..N, 0 for none) of a looping effect (style 0 or 1) at clock t.
int32_t EffectFrame(int32_t style, int32_t pictures, int32_t period, int32_t t, int32_t pause1, int32_t pause2);

// --- State and snapshots -----------------------------------------------------------------------

constexpr int32_t kHeavilyDamaged = 1;
constexpr int32_t kDamaged = 2;
constexpr int32_t kSound = 3;
int32_t DamageState(int32_t health);

struct TBuildingState {
  int32_t damage = kSound;
  bool stage_flag = false;
  int32_t stage = 0;
  bool idle = false, occupied = false, working = false;
};
// The state flags of the building (its activity, health and occupants).
TBuildingState BuildingState(const simulation::TQMBuilding& building, const simulation::tdefbuilding& type);
// The construction stage a dismantled building shows (stage counter above 500).
void DismantleStage(const simulation::TQMBuilding& building, const simulation::tdefbuilding& type,
                    TBuildingState& state);
// The snapshot index for the state; the first snapshot when none fits (and the
// type has one), -1 when the type has no snapshots.
int32_t SelectSnapshot(const simulation::tdefbuilding& type, const TBuildingState& state);
// The construction stages of a type: its stage snapshots.
int32_t BuildingStageCount(const simulation::tdefbuilding& type);

// --- Firing ports -------------------------------------------------------------------------------

constexpr int32_t kFiringRows = 6;
constexpr int32_t kMaxPorts = 49;
struct TFiringPort {
  int16_t x = 0, y = 0;
  int8_t dir = 0;  // 0..35
  bool used = false;
};
struct TFiringPortList {
  int16_t ref_x = 0, ref_y = 0;
  int32_t count = 0;
  std::array<TFiringPort, kMaxPorts + 1> ports{};
};
// The port direction of an offset from the reference point.
int32_t PortDirection(int32_t ref_x, int32_t ref_y, int32_t x, int32_t y);
// The barracks row of a building kind and nation, -1 for none.
int32_t FiringRow(int32_t kind, int32_t nation);
// The ports of row and heading (directions computed on first use).
TFiringPortList& FiringPorts(int32_t row, int32_t heading);
void ClearFiringPorts(int32_t row, int32_t heading);  // Marks every port of row and heading free.
// The free port whose direction is nearest to aim (the first of equals), marked
// used; -1 when every port is used.
int32_t NearestFiringPort(int32_t row, int32_t heading, int32_t aim);

// --- Drawing --------------------------------------------------------------------------------

// Registers the building's pictures in the list (palette mode 0 when SeeAll is on).
void DrawBuilding(simulation::TQMBuilding* building, TRegPic& list, uint8_t palette_mode);

}  // namespace map
