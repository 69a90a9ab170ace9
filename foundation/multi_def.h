// The lobby state of the current multiplayer game (MultiDef).
//
// The game's multiplayer session fills it from the server and guards it with its
// own lock while it does; the engine reads it on the main thread when a game
// starts and for the player lookups of the game-wide tables. It lives on the
// engine side because the engine's module initialisation clears it and the
// engine reads it, while the multiplayer code belongs to the game program only.
// Only the fields the engine reads are here; the session adds the rest.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace foundation {

constexpr int kMultiPlayers = 12;

// One player of the lobby.
struct TMultiPlayer {
  std::string name;       // at most 20 characters
  uint8_t active = 0;
  uint8_t computer = 0;   // a computer player
  int32_t nation = 0;
  int32_t team = 0;
  int32_t sideSlot = 0;
  int32_t position = 0;
  int32_t colour = 0;     // the game side the player plays (the side number is its colour)
  int32_t sideValue = 0;
  uint8_t sex = 0;
  uint8_t spectator = 0;
  uint8_t dedicated = 0;  // a dedicated server
};

// One entry of the side table, for side numbers 1..8 (written by the lobby's start check).
struct TMultiSide {
  std::string names;
  int32_t nation = -1;
  int32_t team = -1;
  int32_t position = -1;
  int32_t sideValue = -1;
  int32_t memberCount = 0;
  std::array<int32_t, kMultiPlayers> members{};
};

struct TMultiDef {
  int64_t gameSeed = 0;  // the shared random seed
  int32_t playerCount = 0;
  int32_t ownIndex = 0;
  std::string mapName;
  std::array<TMultiPlayer, kMultiPlayers> players{};
  std::array<TMultiSide, 9> Colors{};  // index 1..8
};

// The current multiplayer game's players and sides.
extern TMultiDef MultiDef;

// Empties the record: no players, no sides, seed 0.
void ClearMultiDef();

}  // namespace foundation
