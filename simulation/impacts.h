// Impacts: hits that land later or last.
//
// A shell in flight, a rocket salvo, a mine, a kamikaze or self-destruction
// blast, an exploding stack of barrels: each waits in the impact list (newest
// first) until its tick. process_impacts runs once per tick after the world
// step, evaluates the due records (the lasting ones every tick) and frees the
// finished ones; records added during the walk stand at the front and are first
// looked at in the next tick.
//
// Evaluation collects the objects that the impact's hex pattern reaches, each
// once and in the order met, and hands each to vyhodnot_zraneni with a damage
// factor. An object met again on another hex of the pattern counts more, unless
// it is a person (a three-hex vehicle under a three-hex hit takes it all).
//
// The attacker is kept as its number and serial: once its slot is freed or
// reused the impact still lands with its side, but nobody is credited.
#pragma once

#include <cstdint>
#include <forward_list>

#include "simulation/damage.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/object_table.h"

namespace simulation {

// One impact.
struct TImpact {
  int32_t due = 0;     // tick of evaluation; a countdown for the lasting types
  uint8_t type = 0;    // 1..29 (the attack type that made it)
  int32_t x = 0, y = 0;
  uint8_t strength = 0;  // direction 0..5 of the fire, 6 the hex itself
  TDamageValues values{};
  TObjectRef attacker;
  int32_t attacker_id = -1;  // -1 without attacker
  int32_t side = -1;         // -1 without attacker
  bool done = false;
  int32_t payload = 0;  // the attacker's payload override when the impact was made
};

// The impact list, newest first.
std::forward_list<TImpact>& impact_list();

// A new impact at the front of the list; the attacker's id, side and payload
// are taken from it.
TImpact& add_impact(int32_t due, int32_t type, PQMUnit attacker, const TDamageValues& values, int32_t x, int32_t y,
                    int32_t strength);
// add_impact with no damage.
TImpact& add_impact_plain(int32_t due, int32_t type, PQMUnit attacker, int32_t x, int32_t y, int32_t strength);
// An impact delay ticks ahead; type 10 lands on a random hex around the target.
TImpact& queue_hit(int32_t delay, int32_t type, PQMUnit attacker, const TDamageValues& values, int32_t x, int32_t y,
                   int32_t strength);
// Evaluates the due impacts and frees the finished ones (once per tick).
void process_impacts();
// Frees every impact (session start and load).
void clear_impacts();

// The time-shift counter of the hex and of the hexes of rings 1..r on the map.
void raise_time_shift(int32_t x, int32_t y, int32_t r);
void lower_time_shift(int32_t x, int32_t y, int32_t r);

}  // namespace simulation
