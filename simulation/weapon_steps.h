// Weapon steps: turning a weapon to its aim, counting bursts and pauses, and
// firing through resolve_attack at the moments each attack type prescribes.
//
// One tick of a weapon: the pause counter (weapon_loading2) runs down, and when
// it reaches 0 the rest of an unfinished burst is dropped; the weapon turns to
// the aim; while a pause runs nothing fires; otherwise a shot loads the pause
// with P + 1 and, at a burst's start, the burst with S shots, then spends one.
// So a burst of S shots fires on S consecutive ticks and the next burst starts
// P ticks after its last shot (S = 3, P = 10: ticks t, t+1, t+2, then t+13).
// S and P are the FREQUENCY numbers of the ATTACK block, scaled by two upgrades
// for vehicles and buildings; the counters are bytes.
//
// Every draw that decides anything is from stream 6; barks draw stream 7 and
// change nothing in the world.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// The shots of a burst (S) and the pause after it (P) of the object's active attack.
struct TBurst {
  int32_t shots = 0;
  int32_t pause = 0;
};
TBurst burst_of(const TQMUnit* object);

// One tick of a vehicle's weapon: turning to its aim, counting the burst and the pause,
// firing when the attack type's pattern says. person_weapon_step is a person's.
void vehicle_weapon_step(PQMUnit vehicle);
void person_weapon_step(PQMUnit person);
// A turret or bunker: it turns and its pause runs down only on ticks its base's
// power allows, and it draws its full power while a burst or pause runs.
void turret_weapon_step(PQMUnit building);
// A behemoth: the body chooses its target and fires, then each of its nine
// mounted parts does (a part takes the body's attack order first). Nothing
// fires while a script dialogue runs or the body lies badly wounded.
void behemoth_weapon_step(PQMUnit body);
// Turrets and bunkers run the turret step; other armed buildings are no longer
// supported (an error in the editor, nothing in the game).
void building_weapon_step(PQMUnit building);

}  // namespace simulation
