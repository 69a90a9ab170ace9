// A battle of 1,000 against 1,000 armed units (people and vehicles, half each)
// on the largest map:
// - one world step with target choice, weapon steps and impacts, against the
//   goals of 5 ms on average and 12 ms for the 99th percentile of single steps;
// - the target-choice pass of the world step against the full scan of every
//   unit as the rules state it, in the same run (goal: the pass at least 10x as
//   fast), with the choices of the two compared on each unit's scan tick.
//
// `bench_battle --digest N` plays N ticks of the battle instead and prints one
// line per tick, "tick <n> <world digest>", so that a change meant only to be
// faster can be shown to leave the battle bit-identical.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_ratios.h"
#include "engine/engine_modules.h"
#include "foundation/game_tables.h"
#include "map/model/map_grid.h"
#include "session/synchronised/session_values.h"
#include "simulation/combat_state.h"
#include "simulation/impacts.h"
#include "simulation/target_choice.h"
#include "simulation/definitions/def_people.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_table.h"
#include "simulation/world_digest.h"
#include "simulation/world_step.h"

namespace {

using namespace simulation;
using Clock = std::chrono::steady_clock;

constexpr int32_t kWeapon = 4;
constexpr int32_t kClass = 1;
constexpr int32_t kPerSide = 1000;
constexpr int32_t kWarmUpTicks = 20;  // bursts and pauses under way before measuring

void SetUpDefinitions() {
  engine::ResetEngineParts({"definitions"});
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
  SetUpDefinitions();
  engine::ResetEngineParts({"world objects"});
  map::FreeCurrentMap();
  map::CreateMap(321, 400);
  for (auto& row : foundation::GameTables.AttitudeTable) row.fill(0);
  foundation::GameTables.AttitudeTable[1][2] = foundation::GameTables.AttitudeTable[2][1] = 2;
  engine::ResetEngineParts({"combat"});
  CombatState.rules_see_all = true;
  int32_t n = 0;
  for (int32_t side = 1; side <= 2; ++side) {
    for (int32_t i = 0; i < kPerSide; ++i) {
      const int32_t y = 180 + i / 25;
      const int32_t x = y / 2 + 100 + (side == 1 ? 0 : 32) + i % 25;
      Unit(++n, side, x, y, i % 2 == 1);
    }
  }
  session::SessionValues.current_tick = 1;
}

void EndBattle() {
  engine::ResetEngineParts({"world objects"});
  map::FreeCurrentMap();
}

void Tick() {
  StepWorld();
  process_impacts();
  ++session::SessionValues.current_tick;
}

// The battle is set up once and fights on through every benchmark and repetition.
void EnsureBattle() {
  static bool made = false;
  if (made) return;
  made = true;
  Battle();
  for (int32_t i = 0; i < kWarmUpTicks; ++i) Tick();
}

std::vector<PQMUnit> Units() {
  std::vector<PQMUnit> units;
  for_each_table_object([&](PQMUnit o) { units.push_back(o); });
  return units;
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

std::vector<double> step_seconds;  // every single measured step

void BM_BattleStep(benchmark::State& state) {
  EnsureBattle();
  for (auto _ : state) {
    const auto start = Clock::now();
    Tick();
    step_seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.SetItemsProcessed(state.iterations() * 2 * kPerSide);
}
BENCHMARK(BM_BattleStep)->Unit(benchmark::kMillisecond);

// The target-choice pass of the world step: every unit's aim on one tick.
void BM_TargetChoicePass(benchmark::State& state) {
  EnsureBattle();
  const std::vector<PQMUnit> units = Units();
  for (auto _ : state) {
    for (PQMUnit o : units) choose_target(o, false);
    ++session::SessionValues.current_tick;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(units.size()));
}
BENCHMARK(BM_TargetChoicePass)->Unit(benchmark::kMillisecond);

// The full scan of every unit, its baseline.
void BM_TargetChoiceFullScan(benchmark::State& state) {
  EnsureBattle();
  const std::vector<PQMUnit> units = Units();
  for (auto _ : state) {
    for (PQMUnit o : units) benchmark::DoNotOptimize(FullScan(o));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(units.size()));
}
BENCHMARK(BM_TargetChoiceFullScan)->Unit(benchmark::kMillisecond);

// On a unit's scan tick the pass must choose what the full scan chooses.
void PrintChoicesCompared() {
  EnsureBattle();
  const std::vector<PQMUnit> units = Units();
  int32_t compared = 0, differing = 0;
  for (int32_t round = 0; round < 20; ++round, ++session::SessionValues.current_tick) {
    for (PQMUnit o : units) {
      choose_target(o, false);
      if ((o->cislo + session::SessionValues.current_tick) % 10 != 0) continue;
      ++compared;
      differing += o->fire_target.get() != FullScan(o) ? 1 : 0;
    }
  }
  std::printf("check %-28s %d of %d choices differ  (goal 0) %s\n", "pass against full scan", differing, compared,
              differing == 0 ? "met" : "NOT MET");
}

int PrintDigests(int32_t ticks) {
  Battle();
  for (int32_t i = 0; i < ticks; ++i) {
    Tick();
    std::printf("tick %" PRId32 " %016" PRIx64 "\n", session::SessionValues.current_tick, WorldStateDigest());
  }
  EndBattle();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--digest") == 0) return PrintDigests(std::atoi(argv[2]));
  const int rc = bench::RunWithRatios(argc, argv, {{"BM_TargetChoicePass", "BM_TargetChoiceFullScan", 10.0}},
                                      {{"BM_BattleStep", 5e-3}});
  bench::PrintPercentile("BM_BattleStep", step_seconds, 0.99, 12e-3);
  PrintChoicesCompared();
  EndBattle();
  return rc;
}
