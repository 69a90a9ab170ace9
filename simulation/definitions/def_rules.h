// Environment object types, the unit behaviour numbers (micrologic), the
// technologies and the upgrades whose values rise with researched technologies.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "simulation/definitions/definition_types.h"

namespace simulation {

constexpr int kMaxEnviroments = 100;
constexpr int kMaxEnvPictures = 400;
constexpr int kMaxTechnologies = 200;
constexpr int kMaxUpgrades = 50;

struct TPixelOffset {
  int32_t x = 0, y = 0;
  template <class V>
  void visit(V& v) const {
    v(x, y);
  }
};

// One environment type of the ENVIROMENTS section.
struct tdefenviroment {
  std::string name;
  std::string symbol;
  std::string ident;
  int8_t set = 0;
  uint8_t env_type = 0;  // 2 Single_tree, 3 Boulder, 4 Boulder_shadow
  int32_t count = 0;     // picture variants
  int32_t anim_count = 0;  // animation frames
  uint8_t declared = 0;  // declared by the last ENVIROMENTS section
  uint8_t ground = 0;
  uint8_t obstacle = 0;
  uint8_t destroy = 0;
  uint8_t camera = 0;
  std::array<int32_t, 2> branch_firmness{};  // BRANCH_FIRMNESS_RANGE: the two numbers
  std::array<int32_t, 2> firmness{};
  std::array<tshape, kMaxEnvPictures + 1> shapes;         // per picture 1..400
  std::array<TPixelOffset, kMaxEnvPictures + 1> offsets;  // per picture 1..400
  template <class V>
  void visit(V& v) const {
    v(name, symbol, ident, set, env_type, count, anim_count, declared, ground, obstacle, destroy, camera,
      branch_firmness, firmness, shapes, offsets);
  }
};
// The environment types and their picture sets.
struct tdefenviroments {
  std::string enviroment_label;
  std::string enviroment_symbol;
  std::array<std::string, 3> unused_texts;                 // no keyword sets them
  std::array<tdefenviroment, kMaxEnviroments + 1> types;   // 1..100
  std::array<std::string, kMaxEnviroments + 1> set_names;  // 1..100
  template <class V>
  void visit(V& v) const {
    v(enviroment_label, enviroment_symbol, unused_texts, types, set_names);
  }
};

// The behaviour numbers, in the order of their sub-sections.
struct tdefmicrologic {
  // NERVOUSNESS
  int32_t nervousness_base = 0, nervousness_incr = 0, koef_moving = 0, koef_free = 0, koef_waiting = 0;
  // HOMESICKNESS
  int32_t homesickness_distance = 0, homesickness_delay = 0;
  // SEARCHING
  int32_t subst_target_count = 0, subst_target_incr = 0, max_job = 0, min_plan = 0;
  // WAITING
  int32_t waiting_cannot = 0, waiting_attack = 0, waiting_someone = 0, waiting_follow = 0;
  // JOBS_REGISTRING
  int32_t attacker = 0, victim = 0, att_incr = 0, att_max = 0, lightly_wounded = 0, seriously_wounded = 0, dying = 0,
          wound_decr_interval = 0, lightly_damaged = 0, seriously_damaged = 0, burning = 0, damage_decr_interval = 0,
          lightly_destroyed = 0, seriously_destroyed = 0, falling = 0, destroying_decr_interval = 0;
  template <class V>
  void visit(V& v) const {
    v(nervousness_base, nervousness_incr, koef_moving, koef_free, koef_waiting, homesickness_distance,
      homesickness_delay, subst_target_count, subst_target_incr, max_job, min_plan, waiting_cannot, waiting_attack,
      waiting_someone, waiting_follow, attacker, victim, att_incr, att_max, lightly_wounded, seriously_wounded, dying,
      wound_decr_interval, lightly_damaged, seriously_damaged, burning, damage_decr_interval, lightly_destroyed,
      seriously_destroyed, falling, destroying_decr_interval);
  }
};

// One technology of the TECHNOLOGIES section.
struct tdeftech {
  std::string name;
  int32_t reserved = 0;
  std::array<uint8_t, 4> nations{};    // 1..3
  uint8_t lab = 0;                     // building kind of the laboratory part
  std::array<uint8_t, 3> requires_{};  // 1..2; 0 none
  uint16_t time = 0;
  uint8_t order = 0;  // 1 for the first TECHNOLOGY of the section, and so on
  template <class V>
  void visit(V& v) const {
    v(name, reserved, nations, lab, requires_, time, order);
  }
};
struct tdeftechs {
  uint8_t count = 0;
  std::array<tdeftech, kMaxTechnologies + 1> techs;  // 1..200
  template <class V>
  void visit(V& v) const {
    v(count, techs);
  }
};

// One upgrade of the UPGRADES section: its value per level of research.
struct tdefupgrade {
  std::array<int32_t, 4> values{};  // level 0 (base) .. 3
  int32_t reserved = 0;
  std::array<int32_t, 4> techs{};  // 1..3
  uint8_t uhp = 0, uvp = 0, ubp = 0, los = 0;
  template <class V>
  void visit(V& v) const {
    v(values, reserved, techs, uhp, uvp, ubp, los);
  }
};
struct tdefupgrades {
  int32_t count = 0;
  std::array<tdefupgrade, kMaxUpgrades + 1> upgrades;  // 1..50
  template <class V>
  void visit(V& v) const {
    v(count, upgrades);
  }
};

}  // namespace simulation
