/*
 * Maintains the table of hex marks and the numbers that point into it. Three things must agree
 * after each change: the order of the entries, the spec number in the hex cells and the `charge`
 * number of people. Adding or removing an entry therefore shifts the table first and then corrects
 * those numbers. Status marks sit at the end, where they can be cut off and built again from the
 * objects.
 */
#include "simulation/hex_marks.h"

#include "foundation/errors.h"
#include "foundation/process_helpers.h"
#include "foundation/game_tables.h"
#include "map/model/map_grid.h"
#include "simulation/combat_state.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/world_links.h"
#include "simulation/step_services.h"
#include "simulation/world_services.h"

namespace simulation {

namespace {

constexpr const char* kChargesUnit = "UMikroActions";
// The common hint of the low-power marks (3 and 4); every other mark shows the
// hint of its own number.
constexpr int32_t kLowPowerHint = 5;

// Entry numbers are used as indexes without an offset, so entry 1 lies at index 1 and the number 0
// is free to mean none.
TSpec& spec_at(int32_t n) { return WorldState.specs[static_cast<size_t>(n)]; }

// The hex's spec number, 0 off the map.
void set_hex_spec(int32_t x, int32_t y, int32_t n) {
  if (!hex_out_of_map(x, y)) map::Hex(x, y).spec = static_cast<uint16_t>(n);
}

// Every entry 1..count whose hex holds a spec number gets its position there.
void renumber_hexes(int32_t from) {
  for (int32_t n = from; n <= WorldState.specs_count; ++n) {
    const TSpec& s = spec_at(n);
    // A hex holding 0 is skipped, so a charge or status mark does not claim a hex that has no kept
    // entry.
    if (!hex_out_of_map(s.x, s.y) && map::Hex(s.x, s.y).spec != 0) map::Hex(s.x, s.y).spec = static_cast<uint16_t>(n);
  }
}

// Removes entry n: later entries move down, the freed last place is zeroed.
void remove_entry(int32_t n) {
  // Shifting keeps the order of the runs. Hex numbers and people's charge numbers are not touched,
  // so the caller has to correct them afterwards.
  for (int32_t i = n; i < WorldState.specs_count; ++i) spec_at(i) = spec_at(i + 1);
  spec_at(WorldState.specs_count) = TSpec{};
  --WorldState.specs_count;
}

// Appends a status mark of the object, seen by slot 0 and its side's slot; a
// building of the local player's side shows the mark's common hint.
void append_mark(PQMUnit object, int8_t kind) {
  // When the table is full the mark is dropped without notice, and its hint with it.
  if (WorldState.specs_count >= kMaxSpecs) return;
  TSpec& s = spec_at(++WorldState.specs_count);
  s = TSpec{object->x, object->y, kind, {}, 0};
  s.visible[0] = 1;
  // The modulo keeps the slot inside the visibility array.
  s.visible[static_cast<size_t>(sight_slot_of(object->side) % kSideCount)] = 1;
  if (is_building(object) && object->side == foundation::GameTables.PlayerSide) {
    ShowCommonHint(kind == kSpecPowerHigh || kind == kSpecPowerMedium ? kLowPowerHint : kind);
  }
}

bool producing(const TQMBuilding& b) { return b.activity == act_produce || b.activity == act_research; }

// The power case of a working building or a turret; true when it applies (and
// then decides the mark, if any).
bool power_case(TQMBuilding& b, int32_t kind) {
  // A producing building that is not operational fails this test, so building_mark goes on to look
  // for the missing crew or extension.
  const bool works = producing(b) && (kind == kBuildingWorkshop || kind == kBuildingFactory ||
                                      (kind >= kBuildingLab && kind <= kBuildingLabFull)) &&
                     BuildingIsOperational(&b);
  const bool turret = (kind == kBuildingBunker || kind == kBuildingTurret) &&
                      !value_in(base_weapon(b.turret_weapon), {0, 11, 30, kWeaponTimeLapser});
  if (!works && !turret) return false;
  if (!value_in(kind, {kBuildingFactory, kBuildingLabHalf, kBuildingLabFull, kBuildingBunker, kBuildingTurret})) {
    return true;  // workshops and plain laboratories show no power mark
  }
  int8_t mark = 0;
  if (b.base == 0 || (turret && base_power_output(b.base) == 0)) {
    mark = kSpecNoPower;
  } else if (BuildingPowerUse(&b) > 0) {
    const int32_t supply = base_supply_percent(b.base);
    // The limits are exclusive: 59 gives low, 60 medium, 85 high, and 100 or more gives no mark.
    mark = supply < 25 ? kSpecNoPower : supply < 60 ? kSpecPowerLow : supply < 85 ? kSpecPowerMedium
         : supply < 100 ? kSpecPowerHigh : 0;
  }
  if (mark != 0) {
    append_mark(&b, mark);
    // A mark does not always mean a shortage: supply 70 shows the medium mark but leaves
    // power_short false, while 59 sets it.
    if (b.base == 0 || base_supply_percent(b.base) <= 59) b.power_short = true;
  }
  return true;
}

void building_mark(TQMBuilding& b) {
  // Cleared on each rebuild, because the cases below only ever set it. They form one chain in
  // which the first match wins, so a building gets at most one mark.
  b.power_short = false;
  const int32_t kind = building_kind(b.druh);
  if (is_teleport(&b) && b.teleport_x == 0) {
    append_mark(&b, kSpecNoTeleportExit);
  } else if (b.activity == act_recycle && (kind == kBuildingWorkshop || kind == kBuildingFactory) &&
             !BuildingHasCrew(&b)) {
    append_mark(&b, kSpecNoMechanic);
  } else if (b.activity == act_release_vehicle &&
             (b.activity_duration == b.faze + 1 || b.activity_duration == b.faze + 2)) {
    append_mark(&b, kSpecNoSpace);
  } else if (power_case(b, kind)) {
  } else if (producing(b) && (kind == kBuildingWorkshop || kind == kBuildingFactory)) {
    // Reached only when power_case declined, which for a producing workshop or factory means it is
    // not operational. The causes are tried in turn, and a missing extension is what remains. The
    // apeman test applies in the first quarter of the work: with duration 40, while faze is below
    // 10.
    if (!BuildingHasCrew(&b)) {
      append_mark(&b, kSpecNoMechanic);
    } else if (b.construct[3] == kControlApeman && b.faze < b.activity_duration / 4 &&
               best_occupant_by_class(&b) == nullptr) {
      append_mark(&b, kSpecNoApeman);
    } else {
      append_mark(&b, kSpecNoExtension);
    }
  } else if (producing(b) && kind >= kBuildingLab && kind <= kBuildingLabFull) {
    append_mark(&b, BuildingHasCrew(&b) ? kSpecNoApeman : kSpecNoScientist);
  } else if (kind == kBuildingControlTower && BaseWithoutPower(b.base) && BuildingHasCrew(&b)) {
    append_mark(&b, kSpecNoPower);
    b.power_short = true;
  }
}

}  // namespace

void TrimSpecsToPermanent() {
  int32_t kept = 0;
  while (kept < WorldState.specs_count && kept < kMaxSpecs) {
    // Charges are 0 or negative and pass the first comparison together with the deposits; the
    // exit, with its higher number, needs its own test. The scan ends at the first status mark, so
    // it relies on these forming the tail.
    const int8_t kind = spec_at(kept + 1).kind;
    if (kind > kSpecSiberium && kind != kSpecTeleportExit) break;
    ++kept;
  }
  WorldState.specs_count = kept;
}

void RebuildStatusSpecs() {
  // Old marks are cut off first, otherwise each rebuild would add a second set.
  TrimSpecsToPermanent();
  for_each_table_object([](PQMUnit o) {
    if (o->placed == 0) return;
    if (TQMVehicle* v = vehicle_part(o)) {
      if (v->control == kControlRemote && !v->remote_driver.empty() && v->remote_driver.get() != nullptr &&
          v->anim_state4 > 0) {
        append_mark(v, kSpecNoPower);
      }
    } else if (TQMBuilding* b = building_part(o)) {
      building_mark(*b);
    }
  });
}

bool AddSpec(int32_t x, int32_t y, int32_t kind, int32_t side) {
  if (hex_out_of_map(x, y)) return false;
  map::THexCell& hex = map::Hex(x, y);
  if (hex.spec != 0 || hex.occupant != nullptr) return false;
  // The new entry has to follow the kept run directly. Placed behind status marks, it would be
  // lost at the next trim. Trimming also frees their places before the check for a full table.
  TrimSpecsToPermanent();
  if (WorldState.specs_count >= kMaxSpecs) return false;
  ++WorldState.specs_count;
  hex.spec = static_cast<uint16_t>(WorldState.specs_count);
  TSpec& s = spec_at(WorldState.specs_count);
  s = TSpec{x, y, static_cast<int8_t>(kind), {}, 0};
  if (side == -1) {
    s.visible.fill(1);
  } else {
    s.visible[static_cast<size_t>(sight_slot_of(side) % kSideCount)] = 1;
  }
  // Puts back the status marks that were cut off above, now behind the new entry.
  RebuildStatusSpecs();
  return true;
}

void RemoveSpec(int32_t x, int32_t y, int32_t kind) {
  for (int32_t n = 1; n <= WorldState.specs_count; ++n) {
    const TSpec& s = spec_at(n);
    if (s.x != x || s.y != y || s.kind != static_cast<int8_t>(kind)) continue;
    remove_entry(n);
    // Cleared before renumbering, which skips hexes holding 0; otherwise this hex could be given a
    // number again. Charges lie ahead of the kept entries, so removing a kept entry leaves
    // people's charge numbers correct.
    set_hex_spec(x, y, 0);
    renumber_hexes(1);
    return;
  }
}

namespace {

bool add_charge(int32_t x, int32_t y, int32_t side, int32_t state, bool refuse_same_hex) {
  // One free place is needed, because the shift below writes to the entry after the current last
  // one.
  if (WorldState.specs_count > kMaxSpecs - 1) {
    QUEL_ASSERT(!foundation::ProcessState.isEditorProgram, "Charges: Out of WorldState.specs.", kChargesUnit);
    return false;
  }
  if (refuse_same_hex) {
    // Charges lead the table, so the search can stop at the first entry of another kind.
    for (int32_t n = 1; n <= WorldState.specs_count && is_charge_kind(spec_at(n).kind); ++n) {
      if (spec_at(n).x == x && spec_at(n).y == y) return false;
    }
  }
  // Copied from the back to the front; the other way round, entry 1 would overwrite all the
  // others.
  for (int32_t n = WorldState.specs_count; n >= 1; --n) spec_at(n + 1) = spec_at(n);
  TSpec& s = spec_at(1);
  // The state is stored as a signed byte: 155 becomes 155 - 256 = -101, which is_charge_kind
  // recognises as a charge.
  s = TSpec{x, y, static_cast<int8_t>(static_cast<uint8_t>(state)), {}, static_cast<int8_t>(side)};
  s.visible[0] = 1;
  s.visible[static_cast<size_t>(sight_slot_of(side) % kSideCount)] = 1;
  ++WorldState.specs_count;
  // Starts at 2, so the new charge does not take over the spec number of a deposit on its hex.
  renumber_hexes(2);
  // Each older charge has moved up one place, so the numbers held by their planters follow.
  for_each_table_object([](PQMUnit o) {
    if (TQMHuman* p = person_part(o); p != nullptr && p->charge > 0) ++p->charge;
  });
  return true;
}

}  // namespace

bool AddCharge(int32_t x, int32_t y, int32_t side, int32_t state) { return add_charge(x, y, side, state, true); }

void AddTimedCharge(PQMUnit planter) {
  if (AddCharge(planter->x, planter->y, planter->side, kChargeCounting)) CombatState.last_planter = planter->cislo;
}

bool AddArmedCharge(int32_t x, int32_t y, int32_t side) { return add_charge(x, y, side, kChargeArmed, false); }

void PlantCharge(PQMUnit person) {
  TQMHuman* p = person_part(person);
  if (p == nullptr) return;
  // A person can hold the number of one charge only, so another is refused until the first is
  // removed.
  if (p->charge > 0) {
    QUEL_ASSERT(!foundation::ProcessState.isEditorProgram, "Charges: Internal error.", kChargesUnit);
    return;
  }
  if (AddArmedCharge(p->x, p->y, p->side)) {
    // Set only after the charge has been added. Set earlier, the number would be raised to 2 along
    // with those of the other planters.
    p->charge = 1;
    CombatState.last_planter = p->cislo;
  }
}

int32_t RemoveCharge(int32_t n) {
  // Returns n here as well as on success, so the result does not tell the caller whether a charge
  // was removed.
  if (n < 1 || n > WorldState.specs_count || !is_charge_kind(spec_at(n).kind)) {
    QUEL_ASSERT(!foundation::ProcessState.isEditorProgram, "Charge: Remove error.", kChargesUnit);
    return n;
  }
  remove_entry(n);
  // The hex's own spec number is not cleared, since it belongs to a kept entry and not to the
  // charge.
  renumber_hexes(1);
  for_each_table_object([n](PQMUnit o) {
    TQMHuman* p = person_part(o);
    if (p == nullptr) return;
    // Removing charge 2 turns a planter's 2 into 0 and 3 into 2, while 1 stays as it is.
    if (p->charge == n) {
      p->charge = 0;
    } else if (p->charge > n) {
      --p->charge;
    }
  });
  return n;
}

}  // namespace simulation
