// Wild creatures and taming: the behaviour of apes, mastodons, tigers and shy creatures.
//
// Every tenth tick of its own (current tick + object number a multiple of 10) a
// creature surveys the objects around it (gather_nearby: object number order, at
// most 20) and chooses to flee, stand, attack or be tamed. Flight pushes the
// creature away from what it fears (apes flock to calm apes), at most 8 hexes; a
// blocked or off-map target is shifted at random (stream 6) and held on the map.
// The creatures' own orders never replace a plan a player gave (plan_flag).
#pragma once

#include <array>
#include <cstdint>

#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_table.h"

namespace simulation {

constexpr int32_t kMaxCreatureNeighbours = 20;
// The objects one survey found, in object number order.
struct TCreatureNeighbours {
  std::array<PQMUnit, kMaxCreatureNeighbours> objects{};
  int32_t count = 0;
};
// The placed objects other than the creature closer than 86 r + 43 world units.
TCreatureNeighbours gather_nearby(PQMUnit creature, int32_t r);
// Where the creature runs from the surveyed objects.
TPoint flee_target(PQMUnit creature, const TCreatureNeighbours& neighbours);
// Clears the creature's own plan and moves it to its flee target, kept as home.
void flee(PQMUnit creature, const TCreatureNeighbours& neighbours);

// The creatures' own orders: a move to a hex (none when standing on it; keep
// makes it home), a move to follow an object, an attack (only above 250 health).
void move_to_hex(PQMUnit creature, int32_t x, int32_t y, bool keep);
void move_to_unit(PQMUnit creature, PQMUnit object);                  // Follows the object.
void attack_order(PQMUnit creature, PQMUnit target, bool plan_flag);  // Attacks the target.

// The surveys (creature_surveys.cpp): fear and trust of what is around choose
// calm, flight, being tamed or attack; a taming person in act_tame drives the
// progress up to 30000, everything else drives it down. A tamed ape or mastodon
// joins its tamer's side; a tamed tiger keeps its side and follows its tamer.
// One tick of a wild ape (a person of side 0 and class 12).
void ape_step(PQMUnit creature);
// One tick of a mastodon without driver.
void mastodon_step(PQMUnit creature);
// One tick of a wild tiger.
void tiger_step(PQMUnit creature);
// One tick of a tiger that has a tamer: it follows its tamer and fights for it.
void tamed_tiger_step(PQMUnit creature);
// One tick of a shy creature (class 18): it flees when the people and manned
// vehicles around outweigh its courage.
void shy_creature_step(PQMUnit creature);

}  // namespace simulation
