// Creating, placing and removing objects from scripts, run against a small world.
#include <gtest/gtest.h>

#include "DUZA/script_runner.h"
#include "DUZA/tests/script_world.h"
#include "session/synchronised/session_values.h"

namespace duza::test {
namespace {

using simulation::PQMUnit;
using simulation::TQMBuilding;
using simulation::TQMHuman;
using simulation::TQMVehicle;
using simulation::WorldState;

// Runs creation, placement and removal built-ins in one-tick scripts and checks the returned
// numbers against the simulation's own objects and map. Value resets the scripts, compiles a
// program around the given statements and expression, runs it and returns the text of r; Object
// turns such a text back into a unit. The world carries over from one Value call to the next
// within a test, so later checks build on what earlier ones placed, while the random draw counts
// cover just the latest run.
class ScriptObjects : public ScriptWorld {
 protected:
  // The value of the expression after the statements; a multiplayer game when asked.
  std::string Value(const std::string& before, const std::string& expression, bool multiplayer = false) {
    ResetScripts();
    // Set before the script runs and put back to false after it, so a multiplayer run does not
    // change the rules for the next Value call.
    session::SessionValues.multiplayer_game = multiplayer;
    std::string error;
    const std::string text = "export r; starting begin " + before + " r := " + expression + "; end;";
    EXPECT_TRUE(DuzaCompileSources({{"Main", text}}, error)) << error;
    TDuzaRunOptions options;
    options.ticks = 1;
    // Emptied for each run, so errors holds the messages of the latest script alone.
    errors.clear();
    options.onError = [this](const std::string& e) { errors.push_back(e); };
    DuzaRunTicks(options);
    session::SessionValues.multiplayer_game = false;
    for (const auto& [name, value] : DuzaVariableTexts())
      if (name == "r") return value;
    return "";
  }
  // Needs a text that starts with a number: std::stoi throws on the empty string Value returns
  // when r is missing. A failed creation gives '0', which the tests catch as a null unit.
  static PQMUnit Object(const std::string& number) { return simulation::object_by_number(std::stoi(number)); }
  // Sets which sexes a class has in a nation; index 1 is male and 2 is female. It writes into the
  // shared definitions, so the setting holds for the following Value calls, and the indexes are
  // not range-checked.
  static void SexesOf(int32_t class_, int32_t nation, bool male, bool female) {
    auto& present = simulation::Definitions.def_people.classes[static_cast<size_t>(class_)].symbol_present;
    present[static_cast<size_t>(nation)][1] = male;
    present[static_cast<size_t>(nation)][2] = female;
  }
  std::vector<std::string> errors;
};

TEST_F(ScriptObjects, CreatedPeopleFollowTheCreationFields) {
  SexesOf(1, 1, true, true);
  // With no field set, the person comes from the defaults: side 1, nation 1, full health of 1000
  // and no place on the map.
  const PQMUnit plain = Object(Value("", "CreateHuman"));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->kind, simulation::kKindPerson);
  EXPECT_FALSE(plain->placed);
  EXPECT_EQ(plain->side, 1);
  EXPECT_EQ(plain->nation, 1);
  EXPECT_EQ(plain->health, 1000);
  // A placed person at the hex, with its name and class.
  const PQMUnit placed = Object(Value(
      "uc_placed := true; uc_x := 12; uc_y := 9; uc_side := 3; hc_name := 'Ada'; hc_class := 4; hc_sex := 2;", "CreateHuman"));
  ASSERT_NE(placed, nullptr);
  EXPECT_TRUE(placed->placed);
  EXPECT_EQ(map::Hex(12, 9).occupant, placed);
  const auto* ada = static_cast<const TQMHuman*>(placed);
  EXPECT_EQ(ada->name, "Ada");
  EXPECT_EQ(ada->class_, 4);
  EXPECT_EQ(ada->side, 3);
  // The Init built-ins bring the fields back.
  EXPECT_EQ(Value("uc_side := 5; hc_class := 3; vc_chassis := 4; bc_level := 7; InitUc; InitHc; InitVc; InitBc;",
                  "[uc_side, uc_x, hc_class, hc_attr, vc_chassis, vc_fuel_battery, bc_type, bc_level]"),
            "[1,-1,1,[10,10],1,100,1,0]");
}

TEST_F(ScriptObjects, AnUnavailableSexOrNationIsFixed) {
  SexesOf(1, 1, false, true);  // class 1 of nation 1 only as a woman
  SexesOf(4, 3, true, false);  // class 4 only for nation 3
  // Sex 5 does not exist and a man is not available, so creation settles on 2 instead of failing.
  const auto* woman = static_cast<const TQMHuman*>(Object(Value("hc_sex := 5;", "CreateHuman")));
  ASSERT_NE(woman, nullptr);
  EXPECT_EQ(woman->sex, 2);
  // The nation gives way, not the class: nation 1 has no class 4 here, so the person moves to
  // nation 3 and stays class 4.
  const auto* russian = static_cast<const TQMHuman*>(Object(Value("hc_class := 4;", "CreateHuman")));
  ASSERT_NE(russian, nullptr);
  EXPECT_EQ(russian->nation, 3);
  EXPECT_EQ(russian->class_, 4);
}

TEST_F(ScriptObjects, MultiplayerPeopleNeedASideUnlessAnimals) {
  // A person of side 0 is refused in a multiplayer game, and 0 is returned for the missing object.
  // Class 14 is an animal and passes with the same side; outside multiplayer an ordinary person
  // passes too.
  EXPECT_EQ(Value("uc_side := 0;", "CreateHuman", true), "0");
  EXPECT_NE(Value("uc_side := 0; hc_class := 14;", "CreateHuman", true), "0");
  EXPECT_NE(Value("uc_side := 0;", "CreateHuman", false), "0");
}

TEST_F(ScriptObjects, VehiclesAndBuildings) {
  const auto* v = static_cast<const TQMVehicle*>(
      Object(Value("vc_chassis := 2; vc_weapon := 4; uc_placed := true; uc_x := 14; uc_y := 14;", "CreateVehicle")));
  ASSERT_NE(v, nullptr) << simulation::RulesState.CreationError;
  EXPECT_EQ(v->chassis, 2);
  EXPECT_TRUE(v->placed);
  // bc_type is a building kind, found for the head's nation; a kind the nation
  // has no building of gives 0 and keeps bc_type.
  EXPECT_EQ(Value("bc_type := 9; uc_nation := 2;", "[CreateBuilding, bc_type]"), "[0,9]");
  // Kind 0 is looked up for the nation and yields the building entry with druh 1, so the two
  // numbers must not be mixed up.
  const PQMUnit depot = Object(Value("bc_type := 0;", "CreateAndPlaceBuildingXYD(20, 12, 0)"));
  ASSERT_NE(depot, nullptr);
  EXPECT_EQ(static_cast<const TQMBuilding*>(depot)->druh, 1);
  EXPECT_TRUE(depot->placed);
  EXPECT_EQ(map::Hex(20, 12).occupant, depot);
  EXPECT_EQ(Value("bc_type := 0;", "CreateAndPlaceBuildingXYD(20, 12, 0)"), "0");  // the hexes are taken
}

TEST_F(ScriptObjects, PlacingAtAHex) {
  TQMHuman* away = Person(0, 0, 1, false);
  TQMHuman* here = Person(4, 4);
  const std::string a = std::to_string(away->cislo), h = std::to_string(here->cislo);
  // Four refusals in turn: the object is already placed, the hex is occupied, the hex lies off the
  // map, and no object has number 999. None of them may disturb the person at (4, 4).
  EXPECT_EQ(Value("", "[PlaceUnitXY(" + h + ", 8, 8, false), PlaceUnitXY(" + a + ", 4, 4, false), PlaceUnitXY(" + a +
                          ", -3, 4, false), PlaceUnitXY(999, 8, 8, false)]"),
            "[0,0,0,0]");
  EXPECT_EQ(here->x, 4);  // a placed object does not move
  EXPECT_EQ(Value("", "PlaceUnitXY(" + a + ", 8, 8, false)"), "1");
  EXPECT_TRUE(away->placed);
  EXPECT_EQ(map::Hex(8, 8).occupant, away);
}

TEST_F(ScriptObjects, AForeseenPersonArrivesLater) {
  TQMHuman* newcomer = Person(0, 0, 1, false);
  // Both the script's switch and the last argument are on, so the call answers 1 although the
  // person is not on the map yet.
  EXPECT_EQ(Value("enable_human_prediction := true;", "PlaceUnitXY(" + std::to_string(newcomer->cislo) + ", 10, 10, true)"),
            "1");
  EXPECT_FALSE(newcomer->placed);
  EXPECT_EQ(newcomer->arrival_tick, simulation::Definitions.game_constants.prediction_duration);
  const int32_t v = simulation::Definitions.game_constants.prediction_dispersal;
  // The target hex is scattered on each axis, so a range is checked: with a dispersal of 2, x
  // could be anything from 8 to 12.
  EXPECT_LE(std::abs(newcomer->x - 10), v);
  EXPECT_LE(std::abs(newcomer->y - 10), v);
}

TEST_F(ScriptObjects, SeatingPeople) {
  TQMBuilding* depot = Building(15, 10);  // admits 4
  TQMBuilding* lab = Building(22, 16, 0, 2);  // admits nobody
  TQMHuman* worker = Person(0, 0, 1, false);
  TQMHuman* standing = Person(3, 3);
  const std::string w = std::to_string(worker->cislo);
  // Refused in turn: a building without room, a person who already stands on the map, and a
  // container that does not exist.
  EXPECT_EQ(Value("", "[PlaceHumanInUnit(" + w + ", " + std::to_string(lab->cislo) + "), PlaceHumanInUnit(" +
                          std::to_string(standing->cislo) + ", " + std::to_string(depot->cislo) + "), PlaceHumanInUnit(" +
                          w + ", 999)]"),
            "[0,0,0]");
  EXPECT_EQ(Value("", "PlaceHumanInUnit(" + w + ", " + std::to_string(depot->cislo) + ")"), "1");
  EXPECT_EQ(worker->inside.get(), depot);
  EXPECT_EQ(depot->occupant_count, 1);
  // Seats count from 1, so the first person in takes occupants[1]. A seated person counts as
  // placed and takes over the building's position.
  EXPECT_EQ(depot->occupants[1].get(), worker);
  EXPECT_TRUE(worker->placed);
  EXPECT_EQ(worker->x, depot->x);
}

TEST_F(ScriptObjects, CratesAndDeposits) {
  EXPECT_EQ(Value("", "CreateCratesXY(9, 6, 6, false)"), "1");
  ASSERT_FALSE(WorldState.ArrivalList.empty());
  // New arrivals go to the front of the list, so front() is the crate just made; stav1 holds its
  // amount.
  EXPECT_EQ(WorldState.ArrivalList.front()->stav1, 9);
  EXPECT_EQ(WorldState.ArrivalList.front()->CrateType, 1);
  // 7 is no material, so the second call gives 0 and the oil crate stays at the front.
  EXPECT_EQ(Value("", "[CreateResourcesXY(mat_oil, 3, 9, 6, false), CreateResourcesXY(7, 3, 12, 6, false)]"), "[1,0]");
  EXPECT_EQ(WorldState.ArrivalList.front()->CrateType, 2);
  // Kind 1 cannot be a deposit; oil then takes (5, 7), which blocks the third call; x 1000 is off
  // the map; and (8, 7) is free. Two deposits remain.
  EXPECT_EQ(Value("", "[CreateDepositXY(5, 7, 1), CreateDepositXY(5, 7, 2), CreateDepositXY(5, 7, 3),"
                      " CreateDepositXY(1000, 7, 3), CreateDepositXY(8, 7, 3)]"),
            "[0,1,0,0,1]");
  ASSERT_EQ(WorldState.specs_count, 2);
  // Entries count from 1 and store the material less one: 2 becomes 1, 3 becomes 2. A hex's spec
  // is the entry's index, with 0 for no deposit.
  EXPECT_EQ(WorldState.specs[1].kind, 1);  // oil
  EXPECT_EQ(WorldState.specs[2].kind, 2);  // siberium
  EXPECT_EQ(map::Hex(8, 7).spec, 2);
  // The second removal finds the hex empty and the third is off the map. Closing the gap moves
  // entry 2 to 1, so the hex at (8, 7) has to be renumbered or it would point past the end.
  EXPECT_EQ(Value("", "[RemoveDepositXY(5, 7), RemoveDepositXY(5, 7), RemoveDepositXY(-5, -5)]"), "[1,0,0]");
  EXPECT_EQ(map::Hex(5, 7).spec, 0);
  EXPECT_EQ(map::Hex(8, 7).spec, 1);  // the entry behind moved up
  EXPECT_EQ(Value("", "CreateDepositXY(5, 7, 2)"), "1");
}

TEST_F(ScriptObjects, RemovingDestroyingAndKilling) {
  TQMHuman* p = Person(4, 4);
  TQMHuman* q = Person(6, 4);
  p->health = 700;
  const std::string pn = std::to_string(p->cislo), qn = std::to_string(q->cislo);
  // KillUnit returns the health the unit had before, 700 here, and 0 when there is no such unit.
  EXPECT_EQ(Value("", "[KillUnit(" + pn + "), KillUnit(-1)]"), "[700,0]");
  EXPECT_EQ(p->health, 0);
  EXPECT_EQ(Value("", "[RemoveUnit(" + qn + "), RemoveUnit(" + qn + "), RemoveUnit(999)]"), "[1,0,0]");
  EXPECT_FALSE(q->placed);
  EXPECT_EQ(map::Hex(6, 4).occupant, nullptr);
  // RemoveUnit took the person off the map but kept the object, so it can still be destroyed once.
  // After that the number finds nothing, and q must not be read again.
  EXPECT_EQ(Value("", "[DestroyUnit(" + qn + "), DestroyUnit(" + qn + ")]"), "[1,0]");
  EXPECT_EQ(simulation::object_by_number(std::stoi(qn)), nullptr);
}

TEST_F(ScriptObjects, APersonInsideLeavesItsContainer) {
  TQMBuilding* depot = Building(15, 10);
  TQMHuman* guard = Person(3, 3);
  PutInside(guard, depot);
  // The hex belongs to the building, not to the guard inside. Removal has to free the seat and
  // leave the hex's occupant alone.
  EXPECT_EQ(Value("", "RemoveUnit(" + std::to_string(guard->cislo) + ")"), "1");
  EXPECT_FALSE(guard->placed);
  EXPECT_EQ(guard->inside.get(), nullptr);
  EXPECT_EQ(depot->occupant_count, 0);
  EXPECT_TRUE(depot->placed);
  EXPECT_EQ(map::Hex(15, 10).occupant, depot);
}

TEST_F(ScriptObjects, PlacingInAnAreaNearAHexOrAnywhere) {
  // A one-hex area: every area draw is two draws of 1 (column, row).
  const std::string spot = std::to_string(AddArea("Spot", 5, 6, 1, 1, {1}));
  TQMHuman* a = Person(0, 0, 1, false);
  TQMHuman* b = Person(0, 0, 1, false);
  TQMHuman* c = Person(0, 0, 1, false);
  const std::string an = std::to_string(a->cislo), bn = std::to_string(b->cislo), cn = std::to_string(c->cislo);
  // The free hex is found on the first try, which costs one column and one row draw on stream 12.
  EXPECT_EQ(Value("", "PlaceUnitArea(" + an + ", " + spot + ", false)"), "1");
  EXPECT_EQ(DrawsSinceReset(12), 2);
  EXPECT_EQ(map::Hex(5, 6).occupant, a);
  // The hex is taken now: 100 tries of two draws, and b keeps the last hex tried.
  EXPECT_EQ(Value("", "PlaceUnitArea(" + bn + ", " + spot + ", false)"), "0");
  EXPECT_EQ(DrawsSinceReset(12), 200);
  EXPECT_FALSE(b->placed);
  EXPECT_EQ(b->x, 5);
  EXPECT_EQ(b->y, 6);
  // Radius 0 draws once a try: the distance.
  EXPECT_EQ(Value("", "PlaceUnitXYR(" + bn + ", 5, 6, 0, false)"), "0");
  EXPECT_EQ(DrawsSinceReset(12), 100);
  // A free hex ends the tries at once, so one distance draw is enough where the taken hex cost
  // 100.
  EXPECT_EQ(Value("", "PlaceUnitXYR(" + bn + ", 12, 7, 0, false)"), "1");
  EXPECT_EQ(DrawsSinceReset(12), 1);
  EXPECT_EQ(map::Hex(12, 7).occupant, b);
  // Anywhere: a row and a column a try.
  EXPECT_EQ(Value("", "PlaceUnitAnywhere(" + cn + ", false)"), "1");
  EXPECT_EQ(DrawsSinceReset(12), 2);
  EXPECT_TRUE(c->placed);
  // The hex is drawn, so the check goes through c's own coordinates instead of a fixed spot.
  EXPECT_EQ(map::Hex(c->x, c->y).occupant, c);
  // A placed or missing object draws nothing.
  EXPECT_EQ(Value("", "[PlaceUnitArea(" + an + ", " + spot + ", false), PlaceUnitXYR(999, 5, 5, 3, false),"
                      " PlaceUnitAnywhere(" + cn + ", false)]"),
            "[0,0,0]");
  // Refusals come before the first draw; a draw here would shift the later results of stream 12.
  EXPECT_EQ(DrawsSinceReset(12), 0);
}

TEST_F(ScriptObjects, CratesAndResourcesAtDrawnHexes) {
  const std::string spot = std::to_string(AddArea("Spot", 9, 9, 1, 1, {1}));
  const std::string other = std::to_string(AddArea("Other", 12, 9, 1, 1, {1}));
  // What one crate at a hex draws on stream 15: its heading, then its creation.
  EXPECT_EQ(Value("", "CreateCratesXY(1, 22, 20, false)"), "1");
  // The cost of one crate is measured, not written down, and serves below to show that an area
  // crate draws the same on stream 15.
  const int32_t one_crate = DrawsSinceReset(15);
  // The area variant holds the amount to 0..5.
  EXPECT_EQ(Value("", "CreateCratesArea(9, " + spot + ", false)"), "1");
  ASSERT_FALSE(WorldState.ArrivalList.empty());
  EXPECT_EQ(WorldState.ArrivalList.front()->stav1, 5);
  EXPECT_EQ(WorldState.ArrivalList.front()->x, 9);
  EXPECT_EQ(DrawsSinceReset(12), 2);
  EXPECT_EQ(DrawsSinceReset(15), one_crate);
  // 100 refused tries draw the heading once; an area outside the areas gives 0
  // before it is drawn.
  EXPECT_EQ(Value("", "CreateCratesXYR(3, 9, 9, 0, false)"), "0");
  EXPECT_EQ(DrawsSinceReset(12), 100);
  EXPECT_EQ(DrawsSinceReset(15), 1);
  EXPECT_EQ(Value("", "[CreateCratesArea(9, 0, false), CreateCratesArea(9, 7, false)]"), "[0,0]");
  EXPECT_EQ(DrawsSinceReset(15), 0);
  // The radius variant does not hold the amount to 5: 7 stays 7.
  EXPECT_EQ(Value("", "CreateCratesXYR(7, 14, 4, 0, false)"), "1");
  EXPECT_EQ(WorldState.ArrivalList.front()->stav1, 7);
  EXPECT_EQ(WorldState.ArrivalList.front()->x, 14);
  // Materials 7 and 0 are refused, which gives the two zeros. The last call succeeds, so its oil
  // crate at x 12 is at the front afterwards.
  EXPECT_EQ(Value("", "[CreateCratesAnywhere(2, false), CreateResourcesAnywhere(mat_siberit, 3, false),"
                      " CreateResourcesXYR(mat_oil, 3, 20, 6, 1, false), CreateResourcesArea(7, 2, " + other +
                      ", false), CreateResourcesXYR(0, 2, 3, 3, 1, false), CreateResourcesArea(mat_oil, 2, " + other +
                      ", false)]"),
            "[1,1,1,0,0,1]");
  EXPECT_EQ(WorldState.ArrivalList.front()->CrateType, 2);
  EXPECT_EQ(WorldState.ArrivalList.front()->x, 12);
}

}  // namespace
}  // namespace duza::test
