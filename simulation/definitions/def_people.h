// The people definitions: sight, colours, the 99 classes, genders, attributes
// and skills. People refer to their class by number 1..99; the per-nation and
// per-gender tables are indexed [nation 0..3][gender 1..2].
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "simulation/definitions/definition_types.h"

namespace simulation {

constexpr int kMaxClasses = 99;

template <class T>
using TNationGender = std::array<std::array<T, 3>, 4>;  // [nation 0..3][gender 1..2]

// One class of people: its type, bonuses, attack blocks and pictures.
struct tdefclass {
  std::string name;  // NAME
  int32_t class_type = 0;  // CLASS_TYPE: soldier, engineer, mechanic, scientist, noble, apeman, critter or tiger
  int32_t nation = -1;                 // -1: the class serves all nations
  TNationGender<std::string> symbols;  // sprite set names
  TNationGender<uint8_t> symbol_present{};  // 1 when the sprite set exists in the data
  int32_t armor_bonus = 0;  // armour bonus of the class
  int32_t speed_bonus = 0;  // speed bonus of the class
  int32_t sight_bonus = 0;  // sight bonus of the class
  uint8_t armor_bonus_name = 0;  // indexes into bonus_names
  uint8_t speed_bonus_name = 0;  // indexes into bonus_names
  uint8_t sight_bonus_name = 0;  // indexes into bonus_names
  int32_t anim_count = 0;  // number of animations
  TNationGender<int32_t> fall_directions{};  // fall directions per nation and gender
  int32_t attacks = 0;  // attack blocks read
  std::array<tdefattack, 4> attack;  // 1..3
  int32_t sel_x = 0, sel_y = -30;  // offset of the selection mark
  std::string sound_name = "none";  // SOUND_NAME
  uint8_t sound_cycle = 0;  // SOUND_CYCLE: 1 when given as 1
  uint8_t head = 1;  // HEAD
  std::string custom_sound;  // CUSTOMSOUND
  int16_t height = 0;  // HEIGHT
  std::string icon;  // ICON
  int32_t class_override = 0;  // CLASS_OVERRIDE
  int32_t payload_override = 0;  // PAYLOADOVERRIDE
  template <class V>
  void visit(V& v) const {
    v(name, class_type, nation, symbols, symbol_present, armor_bonus, speed_bonus, sight_bonus, armor_bonus_name,
      speed_bonus_name, sight_bonus_name, anim_count, fall_directions, attacks, attack, sel_x, sel_y, sound_name,
      sound_cycle, head, custom_sound, height, icon, class_override, payload_override);
  }
};

struct tdefnamed {
  std::string name;
  template <class V>
  void visit(V& v) const {
    v(name);
  }
};
// A gender's per-nation values.
struct tdefgender {
  std::string name;
  std::string symbol;
  template <class V>
  void visit(V& v) const {
    v(name, symbol);
  }
};

// The PEOPLE section: the classes and the genders.
struct tdefhuman {
  std::string human_label, name_label, description_label;
  int32_t sight = 0;
  std::string colors_label;  // COLORS_LABEL
  std::array<tdefnamed, 3> colors;  // 1..2
  std::string class_label;  // CLASS_LABEL
  std::array<tdefclass, kMaxClasses + 1> classes;  // 1..99
  std::string gender_label;  // GENDER_LABEL
  std::array<tdefgender, 3> genders;  // 1..2
  std::string attributes_label;  // ATTRIBUTES_LABEL
  std::array<tdefnamed, 3> attributes;  // 1..2
  std::string skills_label;  // SKILLS_LABEL
  std::array<tdefnamed, 5> skills;  // 1..4
  template <class V>
  void visit(V& v) const {
    v(human_label, name_label, description_label, sight, colors_label, colors, class_label, classes, gender_label,
      genders, attributes_label, attributes, skills_label, skills);
  }
};

}  // namespace simulation
