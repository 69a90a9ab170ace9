// The blast and siberite built-ins against the small world: what each queues
// or changes, and the hexes and rings they refuse.
#include <gtest/gtest.h>

#include <vector>

#include "DUZA/tests/script_world.h"
#include "engine/engine_modules.h"
#include "simulation/blast_area.h"
#include "simulation/combat_state.h"
#include "simulation/impact_effects.h"
#include "simulation/impacts.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/siberite_effects.h"
#include "simulation/simulation_hooks.h"
#include "simulation/unit_attributes.h"

namespace duza::test {
namespace {

// Each test runs one or more short scripts against a fresh world, then looks at the impacts they
// queued, the health of the objects or a counter in the teleport hook. The combat part is reset on
// both sides of a test, so the checks on the number of impacts start from a known state.
class Siberite : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    engine::ResetEngineParts({"combat"});
  }
  void TearDown() override {
    engine::ResetEngineParts({"combat"});
    simulation::WorldState.specs_count = 0;
    // The hook set by a test holds a reference to a local counter, so it must not outlive that
    // test.
    simulation::SimulationHooks.teleport_effect_at_hex = nullptr;
    ScriptWorld::TearDown();
  }
  std::string Value(const std::string& expression, const std::string& handlers = "") {
    // Handlers are declared before the starting block, so an event raised by the expression can
    // run them in the same program and write to the exported variable seen.
    last = RunProgram("export r, seen; " + handlers + " starting r := " + expression + ";", 1);
    EXPECT_TRUE(last.compiled) << last.error;
    return last.vars["r"];
  }
  static std::vector<simulation::TImpact> Impacts() {
    // The list is copied into a vector so that the tests can index it and ask for its size.
    return {simulation::impact_list().begin(), simulation::impact_list().end()};
  }
  ProgramRun last;
};

TEST_F(Siberite, TheRocketTheMineAndTheContaminationQueueTheirImpacts) {
  EXPECT_EQ(Value("[SendSiberiteRocket(5, 6), MineExplosion(8, 8, 0), MineExplosion(8, 9, 1), ArtContamination(4, 4, 50)]"),
            "[1,1,1,1]");
  const auto impacts = Impacts();  // newest first; the mine without damage queues nothing
  ASSERT_EQ(impacts.size(), 3u);
  EXPECT_EQ(impacts[0].type, simulation::kImpactSiberiteContamination);
  // The strength of 50 works as a percentage of the contamination time, so half of the defined
  // duration is left.
  EXPECT_EQ(impacts[0].due, simulation::Definitions.game_constants.siberiteexplosion_contamination_duration / 2);
  EXPECT_EQ(impacts[1].type, 13);
  EXPECT_EQ(impacts[1].x, 8);
  EXPECT_EQ(impacts[1].y, 9);
  EXPECT_EQ(impacts[2].type, simulation::kAttackSiberiteRocket);
  EXPECT_EQ(impacts[2].x, 5);
  EXPECT_EQ(impacts[2].due, session::SessionValues.current_tick + simulation::kSiberiteRocketFlightTicks);
}

TEST_F(Siberite, ADepositContaminatesOnceAndRaisesItsEvent) {
  // The count is raised before it is used as the index, so the first deposit goes into slot 1 and
  // slot 0 stays unused.
  simulation::TSpec& deposit = simulation::WorldState.specs[static_cast<size_t>(++simulation::WorldState.specs_count)];
  deposit.x = 7;
  deposit.y = 7;
  deposit.kind = 2;
  const std::string handler = "on SibDepositContaminated(u, x, y) do seen := [u, x, y];";
  // The first call succeeds and uses the deposit up, so the second is refused although it comes
  // from another side. Only one event and one impact follow.
  EXPECT_EQ(Value("[Contaminate(2, 7, 7), Contaminate(3, 7, 7)]", handler), "[1,0]");
  EXPECT_EQ(last.vars["seen"], "[0,7,7]");
  ASSERT_EQ(Impacts().size(), 1u);
  EXPECT_EQ(Impacts()[0].type, simulation::kImpactContamination);
}

TEST_F(Siberite, BadHexesSidesAndRingsChangeNothing) {
  Person(6, 6);  // in ring 1 of every blast the cases centre on it
  int32_t teleports = 0;
  // The hook is replaced by a counter, so a teleport that slips past the hex check shows up as a
  // number above 0.
  simulation::SimulationHooks.teleport_effect_at_hex = [&](int32_t, int32_t) { ++teleports; };
  // SiberiteRocket hands back its last argument, so 5 and 'kept' show that even a refused ring
  // returns it. Rings 0 and 11 are refused on a good hex, while ring 10 is tried on bad ones. The
  // extreme numbers would overflow if distances were worked out before the hex is checked.
  const struct {
    const char* call;
    const char* result;
  } cases[] = {
      {"SendSiberiteRocket(-1, 5)", "0"},
      {"SendSiberiteRocket(2147483647, -2147483647)", "0"},
      {"MineExplosion(500, 5, 1)", "0"},
      {"Contaminate(1, -3, -3)", "0"},
      {"Contaminate(9, 7, 7)", "0"},
      {"Contaminate(-1, 7, 7)", "0"},
      {"Contaminate(2, 7, 7)", "0"},  // no deposit there
      {"ArtContamination(-1, -1, 50)", "0"},
      {"EffectTeleport(-1, 0)", "0"},
      {"SiberiteRocket(6, 6, 0, 5)", "5"},
      {"SiberiteRocket(6, 6, 11, 'kept')", "kept"},
      {"SiberiteRocket(2147483647, 2147483647, 10, 0)", "0"},
      {"SiberiteRocket(-2147483647, 6, 10, 0)", "0"},
  };
  // The preparation makes the person at (6, 6) a candidate for the blast. Without it, the
  // unchanged health at the end would prove nothing.
  Value("PrepareSiberiteRocket(0)");
  for (const auto& c : cases) {
    EXPECT_EQ(Value(c.call), c.result) << c.call;
    EXPECT_TRUE(last.runtimeErrors.empty()) << c.call;
  }
  EXPECT_TRUE(Impacts().empty());
  EXPECT_EQ(teleports, 0);
  EXPECT_EQ(simulation::object_by_number(1)->health, 1000);  // no ring reached it
  // A valid hex comes last to show that the hook is connected, so the count of 0 before it means
  // that the bad call was refused.
  EXPECT_EQ(Value("EffectTeleport(5, 5)"), "1");
  EXPECT_EQ(teleports, 1);
}

TEST_F(Siberite, TheBlastHitsEachPreparedObjectOnce) {
  // The chassis needs a defence value before UpdateUnitStats works out the armour from the
  // definitions. The check for armour above 0 keeps a vehicle with no armour from slipping into
  // the damage test.
  simulation::Definitions.def_vehicles.chassis[1].defend = 100;
  simulation::TQMVehicle* near = Vehicle(16, 10, 1);  // six columns east: in ring 3 of (10, 10)
  simulation::UpdateUnitStats(near);
  ASSERT_GT(near->armour, 0);
  // The list is worked out from left to right, so the preparation runs before both rings. The
  // candidates last beyond this program: the later scripts go on with them without preparing
  // again.
  Value("[PrepareSiberiteRocket(0), SiberiteRocket(10, 10, 1, 0), SiberiteRocket(10, 10, 2, 0)]");
  EXPECT_EQ(near->health, 1000);  // the first two rings stop short of it
  Value("SiberiteRocket(10, 10, 3, 0)");
  const int32_t hit = near->health;
  EXPECT_LT(hit, 1000);
  // The same ring again, and the next ones: the vehicle was hit already.
  Value("[SiberiteRocket(10, 10, 3, 0), SiberiteRocket(10, 10, 4, 0), SiberiteRocket(10, 10, 5, 0)]");
  EXPECT_EQ(near->health, hit);
  // A vehicle made after the preparation is no candidate.
  simulation::TQMVehicle* late = Vehicle(4, 10, 1);
  simulation::UpdateUnitStats(late);
  Value("SiberiteRocket(10, 10, 4, 0)");
  EXPECT_EQ(late->health, 1000);
  // A new preparation makes both candidates again.
  Value("[PrepareSiberiteRocket(0), SiberiteRocket(10, 10, 3, 0)]");
  // The late vehicle stands six columns west of the centre, as far away as the first one stands
  // east, so ring 3 reaches both.
  EXPECT_LT(late->health, 1000);
  EXPECT_LT(near->health, hit);
}

}  // namespace
}  // namespace duza::test
