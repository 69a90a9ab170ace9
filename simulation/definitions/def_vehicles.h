// The vehicle definitions: wheel and track kinds, chassis, engines, controls,
// weapons and the fire symbols. A vehicle is a chassis, an engine, a control and
// a weapon, each referred to by number; turret buildings use the weapons too.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "simulation/definitions/definition_types.h"

namespace simulation {

constexpr int kMaxWheels = 50;
constexpr int kMaxChassis = 100;
constexpr int kMaxEngines = 5;
constexpr int kMaxControls = 5;
constexpr int kMaxWeapons = 200;
constexpr int kMaxFireSymbols = 10;
constexpr int kMaxChassisWheels = 8;

// Per chassis 1..100: 1 when the chassis may carry the part.
using TChassisMask = std::array<uint8_t, kMaxChassis + 1>;

// One wheel set of the WHEELS section.
struct tdefwheel {
  std::string name;  // NAME
  int32_t kind = 0;  // 1 wheel, 2 track, 3 special, 4 hover
  int32_t value = 0;  // the wheel set's value
  template <class V>
  void visit(V& v) const {
    v(name, kind, value);
  }
};

// One extra part mounted on a chassis.
struct tdefchassispart {
  int32_t number = 0;  // part number 1..50
  std::string symbol;  // picture set name
  template <class V>
  void visit(V& v) const {
    v(number, symbol);
  }
};

// One chassis of the CHASSIS section.
struct tdefchassis {
  std::string name;  // NAME
  std::string symbol;                  // picture set name
  uint8_t nation = 255;                // 255: not given
  uint8_t vehicle_type = 1;            // 1 Combined, 2 Behemoth, 3 Mastodont
  std::vector<tdefchassispart> parts;  // up to six
  std::string special_control;         // the control picture a Behemoth takes for control 2
  uint8_t movement_type = 0;  // MOVEMENT_TYPE: 1 wheeled .. 8 behemoth
  int32_t wheel_count = 0;  // entries of wheel_list
  std::array<uint8_t, kMaxChassisWheels + 1> wheel_list{};  // 1..8
  uint8_t trample_type = 0;  // TRAMPLE: 1 trike, 2 small, 3 big, 4 behemoth, 5 hover, 6 mastodont
  int32_t trample_1 = 0, trample_2 = 0, trample_3 = 0, trample_4 = 0;  // the four trampling values of TRAMPLE
  std::string rider_symbol;  // picture set of the rider
  uint8_t footprint_size = 0;  // footprint class 1..5, 0 CUSTOM
  uint8_t weight = 0;  // WEIGHT of the chassis
  int32_t cans = 0, oil = 0, siberium = 0;  // costs
  int32_t time = 0;  // production time
  std::string sound_name = "none";  // SOUND_NAME
  uint8_t sound_type = 0;  // SOUND_TYPE: 1 when given as 1
  int32_t speed = 0;  // SPEED
  int32_t defend = 0;  // DEFEND
  int32_t protection = 0;  // PROTECTION
  int32_t produced_in = -1;  // PRODUCED_IN; -1 not given
  uint8_t technology = 0;  // the technology it needs; 0 none
  std::array<std::array<int32_t, 9>, 3> anim_offsets{};  // rows 1..2, entries 1..8
  int32_t sel_x = 0, sel_y = 0;  // offset of the selection mark
  uint8_t repair = 100;  // repair rate
  template <class V>
  void visit(V& v) const {
    v(name, symbol, nation, vehicle_type, parts, special_control, movement_type, wheel_count, wheel_list, trample_type,
      trample_1, trample_2, trample_3, trample_4, rider_symbol, footprint_size, weight, cans, oil, siberium, time,
      sound_name, sound_type, speed, defend, protection, produced_in, technology, anim_offsets, sel_x, sel_y, repair);
  }
};

// One engine of the ENGINES block.
struct tdefengine {
  std::string name;  // NAME
  std::string symbol;  // picture set name
  TChassisMask chassis_mask{};  // the chassis it fits
  int32_t cans = 0, oil = 0, siberium = 0;  // costs
  int32_t time = 0;  // production time
  int32_t weight_min = 0, weight_max = 0;  // the chassis weights it fits
  std::string sound_name = "none";  // SOUND_NAME
  uint8_t sound_type = 0;  // SOUND_TYPE: 1 when given as 1
  int32_t produced_in = -1;  // PRODUCED_IN; -1 not given
  uint8_t technology = 0;  // the technology it needs; 0 none
  template <class V>
  void visit(V& v) const {
    v(name, symbol, chassis_mask, cans, oil, siberium, time, weight_min, weight_max, sound_name, sound_type,
      produced_in, technology);
  }
};

// One control of the CONTROLS block.
struct tdefcontrol {
  std::string name;  // NAME
  std::string symbol;  // picture set name
  int32_t cans = 0, oil = 0, siberium = 0;  // costs
  int32_t time = 0;  // production time
  int32_t weight_min = 0, weight_max = 0;  // the chassis weights it fits
  TChassisMask chassis_mask{};  // the chassis it fits
  int32_t produced_in = -1;  // PRODUCED_IN; -1 not given
  uint8_t technology = 0;  // the technology it needs; 0 none
  template <class V>
  void visit(V& v) const {
    v(name, symbol, cans, oil, siberium, time, weight_min, weight_max, chassis_mask, produced_in, technology);
  }
};

// One weapon of the WEAPONS block.
struct tdefweapon {
  std::string name;  // NAME
  std::string symbol;  // picture set name
  uint8_t nation = 0;  // NATION
  uint8_t modify_chassis = 0;  // 1: picture and palette differ per chassis
  uint8_t cargo_size_value = 0;  // CARGO_SIZE
  int32_t base_weapon_value = 0;  // the weapon whose kind this one counts as; 0 itself
  uint8_t has_attack = 0;  // 1 when an attack block was read
  tdefattack attack;  // the attack block
  int32_t sight = 0;  // SIGHT
  uint8_t rotate_type = 0;  // ROTATE_TYPE: 1 firm, 2 limited, 3 free, 4 free gyro, 5 bulldozer, 6 head, 7 rotate
  uint8_t discharge = 0;  // DISCHARGE: 1 R2, 2 R3, 3 K6
  int32_t cans = 0, oil = 0, siberium = 0;  // costs
  int32_t time = 0;  // production time
  int32_t weight_min = 0, weight_max = 0;  // the chassis weights it fits
  std::string sound_name = "none";  // SOUND_NAME
  uint8_t sound_type = 0;  // SOUND_TYPE: 1 when given as 1
  int32_t produced_in = -1;  // PRODUCED_IN; -1 not given
  uint8_t technology = 0;  // the technology it needs; 0 none
  int32_t sel_x = 0, sel_y = 0;  // offset of the selection mark
  uint8_t turretable = 0;  // TURRETABLE: 1 when given as 1
  uint8_t barrel_used = 0;  // BARRELUSEED: 1 when given as 1
  int32_t custom_laser = 0;  // CUSTOMLASER
  int32_t payload_override = 0;  // PAYLOADOVERRIDE
  int32_t rocket_remainder_weapon = 0;  // ROCKETREMAINDERWEAPON
  int32_t rocket_ignition_delay = 0;  // ROCKETIGNITIONDELAY
  uint8_t repair = 100;  // repair rate
  uint8_t can_target_env = 0;  // CANDESTROYENV or CANTARGETENV: 1 when given as 1
  template <class V>
  void visit(V& v) const {
    v(name, symbol, nation, modify_chassis, cargo_size_value, base_weapon_value, has_attack, attack, sight, rotate_type,
      discharge, cans, oil, siberium, time, weight_min, weight_max, sound_name, sound_type, produced_in, technology,
      sel_x, sel_y, turretable, barrel_used, custom_laser, payload_override, rocket_remainder_weapon,
      rocket_ignition_delay, repair, can_target_env);
  }
};

// The VEHICLES section: wheels, chassis, engines, controls and weapons.
struct tdefvehicles {
  std::string vehicles_label;  // VEHICLES_LABEL
  std::string speed_label;  // SPEED_LABEL
  std::array<tdefwheel, kMaxWheels + 1> wheels;  // 1..50
  std::string chassis_label;  // CHASSIS_LABEL
  std::array<tdefchassis, kMaxChassis + 1> chassis;  // 1..100
  std::string engines_label;  // ENGINES_LABEL
  std::array<tdefengine, kMaxEngines + 1> engines;  // 1..5
  std::string controls_label;  // CONTROLS_LABEL
  std::array<tdefcontrol, kMaxControls + 1> controls;  // 1..5
  std::string weapon_label;  // WEAPON_LABEL
  std::array<tdefweapon, kMaxWeapons + 1> weapons;            // 1..200
  std::array<std::string, kMaxFireSymbols + 1> fire_symbols;  // 1..10
  template <class V>
  void visit(V& v) const {
    v(vehicles_label, speed_label, wheels, chassis_label, chassis, engines_label, engines, controls_label, controls,
      weapon_label, weapons, fire_symbols);
  }
};

}  // namespace simulation
