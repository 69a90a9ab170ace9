// The target scan against the plain scan over every object, in many random
// worlds: hills (a higher shooter reaches farther), minimum ranges, ground and
// contact weapons, fixed forward guns, unseen, hidden and invisible objects,
// objects standing on a hex another object holds, and side-less objects firing
// at a side. The scan's shortcuts must never change a choice.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/engine_modules.h"
#include "map/model/map_grid.h"
#include "simulation/combat_state.h"
#include "simulation/target_choice.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/tests/rules_fixture.h"

namespace {

using namespace simulation;
using rules_test::RulesFixture;

constexpr int32_t kWorlds = 60;
constexpr int32_t kObjects = 48;

// Every placed object with x >= 0 that the attacker's side sees (or all with the
// see-all setting), not inside a container, an enemy or carrying an unsuitable
// entry for the attacker's side, within the longest attack range, not invisible,
// that can be fired at: the lowest value wins, the first in number on a tie.
PQMUnit PlainScan(PQMUnit attacker) {
  PQMUnit best = nullptr;
  int32_t best_value = 0;
  const size_t side = static_cast<size_t>(attacker->side % kSideCount);
  for_each_table_object([&](PQMUnit o) {
    if (o->placed == 0 || o->x < 0 || o == attacker) return;
    if (!CombatState.rules_see_all && o->seen[static_cast<size_t>(sight_slot_of(attacker->side) % kSideCount)] == 0) return;
    if (const TQMHuman* p = person_part(o); p != nullptr && p->inside.get() != nullptr) return;
    if (!is_enemy(attacker, o) && o->unsuitable[side] < 0) return;
    if (hex_distance(attacker->x, attacker->y, o->x, o->y) > Definitions.game_constants.maxattackrange) return;
    if (is_invisible(o) || !can_fire_at(attacker, o)) return;
    const int32_t value = TargetValue(attacker, o);
    if (value >= 0 && (best == nullptr || value < best_value)) {
      best = o;
      best_value = value;
    }
  });
  return best;
}

class TargetScanTest : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    engine::ResetEngineParts({"combat"});
  }
  void TearDown() override {
    engine::ResetEngineParts({"combat"});
    Definitions.game_constants.maxattackrange = saved_reach_;
    RulesFixture::TearDown();
  }

  // A random hex of the map.
  TPoint RandomHex() {
    const map::TMapGrid& g = *map::MapModel.CurrentMap;
    const int32_t y = Draw(g.first_row, g.last_row);
    return {Draw(g.first_column[static_cast<size_t>(y)], g.last_column[static_cast<size_t>(y)]), y};
  }
  int32_t Draw(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random_); }

  // A random world: hills, side relations and armed people, vehicles and barracks.
  void MakeWorld() {
    engine::ResetEngineParts({"world objects"});
    map::FreeCurrentMap();
    map::CreateMap(48, 40);
    const map::TMapGrid& g = *map::MapModel.CurrentMap;
    for (int32_t y = g.first_row; y <= g.last_row; ++y) {
      for (int32_t x = g.first_column[static_cast<size_t>(y)]; x <= g.last_column[static_cast<size_t>(y)]; ++x) {
        map::Hex(x, y).height_level = static_cast<uint8_t>(Draw(0, 3) == 0 ? Draw(0, 9) : 0);
        map::Hex(x, y).height_level2 = static_cast<uint8_t>(Draw(0, 9) == 0 ? Draw(0, 12) : 0);
      }
    }
    for (int32_t a = 1; a <= 3; ++a) {
      for (int32_t b = 1; b <= 3; ++b) {
        if (a != b) SetAttitude(a, b, static_cast<uint8_t>(Draw(0, 2)));
      }
    }
    CombatState.rules_see_all = Draw(0, 1) == 1;
    foundation::GameTables.PlayerSide = static_cast<uint8_t>(Draw(0, 3));
    Definitions.game_constants.maxattackrange = Draw(0, 2) == 0 ? Draw(3, 12) : saved_reach_;
    std::vector<PQMUnit> objects;
    for (int32_t i = 0; i < kObjects; ++i) {
      const TPoint h = RandomHex();
      const int32_t side = Draw(0, 3);
      const int32_t kind = Draw(0, 9);
      PQMUnit o = nullptr;
      if (kind < 5) {
        TQMHuman* p = Person(Draw(1, 4), side, h.x, h.y);
        p->importance = static_cast<int16_t>(Draw(0, 40));
        p->stun = Draw(0, 5) == 0 ? 3 : 0;
        o = p;
      } else if (kind < 9) {
        TQMVehicle* v = Vehicle(kControlComputer, Draw(0, 1) == 0 ? rules_test::kCannon : rules_test::kCargoBay, side,
                                h.x, h.y);
        v->rotate_type = static_cast<uint8_t>(Draw(1, 3));
        o = v;
      } else {
        TQMBuilding* b = Building(rules_test::kBarracks, side, h.x, h.y);
        b->occupant_count = static_cast<uint8_t>(Draw(0, 2));
        o = b;
      }
      static constexpr int32_t kTypes[] = {0,  kAttackBurst, kAttackBurst, 2, kAttackSniperShot, kAttackBazooka,
                                           kAttackRifleShot, kAttackMortar, 8, 11, kAttackFlame, kAttackSniperBeam};
      o->attack_type = kTypes[Draw(0, static_cast<int32_t>(std::size(kTypes)) - 1)];
      o->attack_range = Draw(1, 12);
      o->attack_min_range = Draw(0, 3) == 0 ? Draw(1, 3) : 0;
      o->dir = static_cast<uint8_t>(Draw(0, 5));
      o->health = Draw(0, 4) == 0 ? Draw(100, 250) : 1000;
      for (auto& u : o->unsuitable) u = Draw(0, 3) == 0 ? Draw(-2, 40) : -1;
      for (auto& s : o->seen) s = static_cast<uint8_t>(Draw(0, 3) == 0 ? 0 : 1);
      if (Draw(0, 9) == 0) o->activity = 43;
      objects.push_back(o);
    }
    for (PQMUnit o : objects) {
      // A side-less object firing at someone counts as that side's enemy.
      if (o->side == 0 && Draw(0, 1) == 0) o->fire_target = objects[static_cast<size_t>(Draw(0, kObjects - 1))];
      // An object whose hex another object holds (a stale or shared hex).
      if (Draw(0, 11) == 0) map::Hex(o->x, o->y).occupant = objects[static_cast<size_t>(Draw(0, kObjects - 1))];
      if (Draw(0, 19) == 0) map::Hex(o->x, o->y).occupant = nullptr;
    }
  }

  std::mt19937 random_{29};
  const int32_t saved_reach_ = Definitions.game_constants.maxattackrange;
};

TEST_F(TargetScanTest, TheScanChoosesWhatThePlainScanChoosesInRandomWorlds) {
  int32_t chosen = 0, scans = 0;
  for (int32_t world = 0; world < kWorlds; ++world) {
    MakeWorld();
    for_each_table_object([&](PQMUnit attacker) {
      const PQMUnit expected = PlainScan(attacker);
      EXPECT_EQ(find_target(attacker), expected) << "world " << world << " attacker " << attacker->cislo;
      ++scans;
      chosen += expected != nullptr ? 1 : 0;
    });
  }
  // The worlds must exercise the choice, not only the empty answer.
  EXPECT_GT(chosen, scans / 5);
  EXPECT_LT(chosen, scans);
}

}  // namespace
