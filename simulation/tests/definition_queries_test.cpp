// Queries over the definition tables: vehicle combinations, display names,
// weapons of objects and cargo.
#include <gtest/gtest.h>

#include "engine/engine_modules.h"
#include "foundation/errors.h"
#include "simulation/definitions/definitions.h"

using namespace simulation;

namespace {

// Builds the smallest set of parts that passes every check: chassis 1, engine 1, control 1 and
// weapon 7, all weights fitting and both nations equal. The tests then spoil one property at a
// time. The tables are global, so they are reset before and after each test.
class DefinitionQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngineParts({"definitions"});
    tdefchassis& c = Definitions.def_vehicles.chassis[1];
    // Weight 5 lies on the upper bound of the engine and control range 2 to 5 and on the lower
    // bound of the weapon range 5 to 9, so moving a bound by one is enough to break the fit.
    c.weight = 5;
    c.nation = 1;
    for (auto* part :
         {&Definitions.def_vehicles.engines[1].weight_min, &Definitions.def_vehicles.controls[1].weight_min})
      *part = 2;
    for (auto* part :
         {&Definitions.def_vehicles.engines[1].weight_max, &Definitions.def_vehicles.controls[1].weight_max})
      *part = 5;
    // Copied only after the bounds are set, so that engine 2 and control 2 pass the weight checks
    // and can be refused only for their number.
    Definitions.def_vehicles.engines[2] = Definitions.def_vehicles.engines[1];
    Definitions.def_vehicles.controls[2] = Definitions.def_vehicles.controls[1];
    tdefweapon& w = Definitions.def_vehicles.weapons[7];
    w.nation = 1;
    w.weight_min = 5;
    w.weight_max = 9;
  }
  void TearDown() override { engine::ResetEngineParts({"definitions"}); }

  // Returns the text number of the verdict. The start value -1 reveals a call that leaves it
  // unset, and the success flag must agree with text 471 in every case.
  static int32_t Text(int32_t chassis, int32_t engine, int32_t control, int32_t weapon) {
    int32_t text = -1;
    const bool ok = vehicle_combination_ok(chassis, engine, control, weapon, text);
    EXPECT_EQ(ok, text == 471);
    return text;
  }
};

TEST_F(DefinitionQueries, VehicleCombinationsAreCheckedInOrder) {
  EXPECT_EQ(Text(1, 1, 1, 7), 471);  // weights equal to the bounds pass
  EXPECT_EQ(Text(1, 1, 1, 0), 0);    // weapon 0 fails first
  EXPECT_EQ(Text(0, 1, 1, 7), 0);
  // An engine of -1 is answered with a text, whereas a weapon of -3 further down raises a range
  // error.
  EXPECT_EQ(Text(1, -1, 1, 7), 472);
  // Each row moves one bound past the chassis weight: a minimum of 6 or a maximum of 4 against 5.
  // Every bound has its own text number.
  const struct {
    int32_t* field;
    int32_t value;
    int32_t text;
  } weights[] = {
      {&Definitions.def_vehicles.engines[1].weight_min, 6, 473},
      {&Definitions.def_vehicles.engines[1].weight_max, 4, 474},
      {&Definitions.def_vehicles.controls[1].weight_min, 6, 475},
      {&Definitions.def_vehicles.controls[1].weight_max, 4, 476},
      {&Definitions.def_vehicles.weapons[7].weight_min, 6, 477},
      {&Definitions.def_vehicles.weapons[7].weight_max, 4, 478},
  };
  for (const auto& w : weights) {
    // Restoring the bound after each row keeps a single fault in the tables; otherwise the first
    // broken bound would answer for all later rows.
    const int32_t saved = *w.field;
    *w.field = w.value;
    EXPECT_EQ(Text(1, 1, 1, 7), w.text);
    *w.field = saved;
  }
  Definitions.def_vehicles.weapons[7].nation = 2;
  EXPECT_EQ(Text(1, 1, 1, 7), 482);
  // Nation 3 refuses remote control before the solar engine.
  Definitions.def_vehicles.chassis[1].nation = 3;
  // The weapon follows the chassis to nation 3, so that the mismatch behind text 482 above is
  // gone.
  Definitions.def_vehicles.weapons[7].nation = 3;
  // Engine 2 and control 2 are both refused here, and 480 shows that the control is tested first.
  // With control 1 the engine's own text 481 appears.
  EXPECT_EQ(Text(1, 2, 2, 7), 480);
  EXPECT_EQ(Text(1, 2, 1, 7), 481);
  // Nation 2 takes weapon 31 only with control 1.
  Definitions.def_vehicles.chassis[1].nation = 2;
  Definitions.def_vehicles.weapons[31] = Definitions.def_vehicles.weapons[7];
  // Needed after the copy, because weapon 7 carries nation 3 by now.
  Definitions.def_vehicles.weapons[31].nation = 2;
  EXPECT_EQ(Text(1, 1, 2, 31), 479);
  EXPECT_EQ(Text(1, 1, 1, 31), 471);
  int32_t text = 0;
  // Numbers outside the tables raise an error instead of giving a text. Text is bypassed because
  // there is no verdict for it to check.
  EXPECT_THROW(vehicle_combination_ok(101, 1, 1, 7, text), foundation::ERangeError);
  EXPECT_THROW(vehicle_combination_ok(1, 6, 1, 7, text), foundation::ERangeError);
  EXPECT_THROW(vehicle_combination_ok(1, 1, 1, 201, text), foundation::ERangeError);
  EXPECT_THROW(vehicle_combination_ok(1, 1, 1, -3, text), foundation::ERangeError);
}

TEST_F(DefinitionQueries, DisplayNames) {
  // The first bracket pair wins, so the later (old) is ignored. Without a closing bracket, as in
  // the next case, the rest of the string is taken.
  EXPECT_EQ(definition_display_name("E(Tank) (old)"), "Tank");
  EXPECT_EQ(definition_display_name("Tank (old"), "old");
  EXPECT_EQ(definition_display_name("Gun (heavy)"), "heavy");
  EXPECT_EQ(definition_display_name("Gun"), "Gun");
}

TEST_F(DefinitionQueries, WeaponsAndCargoOfObjects) {
  TQMVehicle v;
  v.kind = kKindVehicle;
  v.weapon = 32;
  EXPECT_EQ(cargo_size(&v), 10);  // a cargo weapon without CARGO_SIZE
  EXPECT_EQ(cargo_capacity(&v), 100);
  EXPECT_TRUE(weapon_is_cargo(32));
  EXPECT_FALSE(weapon_is_cargo(7));
  EXPECT_THROW(weapon_is_cargo(201), foundation::ERangeError);
  // From here a full load is 50, ten times the size, just as size 10 gave a capacity of 100 above.
  // So 25 is 50 percent and the total of 40 is 80 percent.
  Definitions.def_vehicles.weapons[7].cargo_size_value = 5;
  v.weapon = 7;
  v.cargo[2] = 25;
  v.cargo_total = 40;
  EXPECT_EQ(cargo_percent(&v, 2), 50);
  // Index 0 stands for the whole load and uses cargo_total rather than a single entry.
  EXPECT_EQ(cargo_percent(&v, 0), 80);
  EXPECT_EQ(cargo_percent(&v, 5), 0);
  v.cargo[2] = 33;
  EXPECT_EQ(cargo_percent(&v, 2), 66);  // the fraction is dropped
  v.weapon = 0;                         // no weapon, no cargo
  EXPECT_EQ(cargo_size(&v), 0);
  // The entry still holds 33, but with no capacity the answer is 0 and no division by zero takes
  // place.
  EXPECT_EQ(cargo_percent(&v, 2), 0);

  TQMBuilding b;
  b.kind = kKindBuilding;
  b.turret_weapon = 7;
  Definitions.def_vehicles.weapons[7].payload_override = 4;
  Definitions.def_vehicles.weapons[7].can_target_env = 1;
  // A building's weapon is the one in its turret, and the payload and targeting answers below are
  // read from that weapon's definition.
  EXPECT_EQ(weapon_of_object(&b), 7);
  EXPECT_EQ(payload_override_of(&b), 4);
  EXPECT_TRUE(weapon_can_target_env(&b));
  TQMHuman p;
  p.kind = kKindPerson;
  p.class_ = 3;
  Definitions.def_people.classes[3].payload_override = 9;
  // A person gives -1 as weapon, yet still has a payload override, which comes from the definition
  // of class 3.
  EXPECT_EQ(weapon_of_object(&p), -1);
  EXPECT_EQ(payload_override_of(&p), 9);
  EXPECT_FALSE(weapon_can_target_env(&p));
  EXPECT_EQ(cargo_size(&p), 0);

  Definitions.def_vehicles.weapons[15].base_weapon_value = 10;
  EXPECT_EQ(base_weapon(15), 10);
  // Without a base weapon of its own a weapon is its own base. Number 250 lies beyond the table
  // and is also returned unchanged, where weapon_is_cargo raises an error for 201.
  EXPECT_EQ(base_weapon(16), 16);
  EXPECT_EQ(base_weapon(250), 250);
  EXPECT_EQ(base_weapon(0), 0);
}

}  // namespace
