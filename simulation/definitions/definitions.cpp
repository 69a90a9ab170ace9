/*
 * Holds the definition tables that the rest of the game reads, puts them back to their defaults
 * and answers small lookups on them. The building table can grow, so its length,
 * building_type_count and the picture slots behind the hook are changed together, both on reset
 * and on growth. The hook is optional, and without it only the table itself is resized.
 */
#include "simulation/definitions/definitions.h"

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "simulation/definitions/simulation_definitions_hooks.h"

namespace simulation {

using foundation::RangeChecked;

TDefinitions Definitions;
TSimulationDefinitionsHooks SimulationDefinitionsHooks;

// --- The building table ---------------------------------------------------------

void reset_building_tables() {
  // The table gets one entry more than the count so that a type number indexes it directly: a
  // count of 10 gives entries 0 to 10. The count is read from Definitions, so it must be set
  // before the call.
  Definitions.def_buildings.types.assign(static_cast<size_t>(Definitions.building_type_count) + 1, tdefbuilding{});
  if (SimulationDefinitionsHooks.building_slots_reset)
    SimulationDefinitionsHooks.building_slots_reset(Definitions.building_type_count);
}

void grow_building_table(int32_t count) {
  Definitions.building_type_count = count;
  // Existing records survive, unlike in reset_building_tables, but they may move in memory, so
  // references taken before growing must not be used afterwards.
  Definitions.def_buildings.types.resize(static_cast<size_t>(count) + 1);
  // The picture slots are empty while a BUILDINGS section runs; they grow empty.
  if (SimulationDefinitionsHooks.building_slots_reset) SimulationDefinitionsHooks.building_slots_reset(count);
}

const tdefbuilding& building_definition(int32_t type) {
  const auto last = static_cast<int64_t>(Definitions.def_buildings.types.size()) - 1;
  return Definitions.def_buildings.types[static_cast<size_t>(RangeChecked(type, 0, last))];
}

void release_building_definitions() {
  // Taking the smaller bound keeps the loop inside the table. Only the two offset lists are
  // dropped, other fields stay, and with the counter then at 0 a second call finds nothing to do.
  const int32_t last = std::min<int32_t>(Definitions.def_max_buildings,
                                         static_cast<int32_t>(Definitions.def_buildings.types.size()) - 1);
  for (int32_t b = 1; b <= last; ++b) {
    tdefbuilding& type = Definitions.def_buildings.types[static_cast<size_t>(b)];
    type.shape = {};
    type.entrances = {};
  }
  Definitions.def_max_buildings = 0;
}

// --- Queries ---------------------------------------------------------------------------

std::string definition_display_name(std::string_view name) {
  size_t start;
  // The E( form wins over an earlier bracket, and the closing bracket is sought only from there
  // on: C(Hut)E(House) gives House. A name without brackets is returned whole, and one that is
  // never closed gives the rest of its text.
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
  if (weapon >= 1 && weapon <= kMaxWeapons) {
    // A stored 0 means the weapon is its own base. The link is followed only once, and numbers
    // outside the table come back unchanged instead of raising an error.
    const int32_t b = Definitions.def_vehicles.weapons[static_cast<size_t>(weapon)].base_weapon_value;
    return b != 0 ? b : weapon;
  }
  return weapon;
}

// --- Reset ---------------------------------------------------------------------------

void reset_definitions() {
  Definitions.def_objects = {};
  Definitions.def_sides = {};
  Definitions.def_max_sides = 0;
  Definitions.def_grounds = {};
  Definitions.def_max_grounds = 0;
  Definitions.nartab = kDefaultNartab;
  Definitions.def_grass = {};
  Definitions.def_max_grass = 0;
  Definitions.def_nations = {};
  Definitions.def_max_nations = 0;
  Definitions.def_people = {};
  Definitions.def_max_colors = Definitions.def_max_classes = Definitions.def_max_genders =
      Definitions.def_max_attributes = Definitions.def_max_skills = 0;
  // The class names live in GameTables, outside Definitions, so without this step names from the
  // previous load would remain.
  foundation::GameTables.class_name_table.fill(std::string());
  Definitions.def_buildings = {};
  // The order matters here: clearing def_buildings first discards the old table, and the count
  // must be in place before reset_building_tables sizes the new one from it.
  Definitions.building_type_count = kInitialBuildingTypes;
  Definitions.def_max_buildings = 0;
  reset_building_tables();
  Definitions.def_vehicles = {};
  Definitions.def_max_wheels = Definitions.def_max_chassis = Definitions.def_max_engines =
      Definitions.def_max_controls = Definitions.def_max_weapons = 0;
  // The environment table is large (400 pictures a type): its entries are copied
  // from one fresh entry, which keeps their lists' memory (a constant).
  static const tdefenviroment fresh_enviroment;
  Definitions.def_enviroments.enviroment_label.clear();
  Definitions.def_enviroments.enviroment_symbol.clear();
  Definitions.def_enviroments.unused_texts = {};
  for (tdefenviroment& type : Definitions.def_enviroments.types) type = fresh_enviroment;
  Definitions.def_enviroments.set_names = {};
  Definitions.def_max_enviroments = 0;
  Definitions.def_micrologic = {};
  Definitions.def_techs = {};
  Definitions.def_upgrades = {};
  Definitions.def_shapes = {};
  Definitions.def_nationalities = {};
  Definitions.def_name_texts = {};
  Definitions.def_name_list = {};
  Definitions.def_name_ends = {};
  Definitions.def_band_weights = {};
  Definitions.def_explosions = {};
  Definitions.def_exclamations = {};
  Definitions.def_voices = {};
  Definitions.def_music = {};
  Definitions.def_music_counts = {};
  Definitions.game_constants = {};
  Definitions.exclamation_texts.clear();
  Definitions.tech_names = {};
  Definitions.building_names = {};
  Definitions.people_names = {};
  Definitions.bonus_names = {};
  Definitions.vehicle_names = {};
}

}  // namespace simulation
