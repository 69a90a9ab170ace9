// The object table, the arrival list and references between objects.
#include "simulation/objects/object_table.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/errors.h"
#include "simulation/objects/world_tables.h"

using namespace simulation;

namespace {

class ObjectTableTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_object_table(); }
  void TearDown() override { reset_object_table(); }

  // A new person entered under the number the table hands out.
  static PQMUnit NewPerson() {
    PQMUnit o = new_object_record(kKindPerson);
    enter_object(o, FindFreeUnitSlot());
    return o;
  }
  static std::vector<int32_t> Numbers() {
    std::vector<int32_t> out;
    for (int32_t n = 1; n <= WorldState.ObjectTableCount; ++n) {
      if (WorldState.ObjectTable[static_cast<size_t>(n)] != nullptr) out.push_back(n);
    }
    return out;
  }
};

TEST_F(ObjectTableTest, RecordsStartZeroedWithTheirKind) {
  for (uint8_t kind = kKindPerson; kind <= kKindCrate; ++kind) {
    PQMUnit o = new_object_record(kind);
    EXPECT_EQ(o->kind, kind);
    EXPECT_EQ(o->health, 0);
    EXPECT_EQ(o->tasks, nullptr);
    EXPECT_EQ(o->fire_target.get(), nullptr);
    EXPECT_EQ(o->sound_slots[0], -1);  // an empty sound slot
    free_object_record(o);
  }
  EXPECT_THROW(new_object_record(0), foundation::EAssertionFailed);
  EXPECT_THROW(new_object_record(5), foundation::EAssertionFailed);
}

TEST_F(ObjectTableTest, NumbersRiseThenReuseTheLowestFreeSlot) {
  for (int i = 0; i < 10; ++i) NewPerson();
  for (const int32_t n : {5, 6}) {
    PQMUnit o = object_by_number(n);
    ASSERT_TRUE(leave_object(o));
    free_object_record(o);
  }
  EXPECT_EQ(WorldState.ObjectTableCount, 10);
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{1, 2, 3, 4, 7, 8, 9, 10}));
  EXPECT_EQ(NewPerson()->cislo, 11);

  // An explicit number above the count raises it; the numbers between stay free.
  PQMUnit thirty = new_object_record(kKindVehicle);
  enter_object(thirty, 30);
  EXPECT_EQ(WorldState.ObjectTableCount, 30);
  EXPECT_EQ(object_by_number(20), nullptr);

  // Once the count reached 20000, new objects take the lowest free number.
  PQMUnit last = new_object_record(kKindBuilding);
  enter_object(last, kMaxObjects);
  EXPECT_EQ(NewPerson()->cislo, 5);
  EXPECT_EQ(NewPerson()->cislo, 6);
  EXPECT_EQ(NewPerson()->cislo, 12);
  EXPECT_EQ(object_by_number(0), nullptr);
  EXPECT_EQ(object_by_number(kMaxObjects + 1), nullptr);
}

TEST_F(ObjectTableTest, AFullTableRefusesANewNumber) {
  PQMUnit last = new_object_record(kKindCrate);
  enter_object(last, kMaxObjects);
  for (int32_t n = 1; n < kMaxObjects; ++n) WorldState.ObjectTable[static_cast<size_t>(n)] = last;
  EXPECT_THROW(FindFreeUnitSlot(), foundation::EAssertionFailed);
  for (int32_t n = 1; n < kMaxObjects; ++n) WorldState.ObjectTable[static_cast<size_t>(n)] = nullptr;
}

TEST_F(ObjectTableTest, CratesLiveInTheArrivalListOnly) {
  PQMUnit first = new_object_record(kKindCrate);
  PQMUnit second = new_object_record(kKindCrate);
  enter_object(first, -1);
  enter_object(second, -1);
  EXPECT_EQ(WorldState.ArrivalList.front(), second);  // pushed at the head
  EXPECT_EQ(WorldState.ObjectTableCount, 0);
  EXPECT_EQ(object_by_number(-1), nullptr);
  const TObjectRef ref = first;
  EXPECT_EQ(ref.get(), first);
  ASSERT_TRUE(leave_object(first));
  free_object_record(first);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(WorldState.ArrivalList.front(), second);
}

TEST_F(ObjectTableTest, AReferenceNeverResolvesToTheNextObjectOfItsNumber) {
  PQMUnit target = NewPerson();
  PQMUnit shooter = NewPerson();
  shooter->fire_target = target;
  EXPECT_EQ(shooter->fire_target.get(), target);
  EXPECT_TRUE(shooter->fire_target == target);
  const int32_t number = target->cislo;
  ASSERT_TRUE(leave_object(target));
  free_object_record(target);
  PQMUnit newcomer = new_object_record(kKindPerson);
  enter_object(newcomer, number);  // the freed number is taken again
  EXPECT_EQ(shooter->fire_target.get(), nullptr);
  shooter->fire_target = nullptr;
  EXPECT_TRUE(shooter->fire_target.empty());
}

TEST_F(ObjectTableTest, IdentsAreUniqueWithoutRegardToCase) {
  PQMUnit a = NewPerson();
  a->ident = "Hero";
  PQMUnit b = NewPerson();
  EXPECT_TRUE(ident_in_use("HERO"));
  EXPECT_TRUE(ident_in_use("hero", b));
  EXPECT_FALSE(ident_in_use("hero", a));  // its own ident
  EXPECT_FALSE(ident_in_use(""));
}

}  // namespace

namespace {

TEST(ObjectTableMask, PassesVisitTakenSlotsInAscendingOrder) {
  reset_object_table();
  std::vector<PQMUnit> made;
  for (const int32_t n : {20000, 65, 1, 64, 128}) {
    made.push_back(new_object_record(kKindPerson));
    enter_object(made.back(), n);
  }
  ASSERT_TRUE(leave_object(object_by_number(64)));
  free_object_record(made[3]);
  std::vector<int32_t> visited;
  for_each_table_object([&](PQMUnit o) { visited.push_back(o->cislo); });
  EXPECT_EQ(visited, (std::vector<int32_t>{1, 65, 128, 20000}));
  reset_object_table();
  visited.clear();
  for_each_table_object([&](PQMUnit o) { visited.push_back(o->cislo); });
  EXPECT_TRUE(visited.empty());
}

}  // namespace

// The fields the step of every object reads lie in the record's first three
// lines, and those of a person's or a vehicle's step in the line where its kind
// part starts, so that the whole-world passes fetch four lines an object. A field
// added in front of them would push them out; this keeps the layout honest.
TEST(ObjectRecordLayout, StepFieldsLieInTheFirstLines) {
  const auto offset = [](const void* record, const void* field) {
    return static_cast<const char*>(field) - static_cast<const char*>(record);
  };
  constexpr std::ptrdiff_t kLine = 64;
  // Records start on a line, so a field's offset tells its line.
  const auto p_record = std::make_unique<TQMHuman>();
  const auto v_record = std::make_unique<TQMVehicle>();
  const TQMHuman& p = *p_record;
  const TQMVehicle& v = *v_record;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&p) % kLine, 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&v) % kLine, 0u);
  struct Field {
    const char* name;
    std::ptrdiff_t at;
    std::ptrdiff_t first_line, last_line;
  };
  const std::ptrdiff_t person_line = offset(&p, &p.class_) / kLine;  // where the kind part starts
  const std::ptrdiff_t vehicle_line = offset(&v, &v.chassis) / kLine;
  const Field fields[] = {
      // What the step of every object reads: the first two lines, and the
      // selection in the first, beside the kind and side of the status pass.
      {"kind", offset(&p, &p.kind), 0, 0},
      {"selected", offset(&p, &p.selected), 0, 0},
      {"x", offset(&p, &p.x), 0, 1},
      {"seen", offset(&p, &p.seen), 0, 1},
      {"activity", offset(&p, &p.activity), 0, 1},
      {"faze", offset(&p, &p.faze), 0, 1},
      {"tasks", offset(&p, &p.tasks), 0, 1},
      {"fire_target", offset(&p, &p.fire_target), 0, 1},
      {"hit_by", offset(&p, &p.hit_by), 0, 1},
      {"time_budget", offset(&p, &p.time_budget), 0, 1},
      {"step_disabled", offset(&p, &p.step_disabled), 0, 1},
      {"idle_ticks", offset(&p, &p.idle_ticks), 0, 1},
      {"hit_clock2", offset(&p, &p.hit_clock2), 0, 1},
      // What the steps of walkers, idle objects asked to step aside and damaged
      // vehicles read besides.
      {"maxhealth", offset(&p, &p.maxhealth), 0, 2},
      {"request", offset(&p, &p.request), 0, 2},
      {"plnena_zadost", offset(&p, &p.plnena_zadost), 0, 2},
      {"step_x", offset(&p, &p.step_x), 0, 2},
      {"step_y", offset(&p, &p.step_y), 0, 2},
      {"grid_count", offset(&p, &p.grid_count), 0, 2},
      {"class_", offset(&p, &p.class_), person_line, person_line},
      {"inside", offset(&p, &p.inside), person_line, person_line},
      {"stun", offset(&p, &p.stun), person_line, person_line},
      {"remotecount", offset(&p, &p.remotecount), person_line, person_line},
      {"chassis", offset(&v, &v.chassis), vehicle_line, vehicle_line},
      {"driver", offset(&v, &v.driver), vehicle_line, vehicle_line},
      {"fuel_max", offset(&v, &v.fuel_max), vehicle_line, vehicle_line},
      {"passenger_count", offset(&v, &v.passenger_count), vehicle_line, vehicle_line},
      {"smoke.intensity", offset(&v, &v.smoke.intensity), vehicle_line, vehicle_line},
  };
  for (const Field& f : fields) {
    EXPECT_GE(f.at / kLine, f.first_line) << f.name;
    EXPECT_LE(f.at / kLine, f.last_line) << f.name;
  }
}
