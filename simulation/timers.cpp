/*
 * Advances planted charges and corpses by one tick. step_charges moves a charge's state byte on
 * and hands a finished one to explode, which damages the grass, queues the hit in the planter's
 * name and frees the entry; age_corpses works on its own list.
 */
#include "simulation/timers.h"

#include "foundation/errors.h"
#include "foundation/process_helpers.h"
#include "map/model/grass_damage.h"
#include "simulation/combat_state.h"
#include "simulation/impacts.h"
#include "simulation/hex_marks.h"
#include "simulation/human_attributes.h"
#include "simulation/object_destruction.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/world_links.h"
#include "simulation/world_step.h"
#include "simulation/definitions/game_ids.h"

namespace simulation {

namespace {

// Who planted charge n: the person that keeps its number, else the last planter.
PQMUnit planter_of(int32_t n) {
  PQMUnit planter = nullptr;
  for_each_table_object([&](PQMUnit o) {
    if (planter == nullptr && is_person(o) && person_part(o)->charge == n) planter = o;
  });
  return planter != nullptr ? planter : object_by_number(CombatState.last_planter);
}

void explode(int32_t n) {
  const TSpec spec = WorldState.specs[static_cast<size_t>(n)];
  const TPoint node = hex_to_node(spec.x, spec.y);
  map::DamageGrassAtNode(node.x, node.y);
  // Looked up before RemoveCharge, while n still means this charge.
  const PQMUnit planter = planter_of(n);
  TDamageValues values{};
  charge_damage(planter, values[1], values[2], values[3]);
  queue_hit(1, kImpactMine, planter, values, spec.x, spec.y, 6);
  RemoveCharge(n);
}

}  // namespace

void step_charges() {
  if (dialogue_on()) return;
  // The walk ends at the first entry that is not a charge, so charges must fill the front of the
  // table.
  for (int32_t n = 1; n <= WorldState.specs_count && is_charge_kind(WorldState.specs[static_cast<size_t>(n)].kind); ++n) {
    int8_t& kind = WorldState.specs[static_cast<size_t>(n)].kind;
    const uint8_t state = static_cast<uint8_t>(kind);
    if (state == kChargeArmed) continue;
    if (state == 0) {
      explode(n);
    } else if (state > kChargeArmed) {
      // The byte wraps: 254 becomes 255, then 0, and the charge explodes on the third tick.
      kind = static_cast<int8_t>(static_cast<uint8_t>(state + 1));
    } else {
      QUEL_ASSERT(!foundation::ProcessState.isEditorProgram, "Charge: error.", "uwounds");
    }
  }
}

void age_corpses() {
  for (TCorpse* c : RulesState.CorpseList) {
    if (++c->age >= kCorpseLifetime) {
      remove_corpse(c);
      // Stops the walk as soon as the list has changed; corpses further on do not age this tick.
      return;
    }
  }
}

}  // namespace simulation
