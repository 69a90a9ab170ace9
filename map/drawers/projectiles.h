// Projectiles in flight: the pictures of shells, rockets and fire bombs between
// the shooter and the hit point.
//
// A ballistic attack queues an impact that does the damage when it lands; the
// projectile only shows it flying there in the same number of ticks. Nothing here
// feeds back into the world: the motion is integer arithmetic on the game tick,
// the jitter of the fire bomb comes from the unsynchronised stream 17, and the
// landing makes an explosion picture and grass damage only.
//
// Pool: 30000 slots made once; a slot is in use while `active` is set. Searches
// and the per-tick step walk the whole pool in index order; nothing allocates
// after the pool exists.
//
// A laser-like attack (types 8, 29, 17, 28) takes no slot: it becomes a laser
// shot of the map view, shown only when the local side sees the shooter.
//
// Kinds and their picture sets (efects\missiles\):
//   1 shell "projektil_bazooka_us" with its flame "projektil_end" (frames +72 on
//     odd ticks) and a smoke trail;   2 mortar "projektil_mortar";
//   3 "projektil_balista";   5 fire bomb "plamenomet" (16 frames over the flight);
//   4 / 6 siberite rocket "projektil_w-u-srock" / "projektil_w-r-srock" in side
//     colours with the exhaust "projektil_srock_start";
//   7 / 8 / 9 rocket "projektil_w-u-rocket" / "projektil_w-r-rocket" /
//     "projektil_w-a-rocket" in side colours with a smoke trail ("oblacky").
//
// Faults: a full pool, an attack type without a picture rule or a rocket of an
// unknown nation are assertion failures that register nothing (the impact lands
// all the same). Saved records are checked whole before they take a slot.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "simulation/objects/object_table.h"

namespace map {

constexpr int32_t kMissileSlots = 30000;
constexpr int32_t kTrailPoints = 10;
// The x of an unused trail point.
constexpr int32_t kNoTrailPoint = -9999;

// One trail point (screen pixels and height).
struct TTrailPoint {
  int32_t x = 0, y = 0, z = 0;
  friend bool operator==(const TTrailPoint&, const TTrailPoint&) = default;
};

// A projectile slot.
struct TStrela {
  uint8_t active;        // slot in use
  int32_t kind;          // picture and path kind 1..9
  int32_t start_tick;    // tick of registration
  int32_t arrival_tick;  // tick of arrival (start + flight time)
  int32_t ticks_left;    // arrival tick - current tick, set by every step
  int32_t cur_x;         // current screen position (pixels) and height
  int32_t cur_y;         // y of the same
  int32_t cur_z;         // height of the same
  int32_t start_x;       // the shooter's screen position and height at registration
  int32_t start_y;       // y of the same
  int32_t start_z;       // height of the same
  int32_t end_x;         // screen position of the hit point; end_z = start_z
  int32_t end_y;         // y of the same
  int32_t end_z;         // height, the shooter's
  int32_t arc;           // height of the arc: 10, or 85 for the high-flying kinds
  int32_t side;          // the shooter's side for the side-coloured kinds, else 0
  int32_t landing;       // landing effect 1..4, -1 none
  int32_t landing_x;     // hex of the landing effect
  int32_t landing_y;     // row of that hex, -1 without an effect
  uint8_t landing_node;  // point of the landing in that hex: 0..5 a corner, 6 the centre
  uint8_t visible;       // the projectile is drawn
  int32_t angle;         // direction of flight on the screen, degrees
  std::array<TTrailPoint, kTrailPoints> trail;  // smoke trail points 1..10
  int32_t jitter_x;      // the fire bomb's sideways jitter, drawn at registration
  int32_t jitter_y;      // its jitter down the screen and in height
};

// Makes an attack visible: a laser shot or a projectile flying flight_time ticks
// to node 0..6 of hex (x, y). attack_type -1 takes the shooter's attack type.
void RegisterMissile(simulation::PQMUnit shooter, int32_t flight_time, int32_t x, int32_t y, int32_t node,
                     int32_t attack_type);
// Steps every active slot (once per elapsed game tick); draws every visible one.
void StepMissiles();
void DrawMissiles();
// Frees every slot (game start, before a load, the animation layer's reset).
void ClearMissiles();

// Slot helpers: the first free index (-1 none) and slot (nil none); the slot at
// an index 0..29999 (assertion outside).
int32_t FindFreeMissileSlot();
TStrela* FirstFreeMissile();
TStrela& MissileSlot(int32_t index);
// The active slots in index order for the saved-game writer: a position of -1
// starts, the result is the next active index after it, -1 past the last.
int32_t FirstMissile();
int32_t NextMissile(int32_t position);
int32_t ActiveMissileCount();

// --- Saved games ------------------------------------------------------------------------
// The fourteen PARAMS values, the nine DRAW positions and the ten trail points.
struct TMissileRecord {
  std::array<int32_t, 14> params{};
  std::array<int32_t, 9> draw{};
  std::array<TTrailPoint, kTrailPoints> trail{};
  friend bool operator==(const TMissileRecord&, const TMissileRecord&) = default;
};
TMissileRecord MissileRecordOf(const TStrela& s);
// The refusal's text of a bad record (empty when good): kind 1..9, landing -1 or
// 1..4 with its hex on the map and node 0..6, visible 0 or 1, positions, ticks
// and jitters within +-10000000.
std::string MissileRecordFault(const TMissileRecord& r);
// Puts a checked record into the first free slot and marks it active; a bad record
// raises ELoadError with the fault and fills nothing; a full pool drops it.
void RestoreMissile(const TMissileRecord& r);

}  // namespace map
