// Beams between double-laser units, the time-lapser area and the time budget, on a
// small map.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine_modules.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "map/model/map_grid.h"
#include "simulation/definitions/definitions.h"
#include "simulation/double_lasers.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/time_effects.h"
#include "simulation/upgrades.h"
#include "simulation/world_step.h"
#include "simulation/objects/object_table.h"

using namespace simulation;

namespace {

// THexOffset holds dx and dy as an offset type, so the items are copied into TPoint pairs that the
// case table can list and EXPECT_EQ can compare in order.
std::vector<TPoint> Points(const tshape& s) {
  std::vector<TPoint> points;
  for (const THexOffset& o : s.items) points.push_back({o.dx, o.dy});
  return points;
}

// The expected points leave out both ends: (0,0) to (3,0) gives (1,0) and (2,0). Neighbours and a
// single hex therefore give an empty line. Order matters too, since the vectors are compared
// element by element.
TEST(HexLine, EdgeCases) {
  struct Case {
    int32_t x1, y1, x2, y2;
    std::vector<TPoint> points;
  };
  const Case cases[] = {
      {0, 0, 1, 0, {}},                        // neighbours
      {4, 4, 4, 4, {}},                        // one hex
      {0, 0, 3, 0, {{1, 0}, {2, 0}}},
      {3, 0, 0, 0, {{2, 0}, {1, 0}}},          // from the first end to the second
      {0, 0, 3, 3, {{1, 1}, {2, 2}}},          // along direction 2
      {5, 5, 8, 2, {{5, 4}, {6, 4}, {6, 3}, {7, 3}}},  // connecting hexes on the way up
  };
  for (const Case& c : cases) {
    tshape line;
    line.items.push_back({9, 9});  // replaced
    hex_line(c.x1, c.y1, c.x2, c.y2, line);
    EXPECT_EQ(Points(line), c.points) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
  // Between columns 0 and 80 of one row lie 79 hexes, but the shape ends up with 50, so a long
  // line is cut off there and does not reach its second end.
  tshape longest;
  hex_line(0, 10, 80, 10, longest);
  EXPECT_EQ(longest.count(), 50);
}

// Fixture that rebuilds the global definitions, technologies, objects and map for each test. The
// definitions are reset before the weapon and upgrade numbers are written, because a later reset
// would undo them. Tests then place units with Unit() and call the link, area or budget routines
// themselves.
class WorldEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngineParts({"definitions"});
    reset_tech_states();
    engine::ResetEngineParts({"world objects"});
    map::FreeCurrentMap();
    map::CreateMap(30, 14);
    RulesState.SideStatus.fill(TSideStatus{});
    foundation::GameTables.AttitudeTable = {};
    tdefweapon& laser = Definitions.def_vehicles.weapons[kLaser];
    laser.base_weapon_value = 10;
    laser.has_attack = 1;
    tdefweapon& lapser = Definitions.def_vehicles.weapons[kLapser];
    lapser.base_weapon_value = 49;
    lapser.attack.range = 3;
    Definitions.def_upgrades.upgrades[38].values = {100, 100, 100, 100};
    Definitions.def_upgrades.upgrades[37].values = {100, 100, 100, 100};
    // With this range, units at columns 10 and 14 of a row (distance 4) link, and units at columns
    // 10 and 15 do not.
    Definitions.game_constants.doublelaser_max_range = 4;
  }
  // What SetUp and the tests change is global state, so it is cleared again here. Otherwise a
  // side's laser list could still point at objects of a finished test.
  void TearDown() override {
    engine::ResetEngineParts({"world objects"});
    map::FreeCurrentMap();
    engine::ResetEngineParts({"definitions"});
    reset_tech_states();
    RulesState.SideStatus.fill(TSideStatus{});
    foundation::GameTables.AttitudeTable = {};
  }
  // Enters a bare vehicle under the next free number and fills its fields by hand. cislo is read
  // after enter_object, when the count is expected to include the new unit. Creation order
  // therefore fixes which of two linked units has the smaller number. The weapon and place are set
  // after entering, so links appear once a test asks for them.
  static TQMVehicle* Unit(uint8_t weapon, int32_t x, int32_t y, uint8_t side = 1) {
    PQMUnit o = new_object_record(kKindVehicle);
    enter_object(o, WorldState.ObjectTableCount + 1);
    auto* v = static_cast<TQMVehicle*>(o);
    v->cislo = static_cast<int16_t>(WorldState.ObjectTableCount);
    v->side = side;
    v->health = 1000;
    v->control = 3;
    v->weapon = weapon;
    v->placed = 1;
    v->x = x;
    v->y = y;
    v->footprint = 1;
    return v;
  }
  static uint8_t Beams(int32_t x, int32_t y) { return map::Hex(x, y).beam_count; }
  static constexpr uint8_t kLaser = 5, kLapser = 6;
};

TEST_F(WorldEffects, LasersLinkWithinRangeAndUnlinkBeyond) {
  TQMVehicle* a = Unit(kLaser, 10, 6);
  TQMVehicle* b = Unit(kLaser, 14, 6);
  relink_double_laser(b);
  // The unit with the smaller number holds the link.
  EXPECT_EQ(a->laser_links[1].partner, b->cislo);
  EXPECT_EQ(b->laser_links[1].partner, 0);
  EXPECT_EQ(Beams(11, 6), 1);
  EXPECT_EQ(Beams(13, 6), 1);
  // The beam from column 10 to column 14 counts on columns 11 to 13. The hexes of the two units
  // themselves are not part of it.
  EXPECT_EQ(Beams(14, 6), 0);
  // One hex further: unlinked, counts back to 0.
  b->x = 15;
  // Moving b by hand leaves the old beam counted on the map. The relink has to take that beam off
  // as well as clear the partner that a holds.
  relink_double_laser(b);
  EXPECT_EQ(a->laser_links[1].partner, 0);
  EXPECT_EQ(Beams(12, 6), 0);
  // Another side's unit is never linked.
  TQMVehicle* c = Unit(kLaser, 12, 6, 2);
  relink_double_laser(c);
  EXPECT_EQ(c->laser_links[1].partner, 0);
  EXPECT_EQ(a->laser_links[1].partner, 0);
}

TEST_F(WorldEffects, UnlinkingEveryPartnerAndFullSlots) {
  TQMVehicle* hub = Unit(kLaser, 10, 6);
  std::vector<TQMVehicle*> spokes;
  // Places units at (8,4), (12,4), (8,6), (12,6) and (8,8), one more than the hub's slots 1 to 4
  // can hold. The hub was created first and has the smallest number, so it holds the links itself.
  for (int32_t i = 0; i < 5; ++i) spokes.push_back(Unit(kLaser, 10 + (i % 2 ? 2 : -2), 4 + 2 * (i / 2)));
  relink_double_laser(hub);
  int32_t linked = 0;
  for (int32_t s = 1; s <= 4; ++s) linked += hub->laser_links[static_cast<size_t>(s)].partner != 0;
  EXPECT_EQ(linked, 4);  // the fifth finds no free slot
  EXPECT_TRUE(unlink_double_lasers(hub, nullptr, true));
  for (int32_t s = 1; s <= 4; ++s) EXPECT_EQ(hub->laser_links[static_cast<size_t>(s)].partner, 0);
  EXPECT_FALSE(unlink_double_lasers(hub, nullptr, true));  // nothing left: no count changed
  // Counts never go below 0.
  rebuild_all_double_lasers();
  // Hex (11,6) lies between the hub and the unit at (12,6). Its count is forced to 0 so that
  // unlinking has nothing to take off; a plain decrement would read as 255 through the byte that
  // Beams returns.
  map::Hex(11, 6).beam_count = 0;
  unlink_double_lasers(hub, nullptr, false);
  EXPECT_EQ(Beams(11, 6), 0);
}

TEST_F(WorldEffects, HostileBeamTouchesAnObject) {
  TQMVehicle* a = Unit(kLaser, 10, 6);
  TQMVehicle* b = Unit(kLaser, 13, 6);
  rebuild_all_double_lasers();
  // The side's list of double lasers is filled by hand, with entries counted from 1 and the count
  // matching.
  RulesState.SideStatus[1].doublelaser_count = 2;
  RulesState.SideStatus[1].doublelasers[1] = a;
  RulesState.SideStatus[1].doublelasers[2] = b;
  PQMUnit victim = new_object_record(kKindPerson);
  enter_object(victim, WorldState.ObjectTableCount + 1);
  victim->side = 2;
  victim->health = 1000;
  victim->placed = 1;
  victim->x = 12;
  victim->y = 6;
  PQMUnit emitter = nullptr, partner = nullptr;
  EXPECT_FALSE(laser_beam_touching(victim, emitter, partner));  // side 1 is not hostile yet
  // The first index is the side that owns the beam and the second the side of the object it
  // touches. The victim at column 12 stands on the beam between columns 10 and 13.
  foundation::GameTables.AttitudeTable[1][2] = 2;
  EXPECT_TRUE(laser_beam_touching(victim, emitter, partner));
  EXPECT_EQ(emitter, a);
  EXPECT_EQ(partner, b);
  victim->x = 12;
  victim->y = 8;
  EXPECT_FALSE(laser_beam_touching(victim, emitter, partner));
  // The emitter still held a from the hit above, so a null here shows that a miss clears the
  // output as well.
  EXPECT_EQ(emitter, nullptr);
}

TEST_F(WorldEffects, LapserAreaAddsAndRemovesExactly) {
  TQMVehicle* l = Unit(kLapser, 12, 7);
  apply_timelapser(l);
  EXPECT_EQ(l->lapser_x, 12);
  EXPECT_EQ(map::Hex(12, 7).time_value, 0);       // the centre and ring 1 get nothing
  EXPECT_EQ(map::Hex(13, 7).time_value, 0);
  EXPECT_EQ(map::Hex(14, 7).time_value, 2500);    // 1000 x 73960 / 172^2
  EXPECT_EQ(map::Hex(15, 7).time_value, rnd(1000 * 73960.0 / (258.0 * 258.0)));
  // Distances grow by 86 for each hex, so ring 2 uses 172 and ring 3 uses 258. Ring 3 gets
  // 73960000 / 66564 = 1111.1, rounded to 1111.
  EXPECT_EQ(map::Hex(16, 7).time_value, 0);       // beyond the range
  // The unit moves but lapser_x still holds 12, the centre the area was applied at, and that is
  // what lets the old area be removed exactly. Hex 15 goes from ring 3 to ring 2: a leftover would
  // make it 1111 + 2500 = 3611.
  l->x = 13;
  Process_TimeLapser(l);
  EXPECT_EQ(l->lapser_x, 13);
  EXPECT_EQ(map::Hex(15, 7).time_value, 2500);
  EXPECT_EQ(map::Hex(10, 7).time_value, 1111);  // ring 3 of the new centre
  EXPECT_EQ(map::Hex(9, 7).time_value, 0);      // ring 3 of the old one only
  remove_timelapser_area(l);
  // A lapser_x of 0 marks a unit with no area on the map.
  EXPECT_EQ(l->lapser_x, 0);
  for (int32_t y = 1; y < 13; ++y) {
    // Rows shift right by one column for every two rows, so row y runs from y/2 to y/2 + 29. The
    // loop leaves out the border columns and rows, and ASSERT stops at the first hex that keeps a
    // remainder.
    for (int32_t x = y / 2 + 1; x < y / 2 + 29; ++x) ASSERT_EQ(map::Hex(x, y).time_value, 0) << x << "," << y;
  }
  rebuild_all_timelapsers();
  EXPECT_EQ(map::Hex(15, 7).time_value, 2500);
}

TEST_F(WorldEffects, TimeBudgetInALapsedHex) {
  TQMVehicle* v = Unit(0, 12, 7);
  map::Hex(12, 7).time_value = 150;
  std::vector<int32_t> acting;
  for (int32_t tick = 1; tick <= 7; ++tick) {
    if (time_budget_step(v, true)) acting.push_back(tick);
  }
  // At 150 the unit waits three ticks, acts on the fourth and then acts on every third. The budget
  // carries over between calls, so the result depends on the calls made before.
  EXPECT_EQ(acting, (std::vector<int32_t>{4, 7}));
  // Outside every effect, or with technology 31, every tick.
  RulesState.tech_states[31][1].researched = 1;
  for (int32_t tick = 1; tick <= 3; ++tick) EXPECT_TRUE(time_budget_step(v, true));
  RulesState.tech_states[31][1].researched = 0;
  // One below the 150 used above, 149 no longer slows the unit.
  map::Hex(12, 7).time_value = 149;
  EXPECT_TRUE(time_budget_step(v, true));
  v->time_budget = 0;
  // Here the budget is empty and the flag is false, and the unit may not act, although the same
  // hex let it act with the flag true.
  EXPECT_FALSE(time_budget_step(v, false));
}

TEST_F(WorldEffects, ProcessingAPersonIsAnAssertion) {
  PQMUnit p = new_object_record(kKindPerson);
  enter_object(p, WorldState.ObjectTableCount + 1);
  p->placed = 1;
  EXPECT_THROW(Process_TimeLapser(p), foundation::EAssertionFailed);
  p->placed = 0;
  // The same person passes once it is not placed, so placement is tested before the kind of
  // object.
  EXPECT_NO_THROW(Process_TimeLapser(p));
}

}  // namespace
