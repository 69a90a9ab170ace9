#include "simulation/definitions/definitions.h"

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"

namespace simulation {

using foundation::RangeChecked;

tdefobjects def_objects;
tdefsides def_sides;
int32_t def_max_sides = 0;
tdefgrounds def_grounds;
int32_t def_max_grounds = 0;
std::array<int32_t, 21> nartab = kDefaultNartab;
tdefgrass def_grass;
int32_t def_max_grass = 0;
tdefnations def_nations;
int32_t def_max_nations = 0;

tdefhuman def_people;
int32_t def_max_colors = 0;
int32_t def_max_classes = 0;
int32_t def_max_genders = 0;
int32_t def_max_attributes = 0;
int32_t def_max_skills = 0;

int32_t building_type_count = kInitialBuildingTypes;
// The building table exists from the start with building_type_count + 1 empty types.
tdefbuildings def_buildings = [] {
  tdefbuildings d;
  d.types.resize(static_cast<size_t>(building_type_count) + 1);
  return d;
}();
int32_t def_max_buildings = 0;

tdefvehicles def_vehicles;
int32_t def_max_wheels = 0;
int32_t def_max_chassis = 0;
int32_t def_max_engines = 0;
int32_t def_max_controls = 0;
int32_t def_max_weapons = 0;

tdefenviroments def_enviroments;
int32_t def_max_enviroments = 0;
tdefmicrologic def_micrologic;
tdeftechs def_techs;
tdefupgrades def_upgrades;

std::array<tshape, kMaxShapes + 1> def_shapes;
std::array<tdefnationality, kMaxNationalities + 1> def_nationalities;
std::array<std::string, kMaxNameTexts + 1> def_name_texts;
std::array<uint16_t, kMaxNameList + 1> def_name_list{};
TNameEnds def_name_ends{};
std::array<uint8_t, 5> def_band_weights{};
tdefexplosions def_explosions;
tdefexclamations def_exclamations;
tdefvoices def_voices;
tdefmusics def_music;
std::array<std::array<int16_t, 6>, 6> def_music_counts{};

TGameConstants game_constants;

std::vector<std::pair<std::string, std::u16string>> exclamation_texts;
std::array<std::u16string, 201> tech_names;
std::array<std::u16string, 201> building_names;
std::array<std::u16string, 201> people_names;
std::array<std::u16string, 11> bonus_names;
std::array<std::array<std::u16string, 201>, 5> vehicle_names;

// --- The building table ---------------------------------------------------------

std::function<void(int32_t count)> BuildingSlotsResetHook;

void reset_building_tables() {
  def_buildings.types.assign(static_cast<size_t>(building_type_count) + 1, tdefbuilding{});
  if (BuildingSlotsResetHook) BuildingSlotsResetHook(building_type_count);
}

void grow_building_table(int32_t count) {
  building_type_count = count;
  def_buildings.types.resize(static_cast<size_t>(count) + 1);
  // The picture slots are empty while a BUILDINGS section runs; they grow empty.
  if (BuildingSlotsResetHook) BuildingSlotsResetHook(count);
}

const tdefbuilding& building_definition(int32_t type) {
  const auto last = static_cast<int64_t>(def_buildings.types.size()) - 1;
  return def_buildings.types[static_cast<size_t>(RangeChecked(type, 0, last))];
}

void release_building_definitions() {
  const int32_t last = std::min<int32_t>(def_max_buildings, static_cast<int32_t>(def_buildings.types.size()) - 1);
  for (int32_t b = 1; b <= last; ++b) {
    tdefbuilding& type = def_buildings.types[static_cast<size_t>(b)];
    type.shape = {};
    type.entrances = {};
  }
  def_max_buildings = 0;
}

// --- Queries ---------------------------------------------------------------------------

std::string definition_display_name(std::string_view name) {
  size_t start;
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
    const int32_t b = def_vehicles.weapons[static_cast<size_t>(weapon)].base_weapon_value;
    return b != 0 ? b : weapon;
  }
  return weapon;
}

// --- Reset ---------------------------------------------------------------------------

void reset_definitions() {
  def_objects = {};
  def_sides = {};
  def_max_sides = 0;
  def_grounds = {};
  def_max_grounds = 0;
  nartab = kDefaultNartab;
  def_grass = {};
  def_max_grass = 0;
  def_nations = {};
  def_max_nations = 0;
  def_people = {};
  def_max_colors = def_max_classes = def_max_genders = def_max_attributes = def_max_skills = 0;
  foundation::class_name_table.fill(std::string());
  def_buildings = {};
  building_type_count = kInitialBuildingTypes;
  def_max_buildings = 0;
  reset_building_tables();
  def_vehicles = {};
  def_max_wheels = def_max_chassis = def_max_engines = def_max_controls = def_max_weapons = 0;
  // The environment table is large (400 pictures a type): its entries are copied
  // from one fresh entry, which keeps their lists' memory.
  static const tdefenviroment fresh_enviroment;
  def_enviroments.enviroment_label.clear();
  def_enviroments.enviroment_symbol.clear();
  def_enviroments.unused_texts = {};
  for (tdefenviroment& type : def_enviroments.types) type = fresh_enviroment;
  def_enviroments.set_names = {};
  def_max_enviroments = 0;
  def_micrologic = {};
  def_techs = {};
  def_upgrades = {};
  def_shapes = {};
  def_nationalities = {};
  def_name_texts = {};
  def_name_list = {};
  def_name_ends = {};
  def_band_weights = {};
  def_explosions = {};
  def_exclamations = {};
  def_voices = {};
  def_music = {};
  def_music_counts = {};
  game_constants = {};
  exclamation_texts.clear();
  tech_names = {};
  building_names = {};
  people_names = {};
  bonus_names = {};
  vehicle_names = {};
}

}  // namespace simulation
