// The game data definition tables: the rule numbers of the world read from
// data\gameinit\*.txt (sides, grounds, grass, people classes, buildings, vehicles,
// environment objects, explosions).
//
// The tables are process-wide, one instance each, indexed as the definition files
// number their records (sides 0..8, grounds 1..20, grass types 1..10, classes 1..99,
// chassis 1..100, engines and controls 1..5, weapons 1..200, environment types
// 1..100, explosions 1..50; building types 0..building_type_count). Only the fields
// that the graphics core reads are here so far; the definition readers fill them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace simulation {

struct tdefside {
  std::string name;
  int32_t color = 0;  // colour integer, red in the low byte
  int32_t minimap_color = 0;
  int32_t minimap_color_light = 0;
  int32_t default_nation = -1;
};
struct tdefsides {
  std::string side_label;
  std::array<tdefside, 9> sides;  // 0..8
};
extern tdefsides def_sides;
extern int32_t def_max_sides;

struct tdefground {
  std::string name;
  int32_t dummy_color = 0x507090;  // the ground kind's colour (colour integer)
  int32_t actions = 0;
  // The kind's terrain texture program, a byte string of operations ending in 0
  // (empty: none); see graphics/layers/terrain_textures.h.
  std::string texture_program;
};
struct tdefgrounds {
  std::string ground_label;
  std::array<tdefground, 21> grounds;  // 1..20
};
extern tdefgrounds def_grounds;
extern int32_t def_max_grounds;

struct tdefgrasstype {
  std::string name;
  uint8_t untrampled_count = 0;
  uint8_t trampled_count = 0;
  std::array<std::string, 17> untrampled;  // picture names 1..16
  std::array<std::string, 17> trampled;
  std::array<uint8_t, 3> color{80, 112, 8};
};
struct tdefgrass {
  std::array<tdefgrasstype, 11> types;  // 1..10
};
extern tdefgrass def_grass;
extern int32_t def_max_grass;

struct tdefclass {
  std::string name;
  int32_t class_type = 0;
  int32_t nation = -1;
  std::array<std::array<std::string, 3>, 4> symbols;  // sprite set names [nation 0..3][gender 1..2]
  std::array<std::array<uint8_t, 3>, 4> symbol_present{};
  int32_t anim_count = 0;
};
struct tdefhuman {
  std::array<tdefclass, 100> classes;  // 1..99
};
extern tdefhuman def_people;
extern int32_t def_max_classes;

// One extra part mounted on a chassis.
struct tdefchassispart {
  int32_t number = 0;  // part number 1..50
  std::string symbol;  // picture set name
};
struct tdefchassis {
  std::string name;
  std::string symbol;  // picture set name
  uint8_t nation = 255;
  uint8_t vehicle_type = 1;  // 1 Combined, 2 Behemoth, 3 Mastodont
  std::vector<tdefchassispart> parts;  // up to six
  std::string special_control;  // the control picture a Behemoth takes for control 2
};
struct tdefengine {
  std::string name;
  std::string symbol;
};
struct tdefcontrol {
  std::string name;
  std::string symbol;
};
struct tdefweapon {
  std::string name;
  std::string symbol;
  uint8_t nation = 0;
  uint8_t modify_chassis = 0;  // 1: picture and palette differ per chassis
  uint8_t cargo_size_value = 0;
  int32_t base_weapon_value = 0;
};
struct tdefvehicles {
  std::array<tdefchassis, 101> chassis;   // 1..100
  std::array<tdefengine, 6> engines;      // 1..5
  std::array<tdefcontrol, 6> controls;    // 1..5
  std::array<tdefweapon, 201> weapons;    // 1..200
  std::array<std::string, 11> fire_symbols;  // 1..10
};
extern tdefvehicles def_vehicles;

struct tdefbuilding {
  std::string name;
  std::string ident;
  uint8_t nation = 0;  // 1, 2, 3 choose the picture folder
  int32_t kind = 0;
  int16_t weapon = 0;
  std::string symbol;  // picture set name
  bool nation_independent = false;  // its looks do not depend on the nation
  // Per nation 0..5 the effect numbers of its animations: -1..-3 a "Z" animation
  // with the building's own part set 1..3, 0..300 an effect picture.
  std::array<std::vector<int32_t>, 6> animations;
};
struct tdefbuildingefect {
  int32_t kind = 0;
  std::string name;
};
struct tdefbuildings {
  std::string building_label;
  std::vector<tdefbuilding> types;  // 0..building_type_count
  std::array<tdefbuildingefect, 301> efects;  // 0..300
};
extern tdefbuildings def_buildings;
extern int32_t building_type_count;  // 100 at start; grows with the definitions
extern int32_t def_max_buildings;
// Building type t's definition; a type outside the table raises ERangeError.
const tdefbuilding& building_definition(int32_t type);
// The graphics core's per-type building picture slots: sized to count + 1 empty
// entries with the building table. Registered by the graphics sets' module start;
// while empty only the table is sized.
extern std::function<void(int32_t count)> BuildingSlotsResetHook;
// Sizes the building table (and, through the hook, the picture slots) to
// building_type_count + 1 entries and empties them.
void reset_building_tables();

struct tdefenviroment {
  std::string name;
  std::string symbol;
  std::string ident;
  int8_t set = 0;
  uint8_t env_type = 0;  // 2 Single_tree, 3 Boulder, 4 Boulder_shadow
  int32_t count = 0;
  int32_t anim_count = 0;
  uint8_t declared = 0;
};
struct tdefenviroments {
  std::string enviroment_label;
  std::array<tdefenviroment, 101> types;      // 1..100
  std::array<std::string, 101> set_names;     // 1..100
};
extern tdefenviroments def_enviroments;
extern int32_t def_max_enviroments;

struct tdefexplosion {
  std::string name;
  int32_t speed = 0;
  std::string sound;
  std::array<uint8_t, 14> types{};  // 1..13
};
struct tdefexplosions {
  int32_t count = 0;
  std::array<tdefexplosion, 51> entries;  // 1..50
};
extern tdefexplosions def_explosions;

// --- Queries ------------------------------------------------------------------
// The display part of a definition name: after "E(" or the first "(", up to ")".
std::string definition_display_name(std::string_view name);
// The weapon kind the rules test: 0 gives 0; 1..200 the weapon's BASE_WEAPON when
// set, else itself; any other number itself.
int32_t base_weapon(int32_t weapon);

// Clears every definition table (start of a new load, tests).
void reset_definitions();

}  // namespace simulation
