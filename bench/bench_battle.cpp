// A battle of 1,000 against 1,000 armed units (people and vehicles, half each)
// on the largest map: the mean and the 99th percentile of one world step with
// target choice, weapon steps and impacts against their goals (5 ms, 12 ms),
// and the target-choice pass of the world step against the full scan of every
// unit as the rules state it, in the same run, with the choices compared on each
// unit's scan tick.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "map/model/map_grid.h"
#include "session/synchronised/session_values.h"
#include "simulation/combat/combat_state.h"
#include "simulation/combat/impacts.h"
#include "simulation/combat/target_choice.h"
#include "simulation/definitions/def_people.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/map_bounds.h"
#include "simulation/objects/object_table.h"
#include "simulation/world_step.h"

#include "foundation/game_tables.h"

namespace {

using namespace simulation;
using Clock = std::chrono::steady_clock;

constexpr int32_t kWeapon = 4;
constexpr int32_t kClass = 1;
constexpr int32_t kPerSide = 1000;

void SetUpDefinitions() {
  reset_definitions();
  tdefattack& gun = Definitions.def_vehicles.weapons[kWeapon].attack;
  gun.range = 8;
  gun.frequency = 3;
  gun.frequency2 = 10;
  tdefattack& rifle = Definitions.def_people.classes[kClass].attack[1];
  rifle.range = 7;
  rifle.frequency = 4;
  rifle.frequency2 = 12;
  Definitions.def_people.classes[kClass].class_type = kClassTypeSoldier;
}

PQMUnit Unit(int32_t n, int32_t side, int32_t x, int32_t y, bool vehicle) {
  PQMUnit o = new_object_record(vehicle ? kKindVehicle : kKindPerson);
  enter_object(o, n);
  o->x = x;
  o->y = y;
  o->side = static_cast<uint8_t>(side);
  o->dir = side == 1 ? 1 : 4;  // the groups face each other
  o->placed = 1;
  o->health = 1000000000;
  o->maxhealth = 1000;
  o->armour = 1;
  o->footprint = 1;
  o->from_x = o->to_x = static_cast<int16_t>(x);
  o->from_y = o->to_y = static_cast<int16_t>(y);
  o->seen.fill(1);
  o->unsuitable.fill(-1);
  o->attack_values = {0, 10, 10, 10};
  if (vehicle) {
    auto* v = static_cast<TQMVehicle*>(o);
    v->weapon = kWeapon;
    v->control = kControlComputer;
    v->vehicle_type = kVehicleCombined;
    v->rotate_type = 3;
    v->attack_type = 2;
    v->attack_range = 8;
  } else {
    auto* p = static_cast<TQMHuman*>(o);
    p->class_ = kClass;
    p->nation = kNationAmerican;
    p->aktivniutok = 1;
    p->attack_type = 1;
    p->attack_range = 7;
  }
  map::Hex(x, y).occupant = o;
  return o;
}

// Two blocks of 40 rows x 25 columns, 7 columns apart, on the middle rows.
void Battle() {
  reset_object_table();
  map::FreeCurrentMap();
  map::CreateMap(321, 400);
  for (auto& row : foundation::GameTables.AttitudeTable) row.fill(0);
  foundation::GameTables.AttitudeTable[1][2] = foundation::GameTables.AttitudeTable[2][1] = 2;
  ResetCombatState();
  CombatState.rules_see_all = true;
  int32_t n = 0;
  for (int32_t side = 1; side <= 2; ++side) {
    for (int32_t i = 0; i < kPerSide; ++i) {
      const int32_t y = 180 + i / 25;
      const int32_t x = y / 2 + 100 + (side == 1 ? 0 : 32) + i % 25;
      Unit(++n, side, x, y, i % 2 == 1);
    }
  }
}

// The scan as the rules state it: every candidate's reach tested, then its value.
PQMUnit FullScan(PQMUnit attacker) {
  PQMUnit best = nullptr;
  int32_t best_value = 0;
  for_each_table_object([&](PQMUnit o) {
    if (o->placed == 0 || o->x < 0 || o == attacker || !is_enemy(attacker, o)) return;
    if (hex_distance(attacker->x, attacker->y, o->x, o->y) > Definitions.game_constants.maxattackrange || is_invisible(o)) return;
    if (!can_fire_at(attacker, o)) return;
    const int32_t value = TargetValue(attacker, o);
    if (value >= 0 && (best == nullptr || value < best_value)) {
      best = o;
      best_value = value;
    }
  });
  return best;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

void Report(const char* what, double value, const char* unit, const char* goal, bool met) {
  std::printf("%s %.3f %s (goal %s) %s\n", what, value, unit, goal, met ? "met" : "not met");
}

}  // namespace

int main() {
  SetUpDefinitions();
  Battle();
  session::SessionValues.current_tick = 1;
  // A few steps first, so that bursts and pauses are under way.
  for (int i = 0; i < 20; ++i, ++session::SessionValues.current_tick) {
    StepWorld();
    process_impacts();
  }
  std::vector<double> ms;
  for (int i = 0; i < 300; ++i, ++session::SessionValues.current_tick) {
    const auto t0 = Clock::now();
    StepWorld();
    process_impacts();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  double mean = 0;
  for (double m : ms) mean += m;
  mean /= static_cast<double>(ms.size());
  const double p99 = Percentile(ms, 0.99);
  Report("battle step mean", mean, "ms", "< 5 ms", mean < 5);
  Report("battle step p99", p99, "ms", "< 12 ms", p99 < 12);

  // The target-choice pass of the world step against the full scan of every unit.
  const int32_t rounds = 20;
  std::vector<PQMUnit> units;
  for_each_table_object([&](PQMUnit o) { units.push_back(o); });
  double pass_ms = 0, scan_ms = 0;
  int32_t differing = 0, compared = 0;
  for (int32_t r = 0; r < rounds; ++r, ++session::SessionValues.current_tick) {
    const auto t0 = Clock::now();
    for (PQMUnit o : units) choose_target(o, false);
    const auto t1 = Clock::now();
    std::vector<PQMUnit> scanned;
    scanned.reserve(units.size());
    for (PQMUnit o : units) scanned.push_back(FullScan(o));
    const auto t2 = Clock::now();
    pass_ms += std::chrono::duration<double, std::milli>(t1 - t0).count();
    scan_ms += std::chrono::duration<double, std::milli>(t2 - t1).count();
    // On a unit's scan tick the pass must choose what the full scan chooses.
    for (size_t i = 0; i < units.size(); ++i) {
      if ((units[i]->cislo + session::SessionValues.current_tick) % 10 != 0) continue;
      ++compared;
      differing += units[i]->fire_target.get() != scanned[i] ? 1 : 0;
    }
  }
  const double speedup = pass_ms > 0 ? scan_ms / pass_ms : 0;
  Report("target choice pass", pass_ms / rounds, "ms", "-", true);
  Report("full scan", scan_ms / rounds, "ms", "-", true);
  Report("ratio full scan / pass", speedup, "x", ">= 10", speedup >= 10);
  std::printf("choices compared on scan ticks: %d, differing: %d (goal 0) %s\n", compared, differing,
              differing == 0 ? "met" : "not met");
  reset_object_table();
  map::FreeCurrentMap();
  return 0;
}
