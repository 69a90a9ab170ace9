// The game object record and the tables that hold the world's objects.
//
// Every person, vehicle, building and crate is one record reached through a
// PQMUnit; the object table finds it by its number 1..20000 (slot 0 unused, nil =
// free), and ascending number is the order of every whole-world pass. The
// environment elements (trees, boulders) and the specs table (charges, deposits,
// teleport exits, status marks) live beside it. The module of the game-wide
// tables (foundation/game_tables.h) declares their reset and the free-number
// search; the world simulation fills them.
#pragma once

#include <array>
#include <cstdint>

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
struct TQMUnit {
  int16_t cislo = 0;  // object number: 1..20000 in the table, negative before arrival
  uint8_t kind = 0;
  uint8_t side = 0;  // 0..8, 0 = no side
};
using PQMUnit = TQMUnit*;

struct TQMHuman : TQMUnit {};
struct TQMVehicle : TQMUnit {};
struct TQMBuilding : TQMUnit {};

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
