// The VEHICLES section: wheels and tracks, chassis, engines, controls, weapons.
#include <algorithm>
#include <string_view>

#include "foundation/errors.h"
#include "simulation/definitions/definition_sections.h"
#include "simulation/definitions/definitions.h"

namespace simulation {

namespace {

struct TWord {
  std::string_view word;
  uint8_t value;
};

// An enumerated keyword value: the word's value, else the error text + the word.
template <size_t N>
uint8_t read_word(TDefinitionReader& r, const TWord (&words)[N], std::string_view error_text) {
  const std::string t = r.token();
  for (const TWord& w : words) {
    if (w.word == t) return w.value;
  }
  r.fail(std::string(error_text) + TDefinitionReader::shown(t));
}

constexpr TWord kMovementTypes[] = {{"Wheeled", 1},       {"Tracked", 2},        {"Halftracked", 3}, {"Foot", 4},
                                    {"Special_Wheel", 5}, {"Special_tracks", 6}, {"Hover", 7},       {"Behemoth", 8}};
constexpr TWord kVehicleTypes[] = {{"Combined", 1}, {"Behemoth", 2}, {"Mastodont", 3}};
constexpr TWord kFootprintSizes[] = {{"1", 1}, {"2", 2}, {"7", 3}, {"10", 4}, {"19", 5}, {"CUSTOM", 0}};
constexpr TWord kTrampleTypes[] = {{"Trike", 1},    {"Small", 2}, {"Big", 3},
                                   {"Behemoth", 4}, {"Hover", 5}, {"Mastodont", 6}};
constexpr TWord kRotateTypes[] = {{"Firm", 1},      {"Limited", 2}, {"Free", 3},  {"Free_gyro", 4},
                                  {"Bulldozer", 5}, {"Head", 6},    {"Rotate", 7}};
constexpr TWord kDischarges[] = {{"R2", 1}, {"R3", 2}, {"K6", 3}};

uint8_t read_movement_type(TDefinitionReader& r) { return read_word(r, kMovementTypes, "unknow movement type! "); }
uint8_t read_vehicle_type(TDefinitionReader& r) { return read_word(r, kVehicleTypes, "unknow vehicle type! "); }
uint8_t read_footprint_size(TDefinitionReader& r) { return read_word(r, kFootprintSizes, "unknow unit size! "); }
uint8_t read_trample_type(TDefinitionReader& r) { return read_word(r, kTrampleTypes, "unknow trample type! "); }
uint8_t read_rotate_type(TDefinitionReader& r) { return read_word(r, kRotateTypes, "unknow rotate type! "); }
uint8_t read_discharge(TDefinitionReader& r) { return read_word(r, kDischarges, "unknow discharge type! "); }

// A string of "+" and other characters, one per chassis number from 1.
TChassisMask read_chassis_mask(TDefinitionReader& r) {
  const std::string t = r.token();
  TChassisMask mask{};
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '+') continue;
    if (i + 1 > static_cast<size_t>(kMaxChassis)) r.range_error();
    mask[i + 1] = 1;
  }
  return mask;
}

// A technology byte indexes the technology table.
uint8_t read_technology(TDefinitionReader& r) { return static_cast<uint8_t>(r.integer(0, kMaxTechnologies)); }

void read_wheels_block(TDefinitionReader& r) {
  def_max_wheels = 0;
  keyword_loop(r, "VEHICLES WHEELS AND TRACKS", "END_OF_WHEELS_AND_TRACKS", [&](const std::string& t) {
    const int32_t kind = t == "WHEEL" ? 1 : t == "TRACK" ? 2 : t == "SPEC" ? 3 : t == "HOVER" ? 4 : 0;
    if (kind == 0) return false;
    const int32_t n = open_record(r, 1, kMaxWheels, def_max_wheels);
    tdefwheel& w = def_vehicles.wheels[static_cast<size_t>(n)];
    w.value = r.integer();
    w.name = r.token();
    w.kind = kind;
    return true;
  });
}

void reset_chassis(tdefchassis& c) {
  tdefchassis fresh;
  fresh.parts = std::move(c.parts);
  fresh.special_control = std::move(c.special_control);
  fresh.wheel_list = c.wheel_list;
  fresh.trample_1 = c.trample_1;
  fresh.trample_2 = c.trample_2;
  fresh.trample_3 = c.trample_3;
  fresh.trample_4 = c.trample_4;
  fresh.time = c.time;
  fresh.speed = c.speed;
  fresh.defend = c.defend;
  fresh.protection = c.protection;
  fresh.anim_offsets = c.anim_offsets;
  fresh.sel_x = c.sel_x;
  fresh.sel_y = c.sel_y;
  c = std::move(fresh);
}

void read_chassis_block(TDefinitionReader& r) {
  for (tdefchassis& c : def_vehicles.chassis) c.name.clear();
  def_max_chassis = 0;
  int32_t current = 1;
  keyword_loop(r, "VEHICLES CHASSIS", "END_OF_CHASSIS", [&](const std::string& t) {
    tdefchassis& c = def_vehicles.chassis[static_cast<size_t>(current)];
    if (t == "CHASSIS_LABEL") {
      def_vehicles.chassis_label = r.token();
    } else if (t == "CHASSIS_TYPE") {
      const int32_t n = r.integer();
      if (n > kMaxChassis) r.fail("cislo>maxchassis!");
      if (n < 1) r.range_error();
      def_max_chassis = std::max(def_max_chassis, n);
      current = n;
      reset_chassis(def_vehicles.chassis[static_cast<size_t>(current)]);
    } else if (t == "NAME") {
      c.name = r.token();
    } else if (t == "SYMBOL") {
      c.symbol = r.token();
    } else if (t == "RIDER_SYMBOL") {
      c.rider_symbol = r.token();
    } else if (t == "SOUND_NAME") {
      c.sound_name = r.token();
    } else if (t == "NATION") {
      c.nation = read_nation(r);
    } else if (t == "MOVEMENT_TYPE") {
      c.movement_type = read_movement_type(r);
    } else if (t == "WHEELS") {
      const int32_t n = r.integer(0, kMaxChassisWheels);
      std::array<uint8_t, kMaxChassisWheels + 1> list = c.wheel_list;
      for (int32_t i = 1; i <= n; ++i) list[static_cast<size_t>(i)] = static_cast<uint8_t>(r.integer(0, kMaxWheels));
      c.wheel_count = n;
      c.wheel_list = list;
    } else if (t == "VEHICLE_TYPE") {
      c.vehicle_type = read_vehicle_type(r);
    } else if (t == "UNIT_SIZE") {
      c.footprint_size = read_footprint_size(r);
    } else if (t == "TRAMPLE") {
      const uint8_t type = read_trample_type(r);
      const int32_t t1 = r.integer(), t2 = r.integer(), t3 = r.integer(), t4 = r.integer();
      c.trample_type = type;
      c.trample_1 = t1;
      c.trample_3 = t2;  // the second number goes to the third value
      c.trample_2 = t3;
      c.trample_4 = t4;
    } else if (t == "WEIGHT") {
      c.weight = r.byte();
    } else if (t == "REPAIR") {
      c.repair = r.byte();
    } else if (t == "TECHNOLOGY") {
      c.technology = read_technology(r);
    } else if (t == "SPEED") {
      c.speed = r.integer();
    } else if (t == "DEFEND") {
      // Repairs divide by the defence: a given defence is at least 1.
      c.defend = r.integer(1, 2147483647);
    } else if (t == "OIL") {
      c.oil = r.integer();
    } else if (t == "SIBERIUM") {
      c.siberium = r.integer();
    } else if (t == "CANS") {
      c.cans = r.integer();
    } else if (t == "TIME") {
      c.time = r.integer();
    } else if (t == "PROTECTION") {
      c.protection = r.integer();
    } else if (t == "PRODUCED_IN") {
      c.produced_in = r.integer();
    } else if (t == "SOUND_TYPE") {
      c.sound_type = r.flag();
    } else if (t == "SEL_XY") {
      c.sel_x = r.integer();
      c.sel_y = r.integer();
    } else if (t == "ANIM_ENGINE" || t == "ANIM_CONTROL") {
      const size_t first = t == "ANIM_ENGINE" ? 1 : 4;
      const size_t last = t == "ANIM_ENGINE" ? 3 : 8;
      for (size_t row = 1; row <= 2; ++row) {
        for (size_t i = first; i <= last; ++i) c.anim_offsets[row][i] = r.integer();
      }
    } else {
      return false;
    }
    return true;
  });
}

template <class Part>
void reset_part(Part& p) {
  Part fresh;
  fresh.chassis_mask = p.chassis_mask;
  fresh.time = p.time;
  fresh.weight_min = p.weight_min;
  fresh.weight_max = p.weight_max;
  p = std::move(fresh);
}

// The keywords engines and controls share; false for any other.
template <class Part>
bool read_part_keyword(TDefinitionReader& r, const std::string& t, Part& p) {
  if (t == "NAME") {
    p.name = r.token();
  } else if (t == "SYMBOL") {
    p.symbol = r.token();
  } else if (t == "OIL") {
    p.oil = r.integer();
  } else if (t == "SIBERIUM") {
    p.siberium = r.integer();
  } else if (t == "CANS") {
    p.cans = r.integer();
  } else if (t == "TIME") {
    p.time = r.integer();
  } else if (t == "PRODUCED_IN") {
    p.produced_in = r.integer();
  } else if (t == "WEIGHT") {
    p.weight_min = r.integer();
    p.weight_max = r.integer();
  } else if (t == "CHASSIS") {
    p.chassis_mask = read_chassis_mask(r);
  } else if (t == "TECHNOLOGY") {
    p.technology = read_technology(r);
  } else {
    return false;
  }
  return true;
}

void read_engines_block(TDefinitionReader& r) {
  def_max_engines = 0;
  int32_t current = 1;
  keyword_loop(r, "VEHICLES ENGINES", "END_OF_ENGINES", [&](const std::string& t) {
    tdefengine& e = def_vehicles.engines[static_cast<size_t>(current)];
    if (t == "ENGINES_LABEL") {
      def_vehicles.engines_label = r.token();
    } else if (t == "ENGINE_TYPE") {
      current = open_record(r, 1, kMaxEngines, def_max_engines);
      reset_part(def_vehicles.engines[static_cast<size_t>(current)]);
    } else if (t == "SOUND_NAME") {
      e.sound_name = r.token();
    } else if (t == "SOUND_TYPE") {
      e.sound_type = r.flag();
    } else {
      return read_part_keyword(r, t, e);
    }
    return true;
  });
}

void read_controls_block(TDefinitionReader& r) {
  def_max_controls = 0;
  int32_t current = 1;
  keyword_loop(r, "VEHICLES CONTROLS", "END_OF_CONTROLS", [&](const std::string& t) {
    if (t == "CONTROLS_LABEL") {
      def_vehicles.controls_label = r.token();
    } else if (t == "CONTROL_TYPE") {
      current = open_record(r, 1, kMaxControls, def_max_controls);
      reset_part(def_vehicles.controls[static_cast<size_t>(current)]);
    } else {
      return read_part_keyword(r, t, def_vehicles.controls[static_cast<size_t>(current)]);
    }
    return true;
  });
}

void reset_weapon(tdefweapon& w) {
  tdefweapon fresh;
  fresh.nation = w.nation;
  fresh.attack = w.attack;
  fresh.sight = w.sight;
  fresh.discharge = w.discharge;
  fresh.time = w.time;
  fresh.sel_x = w.sel_x;
  fresh.sel_y = w.sel_y;
  w = std::move(fresh);
}

void read_weapons_block(TDefinitionReader& r) {
  def_max_weapons = 0;
  int32_t current = 1;
  keyword_loop(r, "VEHICLES WEAPONS", "END_OF_WEAPONS", [&](const std::string& t) {
    tdefweapon& w = def_vehicles.weapons[static_cast<size_t>(current)];
    if (t == "WEAPON_LABEL") {
      def_vehicles.weapon_label = r.token();
    } else if (t == "FIRE_SYMBOL") {
      const int32_t n = r.integer(1, kMaxFireSymbols);
      def_vehicles.fire_symbols[static_cast<size_t>(n)] = r.token();
    } else if (t == "WEAPON_TYPE") {
      current = open_record(r, 1, kMaxWeapons, def_max_weapons);
      reset_weapon(def_vehicles.weapons[static_cast<size_t>(current)]);
    } else if (t == "NAME") {
      w.name = r.token();
    } else if (t == "SYMBOL") {
      w.symbol = r.token();
    } else if (t == "SOUND_NAME") {
      w.sound_name = r.token();
    } else if (t == "WEIGHT") {
      w.weight_min = r.integer();
      w.weight_max = r.integer();
    } else if (t == "NATION") {
      w.nation = read_nation(r);
    } else if (t == "ROTATE_TYPE") {
      w.rotate_type = read_rotate_type(r);
    } else if (t == "DISCHARGE") {
      w.discharge = read_discharge(r);
    } else if (t == "SIGHT") {
      w.sight = r.integer();
    } else if (t == "OIL") {
      w.oil = r.integer();
    } else if (t == "SIBERIUM") {
      w.siberium = r.integer();
    } else if (t == "CANS") {
      w.cans = r.integer();
    } else if (t == "TIME") {
      w.time = r.integer();
    } else if (t == "BASE_WEAPON") {
      // The base weapon indexes the weapon table wherever the rules ask for it.
      w.base_weapon_value = r.integer(0, kMaxWeapons);
    } else if (t == "CUSTOMLASER") {
      w.custom_laser = r.integer();
    } else if (t == "PAYLOADOVERRIDE") {
      w.payload_override = r.integer();
    } else if (t == "ROCKETREMAINDERWEAPON") {
      w.rocket_remainder_weapon = r.integer(0, kMaxWeapons);
    } else if (t == "ROCKETIGNITIONDELAY") {
      w.rocket_ignition_delay = r.integer();
    } else if (t == "PRODUCED_IN") {
      w.produced_in = r.integer();
    } else if (t == "REPAIR") {
      w.repair = r.byte();
    } else if (t == "CARGO_SIZE") {
      w.cargo_size_value = r.byte();
    } else if (t == "TECHNOLOGY") {
      w.technology = read_technology(r);
    } else if (t == "MODIFY_CHASSIS") {
      w.modify_chassis = r.flag();
    } else if (t == "SOUND_TYPE") {
      w.sound_type = r.flag();
    } else if (t == "TURRETABLE") {
      w.turretable = r.flag();
    } else if (t == "BARRELUSEED") {
      w.barrel_used = r.flag();
    } else if (t == "CANDESTROYENV" || t == "CANTARGETENV") {
      w.can_target_env = r.flag();
    } else if (t == "ATTACK") {
      w.has_attack = 1;
      read_attack_block(r, w.attack, "VEHICLES WEAPONS");
    } else if (t == "SEL_XY") {
      w.sel_x = r.integer();
      w.sel_y = r.integer();
    } else {
      return false;
    }
    return true;
  });
}

}  // namespace

void read_vehicles_section(TDefinitionReader& r) {
  keyword_loop(r, "VEHICLES", "END_OF_VEHICLES", [&](const std::string& t) {
    if (t == "VEHICLES_LABEL") {
      def_vehicles.vehicles_label = r.token();
    } else if (t == "SPEED_LABEL") {
      def_vehicles.speed_label = r.token();
    } else if (t == "CHASSIS") {
      read_chassis_block(r);
    } else if (t == "WHEELS_AND_TRACKS") {
      read_wheels_block(r);
    } else if (t == "CONTROLS") {
      read_controls_block(r);
    } else if (t == "ENGINES") {
      read_engines_block(r);
    } else if (t == "WEAPONS") {
      read_weapons_block(r);
    } else {
      return false;
    }
    return true;
  });
}

}  // namespace simulation
