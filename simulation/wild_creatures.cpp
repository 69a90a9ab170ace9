// Wild creatures and taming: which creature a taming person works on.
#include "simulation/wild_creatures.h"

#include <algorithm>

#include "simulation/definitions/game_ids.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/step_services.h"

namespace simulation {

namespace {
namespace creatures {

constexpr int32_t kHexWorldLength = 86;   // world units per hex of a survey radius
constexpr int32_t kHalfHexLength = 43;
constexpr int32_t kTamingSightCap = 9;
constexpr int32_t kApeTamerClass = kClassScientist;
constexpr int32_t kMountTamerClass = kClassDesertWarrior;

// The creature the tamer of this class can work on.
bool tameable_by(const TQMHuman* tamer, PQMUnit creature) {
  if (creature->placed == 0) return false;
  if (tamer->class_ == kApeTamerClass) {
    return is_person(creature) && human_class_type(creature) == kClassTypeApeman && creature->side == 0;
  }
  if (creature->side == tamer->side) return false;
  if (is_vehicle(creature)) return is_chassis31(creature);
  return is_person_of_class(creature, {kClassTiger}) && person_part(creature)->tamer.get() == nullptr;
}

}  // namespace creatures
}  // namespace

PQMUnit nearest_tameable(PQMUnit person, PQMUnit preferred) {
  using namespace creatures;
  const TQMHuman* tamer = person_part(person);
  if (tamer == nullptr || (tamer->class_ != kApeTamerClass && tamer->class_ != kMountTamerClass)) return nullptr;
  const int32_t reach = kHexWorldLength * std::min(person->sight, kTamingSightCap) + kHalfHexLength;
  PQMUnit best = nullptr;
  int32_t best_distance = 0;
  bool stopped = false;
  for_each_table_object([&](PQMUnit creature) {
    if (stopped || creature == person || !tameable_by(tamer, creature)) return;
    const int32_t d = world_distance(creature->x - person->x, creature->y - person->y);
    if (d > reach) return;
    if (best == nullptr || d < best_distance) {
      best = creature;
      best_distance = d;
    }
    if (creature == preferred) {
      best = creature;
      stopped = true;
    }
  });
  return best;
}

}  // namespace simulation
