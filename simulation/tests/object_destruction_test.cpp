// Destroying objects: the order of destruction, what survives an object, and
// that no reference to a freed object is left anywhere, also over a long
// randomised run of creations and destructions.
#include "simulation/object_destruction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "simulation/step_services.h"
#include "simulation/task_list.h"
#include "simulation/unit_sight.h"
#include "simulation/tests/world_fixture.h"
#include "foundation/game_tables.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/objects/object_table.h"
#include "simulation/world_step.h"
#include "session/synchronised/session_values.h"
#include "map/model/map_grid.h"
#include "map/model/sight.h"

using namespace simulation;

namespace {

// Helpers for checking the world after a destruction. The two checkers return a description of the
// first problem they find, or an empty text, so comparing them with "" prints the problem itself
// on failure.
class ObjectDestruction : public world_test::WorldFixture {
 protected:
  // The new node goes to the front, so tasks added as M, A, E are later read as E, A, M. The node
  // is allocated here and from then on belongs to the object's task list. A null target gives a
  // task without a reference.
  static TQMTask* AddTask(PQMUnit o, char code, PQMUnit target) {
    auto* t = new TQMTask();
    t->code = code;
    t->target = target;
    t->next = o->tasks;
    o->tasks = t;
    return t;
  }

  // Every live object (table and arrival list).
  static std::set<PQMUnit> Live() {
    std::set<PQMUnit> live;
    // Numbers start at 1 and the count does not shrink when an object goes, so slots in between
    // can be null and are skipped.
    for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n) {
      if (WorldState.ObjectTable[static_cast<size_t>(n)] != nullptr)
        live.insert(WorldState.ObjectTable[static_cast<size_t>(n)]);
    }
    for (PQMUnit o : WorldState.ArrivalList) live.insert(o);
    return live;
  }

  // The first reference of any live object that names a freed record, as text;
  // empty when there is none.
  static std::string DanglingReference() {
    std::string found;
    const auto check = [&](const TObjectRef& ref, PQMUnit q, const char* field) {
      // A reference that is not empty but resolves to null still names a record that has gone. An
      // empty reference is fine. Only the first hit is kept.
      if (found.empty() && !ref.empty() && ref.get() == nullptr)
        found = std::string(field) + " of object " + std::to_string(q->cislo);
    };
    for (PQMUnit q : Live()) {
      check(q->fire_target, q, "fire_target");
      check(q->action_target, q, "action_target");
      check(q->healer, q, "healer");
      check(q->transport, q, "transport");
      for (TQMTask* t = q->tasks; t != nullptr; t = t->next) check(t->target, q, "task target");
      // The kind decides which record type lies behind the pointer, so each cast is valid only
      // inside its own branch.
      if (q->kind == kKindPerson) {
        auto* p = static_cast<TQMHuman*>(q);
        check(p->inside, q, "inside");
        check(p->tamer, q, "tamer");
      } else if (q->kind == kKindVehicle) {
        auto* v = static_cast<TQMVehicle*>(q);
        check(v->driver, q, "driver");
        check(v->remote_driver, q, "remote_driver");
        for (const TObjectRef& r : v->parts) check(r, q, "part");
        // Passengers and occupants are counted lists that start at slot 1; slots beyond the count
        // do not belong to the list and are not looked at. Parts and extensions have no count
        // here, so all their slots are checked.
        for (int32_t i = 1; i <= v->passenger_count; ++i) check(v->passengers[static_cast<size_t>(i)], q, "passenger");
      } else if (q->kind == kKindBuilding) {
        auto* b = static_cast<TQMBuilding*>(q);
        check(b->mason, q, "mason");
        for (int32_t i = 1; i <= b->occupant_count; ++i) check(b->occupants[static_cast<size_t>(i)], q, "occupant");
        for (const TObjectRef& r : b->extensions) check(r, q, "extension");
      }
    }
    return found;
  }

  // The first stored cell whose occupant is not a live placed object; empty when
  // none, and every live object standing on the grid holds its anchor.
  static std::string GridFault() {
    // The grid is checked in both directions: first that each occupied cell names a live object on
    // the grid, then that each such object is found at its own anchor. Either half alone would
    // miss a one-sided error.
    const std::set<PQMUnit> live = Live();
    for (int32_t y = 0; y < map::MapModel.CurrentMap->height; ++y) {
      // Every stored cell of the row is visited, not just those from first_column to last_column,
      // so that an occupant left outside the map's border shows up too.
      for (int32_t x = 0; x < map::kHexRowCells; ++x) {
        const PQMUnit o = map::Hex(x, y).occupant;
        // Membership in the live set is tested first, so the fields of a freed record are not
        // read. The message below follows the same rule.
        if (o != nullptr && (live.count(o) == 0 || o->grid_count < 1))
          return "cell " + std::to_string(x) + "," + std::to_string(y) +
                 (live.count(o) == 0 ? std::string(" held by a freed record")
                                     : " held by " + std::to_string(o->cislo) + " kind " + std::to_string(o->kind) +
                                           " off the grid at " + std::to_string(o->x) + "," + std::to_string(o->y));
      }
    }
    for (PQMUnit o : live) {
      if (o->grid_count > 0 && hex_occupant(o->x, o->y) != o) {
        const PQMUnit there = hex_occupant(o->x, o->y);
        return "anchor of " + std::to_string(o->cislo) + " kind " + std::to_string(o->kind) + " footprint " +
               std::to_string(o->footprint) + " held by " + (there ? std::to_string(there->cislo) + " kind " +
               std::to_string(there->kind) + " footprint " + std::to_string(there->footprint) : std::string("nil"));
      }
      // An object is on the grid once or not at all. A count of 2 would mean it was placed again
      // without being removed.
      if (o->grid_count < 0 || o->grid_count > 1) return "grid count of " + std::to_string(o->cislo);
    }
    return "";
  }

  // Puts a person into a building as an occupant.
  static void Enter(TQMHuman* p, TQMBuilding* b) {
    // A person inside a building must not hold a hex. Removal is skipped for someone who is not on
    // the grid, since it would have nothing to undo.
    if (p->grid_count > 0) RemoveFromGrid(p, true);
    p->placed = 0;
    p->inside = b;
    // The count is raised before use, so the first occupant takes slot 1. The caller must make
    // sure that fewer than kMaxOccupants are inside.
    b->occupants[++b->occupant_count] = p;
  }
};

TEST_F(ObjectDestruction, ABuildingPutsItsOccupantsOnTheNeighbours) {
  TQMBuilding* b = Building(15, 12);
  TQMHuman* people[3];
  for (int i = 0; i < 3; ++i) {
    people[i] = Person(5, 5 + 2 * i);
    people[i]->health = i == 0 ? 150 : 900;
    Enter(people[i], b);
  }
  destroy_unit(b, true, false);
  for (int i = 0; i < 3; ++i) {
    // Occupants leave in list order, one per direction: the first goes to the neighbour in
    // direction 1, the second to 2 and the third to 3.
    const TPoint h = hex_step(15, 12, i + 1);
    EXPECT_EQ(hex_occupant(h.x, h.y), people[i]) << i;
    EXPECT_EQ(people[i]->inside.get(), nullptr);
    EXPECT_EQ(people[i]->placed, 1);
  }
  // Each occupant loses 200 health, with 0 as the floor: 900 becomes 700, and 150 becomes 0
  // instead of -50. The one at 0 is still put on the map.
  EXPECT_EQ(people[0]->health, 0);
  EXPECT_EQ(people[1]->health, 700);
  EXPECT_EQ(DanglingReference(), "");
  EXPECT_EQ(GridFault(), "");
}

// A building without occupants takes its sight along: the map's sight counters
// are as they were before it stood there, as a load would rebuild them.
TEST_F(ObjectDestruction, AnEmptyBuildingTakesItsSightAlong) {
  // Reads the counters of each hex inside the map's border in a fixed order, so two results can be
  // compared directly.
  const auto counters = [] {
    std::vector<uint16_t> all;
    const map::TMapGrid& g = *map::MapModel.CurrentMap;
    for (int32_t r = g.first_row; r <= g.last_row; ++r)
      for (int32_t c = g.first_column[static_cast<size_t>(r)]; c <= g.last_column[static_cast<size_t>(r)]; ++c)
        for (const auto v : map::SightCounters(c, r)) all.push_back(static_cast<uint16_t>(v));
    return all;
  };
  const auto before = counters();
  TQMBuilding* b = Building(15, 12);
  // The old sight has to be withdrawn before the radius changes. Withdrawn afterwards, it would be
  // taken from a different area than it was added to, and some counters would stay raised.
  ApplyUnitSight(b, false);
  b->sight = 6;
  ApplyUnitSight(b, true);
  // Makes sure that the building really changed the counters; without this the final comparison
  // would hold even if nothing had been withdrawn.
  ASSERT_NE(counters(), before);
  destroy_unit(b, true, false);
  EXPECT_EQ(counters(), before);
}

TEST_F(ObjectDestruction, AnOccupantThatCannotBePlacedGoesWithTheBuilding) {
  TQMBuilding* b = Building(15, 12);
  TQMHuman* p = Person(5, 5);
  Enter(p, b);
  // The number is kept because p is destroyed along with the building and may not be read
  // afterwards. No other neighbour is tried for him although only the first one is taken.
  const int32_t number = p->cislo;
  Person(hex_step(15, 12, 1).x, hex_step(15, 12, 1).y);  // stands where it would go
  destroy_unit(b, true, false);
  EXPECT_EQ(object_by_number(number), nullptr);
  EXPECT_EQ(DanglingReference(), "");
}

// A factory recycling a vehicle takes the vehicle with it, also while damage
// holds the recycling suspended; any other activity leaves its target alone.
TEST_F(ObjectDestruction, ARecyclingFactoryTakesItsVehicleAlong) {
  struct Case {
    int32_t activity;
    uint8_t suspend;
    bool vehicle_goes;
  };
  // 52 stands for recycling, either as the activity itself or kept in suspend while the activity
  // is 29. In the last case suspend is 52 as well, but with activity 28 it has no effect and the
  // vehicle stays.
  const Case cases[] = {{52, 0, true}, {29, 52, true}, {29, 28, false}, {28, 52, false}};
  for (const Case& c : cases) {
    TQMBuilding* b = Building(15, 12);
    TQMVehicle* v = Vehicle(5, 5, 1, 0, false);
    const int32_t number = v->cislo;
    b->activity = c.activity;
    b->suspend = c.suspend;
    b->action_target = v;
    destroy_unit(b, false, false);
    EXPECT_EQ(object_by_number(number) == nullptr, c.vehicle_goes) << c.activity << "/" << int(c.suspend);
    EXPECT_EQ(DanglingReference(), "");
    // A vehicle that outlived the building is removed here, so that the next case starts without
    // it. One that went along must not be destroyed twice.
    if (!c.vehicle_goes) destroy_unit(v, false, false);
  }
}

TEST_F(ObjectDestruction, DeadUnitRecordsForThePlayersFallen) {
  session::SessionValues.session_running = true;
  foundation::GameTables.PlayerSide = 1;
  TQMHuman* own = Person(5, 5, 1);
  own->name = "Ann";
  // Taken after Ann was created, so her dead-unit record is expected at count + 1.
  const int32_t count = WorldState.ObjectTableCount;
  std::vector<std::u16string> log;
  int32_t log_x = 0, log_y = 0;
  // The hook is global and captures local variables by reference, so it has to be cleared before
  // this test returns.
  SimulationObjectsHooks.add_message_log = [&](PQMUnit, const std::u16string& text, int32_t, int32_t x, int32_t y, int32_t) {
    log.push_back(text);
    log_x = x;
    log_y = y;
  };
  destroy_unit(own, true, false);
  ASSERT_EQ(log.size(), 1u) << "the player hears of the fallen";
  EXPECT_TRUE(log[0].ends_with(u": Ann"));
  EXPECT_EQ(log_x, 5);
  EXPECT_EQ(log_y, 5);
  ASSERT_EQ(WorldState.ObjectTableCount, count + 1);
  const auto* record = static_cast<TQMHuman*>(object_by_number(count + 1));
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->deadunit);
  EXPECT_EQ(record->name, "Ann");
  // The record keeps the name of the fallen but stands nowhere on the map.
  EXPECT_EQ(record->placed, 0);
  // Another side outside multiplayer leaves nothing; in multiplayer a number is
  // reserved and left empty.
  destroy_unit(Person(6, 6, 2), true, false);
  // Creating this person used count + 2 and his death added nothing. In multiplayer the next one
  // takes count + 3 and his death reserves count + 4. The one in edit mode takes count + 5 and
  // leaves no record.
  EXPECT_EQ(WorldState.ObjectTableCount, count + 2);
  foundation::GameTables.multiplayer_flag = 1;
  destroy_unit(Person(6, 6, 2), true, false);
  EXPECT_EQ(WorldState.ObjectTableCount, count + 4);
  EXPECT_EQ(object_by_number(count + 4), nullptr);
  // Without the session or in the editor's edit mode none is made.
  foundation::GameTables.multiplayer_flag = 0;
  session::SessionValues.edit_mode = true;
  destroy_unit(Person(7, 7, 1), true, false);
  EXPECT_EQ(WorldState.ObjectTableCount, count + 5);
  // A dead-unit record itself only leaves the table.
  destroy_unit(object_by_number(count + 1), true, false);
  EXPECT_EQ(object_by_number(count + 1), nullptr);
  EXPECT_EQ(log.size(), 1u) << "nobody else is announced";
  SimulationObjectsHooks.add_message_log = nullptr;
}

TEST_F(ObjectDestruction, DuringItsOwnStepOnlyTheNumberIsKept) {
  TQMHuman* p = Person(5, 5);
  // Pretends that p's own step is running. destroy_unit then just notes his number in
  // deferred_destruction and leaves the record alive, because the running step would otherwise go
  // on with a freed object.
  RulesState.current_object = p->cislo;
  destroy_unit(p, false, false);
  EXPECT_EQ(RulesState.deferred_destruction, p->cislo);
  EXPECT_EQ(object_by_number(p->cislo), p);
  // Both values are global. Left set, they would leave a destruction pending and still mark p as
  // the object in its step.
  RulesState.current_object = 0;
  RulesState.deferred_destruction = 0;
}

TEST_F(ObjectDestruction, ReferencesAreRedirectedOrCleared) {
  TQMHuman* victim = Person(5, 5);
  TQMHuman* hunter = Person(7, 7);
  TQMHuman* creature = Person(9, 9, 1, true, 14);
  TQMHuman* other = Person(11, 11);
  hunter->fire_target = victim;
  hunter->action_target = victim;
  hunter->healer = victim;
  // A task without a target sits among those that name the victim. The list now reads E, A, M from
  // the front.
  AddTask(hunter, 'M', nullptr);
  AddTask(hunter, 'A', victim);
  AddTask(hunter, 'E', victim);
  creature->tamer = victim;
  // With a new object: targets follow it, 'E' keeps the old one, a class-14
  // creature takes the new tamer.
  RedirectReferences(victim, other);
  EXPECT_EQ(hunter->fire_target.get(), other);
  // The healer is cleared even though there is a new object: targets move on to it, a healer does
  // not.
  EXPECT_EQ(hunter->healer.get(), nullptr);
  EXPECT_EQ(hunter->tasks->code, 'E');
  EXPECT_EQ(hunter->tasks->target.get(), victim);
  EXPECT_EQ(hunter->tasks->next->target.get(), other);
  EXPECT_EQ(creature->tamer.get(), other);
  // Without: the nodes go unless their code is kept; the tamer of a living
  // tamer that is neither replaced nor a mount is cleared when it goes.
  RedirectReferences(victim, nullptr, "E");
  EXPECT_EQ(hunter->tasks->code, 'E');
  // The first redirection moved the tamer to the other person, so the link to the victim has to be
  // set up again.
  creature->tamer = victim;
  victim->health = 500;
  destroy_unit(victim, false, false);
  EXPECT_EQ(creature->tamer.get(), nullptr);
  // The E node was kept above only because its code was passed in. Now it goes with the victim,
  // and the A node, which already points to the other person, becomes the first.
  EXPECT_EQ(hunter->tasks->code, 'A');
  EXPECT_EQ(DanglingReference(), "");
}

TEST_F(ObjectDestruction, EveryMatchingTaskNodeFollowsTheNewObject) {
  TQMHuman* victim = Person(5, 5);
  TQMHuman* hunter = Person(7, 7);
  TQMHuman* other = Person(11, 11);
  // From the front the list reads M, A, O, M, all aimed at the victim. With matching nodes at both
  // ends and a kept one in between, a walk that stops at the first match or at the kept node would
  // be noticed.
  AddTask(hunter, 'M', victim);
  AddTask(hunter, 'O', victim);
  AddTask(hunter, 'A', victim);
  AddTask(hunter, 'M', victim);
  RedirectReferences(victim, other);
  std::string seen;
  for (TQMTask* t = hunter->tasks; t != nullptr; t = t->next) {
    seen += t->code;
    // Each node adds its code and a small letter: n for the new object, o for the old. In
    // unchanged order the text is MnAnOoMn, with three n and the pair Oo.
    seen += t->target.get() == other ? 'n' : t->target.get() == victim ? 'o' : '-';
  }
  // Every node follows except the kept code 'O', wherever the nodes stand.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 'n'), 3) << seen;
  EXPECT_NE(seen.find("Oo"), std::string::npos) << seen;
}

TEST_F(ObjectDestruction, DriversAndVehiclesLetGoOfEachOther) {
  TQMVehicle* car = Vehicle(14, 10, 1);
  thumancreate h;
  h.head = {0, true, "", 14, 10, 0, 1, 1, 1000};
  // The check finds the empty car on the hex and stores it in the request; that is how
  // create_human knows which vehicle to put the driver into.
  ASSERT_TRUE(can_create_human(h));
  TQMHuman* driver = create_human(h, false);
  ASSERT_EQ(car->driver.get(), driver);
  destroy_unit(driver, false, false);
  EXPECT_EQ(car->driver.get(), nullptr);
  EXPECT_EQ(hex_occupant(14, 10), car);
  // The same request can be used again because losing its driver made the car free once more.
  ASSERT_TRUE(can_create_human(h));
  driver = create_human(h, false);
  car->passengers[++car->passenger_count] = Person(3, 8);
  destroy_unit(car, false, false);
  EXPECT_EQ(driver->inside.get(), nullptr);
  // The driver outlives the car but is left off the map, unlike the occupants of a building, who
  // are put on the neighbouring hexes.
  EXPECT_EQ(driver->placed, 0);
  EXPECT_EQ(hex_occupant(14, 10), nullptr);
  EXPECT_EQ(DanglingReference(), "");
  EXPECT_EQ(GridFault(), "");
}

TEST_F(ObjectDestruction, MasonLeavesByTheEntrance) {
  TQMBuilding* b = Building(15, 12);
  TQMHuman* mason = Person(5, 5);
  // The mason has to leave the grid before he is linked to the building; otherwise his old hex
  // would still name him while he counts as inside.
  RemoveFromGrid(mason, true);
  mason->inside = b;
  b->mason = mason;
  destroy_unit(b, false, false);
  EXPECT_EQ(mason->x, 15);
  // The entrance lies two rows below the anchor: 12 + 2 = 14. A mason does not use the
  // neighbouring hexes that ordinary occupants are sent to.
  EXPECT_EQ(mason->y, 14);  // the entrance hex
  EXPECT_EQ(hex_occupant(15, 14), mason);
  EXPECT_EQ(DanglingReference(), "");
}

TEST_F(ObjectDestruction, CorpsesTakeThePictureSetOfTheirClass) {
  struct Case {
    uint8_t class_;
    int32_t kind_value;
  };
  for (const Case c : {Case{1, 12}, Case{13, 2}, Case{20, 2}, Case{14, 5}, Case{18, 5}}) {
    TQMHuman* p = Person(5, 5, 1, false, c.class_);
    // A new person has step_dir 6. A direction among the six headings gives the corpse a hex
    // behind it to come from, which the last check in this loop relies on.
    p->step_dir = 1;
    TCorpse* corpse = corpse_of_person(p);
    EXPECT_EQ(corpse->kind_value, c.kind_value);
    EXPECT_EQ(RulesState.CorpseList.front(), corpse);
    EXPECT_GE(corpse->variant, 1);
    EXPECT_LE(corpse->variant, 4);
    EXPECT_NE(corpse->from_px, corpse->px);  // it came from the hex behind
  }
  TCorpse* wreck = corpse_of_vehicle(Vehicle(20, 10, 1));
  EXPECT_EQ(wreck->chassis, 1);
  EXPECT_EQ(wreck->sex, 0);
  remove_corpse(wreck);
  // A missing person is an assertion failure, not a null result, so callers have to check before
  // they ask for a corpse.
  EXPECT_THROW(corpse_of_person(nullptr), foundation::EAssertionFailed);
}

TEST_F(ObjectDestruction, ClearWorldEmptiesEverything) {
  // One object for each store that has to be emptied: the table, the arrival list for the crate,
  // the tree on the map and a corpse.
  Building(15, 12);
  Person(5, 5);
  Crate(7, 7);
  Tree(9, 9);
  corpse_of_person(Person(3, 8));
  ClearWorld();
  EXPECT_EQ(WorldState.ObjectTableCount, 0);
  EXPECT_TRUE(WorldState.ArrivalList.empty());
  EXPECT_TRUE(RulesState.CorpseList.empty());
  EXPECT_EQ(WorldState.SimulationEntryCount, 0);
  // The map itself is freed as well, so after ClearWorld no hex may be read until a new map has
  // been created.
  EXPECT_EQ(map::MapModel.CurrentMap, nullptr);
  map::CreateMap(kWidth, kHeight);  // for the fixture's tear-down
}

// Creating and destroying 10,000 random objects, with links of every kind
// between them, leaves no reference to a freed record after any destruction,
// and the grid, the table and the arrival list consistent throughout; at the
// end the grid is as empty as it started.
TEST_F(ObjectDestruction, RandomCreateAndDestroyLeavesEverythingConsistent) {
  map::FreeCurrentMap();
  map::CreateMap(60, 40);
  ResetHexBorderKinds();
  const auto empty = Grid();
  // A fixed seed makes a failure repeatable: the same sequence of numbers comes back on every run.
  std::mt19937 rng(1234);
  // Gives 0 to n - 1, and n must not be 0. random_live therefore returns null for an empty list
  // before it picks.
  const auto pick = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
  std::vector<PQMUnit> live;
  const auto random_live = [&]() -> PQMUnit { return live.empty() ? nullptr : live[static_cast<size_t>(pick(static_cast<int32_t>(live.size())))]; };
  const auto refresh_live = [&] {
    // The list holds raw pointers and has to be rebuilt after each change: one destruction can
    // take other objects along or leave a new dead-unit record, and a new building can destroy
    // what stands on its site.
    const std::set<PQMUnit> now = Live();
    live.assign(now.begin(), now.end());
    // Dead-unit records are never linked to.
    std::erase_if(live, [](PQMUnit o) { return o->deadunit; });
    // The set is ordered by address, which differs between runs. Sorting by serial lets the same
    // random number pick the same object each time, without which the fixed seed would be of no
    // use.
    std::sort(live.begin(), live.end(), [](PQMUnit a, PQMUnit b) { return a->serial < b->serial; });
  };
  int32_t created = 0, destroyed = 0;
  session::SessionValues.session_running = true;
  foundation::GameTables.PlayerSide = 1;
  // The loop counts successful creations, not steps; a refused request just leads to another try.
  for (int32_t step = 0; created < 10000; ++step) {
    // x runs from 22 to 77 and y from 2 to 37. The creation checks sort out the places where
    // nothing can stand.
    const int32_t x = 2 + pick(56) + 20, y = 2 + pick(36);
    const int32_t what = pick(10);
    PQMUnit made = nullptr;
    // Below 150 live objects a step only tries to create. From there on half of the steps create
    // and half destroy, which keeps the world crowded enough for many links.
    if (live.size() < 150 || what < 5) {
      switch (pick(4)) {
        case 0: {
          thumancreate r;
          r.head = {0, true, "", x, y, pick(6), 1 + pick(3), 1, 1000};
          r.class_ = static_cast<uint8_t>(1 + pick(21));
          if (can_create_human(r)) made = create_human(r, false);
          break;
        }
        case 1: {
          tvehiclecreate r;
          r.head = {0, true, "", x, y, pick(6), 1 + pick(3), 1, 1000};
          r.chassis = 1 + pick(5);
          r.engine = 1 + pick(3);
          r.control = 1;
          r.weapon = pick(21);
          if (can_create_vehicle(r)) made = create_vehicle(r);
          break;
        }
        case 2: {
          tbuildingcreate r;
          r.head = {0, true, "", x, y, pick(6), 1 + pick(3), 1, 1000};
          r.type = 1;
          int32_t code = 0;
          if (can_create_building(r, true, code, false)) made = create_building(r);
          break;
        }
        default: {
          tcratecreate r;
          // Half of the crates get number -1 and go to the arrival list, the others a number in
          // the table, so both stores take part. The cast is needed because braces do not allow
          // narrowing from int.
          r.head = {static_cast<int16_t>(pick(2) == 0 ? -1 : 0), true, "", x, y, 0, 0, 0, 200};
          if (can_create_crates(r)) made = create_crates(r);
          break;
        }
      }
      if (made == nullptr) continue;
      ++created;
      refresh_live();
      // Links of every kind to random objects.
      made->fire_target = random_live();
      made->action_target = random_live();
      made->transport = random_live();
      if (pick(2) == 0) AddTask(made, "MAEOUXlrG"[pick(9)], random_live());
      if (made->kind == kKindPerson) {
        auto* p = static_cast<TQMHuman*>(made);
        p->tamer = random_live();
        p->healer = random_live();
        PQMUnit container = random_live();
        // A person may already have been created inside a vehicle, and nobody can be in two
        // places, hence the test of inside. The count is tested because Enter does not check for
        // room.
        if (container != nullptr && container->kind == kKindBuilding && p->inside == nullptr &&
            static_cast<TQMBuilding*>(container)->occupant_count < kMaxOccupants && pick(2) == 0) {
          Enter(p, static_cast<TQMBuilding*>(container));
        }
      } else if (made->kind == kKindBuilding) {
        PQMUnit mason = random_live();
        // The mason may stand anywhere on the map but must not be inside something else. He is
        // taken off the grid first, then linked in both directions.
        if (mason != nullptr && mason->kind == kKindPerson && static_cast<TQMHuman*>(mason)->inside == nullptr &&
            pick(4) == 0) {
          if (mason->grid_count > 0) RemoveFromGrid(mason, true);
          mason->placed = 0;
          static_cast<TQMHuman*>(mason)->inside = made;
          static_cast<TQMBuilding*>(made)->mason = mason;
        }
      }
    } else {
      PQMUnit victim = random_live();
      if (victim == nullptr) continue;
      destroy_unit(victim, pick(2) == 0, false);
      ++destroyed;
      refresh_live();
      // Fatal, so the run stops at the first destruction that leaves a stale reference, and the
      // number in the message tells which one it was.
      ASSERT_EQ(DanglingReference(), "") << "after destruction " << destroyed;
    }
    // GridFault goes through the whole grid, so it runs just once in 200 steps. Steps that ended
    // early through continue do not get here.
    if (step % 200 == 0) {
      ASSERT_EQ(GridFault(), "") << "at step " << step;
    }
  }
  EXPECT_EQ(GridFault(), "");
  // Guards the test itself: with few destructions the checks above would say little.
  EXPECT_GT(destroyed, 3000);
  // Everything goes; the grid is as it started.
  for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n)
    destroy_unit(WorldState.ObjectTable[static_cast<size_t>(n)], false, false);
  while (!WorldState.ArrivalList.empty()) destroy_unit(WorldState.ArrivalList.front(), false, false);
  // The loop above also passes null for numbers that are already empty, so destroy_unit has to
  // accept null. The second loop ends only because each destruction takes its object off the
  // arrival list.
  EXPECT_TRUE(Live().empty());
  EXPECT_EQ(Grid(), empty);
}

}  // namespace
