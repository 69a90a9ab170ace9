// The VEHICLES section: wheels and tracks, chassis, engines, controls, weapons.
#include <algorithm>
#include <string_view>

#include "foundation/errors.h"
#include "simulation/definitions/definition_sections.h"
#include "simulation/definitions/definitions.h"

namespace simulation {

namespace {

// One accepted spelling and the byte stored for it. The tables below are arrays of these, and
// read_word deduces their length, so adding a row needs no other change.
struct TWord {
  std::string_view word;
  uint8_t value;
};

// An enumerated keyword value: the word's value, else the error text + the word.
template <size_t N>
uint8_t read_word(TDefinitionReader& r, const TWord (&words)[N], std::string_view error_text) {
  // The token is kept so that the error text can quote it when no row matches.
  const std::string t = r.token();
  for (const TWord& w : words) {
    // The comparison is exact, case included: "Wheeled" gives 1, while "wheeled" runs through the
    // table and ends in the error.
    if (w.word == t) return w.value;
  }
  // No return follows, so the function relies on fail leaving by an exception. The table's own
  // error text already ends in a space, and the token is appended to it.
  r.fail(std::string(error_text) + TDefinitionReader::shown(t));
}

// Words are numbered from 1, so a row that was read never stores 0. The numbers are the stored
// form, so a new word needs a new number rather than a shift of the old ones.
constexpr TWord kMovementTypes[] = {{"Wheeled", 1},       {"Tracked", 2},        {"Halftracked", 3}, {"Foot", 4},
                                    {"Special_Wheel", 5}, {"Special_tracks", 6}, {"Hover", 7},       {"Behemoth", 8}};
constexpr TWord kVehicleTypes[] = {{"Combined", 1}, {"Behemoth", 2}, {"Mastodont", 3}};
// The words are matched as text and are not the stored values: "7" is stored as 3 and "19" as 5,
// while "07" is refused. CUSTOM is the one word here that stores 0.
constexpr TWord kFootprintSizes[] = {{"1", 1}, {"2", 2}, {"7", 3}, {"10", 4}, {"19", 5}, {"CUSTOM", 0}};
// The same word has a different number in each table: "Behemoth" is 8 as a movement type, 2 as a
// vehicle type and 4 here. The tables can't be merged or used for one another.
constexpr TWord kTrampleTypes[] = {{"Trike", 1},    {"Small", 2}, {"Big", 3},
                                   {"Behemoth", 4}, {"Hover", 5}, {"Mastodont", 6}};
constexpr TWord kRotateTypes[] = {{"Firm", 1},      {"Limited", 2}, {"Free", 3},  {"Free_gyro", 4},
                                  {"Bulldozer", 5}, {"Head", 6},    {"Rotate", 7}};
constexpr TWord kDischarges[] = {{"R2", 1}, {"R3", 2}, {"K6", 3}};

// These wrappers bind a table and its error text to the plain reader signature that entry_field
// takes as a template argument.
uint8_t read_movement_type(TDefinitionReader& r) { return read_word(r, kMovementTypes, "unknow movement type! "); }
uint8_t read_vehicle_type(TDefinitionReader& r) { return read_word(r, kVehicleTypes, "unknow vehicle type! "); }
uint8_t read_footprint_size(TDefinitionReader& r) { return read_word(r, kFootprintSizes, "unknow unit size! "); }
// The TRAMPLE row calls this directly, because four numbers follow the word and a single-value
// entry_field would not read them.
uint8_t read_trample_type(TDefinitionReader& r) { return read_word(r, kTrampleTypes, "unknow trample type! "); }
uint8_t read_rotate_type(TDefinitionReader& r) { return read_word(r, kRotateTypes, "unknow rotate type! "); }
uint8_t read_discharge(TDefinitionReader& r) { return read_word(r, kDischarges, "unknow discharge type! "); }

// A string of "+" and other characters, one per chassis number from 1.
TChassisMask read_chassis_mask(TDefinitionReader& r) {
  const std::string t = r.token();
  // The mask starts as all zeros, so the chassis a short string doesn't reach stay off. For
  // example "+-+" sets entries 1 and 3 and leaves the rest 0.
  TChassisMask mask{};
  for (size_t i = 0; i < t.size(); ++i) {
    // Characters other than "+" are passed over before the length check, so filler beyond
    // kMaxChassis is accepted and a "+" there is not.
    if (t[i] != '+') continue;
    // Position i counts from 0 and chassis from 1, hence i + 1. The check has to stand before the
    // write, which would otherwise run past the array.
    if (i + 1 > static_cast<size_t>(kMaxChassis)) r.range_error();
    mask[i + 1] = 1;
  }
  return mask;
}

// A technology byte indexes the technology table.
uint8_t read_technology(TDefinitionReader& r) { return static_cast<uint8_t>(r.integer(0, kMaxTechnologies)); }

// --- WHEELS_AND_TRACKS ----------------------------------------------------------------------------

// The keyword is the kind: the wheel's number, value and name follow.
template <int32_t Kind, class B>
void wheel_field(TDefinitionReader& r, B&) {
  // The row's first number picks the wheel, within 1..kMaxWheels. The counter handed over is the
  // one the WHEELS_AND_TRACKS row sets to 0 before the block.
  const int32_t n = open_record(r, 1, kMaxWheels, Definitions.def_max_wheels);
  tdefwheel& w = Definitions.def_vehicles.wheels[static_cast<size_t>(n)];
  // The two reads must stay in this order, as each takes the next token: "TRACK 12 3 abc" gives
  // wheel 12 the value 3, the name abc and kind 2.
  w.value = r.integer();
  w.name = r.token();
  w.kind = Kind;
}

// A wheel row is complete in itself, so there is no current entry to remember. The type exists
// because the field tables and read_fields work on a block object.
struct TWheelsBlock {};

// The four keywords share one number range and one table: a HOVER row with the number of an
// earlier WHEEL row replaces that wheel.
constexpr TField<TWheelsBlock> kWheelsFields[] = {
    {"WHEEL", wheel_field<1, TWheelsBlock>},
    {"TRACK", wheel_field<2, TWheelsBlock>},
    {"SPEC", wheel_field<3, TWheelsBlock>},
    {"HOVER", wheel_field<4, TWheelsBlock>},
};

// --- CHASSIS -------------------------------------------------------------------------------------

void reset_chassis(tdefchassis& c) {
  // A default chassis takes over the listed members and then replaces the old one. Whatever isn't
  // listed, such as the name, the weight or the oil cost, returns to its default. A new member of
  // tdefchassis is therefore reset unless it is added here.
  tdefchassis fresh;
  // Moving out of c is fine because c is overwritten as a whole at the end.
  fresh.parts = std::move(c.parts);
  fresh.special_control = std::move(c.special_control);
  // The list is kept but wheel_count is not, so the old wheel numbers stay in the array without
  // being counted until a WHEELS row sets the count.
  fresh.wheel_list = c.wheel_list;
  // The four trample values survive while trample_type goes back to its default.
  fresh.trample_1 = c.trample_1;
  fresh.trample_2 = c.trample_2;
  fresh.trample_3 = c.trample_3;
  fresh.trample_4 = c.trample_4;
  // A chassis opened again without its TIME, SPEED, DEFEND or PROTECTION row keeps the values it
  // had before.
  fresh.time = c.time;
  fresh.speed = c.speed;
  fresh.defend = c.defend;
  fresh.protection = c.protection;
  fresh.anim_offsets = c.anim_offsets;
  fresh.sel_x = c.sel_x;
  fresh.sel_y = c.sel_y;
  c = std::move(fresh);
}

// The chassis being read.
struct TChassisBlock {
  // Until the first CHASSIS_TYPE row the entry rows write to chassis 1.
  int32_t current = 1;
  tdefvehicles& section() { return Definitions.def_vehicles; }
  // The entry is looked up anew at each call, so a change of current takes effect for the rows
  // that follow.
  tdefchassis& entry() { return Definitions.def_vehicles.chassis[static_cast<size_t>(current)]; }
};

// ANIM_ENGINE and ANIM_CONTROL: two rows of the offsets first..last.
template <size_t First, size_t Last>
void anim_offsets_field(TDefinitionReader& r, TChassisBlock& b) {
  // Rows and columns count from 1. ANIM_ENGINE reads 2 x 3 = 6 numbers into columns 1..3 and
  // ANIM_CONTROL 2 x 5 = 10 into columns 4..8, so the two keywords fill separate parts of the same
  // table.
  for (size_t row = 1; row <= 2; ++row) {
    for (size_t i = First; i <= Last; ++i) b.entry().anim_offsets[row][i] = r.integer();
  }
}

// CHASSIS_TYPE has to come before the rows that describe the chassis: it selects the entry and
// resets it, so values given earlier for the same number are mostly lost.
constexpr TField<TChassisBlock> kChassisFields[] = {
    {"CHASSIS_LABEL", section_field<&tdefvehicles::chassis_label, token_value>},
    {"CHASSIS_TYPE",
     [](TDefinitionReader& r, TChassisBlock& b) {
       // The number is read without limits so that one that is too high gets its own message below
       // instead of the general range error.
       const int32_t n = r.integer();
       if (n > kMaxChassis) r.fail("cislo>maxchassis!");
       if (n < 1) r.range_error();
       // The counter holds the highest number seen, not how many chassis were read: the numbers 5
       // and then 3 leave it at 5.
       Definitions.def_max_chassis = std::max(Definitions.def_max_chassis, n);
       // The number must be set before the reset, since entry() goes by it; the other way round
       // the previous chassis would be wiped.
       b.current = n;
       reset_chassis(b.entry());
     }},
    {"NAME", entry_field<&tdefchassis::name, token_value>},
    {"SYMBOL", entry_field<&tdefchassis::symbol, token_value>},
    {"RIDER_SYMBOL", entry_field<&tdefchassis::rider_symbol, token_value>},
    {"SOUND_NAME", entry_field<&tdefchassis::sound_name, token_value>},
    {"NATION", entry_field<&tdefchassis::nation, read_nation>},
    {"MOVEMENT_TYPE", entry_field<&tdefchassis::movement_type, read_movement_type>},
    {"WHEELS",
     [](TDefinitionReader& r, TChassisBlock& b) {
       tdefchassis& c = b.entry();
       const int32_t n = r.integer(0, kMaxChassisWheels);
       // The numbers go into a copy first, so a bad number further along the row leaves the
       // chassis as it was. Slots above n keep their old contents.
       std::array<uint8_t, kMaxChassisWheels + 1> list = c.wheel_list;
       // Slots are filled from 1, and slot 0 is not touched. The value 0 is accepted as well as
       // the wheel numbers up to kMaxWheels.
       for (int32_t i = 1; i <= n; ++i) list[static_cast<size_t>(i)] = static_cast<uint8_t>(r.integer(0, kMaxWheels));
       // Count and list are stored together after the whole row was read, so they don't disagree
       // after an error.
       c.wheel_count = n;
       c.wheel_list = list;
     }},
    {"VEHICLE_TYPE", entry_field<&tdefchassis::vehicle_type, read_vehicle_type>},
    {"UNIT_SIZE", entry_field<&tdefchassis::footprint_size, read_footprint_size>},
    {"TRAMPLE",
     [](TDefinitionReader& r, TChassisBlock& b) {
       // The word and the four numbers are all read before anything is stored, so an error in the
       // row changes nothing.
       const uint8_t type = read_trample_type(r);
       // Each variable is initialised before the next one, so the numbers are taken in file order.
       const int32_t t1 = r.integer(), t2 = r.integer(), t3 = r.integer(), t4 = r.integer();
       tdefchassis& c = b.entry();
       c.trample_type = type;
       // For example "TRAMPLE Small 10 20 30 40" stores 10 in trample_1, 20 in trample_3, 30 in
       // trample_2 and 40 in trample_4.
       c.trample_1 = t1;
       c.trample_3 = t2;  // the second number goes to the third value
       c.trample_2 = t3;
       c.trample_4 = t4;
     }},
    {"WEIGHT", entry_field<&tdefchassis::weight, byte_value>},
    {"REPAIR", entry_field<&tdefchassis::repair, byte_value>},
    {"TECHNOLOGY", entry_field<&tdefchassis::technology, read_technology>},
    {"SPEED", entry_field<&tdefchassis::speed, integer_value>},
    // Repairs divide by the defence: a given defence is at least 1.
    {"DEFEND", [](TDefinitionReader& r, TChassisBlock& b) { b.entry().defend = r.integer(1, 2147483647); }},
    {"OIL", entry_field<&tdefchassis::oil, integer_value>},
    {"SIBERIUM", entry_field<&tdefchassis::siberium, integer_value>},
    {"CANS", entry_field<&tdefchassis::cans, integer_value>},
    {"TIME", entry_field<&tdefchassis::time, integer_value>},
    {"PROTECTION", entry_field<&tdefchassis::protection, integer_value>},
    {"PRODUCED_IN", entry_field<&tdefchassis::produced_in, integer_value>},
    {"SOUND_TYPE", entry_field<&tdefchassis::sound_type, flag_value>},
    {"SEL_XY", sel_xy_field<TChassisBlock>},
    {"ANIM_ENGINE", anim_offsets_field<1, 3>},
    {"ANIM_CONTROL", anim_offsets_field<4, 8>},
};

// --- ENGINES and CONTROLS ------------------------------------------------------------------------

template <class Part>
void reset_part(Part& p) {
  // Works like reset_chassis for engines and controls alike, so both part types need the four
  // members copied here. Names, symbols and costs go back to their defaults.
  Part fresh;
  // The chassis mask, the time and the weight limits outlive a reset: a part opened again without
  // its CHASSIS row still fits the chassis it fitted before.
  fresh.chassis_mask = p.chassis_mask;
  fresh.time = p.time;
  fresh.weight_min = p.weight_min;
  fresh.weight_max = p.weight_max;
  p = std::move(fresh);
}

// The engine or control being read.
template <class Part, size_t N>
struct TPartBlock {
  // The block refers to the global table and owns nothing. It has no default, so a block must be
  // created with its table in braces.
  std::array<Part, N>& parts;
  // Part 1 receives the rows that come before the first ENGINE_TYPE or CONTROL_TYPE.
  int32_t current = 1;
  tdefvehicles& section() { return Definitions.def_vehicles; }
  Part& entry() { return parts[static_cast<size_t>(current)]; }
};
using TEnginesBlock = TPartBlock<tdefengine, kMaxEngines + 1>;
using TControlsBlock = TPartBlock<tdefcontrol, kMaxControls + 1>;

// The ENGINE_TYPE or CONTROL_TYPE row: opens the part and resets its values.
template <class B, int32_t High, int32_t TDefinitions::*Counter>
void part_open(TDefinitionReader& r, B& b) {
  // The new number has to be in place before reset_part, because entry() picks the part by it.
  b.current = open_record(r, 1, High, Definitions.*Counter);
  reset_part(b.entry());
}

// WEIGHT: the lightest and the heaviest chassis the part or weapon fits.
template <class B>
void weight_field(TDefinitionReader& r, B& b) {
  // The lower limit stands first in the file: "WEIGHT 10 40" gives weight_min 10 and weight_max
  // 40. Weapons use this reader too, so a change here reaches all three kinds.
  b.entry().weight_min = r.integer();
  b.entry().weight_max = r.integer();
}

// The keywords engines and controls share, after their own.
template <class B>
constexpr TField<B> kPartFields[] = {
    {"NAME", [](TDefinitionReader& r, B& b) { b.entry().name = r.token(); }},
    {"SYMBOL", [](TDefinitionReader& r, B& b) { b.entry().symbol = r.token(); }},
    {"OIL", [](TDefinitionReader& r, B& b) { b.entry().oil = r.integer(); }},
    {"SIBERIUM", [](TDefinitionReader& r, B& b) { b.entry().siberium = r.integer(); }},
    {"CANS", [](TDefinitionReader& r, B& b) { b.entry().cans = r.integer(); }},
    {"TIME", [](TDefinitionReader& r, B& b) { b.entry().time = r.integer(); }},
    {"PRODUCED_IN", [](TDefinitionReader& r, B& b) { b.entry().produced_in = r.integer(); }},
    {"WEIGHT", weight_field<B>},
    {"CHASSIS", [](TDefinitionReader& r, B& b) { b.entry().chassis_mask = read_chassis_mask(r); }},
    {"TECHNOLOGY", [](TDefinitionReader& r, B& b) { b.entry().technology = read_technology(r); }},
};

// Holds just what controls don't have. NAME, OIL, WEIGHT and the like are found in kPartFields,
// which read_part_block tries second.
constexpr TField<TEnginesBlock> kEnginesFields[] = {
    {"ENGINES_LABEL", section_field<&tdefvehicles::engines_label, token_value>},
    {"ENGINE_TYPE", part_open<TEnginesBlock, kMaxEngines, &TDefinitions::def_max_engines>},
    {"SOUND_NAME", entry_field<&tdefengine::sound_name, token_value>},
    {"SOUND_TYPE", entry_field<&tdefengine::sound_type, flag_value>},
};

// Controls add no value rows of their own: beyond the label and the opening row they use the
// shared table.
constexpr TField<TControlsBlock> kControlsFields[] = {
    {"CONTROLS_LABEL", section_field<&tdefvehicles::controls_label, token_value>},
    {"CONTROL_TYPE", part_open<TControlsBlock, kMaxControls, &TDefinitions::def_max_controls>},
};

// The keyword loop of a part block: its own rows, then the shared ones.
template <class B, size_t N>
void read_part_block(TDefinitionReader& r, std::string section_text, std::string_view end_keyword,
                     const TField<B> (&fields)[N], B& block) {
  keyword_loop(r, std::move(section_text), end_keyword, [&](const std::string& t) {
    // The second table is tried when the first doesn't know the word, so a part's own row would
    // win over a shared one of the same name. A false result tells keyword_loop that neither table
    // has the keyword.
    return read_field(r, t, fields, block) || read_field(r, t, kPartFields<B>, block);
  });
}

// --- WEAPONS -------------------------------------------------------------------------------------

void reset_weapon(tdefweapon& w) {
  // Same method as reset_chassis with a different set of kept members. Here the nation is kept,
  // while a chassis loses its own.
  tdefweapon fresh;
  fresh.nation = w.nation;
  // The attack values are kept but has_attack is not, so a weapon opened again counts as having an
  // attack once its ATTACK row has been read.
  fresh.attack = w.attack;
  fresh.sight = w.sight;
  fresh.discharge = w.discharge;
  fresh.time = w.time;
  fresh.sel_x = w.sel_x;
  fresh.sel_y = w.sel_y;
  w = std::move(fresh);
}

// The weapon being read.
struct TWeaponsBlock {
  // As with the chassis, entry 1 takes the rows that precede the first WEAPON_TYPE.
  int32_t current = 1;
  tdefvehicles& section() { return Definitions.def_vehicles; }
  tdefweapon& entry() { return Definitions.def_vehicles.weapons[static_cast<size_t>(current)]; }
};

// FIRE_SYMBOL and WEAPON_LABEL belong to the section and may stand anywhere in the block; the
// other rows apply to the weapon opened last.
constexpr TField<TWeaponsBlock> kWeaponsFields[] = {
    {"WEAPON_LABEL", section_field<&tdefvehicles::weapon_label, token_value>},
    {"FIRE_SYMBOL",
     [](TDefinitionReader& r, TWeaponsBlock&) {
       // Fire symbols are numbered apart from the weapons and have no counter, so the row neither
       // uses nor changes the current weapon.
       const int32_t n = r.integer(1, kMaxFireSymbols);
       Definitions.def_vehicles.fire_symbols[static_cast<size_t>(n)] = r.token();
     }},
    {"WEAPON_TYPE",
     [](TDefinitionReader& r, TWeaponsBlock& b) {
       // Opening sets the current weapon first, then the reset acts on it.
       b.current = open_record(r, 1, kMaxWeapons, Definitions.def_max_weapons);
       reset_weapon(b.entry());
     }},
    {"NAME", entry_field<&tdefweapon::name, token_value>},
    {"SYMBOL", entry_field<&tdefweapon::symbol, token_value>},
    {"SOUND_NAME", entry_field<&tdefweapon::sound_name, token_value>},
    {"WEIGHT", weight_field<TWeaponsBlock>},
    {"NATION", entry_field<&tdefweapon::nation, read_nation>},
    {"ROTATE_TYPE", entry_field<&tdefweapon::rotate_type, read_rotate_type>},
    {"DISCHARGE", entry_field<&tdefweapon::discharge, read_discharge>},
    {"SIGHT", entry_field<&tdefweapon::sight, integer_value>},
    {"OIL", entry_field<&tdefweapon::oil, integer_value>},
    {"SIBERIUM", entry_field<&tdefweapon::siberium, integer_value>},
    {"CANS", entry_field<&tdefweapon::cans, integer_value>},
    {"TIME", entry_field<&tdefweapon::time, integer_value>},
    // The base weapon indexes the weapon table wherever the rules ask for it.
    {"BASE_WEAPON", [](TDefinitionReader& r, TWeaponsBlock& b) { b.entry().base_weapon_value = r.integer(0, kMaxWeapons); }},
    {"CUSTOMLASER", entry_field<&tdefweapon::custom_laser, integer_value>},
    {"PAYLOADOVERRIDE", entry_field<&tdefweapon::payload_override, integer_value>},
    {"ROCKETREMAINDERWEAPON",
     [](TDefinitionReader& r, TWeaponsBlock& b) { b.entry().rocket_remainder_weapon = r.integer(0, kMaxWeapons); }},
    {"ROCKETIGNITIONDELAY", entry_field<&tdefweapon::rocket_ignition_delay, integer_value>},
    {"PRODUCED_IN", entry_field<&tdefweapon::produced_in, integer_value>},
    {"REPAIR", entry_field<&tdefweapon::repair, byte_value>},
    {"CARGO_SIZE", entry_field<&tdefweapon::cargo_size_value, byte_value>},
    {"TECHNOLOGY", entry_field<&tdefweapon::technology, read_technology>},
    {"MODIFY_CHASSIS", entry_field<&tdefweapon::modify_chassis, flag_value>},
    {"SOUND_TYPE", entry_field<&tdefweapon::sound_type, flag_value>},
    {"TURRETABLE", entry_field<&tdefweapon::turretable, flag_value>},
    {"BARRELUSEED", entry_field<&tdefweapon::barrel_used, flag_value>},
    {"CANDESTROYENV", entry_field<&tdefweapon::can_target_env, flag_value>},
    {"CANTARGETENV", entry_field<&tdefweapon::can_target_env, flag_value>},
    {"ATTACK",
     [](TDefinitionReader& r, TWeaponsBlock& b) {
       // The attack has a block of its own inside the weapon's rows. It is read into the values
       // that reset_weapon carried over.
       b.entry().has_attack = 1;
       read_attack_block(r, b.entry().attack, "VEHICLES WEAPONS");
     }},
    {"SEL_XY", sel_xy_field<TWeaponsBlock>},
};

// --- VEHICLES ------------------------------------------------------------------------------------

struct TVehiclesBlock {
  // There is no entry() here, since this level holds labels and sub-blocks; each sub-block brings
  // its own idea of the current entry.
  tdefvehicles& section() { return Definitions.def_vehicles; }
};

// A sub-block row starts a second keyword loop on the same reader, which runs to its own end
// keyword before this table is used again. The same word can thus mean different things by level,
// such as CHASSIS here and in a part block.
constexpr TField<TVehiclesBlock> kVehiclesFields[] = {
    {"VEHICLES_LABEL", section_field<&tdefvehicles::vehicles_label, token_value>},
    {"SPEED_LABEL", section_field<&tdefvehicles::speed_label, token_value>},
    {"CHASSIS",
     [](TDefinitionReader& r, TVehiclesBlock&) {
       // Clearing the names drops those of an earlier load even for chassis this block doesn't
       // mention. Their other values stay.
       for (tdefchassis& c : Definitions.def_vehicles.chassis) c.name.clear();
       // Starting from 0 makes the counter end at the highest number of this block instead of one
       // left from before.
       Definitions.def_max_chassis = 0;
       // The block is local, so a repeated sub-block starts again at entry 1.
       TChassisBlock block;
       read_fields(r, "VEHICLES CHASSIS", "END_OF_CHASSIS", kChassisFields, block);
     }},
    {"WHEELS_AND_TRACKS",
     [](TDefinitionReader& r, TVehiclesBlock&) {
       // The counter alone is reset: wheels that this block doesn't name keep their contents
       // beyond the new maximum.
       Definitions.def_max_wheels = 0;
       TWheelsBlock block;
       read_fields(r, "VEHICLES WHEELS AND TRACKS", "END_OF_WHEELS_AND_TRACKS", kWheelsFields, block);
     }},
    {"CONTROLS",
     [](TDefinitionReader& r, TVehiclesBlock&) {
       Definitions.def_max_controls = 0;
       // The braces bind the block to the controls table; current keeps its initial 1.
       TControlsBlock block{Definitions.def_vehicles.controls};
       read_part_block(r, "VEHICLES CONTROLS", "END_OF_CONTROLS", kControlsFields, block);
     }},
    {"ENGINES",
     [](TDefinitionReader& r, TVehiclesBlock&) {
       Definitions.def_max_engines = 0;
       TEnginesBlock block{Definitions.def_vehicles.engines};
       read_part_block(r, "VEHICLES ENGINES", "END_OF_ENGINES", kEnginesFields, block);
     }},
    {"WEAPONS",
     [](TDefinitionReader& r, TVehiclesBlock&) {
       Definitions.def_max_weapons = 0;
       TWeaponsBlock block;
       read_fields(r, "VEHICLES WEAPONS", "END_OF_WEAPONS", kWeaponsFields, block);
     }},
};

}  // namespace

// The section table of definition_files.cpp calls this once the word VEHICLES has been read, so
// reading starts at the first keyword inside the section.
void read_vehicles_section(TDefinitionReader& r) {
  TVehiclesBlock block;
  read_fields(r, "VEHICLES", "END_OF_VEHICLES", kVehiclesFields, block);
}

}  // namespace simulation
