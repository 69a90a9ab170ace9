/*
 * Holds the process-wide definition tables, with their lookups and resets. The tables start empty
 * apart from the building table, which is sized at start-up so that type numbers can index it.
 * building_type_count governs that size, so it has to be set before reset_building_tables runs,
 * which also passes it to the registered hook.
 */
#include "simulation/definitions.h"

#include "foundation/errors.h"

namespace simulation {

tdefsides def_sides;
int32_t def_max_sides = 0;
tdefgrounds def_grounds;
int32_t def_max_grounds = 0;
tdefgrass def_grass;
int32_t def_max_grass = 0;
tdefhuman def_people;
int32_t def_max_classes = 0;
tdefvehicles def_vehicles;
int32_t building_type_count = 100;
// The building table exists from the start with building_type_count + 1 empty types.
tdefbuildings def_buildings = [] {
  tdefbuildings d;
  d.types.resize(static_cast<size_t>(building_type_count) + 1);
  return d;
}();
int32_t def_max_buildings = 0;
tdefenviroments def_enviroments;
int32_t def_max_enviroments = 0;
tdefexplosions def_explosions;
std::function<void(int32_t count)> BuildingSlotsResetHook;

void reset_building_tables() {
  // Replaces the whole table, so references obtained from building_definition do not survive this
  // call.
  def_buildings.types.assign(static_cast<size_t>(building_type_count) + 1, tdefbuilding{});
  if (BuildingSlotsResetHook) BuildingSlotsResetHook(building_type_count);
}

const tdefbuilding& building_definition(int32_t type) {
  const auto last = static_cast<int64_t>(def_buildings.types.size()) - 1;
  return def_buildings.types[static_cast<size_t>(foundation::RangeChecked(type, 0, last))];
}

std::string definition_display_name(std::string_view name) {
  size_t start;
  // "E(" wins even when another bracket comes earlier: "R(Tank) E(Lab)" gives "Lab". Without a
  // closing bracket the rest of the name is taken.
  if (const size_t e = name.find("E("); e != std::string_view::npos) {
    start = e + 2;
  } else if (const size_t p = name.find('('); p != std::string_view::npos) {
    start = p + 1;
  } else {
    return std::string(name);
  }
  const size_t end = name.find(')', start);
  return std::string(name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

int32_t base_weapon(int32_t weapon) {
  if (weapon >= 1 && weapon <= 200) {
    const int32_t b = def_vehicles.weapons[static_cast<size_t>(weapon)].base_weapon_value;
    // Only one step is followed; the base weapon's own base is not looked up.
    return b != 0 ? b : weapon;
  }
  return weapon;
}

void reset_definitions() {
  def_sides = {};
  def_max_sides = 0;
  def_grounds = {};
  def_max_grounds = 0;
  def_grass = {};
  def_max_grass = 0;
  def_people = {};
  def_max_classes = 0;
  def_vehicles = {};
  def_buildings = {};
  building_type_count = 100;
  def_max_buildings = 0;
  def_enviroments = {};
  def_max_enviroments = 0;
  def_explosions = {};
  // Comes last because it restores the building entries emptied above, using the count just set
  // back to 100.
  reset_building_tables();
}

}  // namespace simulation
