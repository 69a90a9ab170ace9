// Small lookup tables of the definition files: the search shapes around
// vehicles, the character name tables, the explosion sounds, the voice barks
// (exclamations) and their voices, and the music tracks with their moods.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "simulation/definitions/definition_types.h"

namespace simulation {

constexpr int kMaxShapes = 10;
constexpr int kMaxNationalities = 28;
constexpr int kMaxNameTexts = 4000;
constexpr int kMaxNameList = 6501;
constexpr int kMaxExplosions = 50;
constexpr int kMaxExclamations = 60;
constexpr int kMaxExclamationItems = 35;
constexpr int kMaxVoices = 35;
constexpr int kMaxMusic = 600;

// Character names: nationalities with running weight totals per side column,
// name texts, and the name numbers grouped by bucket (nationality, kind, band).
struct tdefnationality {
  std::string code;                   // at most 2 characters
  std::array<uint16_t, 5> weights{};  // running totals, columns 1..4
  template <class V>
  void visit(V& v) const {
    v(code, weights);
  }
};
// [nationality 1..28][kind 1..3][band 1..5]: position of the bucket's last name.
using TNameEnds = std::array<std::array<std::array<int32_t, 6>, 4>, kMaxNationalities + 1>;

// One explosion of the EXPLOSIONS section.
struct tdefexplosion {
  std::string name;
  int32_t speed = 0;
  std::string sound;
  std::array<uint8_t, 14> types{};  // 1..13
  template <class V>
  void visit(V& v) const {
    v(name, speed, sound, types);
  }
};
struct tdefexplosions {
  int32_t count = 0;
  std::array<tdefexplosion, kMaxExplosions + 1> entries;  // 1..50
  template <class V>
  void visit(V& v) const {
    v(count, entries);
  }
};

struct TExclamationItem {
  uint8_t voice = 0;
  int8_t redirect = 0;
  template <class V>
  void visit(V& v) const {
    v(voice, redirect);
  }
};
// One exclamation kind and its sound items.
struct tdefexclamation {
  std::string name;  // at most 2 characters
  uint8_t log = 0, display = 0, enemy = 0, fade = 0, hint = 0;
  std::array<std::array<TExclamationItem, kMaxExclamationItems + 1>, 4> items{};  // [group 1..3][item 1..35]
  uint8_t groups = 0;
  template <class V>
  void visit(V& v) const {
    v(name, log, display, enemy, fade, hint, items, groups);
  }
};
struct tdefexclamations {
  int32_t count = 0;
  std::array<tdefexclamation, kMaxExclamations + 1> entries;  // 1..60
  template <class V>
  void visit(V& v) const {
    v(count, entries);
  }
};

// One voice of the VOICES section.
struct tdefvoice {
  uint8_t number = 0;
  std::string name;
  template <class V>
  void visit(V& v) const {
    v(number, name);
  }
};
struct tdefvoices {
  int32_t count = 0;
  std::array<tdefvoice, kMaxVoices + 1> entries;  // 1..35
  template <class V>
  void visit(V& v) const {
    v(count, entries);
  }
};

// One music entry of the MUSIC section.
struct tdefmusic {
  int8_t nation = 0;  // 0..5, 0 = any
  int8_t mood = 0;    // 0..5
  std::string track;
  template <class V>
  void visit(V& v) const {
    v(nation, mood, track);
  }
};
struct tdefmusics {
  int16_t count = 0;
  std::array<tdefmusic, kMaxMusic + 1> entries;  // 1..600
  template <class V>
  void visit(V& v) const {
    v(count, entries);
  }
};

}  // namespace simulation
