// The game object record and the tables that hold the world's objects.
//
// Every person, vehicle, building and crate is one record reached through a
// PQMUnit; the object table finds it by its number 1..20000 (slot 0 unused, nil =
// free), and ascending number is the order of every whole-world pass. The
// environment elements (trees, boulders) and the specs table (charges, deposits,
// teleport exits, status marks) live beside it. Their reset and the free-number
// search are in simulation/world_tables.h; the world simulation fills them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace simulation {

constexpr int kMaxObjects = 20000;
constexpr int kMaxEnvElements = 50000;
constexpr int kMaxSpecs = 400;

// Object kinds.
constexpr uint8_t kKindPerson = 1;
constexpr uint8_t kKindVehicle = 2;
constexpr uint8_t kKindBuilding = 3;
constexpr uint8_t kKindCrate = 4;

// The common part of every object record; the kinds add their parts after it.
// Palettes are 512-entry palette blocks of the graphics core, owned by the object
// and given back through the palette registry.
struct TQMUnit {
  int16_t cislo = 0;  // object number: 1..20000 in the table, negative before arrival
  uint8_t kind = 0;
  uint8_t side = 0;    // 0..8, 0 = no side
  uint8_t nation = 0;  // 0 none or nature
  bool force_redraw = false;  // the drawer registers the object's pictures anew
};
using PQMUnit = TQMUnit*;

struct TQMHuman : TQMUnit {
  uint8_t sex = 0;     // 1 or 2
  uint8_t class_ = 0;  // class 1..99
  int32_t color1 = 0;  // own sprite colours (colour integers)
  int32_t color2 = 0;
  std::string color_code;   // at most 8 characters: the face kind digit, then letters
  uint8_t color_digit = 0;  // first character of color_code minus '0'
  int16_t importance = 0;
  PQMUnit inside = nullptr;
  PQMUnit tamer = nullptr;  // a tamed creature's tamer
  uint16_t* body_palette = nullptr;
  uint16_t* fall_palette = nullptr;
  uint16_t* head_palette = nullptr;
  uint16_t* dummy_palette = nullptr;
};

struct TQMVehicle : TQMUnit {
  uint8_t chassis = 0;
  uint8_t motor = 0;    // engine 1..3
  uint8_t control = 0;  // 2 remote control, 4 animal control
  uint8_t weapon = 0;
  uint8_t vehicle_type = 0;  // the chassis' VEHICLE_TYPE: 1 Combined, 2 Behemoth, 3 Mastodont
  PQMUnit driver = nullptr;
  uint16_t* chassis_palette = nullptr;
  uint16_t* weapon_palette = nullptr;
  uint16_t* engine_palette = nullptr;
  uint16_t* control_palette = nullptr;
};

struct TQMBuilding : TQMUnit {
  uint8_t druh = 0;  // building type
  bool has_modules = false;
  uint8_t module1 = 0;  // module types of the two slots
  uint8_t module2 = 0;
  uint8_t turret_weapon = 0;
  uint16_t* base_palette = nullptr;
  uint16_t* weapon_palette = nullptr;
  std::array<uint16_t*, 3> anim_palettes{};  // effects 1..3
  std::array<uint16_t*, 2> look_palettes{};  // the two module looks
};

// A corpse: a fallen person or a vehicle wreck left on the map.
struct TCorpse {
  uint8_t nation = 0;
  uint8_t sex = 0;      // 0 for a wreck
  uint8_t class_ = 0;   // 0 for a wreck
  uint8_t side = 0;
  uint8_t chassis = 0;  // 0 for a person
  int32_t color1 = 0;
  int32_t color2 = 0;
  std::string color_code;
  uint8_t color_digit = 0;
  uint16_t* palette = nullptr;
};

// A battle flag; the table holds at most 32, numbered 1..count.
constexpr int kMaxBattleFlags = 32;
struct TBattleFlag {
  int32_t x = 0, y = 0;
  int16_t side = 0;
  int16_t ident = 0;
};
extern std::array<TBattleFlag, kMaxBattleFlags + 1> BattleFlags;
extern int32_t BattleFlagCount;

// One placed environment element.
struct tenvelement {
  int32_t number = 0;  // 1-based position in the list
};

// One entry of the specs table.
struct TSpec {
  int32_t x = 0, y = 0;  // hex
  int8_t kind = 0;
  std::array<uint8_t, 9> visible{};  // per vision slot
};

// The object table, indexed 1..20000, and the highest number handed out so far.
extern std::array<PQMUnit, kMaxObjects + 1> ObjectTable;
extern int32_t ObjectTableCount;

// The environment element list (entries 0..count-1) and its count.
extern std::array<tenvelement*, kMaxEnvElements> SimulationEntryList;
extern int32_t SimulationEntryCount;

// The specs table, entries 1..specs_count.
extern std::array<TSpec, kMaxSpecs + 1> specs;
extern int32_t specs_count;

}  // namespace simulation
