/*
 * Keeps three tables per pair of sides: the tick of the last hit, the heat and the battle flag.
 * TrackSideAttack raises heat and sets the flag, DecaySideContacts lowers heat and clears it, and
 * the queries only read. Tick and flag are shared by both directions, while heat is kept for each
 * direction.
 */
#include "simulation/side_contacts.h"

#include <algorithm>

#include "DUZA/script_threads.h"
#include "session/synchronised/session_values.h"
#include "simulation/combat_state.h"
#include "simulation/definitions/def_world.h"

namespace simulation {

namespace {

bool side_ok(int32_t s) { return s >= 0 && s < kSideCount; }
// The highest side of the game data, within the tables.
int32_t highest_side() { return std::clamp(Definitions.def_max_sides, 0, kSideCount - 1); }

// Ordering the indices makes (2, 5) and (5, 2) the same entry, so a hit by either side restarts
// the pair's clock.
int32_t& last_hit(int32_t a, int32_t b) {
  return CombatState.last_hit_tick[static_cast<size_t>(std::min(a, b))][static_cast<size_t>(std::max(a, b))];
}
int8_t& heat(int32_t a, int32_t b) { return CombatState.heat[static_cast<size_t>(a)][static_cast<size_t>(b)]; }
uint8_t& battle(int32_t a, int32_t b) {
  return CombatState.battle[static_cast<size_t>(std::min(a, b))][static_cast<size_t>(std::max(a, b))];
}

// The cooling ticks after the pair's last hit.
bool cooling_tick(int32_t dt) {
  return dt == 10 || (dt >= 50 && dt <= 54) || (dt >= 100 && dt <= 104) || (dt >= 150 && dt <= 200);
}

}  // namespace

void ResetSideContacts() {
  CombatState.last_hit_tick = {};
  CombatState.heat = {};
  CombatState.battle = {};
}

void TrackSideAttack(int32_t a, int32_t b) {
  if (!side_ok(a) || !side_ok(b)) return;
  const int32_t now = session::SessionValues.current_tick;
  int32_t& last = last_hit(a, b);
  // A stored 0 means the pair has never met; 10000 then leads to the last branch below, which
  // raises the contact event.
  const int32_t dt = last == 0 ? 10000 : now - last;
  last = now;
  int8_t& h = heat(a, b);
  // The tick is already stored by now, so hits at full heat still hold off the cooling.
  if (h >= 10) return;
  if (dt >= 0 && dt <= 40) {
    h = static_cast<int8_t>(h + 2);
  } else if (dt >= 41 && dt <= 100) {
    h = static_cast<int8_t>(h + 1);
  } else if (dt >= 101 && dt <= 200) {
  } else {
    // After 201 to 999 ticks the heat restarts at 2 without an event.
    h = 2;
    if (dt >= 1000) duza::RaiseDuzaEvent2(kContactEvent, std::min(a, b), std::max(a, b));
  }
  // Heats of 8 and 6 reach 48 and start a battle; 7 and 6 give 42 and do not. One-sided attacks
  // leave the product at 0.
  if (heat(a, b) * heat(b, a) >= 48) battle(a, b) = 1;
}

void DecaySideContacts() {
  const int32_t top = highest_side();
  for (int32_t i = 0; i <= top; ++i) {
    for (int32_t j = i; j <= top; ++j) {
      // Heat cools only while the pair is in battle; otherwise it stays until a later hit changes
      // it.
      if (battle(i, j) == 0 || !cooling_tick(session::SessionValues.current_tick - last_hit(i, j))) continue;
      for (int8_t* h : {&heat(i, j), &heat(j, i)}) {
        if (*h > 0) --*h;
      }
      // From 8 and 6 without new hits, tick 10 leaves 7 and 5, and ticks 50 to 54 leave 2 and 0,
      // which ends the battle.
      if (heat(i, j) * heat(j, i) <= 1) battle(i, j) = 0;
    }
  }
}

int32_t SideContactTime(int32_t a, int32_t b) {
  if (!side_ok(a) || !side_ok(b) || last_hit(a, b) == 0) return kNoContactTime;
  return session::SessionValues.current_tick - last_hit(a, b);
}

int32_t SideLastContactTime(int32_t s) {
  int32_t best = kNoContactTime;
  for (int32_t other = 0; other <= highest_side(); ++other) {
    if (other != s) best = std::min(best, SideContactTime(s, other));
  }
  return best;
}

bool SidesInBattle(int32_t a, int32_t b) { return side_ok(a) && side_ok(b) && battle(a, b) != 0; }

bool SideInBattle(int32_t s) {
  for (int32_t other = 0; other <= highest_side(); ++other) {
    if (other != s && SidesInBattle(s, other)) return true;
  }
  return false;
}

}  // namespace simulation
