// Queries over the definition tables: vehicle combinations, weapons of objects
// and cargo.
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"

namespace simulation {

using foundation::RangeChecked;

// Each argument is cut to its low byte before use, so 257 is taken as 1, and
// kChassisMastodontRequest is swapped for kChassisMastodont before the table lookup. Both checks
// come before build is written, so a false return leaves the caller's record as it was.
bool vehicle_build(int32_t chassis, int32_t engine, int32_t control, int32_t weapon, TVehicleBuild& build) {
  const auto byte = [](int32_t v) { return static_cast<uint8_t>(v & 0xFF); };
  const uint8_t ch = byte(chassis) == kChassisMastodontRequest ? kChassisMastodont : byte(chassis);
  if (!in_table(ch, Definitions.def_max_chassis)) return false;
  const tdefchassis& def = Definitions.def_vehicles.chassis[ch];
  // Only a combined vehicle has its parts checked here; the behemoth and mastodont cases below
  // replace whatever was passed with fixed parts.
  if (def.vehicle_type == kVehicleCombined && (!part_in_table(byte(engine), Definitions.def_max_engines) ||
                                               !part_in_table(byte(control), Definitions.def_max_controls) ||
                                               !part_in_table(byte(weapon), Definitions.def_max_weapons))) {
    return false;
  }
  build = TVehicleBuild{};
  build.chassis = ch;
  build.vehicle_type = def.vehicle_type;
  switch (def.vehicle_type) {
    case kVehicleBehemoth:
      build.motor = kEngineSiberite;
      build.control = kControlComputer;
      build.weapon = kWeaponBehemoth;
      break;
    case kVehicleMastodont:
      build.motor = kEngineSiberite;
      build.control = kControlRider;
      build.weapon = kWeaponMastodont;
      break;
    default:
      build.motor = byte(engine);
      build.control = byte(control);
      build.weapon = byte(weapon);
      break;
  }
  return true;
}

bool vehicle_combination_ok(int32_t chassis, int32_t engine, int32_t control, int32_t weapon, int32_t& text) {
  // A zero part gives false with text 0 instead of a numbered reason. Testing it first also keeps
  // a zero chassis, engine or control away from the range checks below, which start at 1.
  if (chassis == 0 || engine == 0 || control == 0 || weapon == 0) {
    text = 0;
    return false;
  }
  if (engine < 0) {
    text = 472;
    return false;
  }
  const tdefchassis& ch = Definitions.def_vehicles.chassis[static_cast<size_t>(RangeChecked(chassis, 1, kMaxChassis))];
  const tdefengine& en = Definitions.def_vehicles.engines[static_cast<size_t>(RangeChecked(engine, 1, kMaxEngines))];
  const tdefcontrol& ct =
      Definitions.def_vehicles.controls[static_cast<size_t>(RangeChecked(control, 1, kMaxControls))];
  // A negative weapon would pass every weapon test and end up as a byte outside
  // the table, so it is refused like a number above the table.
  const tdefweapon& wp = Definitions.def_vehicles.weapons[static_cast<size_t>(RangeChecked(weapon, 0, kMaxWeapons))];
  const int32_t weight = ch.weight;
  // All conditions are worked out while the array is built; the loop then takes the first that
  // fails, so row order decides which text wins. With a weight of 50, an engine maximum of 40 and
  // a control maximum of 45, the result is 474, not 476. A weight equal to a limit passes.
  const struct {
    bool fails;
    int32_t text;
  } steps[] = {
      {weight < en.weight_min, 473},
      {weight > en.weight_max, 474},
      {weight < ct.weight_min, 475},
      {weight > ct.weight_max, 476},
      {weapon > 0 && wp.weight_min > weight, 477},
      {weapon > 0 && wp.weight_max < weight, 478},
      {ch.nation == kNationArabian && control != kControlManual && weapon == kWeaponArabianControlTower, 479},
      {ch.nation == kNationRussian && control == kControlRemote, 480},
      {ch.nation == kNationRussian && engine == kEngineSolar, 481},
      {weapon > 0 && wp.nation != ch.nation, 482},
  };
  for (const auto& step : steps) {
    if (step.fails) {
      text = step.text;
      return false;
    }
  }
  text = 471;
  return true;
}

// The kind decides the cast, so it must match the object's real type. Other kinds give -1 and an
// unarmed vehicle gives 0, which is why the callers here test for at least 1 before looking up the
// weapon.
int32_t weapon_of_object(const TQMUnit* object) {
  switch (object->kind) {
    case kKindVehicle: return static_cast<const TQMVehicle*>(object)->weapon;
    case kKindBuilding: return static_cast<const TQMBuilding*>(object)->turret_weapon;
    default: return -1;
  }
}

namespace {

const tdefweapon& weapon_definition(int32_t weapon) {
  return Definitions.def_vehicles.weapons[static_cast<size_t>(RangeChecked(weapon, 1, kMaxWeapons))];
}

// The three nations' cargo bays carry cargo whatever their CARGO_SIZE says.
bool is_cargo_bay(int32_t weapon) {
  return weapon == kWeaponAmericanCargoBay || weapon == kWeaponArabianCargoBay || weapon == kWeaponRussianCargoBay;
}

}  // namespace

int32_t payload_override_of(const TQMUnit* object) {
  if (object->kind == kKindPerson) {
    const int32_t c = static_cast<const TQMHuman*>(object)->class_;
    return Definitions.def_people.classes[static_cast<size_t>(RangeChecked(c, 1, kMaxClasses))].payload_override;
  }
  const int32_t w = weapon_of_object(object);
  return w >= 1 ? weapon_definition(w).payload_override : 0;
}

bool weapon_can_target_env(const TQMUnit* object) {
  const int32_t w = weapon_of_object(object);
  return w >= 1 && weapon_definition(w).can_target_env != 0;
}

uint8_t cargo_size(const TQMUnit* object) {
  if (object->kind != kKindVehicle) return 0;
  const int32_t w = static_cast<const TQMVehicle*>(object)->weapon;
  if (w == 0) return 0;  // no weapon, no cargo
  const uint8_t size = weapon_definition(w).cargo_size_value;
  // A bay whose definition gives no size counts as 10, which makes its capacity 100; a non-zero
  // size is used as it stands, even for a bay.
  if (size == 0 && is_cargo_bay(w)) return 10;
  return size;
}

int32_t cargo_capacity(const TQMUnit* object) { return cargo_size(object) * 10; }

bool weapon_is_cargo(int32_t weapon) {
  // The bays are answered without reading the table; any other number, 0 included, goes through
  // the range check in weapon_definition.
  if (is_cargo_bay(weapon)) return true;
  return weapon_definition(weapon).cargo_size_value > 0;
}

int32_t cargo_percent(const TQMUnit* object, int32_t index) {
  // The size test does two jobs: only a vehicle can give a size above 0, which makes the cast
  // below valid, and the capacity used as divisor cannot be zero. Index 0 asks for the total, 1 to
  // 4 for a single cargo entry.
  if (cargo_size(object) < 1 || index < 0 || index > 4) return 0;
  const auto* v = static_cast<const TQMVehicle*>(object);
  const int32_t amount = index == 0 ? v->cargo_total : v->cargo[static_cast<size_t>(index)];
  // The fraction is dropped, not rounded: an amount of 10 with a cargo size of 3 is 10 / 30 * 100
  // = 33.3, returned as 33.
  return static_cast<int32_t>(foundation::Trunc(static_cast<double>(amount) / cargo_capacity(object) * 100));
}

int32_t class_type_of_class(int32_t human_class) {
  return Definitions.def_people.classes[static_cast<size_t>(RangeChecked(human_class, 1, kMaxClasses))].class_type;
}

}  // namespace simulation
