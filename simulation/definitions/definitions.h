// The game data definition tables: the rule numbers of the world read from
// data\gameinit\*.txt and buildings_anim.bin (sides, grounds, grass, nations,
// people classes, buildings, vehicles, environment objects, micrologic,
// technologies, upgrades, shapes, names, explosions, exclamations, voices,
// music, the game constants) and the localised name lists (*.wri).
//
// The tables are process-wide, one instance each, indexed as the definition files
// number their records; 1-based tables keep an unused entry 0. Every table is
// reset to its defaults before each load (definition_files.h), so two processes
// that load the same files hold the same tables whatever they loaded before;
// definitions_checksum() lets them compare.
//
// The game data sits in simulation/definitions/, right above the object records
// and below the graphics: the drawers, the map model and the rules all read it.
// It is data, not rules; the rules of the world are in simulation/, far above,
// over the map model.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/def_lookups.h"
#include "simulation/definitions/def_people.h"
#include "simulation/definitions/def_rules.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/def_world.h"
#include "simulation/definitions/definition_reader.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/objects/object_table.h"

namespace simulation {

// The definitions' owner record: every table read from the definition files and
// the name lists, with the reader that fills them. One instance; reset_definitions
// brings it back to its start values.
struct TDefinitions {
  int32_t building_type_count = kInitialBuildingTypes;  // 100 at start; grows with the definitions
  // The building table exists from the start with building_type_count + 1 empty types.
  tdefbuildings def_buildings = [] {
    tdefbuildings d;
    d.types.resize(static_cast<size_t>(kInitialBuildingTypes) + 1);
    return d;
  }();
  int32_t def_max_buildings = 0;  // building types read
  std::array<tshape, kMaxShapes + 1> def_shapes;  // 1..10
  std::array<tdefnationality, kMaxNationalities + 1> def_nationalities;  // 0..28
  std::array<std::string, kMaxNameTexts + 1> def_name_texts;  // 1..4000
  std::array<uint16_t, kMaxNameList + 1> def_name_list{};  // 1..6501
  TNameEnds def_name_ends{};  // where each band of the name list ends
  std::array<uint8_t, 5> def_band_weights{};  // running totals, bands 1..4
  tdefexplosions def_explosions;  // the EXPLOSIONS section
  tdefexclamations def_exclamations;  // the EXCLAMATIONS section
  tdefvoices def_voices;  // the VOICES section
  tdefmusics def_music;  // the MUSIC section
  std::array<std::array<int16_t, 6>, 6> def_music_counts{};  // [nation][mood]
  tdefhuman def_people;  // the PEOPLE section
  int32_t def_max_colors = 0;  // colours read
  int32_t def_max_classes = 0;  // classes read
  int32_t def_max_genders = 0;  // genders read
  int32_t def_max_attributes = 0;  // attributes read
  int32_t def_max_skills = 0;  // skills read
  tdefenviroments def_enviroments;  // the ENVIROMENTS section
  int32_t def_max_enviroments = 0;  // highest ENVIROMENT_TYPE number read
  tdefmicrologic def_micrologic;  // the MICROLOGIC section
  tdeftechs def_techs;  // the TECHNOLOGIES section
  tdefupgrades def_upgrades;  // the UPGRADES section
  tdefvehicles def_vehicles;  // the VEHICLES section
  int32_t def_max_wheels = 0;  // wheel sets read
  int32_t def_max_chassis = 0;  // chassis read
  int32_t def_max_engines = 0;  // engines read
  int32_t def_max_controls = 0;  // controls read
  int32_t def_max_weapons = 0;  // weapons read
  tdefobjects def_objects;  // the OBJECTS section
  tdefsides def_sides;  // the SIDES section
  int32_t def_max_sides = 0;  // sides read
  tdefgrounds def_grounds;  // the GROUNDS section
  int32_t def_max_grounds = 0;  // grounds read
  // The movement factor of each ground kind 1..20 (NARTAB); 0 or less is impassable.
  std::array<int32_t, 21> nartab = kDefaultNartab;
  tdefgrass def_grass;  // the GRASS section
  int32_t def_max_grass = 0;  // grass types read
  tdefnations def_nations;  // the NATIONS section
  int32_t def_max_nations = 0;  // nations read
  // Editor: the heap bytes that the last complete load added (after minus before).
  int64_t definitions_memory = 0;
  // The shared reader of every section (one load at a time).
  TDefinitionReader definition_reader;
  TGameConstants game_constants;  // the GAME section's rule constants
  // The name lists (*.wri). Exclamation name -> wide text, sorted by name without regard to case.
  std::vector<std::pair<std::string, std::u16string>> exclamation_texts;
  std::array<std::u16string, 201> tech_names;  // 0..200
  std::array<std::u16string, 201> building_names;  // 0..200
  std::array<std::u16string, 201> people_names;  // 0..200
  std::array<std::u16string, 11> bonus_names;  // 0..10
  // Rows 0 "Chassis", 1 "Engine", 2 "Control", 3 "Weapon" (row 4 unused), numbers 0..200.
  std::array<std::array<std::u16string, 201>, 5> vehicle_names;
};
extern TDefinitions Definitions;

// --- Queries -------------------------------------------------------------------

// Whether chassis, engine, control and weapon form a valid vehicle; text is the
// language text that explains the outcome (471 valid, 472..482 the reason, 0 for
// a missing part). Numbers outside their tables raise ERangeError.
bool vehicle_combination_ok(int32_t chassis, int32_t engine, int32_t control, int32_t weapon, int32_t& text);
// Whether n numbers an entry of a table of count entries (1..count); for a part
// of a vehicle 0 (none) passes too.
constexpr bool in_table(int32_t n, int32_t count) { return n >= 1 && n <= count; }
constexpr bool part_in_table(int32_t n, int32_t count) { return n == 0 || in_table(n, count); }

// The parts of a vehicle of the build as the world makes it. A byte of each
// number counts; the mastodont's request number stands for its chassis; a
// Behemoth takes the siberite engine, computer control and its own weapon, a
// Mastodont the siberite engine, the rider's control and its own weapon, a
// Combined vehicle the given parts. False when the chassis, or a
// part of a Combined vehicle (0 allowed), is outside its table.
struct TVehicleBuild {
  uint8_t chassis = 0;
  uint8_t vehicle_type = 0;  // the chassis' VEHICLE_TYPE
  uint8_t motor = 0;
  uint8_t control = 0;
  uint8_t weapon = 0;
};
bool vehicle_build(int32_t chassis, int32_t engine, int32_t control, int32_t weapon, TVehicleBuild& build);
// The display part of a definition name: after "E(" or the first "(", up to ")".
std::string definition_display_name(std::string_view name);
// A vehicle's weapon, a building's turret weapon, -1 for other kinds.
int32_t weapon_of_object(const TQMUnit* object);
// The payload override of a person's class or of the object's weapon; 0 without.
int32_t payload_override_of(const TQMUnit* object);
// The weapon kind the rules test: 0 gives 0; 1..200 the weapon's BASE_WEAPON when
// set, else itself; any other number itself.
int32_t base_weapon(int32_t weapon);
bool weapon_can_target_env(const TQMUnit* object);  // The object's weapon may shoot at environment elements.
// The cargo size of a vehicle's weapon (10 for the cargo weapons 12, 32 and 51
// without a size); 0 for other kinds and for a vehicle without weapon.
uint8_t cargo_size(const TQMUnit* object);
int32_t cargo_capacity(const TQMUnit* object);  // cargo_size x 10.
bool weapon_is_cargo(int32_t weapon);           // The weapon is a cargo bay or has a cargo size.
// Cargo amount i (0 the total, 1..4 per kind) in percent of the capacity,
// fraction dropped; 0 without cargo capacity.
int32_t cargo_percent(const TQMUnit* object, int32_t index);
// The class type of a people class 1..99 (ERangeError outside).
int32_t class_type_of_class(int32_t human_class);

// --- Reset and checksum --------------------------------------------------------

// Sets every definition table, counter, name list and game constant to its
// defaults (the start of every load, tests).
void reset_definitions();
// A CRC-32 over every definition table, counter, name list and game constant.
uint32_t definitions_checksum();

}  // namespace simulation
