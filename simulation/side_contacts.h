// Side contacts: how hotly each pair of sides is fighting.
//
// Every resolved attack of one side on another counts as a hit. A hit raises
// the heat of that direction (by 2 within 40 ticks of the pair's last hit, by 1
// within 100, unchanged within 200, else back to 2; it grows only while below
// 10); a pair whose two heats multiply to 48 or more is in battle. The battle
// cools on fixed ticks after the last hit (10, 50..54, 100..104, 150..200) and
// ends once the product is 1 or less. A contact after 1000 ticks or more (or the
// first) raises the scripts' Contact event. The tables live in CombatState and
// are not saved: a loaded game starts without contacts.
#pragma once

#include <cstdint>

namespace simulation {

// The script event raised on a first contact (or one after a long pause).
constexpr int32_t kContactEvent = 30;
// What the contact queries answer for sides that never met.
constexpr int32_t kNoContactTime = 100000;

// Clears the three tables.
void ResetSideContacts();
// One hit of side a on side b.
void TrackSideAttack(int32_t a, int32_t b);
// The per-tick cooling (after the world step).
void DecaySideContacts();
// Ticks since sides a and b last met; 100000 never or outside 0..8.
int32_t SideContactTime(int32_t a, int32_t b);
// The shortest contact time of side s with any side; 100000 when none.
int32_t SideLastContactTime(int32_t s);
// The pair's battle flag; false outside 0..8.
bool SidesInBattle(int32_t a, int32_t b);
// Side s is in battle with any side.
bool SideInBattle(int32_t s);

}  // namespace simulation
