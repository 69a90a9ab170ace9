// The unit panel's creation, editing and lists, the unit tool and the unit
// list, on the world fixture's small map.
#include <gtest/gtest.h>

#include <set>

#include "editor/core/editor_core_hooks.h"
#include "editor/core/mouse_tools.h"
#include "editor/core/resource_sources.h"
#include "editor/core/selection_ops.h"
#include "editor/core/undo_history.h"
#include "editor/core/unit_panel.h"
#include "map/model/hex_geometry.h"
#include "simulation/hex_marks.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/object_parts.h"
#include "simulation/tests/world_fixture.h"

namespace editor {
namespace {

using simulation::Definitions;

// Exercises the unit panel from its settings to the objects in the world. A test fills
// panel.values, calls CreateFromPanel, Modify or UnitToolAt, and looks at the hex, the object
// table or the hooks for the result. Settings persist from one creation to the next, so later
// steps often change just the fields that differ. The fixture supplies small named definitions and
// a counting random function, which makes lists and headings predictable. Definitions, world state
// and hooks are shared globals.
class UnitPanel : public world_test::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // Names and nations for the lists: classes 1..3 of every nation, class 4 of
    // nation 1 only, class 5 a frog; chassis 1 and 2 of nation 1, 3 of nation 2.
    Definitions.def_max_sides = 3;
    // Names have the form X(text), and the list captions show the text inside the parentheses.
    for (int32_t s = 0; s <= 3; ++s) Definitions.def_sides.sides[static_cast<size_t>(s)].name = "S(Side " + std::to_string(s) + ")";
    for (int32_t c = 1; c <= 21; ++c) {
      auto& d = Definitions.def_people.classes[static_cast<size_t>(c)];
      d.name = "C(Class " + std::to_string(c) + ")";
      // Nation -1 marks a class shared by the nations. The loop gives class 5 nation 2 at first;
      // the lines after it turn that class into the frog.
      d.nation = c <= 3 ? -1 : c == 4 ? 1 : 2;
    }
    Definitions.def_people.classes[5].name = "C(Frog)";
    // As a shared class the frog would appear for nation 1 and 2, so its absence from the lists
    // shows that it is left out in its own right.
    Definitions.def_people.classes[5].nation = -1;
    for (int32_t c = 1; c <= 3; ++c) {
      auto& ch = Definitions.def_vehicles.chassis[static_cast<size_t>(c)];
      ch.name = "V(Chassis " + std::to_string(c) + ")";
      ch.nation = static_cast<uint8_t>(c <= 2 ? 1 : 2);
    }
    for (int32_t w = 1; w <= 6; ++w) {
      auto& d = Definitions.def_vehicles.weapons[static_cast<size_t>(w)];
      d.name = "W(Weapon " + std::to_string(w) + ")";
      d.nation = 1;
    }
    for (int32_t t = 1; t <= 2; ++t) Definitions.def_buildings.types[static_cast<size_t>(t)].name = "B(Type " + std::to_string(t) + ")";
    // Counts upward instead of drawing at random: successive calls with n = 6 give 0, 1, 2 and so
    // on, wrapping after 5. For n of 0 or less it returns 0 and avoids a modulo by zero.
    panel.random = [this](int32_t n) { return n > 0 ? draws++ % n : 0; };
    panel.values.nation = 1;
    // The lists depend on the nation, so it is set first.
    panel.RefillLists();
  }
  void TearDown() override {
    // Hooks hold references to locals of the finished test, so they are dropped before the base
    // class tears down the world.
    EditorCoreHooks = {};
    WorldFixture::TearDown();
  }
  simulation::PQMUnit Occupant(int32_t c, int32_t r) { return map::Hex(c, r).occupant; }
  TUnitPanel panel;
  int32_t draws = 0;
};

// Reduces entries to their numbers, in list order, so a whole list can be compared at once.
std::vector<int32_t> Numbers(const std::vector<TPanelEntry>& entries) {
  std::vector<int32_t> out;
  for (const TPanelEntry& e : entries) out.push_back(e.number);
  return out;
}

TEST_F(UnitPanel, ListsFollowTheNation) {
  TUnitPanelLists l = FillUnitPanelLists(1);
  EXPECT_EQ(Numbers(l.classes), (std::vector<int32_t>{1, 2, 3, 4})) << "shared classes, the nation's own, no frog";
  EXPECT_EQ(l.classes[0].caption, "Class 1");
  EXPECT_EQ(Numbers(l.chassis), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Numbers(l.sides), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(l.turret_weapons.front().caption, "No weapon");
  // Nation 0 gets no classes at all, although classes 1 to 3 are shared.
  l = FillUnitPanelLists(0);
  EXPECT_TRUE(l.classes.empty()) << "nature has no shared classes";
  l = FillUnitPanelLists(2);
  EXPECT_EQ(Numbers(l.chassis), (std::vector<int32_t>{3}));
  // Class 4 belongs to nation 1 and class 5 is the frog, which leaves 3 shared classes and 16 of
  // nation 2.
  EXPECT_EQ(l.classes.size(), 3u + 16u) << "the shared classes and classes 6..21";
}

TEST_F(UnitPanel, CreatesAPersonAVehicleABuildingAndCrates) {
  // A reference to the live settings: each assignment to s changes what the next CreateFromPanel
  // builds.
  TUnitCreateSettings& s = panel.values;
  s.random_direction = false;
  s.direction = 2;
  s.x = 5, s.y = 5;
  s.class_ = 2;
  s.name = "Ann";
  s.sex = 2;
  s.ident = "ann";
  int32_t rebuilds = 0;
  EditorCoreHooks.unit_panel.identifiers_changed = [&] { ++rebuilds; };
  simulation::PQMUnit p = panel.CreateFromPanel();
  ASSERT_NE(p, nullptr) << simulation::RulesState.CreationError;
  EXPECT_EQ(Occupant(5, 5), p);
  EXPECT_EQ(p->dir, 2);
  EXPECT_EQ(p->ident, "ann");
  EXPECT_EQ(simulation::person_part(p)->name, "Ann");
  EXPECT_EQ(simulation::person_part(p)->sex, 2);
  EXPECT_EQ(rebuilds, 1);
  EXPECT_TRUE(s.ident.empty()) << "the identifier field is cleared after each creation";

  s.page = TUnitPage::Vehicle;
  // Only x moves; y stays 5 and the direction stays 2 from the person above, as the logged command
  // shows.
  s.x = 10;
  s.chassis = 1;
  s.weapon = 4;
  s.fuel = 50;
  std::vector<std::string> log;
  // Installed after the person is made, so the log holds nothing but the lines of the vehicle.
  EditorCoreHooks.unit_panel.command_log = [&](const std::string& line) { log.push_back(line); };
  simulation::PQMUnit v = panel.CreateFromPanel();
  ASSERT_NE(v, nullptr) << simulation::RulesState.CreationError;
  EXPECT_EQ(simulation::vehicle_part(v)->chassis, 1);
  EXPECT_EQ(simulation::vehicle_part(v)->weapon, 4);
  ASSERT_EQ(log.size(), 2u);
  // 10 5 2 are the column, row and direction of the vehicle. The 4 in the second line is its
  // weapon.
  EXPECT_EQ(log[0], "0 CREATE_VEHICLE 10 5 2 1 1");
  EXPECT_EQ(log[1], "1 1 1 4 1");

  s.page = TUnitPage::Building;
  s.x = 15, s.y = 12;
  s.building_type = 1;
  simulation::PQMUnit b = panel.CreateFromPanel();
  ASSERT_NE(b, nullptr) << simulation::RulesState.CreationError;
  EXPECT_EQ(simulation::building_part(b)->druh, 1);

  s.page = TUnitPage::Sources;
  s.x = 20, s.y = 5;
  s.crate_amount = 3;
  simulation::PQMUnit c = panel.CreateFromPanel();
  ASSERT_NE(c, nullptr) << simulation::RulesState.CreationError;
  EXPECT_TRUE(simulation::is_crate(c));
  // Crates carry negative numbers, unlike the objects in the object table.
  EXPECT_LT(c->cislo, 0) << "crates live in the arrival list";

  s.source = TSourceKind::Oil;
  s.x = 22;
  // A null result is no failure here: an oil source is not a unit, so there is no object to
  // return, and success shows on the hex instead.
  EXPECT_EQ(panel.CreateFromPanel(), nullptr);
  // spec is an index into the table of sources, with 0 for a hex that has none.
  ASSERT_NE(map::Hex(22, 5).spec, 0);
  EXPECT_EQ(simulation::WorldState.specs[map::Hex(22, 5).spec].kind, simulation::kSpecOil);
}

TEST_F(UnitPanel, ARefusedCheckCreatesNothing) {
  TUnitCreateSettings& s = panel.values;
  s.x = 5, s.y = 5;
  s.class_ = 1;
  ASSERT_NE(panel.CreateFromPanel(), nullptr);
  // Counted after the first person exists, so the second attempt alone can change it.
  const int32_t count = simulation::WorldState.ObjectTableCount;
  EXPECT_EQ(panel.CreateFromPanel(), nullptr) << "the hex is taken";
  // The reason for a refusal is left in the global CreationError, which is why the other tests
  // print it on failure.
  EXPECT_FALSE(simulation::RulesState.CreationError.empty());
  EXPECT_EQ(simulation::WorldState.ObjectTableCount, count);
}

TEST_F(UnitPanel, AllDirectionsMakesSixBuildingsAndKeepsX) {
  TUnitCreateSettings& s = panel.values;
  s.page = TUnitPage::Building;
  s.building_type = 1;
  s.all_directions = true;
  s.step = 3;
  // With step 3 the six buildings stand at columns 7, 10, 13, 16, 19 and 22 of row 10, facing 0 to
  // 5 in that order.
  s.x = 7, s.y = 10;
  EditorCoreHooks.unit_panel.command_log = [](const std::string&) {};
  ASSERT_NE(panel.CreateFromPanel(), nullptr) << simulation::RulesState.CreationError;
  for (int32_t d = 0; d < 6; ++d) {
    const simulation::PQMUnit b = Occupant(7 + 3 * d, 10);
    ASSERT_NE(b, nullptr) << d;
    EXPECT_EQ(b->dir, d);
  }
  // The columns are stepped during the call, but the setting must end at its start value, or a
  // second press would begin further right.
  EXPECT_EQ(s.x, 7);
  EXPECT_TRUE(s.all_directions);
}

TEST_F(UnitPanel, RandomDirectionsSpreadOverTheSixHeadings) {
  panel.values.class_ = 1;
  std::set<int32_t> headings;
  // random_direction keeps its initial value, so the heading comes from panel.random. The counting
  // function makes six different headings certain; a real random source could repeat one.
  for (int32_t i = 0; i < 6; ++i) {
    panel.values.x = 5 + 3 * i;
    panel.values.y = 6;
    const simulation::PQMUnit p = panel.CreateFromPanel();
    ASSERT_NE(p, nullptr) << simulation::RulesState.CreationError;
    headings.insert(p->dir);
  }
  EXPECT_EQ(headings.size(), 6u);
}

TEST_F(UnitPanel, ModifyKeepsTheNumberAndCancelRestoresTheSettings) {
  TUnitCreateSettings& s = panel.values;
  s.class_ = 1;
  s.x = 6, s.y = 6;
  s.random_direction = false;
  // One person is made before and one after the edited person. Its number is then neither the
  // first nor the last, so Modify has to reuse it instead of simply adding a new object at the
  // end.
  Person(1, 1);
  const simulation::PQMUnit first = panel.CreateFromPanel();
  ASSERT_NE(first, nullptr);
  const int32_t number = first->cislo;
  Person(2, 1);
  s.name = "creation name";
  // Loading overwrites the settings with those of the object and keeps the creation settings aside
  // for Modify or Cancel to bring back.
  panel.LoadObjectIntoPanel(first);
  EXPECT_TRUE(panel.Editing());
  EXPECT_EQ(s.x, 6);
  EXPECT_FALSE(s.random_direction);
  EXPECT_TRUE(s.set_experience);
  s.name = "Edited";
  s.class_ = 3;
  ASSERT_TRUE(panel.Modify());
  EXPECT_FALSE(panel.Editing());
  // Looked up by number and not through first, because Modify replaces the object and the old
  // pointer may no longer be usable.
  const simulation::PQMUnit replaced = simulation::object_by_number(number);
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(simulation::person_part(replaced)->name, "Edited");
  EXPECT_EQ(simulation::person_part(replaced)->class_, 3);
  EXPECT_EQ(Occupant(6, 6), replaced);
  EXPECT_EQ(s.name, "creation name") << "the creation settings come back";

  panel.LoadObjectIntoPanel(replaced);
  s.name = "Thrown away";
  // Cancel drops the edited settings without touching the object, so the name written by the
  // earlier Modify is still there.
  panel.Cancel();
  EXPECT_EQ(simulation::person_part(simulation::object_by_number(number))->name, "Edited");
  EXPECT_EQ(s.name, "creation name");
}

TEST_F(UnitPanel, UnitToolCreatesPicksTurnsAndRemoves) {
  TMouseTools tools;
  // Connects the two parts under test: the mouse tools turn pixels into a hex and pass it through
  // this hook to the panel.
  EditorCoreHooks.tools.unit_tool = [&](int32_t b, uint32_t shift, int32_t c, int32_t r) { return panel.UnitToolAt(b, shift, c, r); };
  int32_t changes = 0;
  EditorCoreHooks.tools.units_changed = [&] { ++changes; };
  tools.ToolHandClick(kToolCreateUnit);
  panel.values.class_ = 1;
  panel.values.random_direction = false;
  panel.values.direction = 5;
  // Sends a full click, down and up on the same pixel, converted from the hex so the tools have to
  // find that hex again.
  const auto press = [&](int32_t button, uint32_t shift, int32_t c, int32_t r) {
    const map::TPoint p = map::hex2pixel(c, r);
    tools.EditorMouseDown(button, shift, p.x, p.y);
    tools.EditorMouseUp(button, shift, p.x, p.y);
  };
  // Shift with the left button creates, and the clicked hex is written back into the settings.
  press(kButtonLeft, kShiftKey | kLeftButton, 8, 8);
  const simulation::PQMUnit made = Occupant(8, 8);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->dir, 5);
  EXPECT_EQ(panel.values.x, 8);
  const int32_t number = made->cislo;
  // Shift with the right button turns the unit one heading on, wrapping over six. The occupant is
  // read again afterwards, since only its number is promised to stay.
  press(kButtonRight, kShiftKey, 8, 8);
  ASSERT_NE(Occupant(8, 8), nullptr);
  EXPECT_EQ(Occupant(8, 8)->dir, 0) << "5 turns to 0";
  EXPECT_EQ(Occupant(8, 8)->cislo, number);
  EXPECT_FALSE(panel.Editing());
  // A plain left click loads the unit for editing, and Cancel ends that before the next press.
  press(kButtonLeft, kLeftButton, 8, 8);
  EXPECT_TRUE(panel.Editing());
  panel.Cancel();
  // Alt with the left button removes the unit.
  press(kButtonLeft, kAltKey | kLeftButton, 8, 8);
  EXPECT_EQ(Occupant(8, 8), nullptr);
  // There were four presses: create, turn, pick and remove.
  EXPECT_EQ(changes, 4);
}

TEST_F(UnitPanel, UnitListShowsEveryNumberAndWritesItsText) {
  EXPECT_EQ(UnitListRows().size(), 1u) << "one row of '-' when empty";
  Person(3, 3);
  const simulation::PQMUnit gap = Person(4, 3);
  Vehicle(6, 3, 1);
  // Destroying number 2 leaves a gap below number 3. The list must keep a row for it, so row n - 1
  // always stands for number n.
  simulation::destroy_unit(gap, false, true);
  const std::vector<TUnitListRow> rows = UnitListRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].status, "OK");
  EXPECT_EQ(rows[0].type, "human");
  EXPECT_EQ(rows[0].detail, "Class 1 M");
  EXPECT_EQ(rows[0].nation, "American");
  EXPECT_EQ(rows[1].status, "-");
  EXPECT_EQ(rows[2].type, "vehicle");
  // An object taken off the map still exists, so its row changes status instead of turning into a
  // gap.
  ASSERT_TRUE(UnplaceObject(simulation::object_by_number(3)));
  EXPECT_EQ(UnitListRows()[2].status, "hdn");
  // Fixed-width columns: the number, the status, column and row, then the type, cut here after the
  // first letter of "human".
  EXPECT_EQ(UnitListText().substr(0, 21), "   1 OK     3     3 h");
}

TEST_F(UnitPanel, PanelRules) {
  // Hit point bar and presses.
  EXPECT_EQ(HitPointBar(1000, 200).width, 200);
  // The colour changes on the boundary itself: 501 still gives 0, exactly 500 gives 1 and 250
  // gives 2.
  EXPECT_EQ(HitPointBar(501, 200).colour, 0);
  EXPECT_EQ(HitPointBar(500, 200).colour, 1);
  EXPECT_EQ(HitPointBar(250, 200).colour, 2);
  // 100 of 200 pixels is half of 1000. Presses outside the bar are clamped, at the low end to 1,
  // so a press cannot set zero hit points.
  EXPECT_EQ(HitPointsAtPress(100, 200), 500);
  EXPECT_EQ(HitPointsAtPress(-5, 200), 1);
  EXPECT_EQ(HitPointsAtPress(400, 200), 1000);
  // Crate amounts.
  EXPECT_EQ(CrateAmountForItem(3, false), 3);
  EXPECT_EQ(CrateAmountForItem(3, true), 6);
  // Skills: levels to experience steps and back keep the levels.
  TUnitCreateSettings s;
  s.base_skill = {2, 0, 5, 9};
  s.skill = {3, 1, 0, 4};
  const std::array<int32_t, 4> totals = ShownSkillTotals(s);
  // Each total is base plus skill and is not capped: 9 + 4 shows as 13.
  EXPECT_EQ(totals, (std::array<int32_t, 4>{5, 1, 5, 13}));
  // true turns levels into experience and false turns it back. The level 10 limit takes effect on
  // the way: with base 9 just one of the four added levels is left.
  ConvertSkillValues(s, true);
  EXPECT_TRUE(s.set_experience);
  ConvertSkillValues(s, false);
  EXPECT_EQ(s.skill[0], 3);
  EXPECT_EQ(s.skill[1], 1);
  EXPECT_EQ(s.skill[2], 0);
  EXPECT_EQ(s.skill[3], 1) << "a skill stops at level 10";
  // Speakers.
  for (int i = 0; i < 20; ++i) {
    // RandomSpeaker does not take the generator of the panel, so the test draws repeatedly and
    // checks the range of the first letter instead of a fixed result.
    const char m = RandomSpeaker(1)[0], f = RandomSpeaker(2)[0];
    EXPECT_TRUE(m >= 'C' && m <= 'E') << m;
    EXPECT_TRUE(f == 'A' || f == 'B') << f;
  }
}

TEST_F(UnitPanel, LabChoicesFollowTheLabKind) {
  // Nation 1: lab types 3 (KIND 6), 4 (KIND 7), 5 (KIND 8); modules 2 (KIND 9, "none") and 6 (KIND 10).
  simulation::grow_building_table(6);
  Definitions.def_max_buildings = 6;
  // Indexed by type number. The first two entries are fillers, because the loop starts at 2 and
  // leaves type 1 as the fixture made it.
  const int32_t kinds[] = {0, 0, 9, 6, 7, 8, 10};
  for (int32_t t = 2; t <= 6; ++t) {
    auto& d = Definitions.def_buildings.types[static_cast<size_t>(t)];
    d.name = "B(Type " + std::to_string(t) + ")";
    d.kind = kinds[t];
    d.nation = 1;
  }
  const TUnitPanelLists l = FillUnitPanelLists(1);
  EXPECT_EQ(Numbers(l.labs), (std::vector<int32_t>{2, 6}));
  TUnitCreateSettings s;
  s.nation = 1;
  s.building_type = 5;
  // Module 2 is the empty one. Type 5 has KIND 8, which needs both labs filled, so both move to
  // the real module 6.
  s.lab1 = s.lab2 = 2;
  LabsForBuildingType(s, l.labs);
  EXPECT_EQ(s.lab1, 6);
  EXPECT_EQ(s.lab2, 6);
  // The reverse direction: the labs choose the type. An empty Lab1 gives type 3 without labs, and
  // filling Lab1 alone gives type 4.
  s.lab1 = 2;
  BuildingTypeForLabs(s, l.labs);
  EXPECT_EQ(s.building_type, 3) << "only Lab1 on the empty module: KIND 6 with Lab2 emptied too";
  EXPECT_EQ(s.lab2, 2);
  s.lab1 = 6;
  BuildingTypeForLabs(s, l.labs);
  EXPECT_EQ(s.building_type, 4);
  const TBuildingPanels p = BuildingTypePanels(6);
  EXPECT_FALSE(p.level) << "modules are not constructable";
  EXPECT_TRUE(BuildingTypePanels(4).labs);
  EXPECT_TRUE(BuildingTypePanels(1).resources);
}

TEST_F(UnitPanel, SourcesAreRefusedOnSourcesAndUnits) {
  std::string error;
  // This source at (4, 4) stays for the rest of the test and serves both the refusal and the
  // distance check.
  EXPECT_TRUE(CreateSource(4, 4, kSourceSiberium, &error)) << error;
  EXPECT_FALSE(CreateSource(4, 4, kSourceOil, &error));
  EXPECT_EQ(error, "Can't create source on another source !");
  Person(6, 4);
  EXPECT_FALSE(CreateSource(6, 4, kSourceOil, &error));
  // Just the first 29 characters are compared, because more text may follow the fixed part of the
  // message.
  EXPECT_EQ(error.substr(0, 29), "Can't create source on unit !");
  // A mine gets its source unless one lies within four hexes.
  const int32_t count = simulation::WorldState.specs_count;
  CreateSourceForMine(simulation::kBuildingSiberiteMine, 7, 6);
  EXPECT_EQ(simulation::WorldState.specs_count, count) << "the source at (4, 4) is near";
  CreateSourceForMine(simulation::kBuildingSiberiteMine, 20, 15);
  EXPECT_EQ(simulation::WorldState.specs_count, count + 1);
  // (25, 15) is five hexes along the row from the source just made, outside the reach of four. The
  // depot gets no source because of its type, not because of a neighbour.
  CreateSourceForMine(simulation::kBuildingDepot, 25, 15);
  EXPECT_EQ(simulation::WorldState.specs_count, count + 1);
}

}  // namespace
}  // namespace editor

namespace editor {
namespace {

// A paste with "Copy units" moves the copied objects with the terrain and
// removes what stood on the target hexes; an object removed since the copy is
// left alone.
TEST_F(UnitPanel, PasteWithCopyUnitsMovesTheObjectsAndClearsTheTarget) {
  TUnitCreateSettings& s = panel.values;
  s.page = TUnitPage::Human;
  s.random_direction = false;
  s.class_ = 2;
  s.side = 1;
  // Changes the position alone; class, side and direction stay as set above.
  const auto person_at = [&](int32_t c, int32_t r) {
    s.x = c;
    s.y = r;
    return panel.CreateFromPanel();
  };
  const simulation::PQMUnit moved = person_at(4, 4);
  const simulation::PQMUnit gone = person_at(5, 4);
  const simulation::PQMUnit in_the_way = person_at(10, 6);
  ASSERT_NE(moved, nullptr) << simulation::RulesState.CreationError;
  ASSERT_NE(gone, nullptr);
  ASSERT_NE(in_the_way, nullptr);
  // Numbers are noted now because in_the_way is removed by the paste and must not be read through
  // its pointer afterwards.
  const int32_t moved_number = moved->cislo, in_the_way_number = in_the_way->cislo;
  map::ClearHexSelection();
  map::Hex(4, 4).selection = 1;
  map::Hex(5, 4).selection = 1;
  TUndoHistory undo;
  TMapSelection ops{undo};
  ASSERT_TRUE(ops.CopySelection());
  // Removed after the copy, so the copy still refers to a person that no longer exists when it is
  // pasted.
  RemoveObject(gone);

  int32_t refreshed = 0;
  EditorCoreHooks.tools.units_changed = [&] { ++refreshed; };
  // Without Copy units the objects stay where they are.
  ops.PasteSelection(ops.Copy().top_left_column + 6, ops.Copy().top_left_row + 2, true, true);
  EXPECT_EQ(Occupant(4, 4), moved);
  EXPECT_EQ(Occupant(10, 6), in_the_way);
  EXPECT_EQ(refreshed, 0);

  ops.copy_units = true;
  ops.PasteSelection(ops.Copy().top_left_column + 6, ops.Copy().top_left_row + 2, true, true);
  EXPECT_EQ(Occupant(4, 4), nullptr) << "the object left its hex";
  // Compared by pointer: the paste moves the same object and does not build a second one.
  ASSERT_EQ(Occupant(10, 6), moved) << "and stands on its target";
  EXPECT_EQ(moved->cislo, moved_number) << "it keeps its number";
  EXPECT_EQ(moved->x, 10);
  EXPECT_EQ(moved->y, 6);
  EXPECT_EQ(simulation::object_by_number(in_the_way_number), nullptr) << "what stood there is removed";
  EXPECT_EQ(Occupant(11, 6), nullptr) << "the removed object's copy place stays empty";
  // One report for the whole paste, although one object moved and another was removed.
  EXPECT_EQ(refreshed, 1);

  // The copy names the hexes it found the objects on: a second paste finds
  // the object gone from there and leaves it where it stands now.
  ops.PasteSelection(ops.Copy().top_left_column + 2, ops.Copy().top_left_row, true, false, true);
  EXPECT_EQ(Occupant(10, 6), moved);

  // Ctrl on the move tool's release: the objects alone move, the terrain stays.
  map::ClearHexSelection();
  map::Hex(10, 6).selection = 1;
  // A fresh copy is needed, because the old one still looks for the person at (4, 4).
  ASSERT_TRUE(ops.CopySelection());
  map::Hex(10, 6).height_level = 7;
  // The target gets a height of its own, which has to survive the paste.
  map::Hex(6, 8).height_level = 2;
  // With a single hex selected, the given corner is the target hex itself. The last argument
  // restricts the paste to objects.
  ops.PasteSelection(6, 8, true, false, true);
  EXPECT_EQ(Occupant(6, 8), moved);
  EXPECT_EQ(Occupant(10, 6), nullptr);
  EXPECT_EQ(map::Hex(6, 8).height_level, 2) << "no terrain pasted";
}

}  // namespace
}  // namespace editor
