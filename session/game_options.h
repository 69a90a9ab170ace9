// The player's game options and the per-side option tables they feed.
//
// Five flags and the hint states live in the player profile's registry as text
// values (GO_...). In single player the four people options of the player's side
// (stand ground and the three run-away flags) are written into the world's
// per-side tables directly; in multiplayer each change travels as a side-option
// command so that every peer's tables agree. The tick applies the options in its
// first ticks (1, 11, ..., 91), the options screen after a change.
#pragma once

#include <array>
#include <cstdint>

namespace session {

// The side-option sub-codes of the four people options.
constexpr uint8_t kStandGroundOption = 0x96;
constexpr uint8_t kRunAwayWoundedOption = 0x98;
constexpr uint8_t kRunAwayNonCombatOption = 0x99;
constexpr uint8_t kRunAwayVehiclesOption = 0x9A;
constexpr int kWeaponHints = 15;

// The game options' owner record, with the registry's defaults.
struct TGameOptions {
  bool AutoMissionObjectives = true;
  bool PermanentStandGround = true;
  bool RunAwayWounded = false;
  bool RunAwayNonCombat = true;
  bool RunAwayVehicles = false;
  int32_t CommonHints = 0;
  std::array<int32_t, kWeaponHints + 1> WeaponHints{};  // 1..15
};
extern TGameOptions GameOptions;

// Registry to memory (every value) and back (the five flags, not the hints).
void ReadGameOptions();
void WriteGameOptions();
// The four people options of the player's side: set directly outside
// multiplayer, sent as side-option commands in multiplayer (none without a side).
void set_stand_ground(bool on);
void set_run_away_1(bool on);  // Wounded people run away.
void set_run_away_2(bool on);  // Non-combat people run away.
void set_run_away_3(bool on);  // Vehicles run away.
// The options into the per-side tables (only while a session runs). In
// multiplayer, sides no player plays get stand ground on and no running away.
void apply_game_options();
// Stand ground on and the run-away tables off for every side (engine start-up).
void ResetSideOptionTables();

// Module start: the world's hints read the hint text list and the hint words
// of the options, and a shown hint's word is written to the profile; the
// world's display names read the mission's name lists. The module table's end
// removes those links.
void InitHintLinks();

}  // namespace session
