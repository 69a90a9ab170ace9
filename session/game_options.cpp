/*
 * Moves the player's options between the profile registry, the GameOptions record and the world's
 * per-side tables. ReadGameOptions fills the record, and apply_game_options carries it on through
 * the set_ functions, which either write a table entry or send a command. The hint words take
 * another path: the hooks set by InitHintLinks read and change them in the record, and each
 * accepted change goes to the profile at once.
 */
#include "session/game_options.h"

#include <string>

#include "foundation/game_tables.h"
#include "foundation/hook_ledger.h"
#include "foundation/multi_def.h"
#include "foundation/reg_tree.h"
#include "session/command_record.h"
#include "session/mission_folders.h"
#include "session/synchronised/session_values.h"
#include "simulation/objects/world_switches.h"
#include "simulation/simulation_hooks.h"

namespace session {

TGameOptions GameOptions;

namespace {

// Sets the player's side in a table, or sends the option in multiplayer.
template <class Table>
void set_side_option(Table& table, uint8_t subCode, bool on) {
  const uint8_t side = foundation::GameTables.PlayerSide;
  if (SessionValues.multiplayer_game) {
    if (side != 0) send_side_option(subCode, on ? 1 : 0);
    return;
  }
  // Side 0 is not held back here as it is in multiplayer: it writes entry 0. A side beyond the
  // table is ignored.
  if (side < table.size()) table[side] = on;
}

// True when some active player of the lobby plays the side.
bool side_played(int32_t side) {
  for (const foundation::TMultiPlayer& p : foundation::MultiDef.players) {
    // A spectator may be active and have a colour, yet does not make that side a played one.
    if (p.active != 0 && p.spectator == 0 && p.colour == side) return true;
  }
  return false;
}

}  // namespace

void ReadGameOptions() {
  // Filling a fresh record means that without a profile the defaults replace whatever GameOptions
  // held before.
  TGameOptions o;
  if (const foundation::TRegTree* reg = foundation::GameTables.ProfileRegTree.get()) {
    o.AutoMissionObjectives = reg->ReadBool("GO_AutoMissionObjectives", o.AutoMissionObjectives);
    o.PermanentStandGround = reg->ReadBool("GO_PermanentStandGround", o.PermanentStandGround);
    o.RunAwayWounded = reg->ReadBool("GO_RunAwayWounded", o.RunAwayWounded);
    o.RunAwayNonCombat = reg->ReadBool("GO_RunAwayNonCombat", o.RunAwayNonCombat);
    o.RunAwayVehicles = reg->ReadBool("GO_RunAwayVehicles", o.RunAwayVehicles);
    o.CommonHints = reg->ReadInteger("GO_CommonHints", 0);
    // The index is also the key's number, GO_WeaponHints1 to GO_WeaponHints15; element 0 stays 0.
    for (int i = 1; i <= kWeaponHints; ++i) o.WeaponHints[i] = reg->ReadInteger("GO_WeaponHints" + std::to_string(i), 0);
  }
  GameOptions = o;
}

void WriteGameOptions() {
  foundation::TRegTree* reg = foundation::GameTables.ProfileRegTree.get();
  if (reg == nullptr) return;
  reg->WriteBool("GO_AutoMissionObjectives", GameOptions.AutoMissionObjectives);
  reg->WriteBool("GO_PermanentStandGround", GameOptions.PermanentStandGround);
  reg->WriteBool("GO_RunAwayWounded", GameOptions.RunAwayWounded);
  reg->WriteBool("GO_RunAwayNonCombat", GameOptions.RunAwayNonCombat);
  reg->WriteBool("GO_RunAwayVehicles", GameOptions.RunAwayVehicles);
}

// Each setter pairs a table with the sub-code of the same option; a mismatched pair would make
// single player and multiplayer change different options.
void set_stand_ground(bool on) { set_side_option(simulation::WorldState.holdfreemode, kStandGroundOption, on); }
void set_run_away_1(bool on) { set_side_option(simulation::WorldState.run_away_wounded, kRunAwayWoundedOption, on); }
void set_run_away_2(bool on) { set_side_option(simulation::WorldState.run_away_non_combat, kRunAwayNonCombatOption, on); }
void set_run_away_3(bool on) { set_side_option(simulation::WorldState.run_away_vehicles, kRunAwayVehiclesOption, on); }

void apply_game_options() {
  // Outside a session the options simply stay in GameOptions until a later call.
  if (!SessionValues.session_running) return;
  if (!SessionValues.multiplayer_game) {
    set_stand_ground(GameOptions.PermanentStandGround);
    set_run_away_1(GameOptions.RunAwayWounded);
    set_run_away_2(GameOptions.RunAwayNonCombat);
    set_run_away_3(GameOptions.RunAwayVehicles);
    return;
  }
  // A played side keeps its tables: its player's side-option commands set them
  // on every peer.
  for (size_t side = 1; side <= 8; ++side) {
    // With active players on colours 2 and 5, those two sides are skipped and the other six get
    // the values below.
    if (side_played(static_cast<int32_t>(side))) continue;
    simulation::WorldState.holdfreemode[side] = true;
    simulation::WorldState.run_away_wounded[side] = 0;
    simulation::WorldState.run_away_non_combat[side] = 0;
    simulation::WorldState.run_away_vehicles[side] = 0;
  }
}

// Unlike the loop in apply_game_options, this also covers entry 0 and sides that are played.
void ResetSideOptionTables() {
  simulation::WorldState.holdfreemode.fill(true);
  simulation::WorldState.run_away_wounded.fill(0);
  simulation::WorldState.run_away_non_combat.fill(0);
  simulation::WorldState.run_away_vehicles.fill(0);
}

namespace {

// The option word of the hints: 0 the common hints, 1..15 the weapon hints.
int32_t* hint_word_of(int32_t word) {
  // The pointer leads into GameOptions itself, so the hooks below read and write the live record;
  // a word outside 0..15 gives null.
  if (word == 0) return &GameOptions.CommonHints;
  if (word >= 1 && word <= kWeaponHints) return &GameOptions.WeaponHints[static_cast<size_t>(word)];
  return nullptr;
}

// The names must match the keys in ReadGameOptions, or a stored hint would not be found again. The
// word is not checked here; the caller has already passed it through hint_word_of.
std::string hint_word_name(int32_t word) {
  return word == 0 ? std::string("GO_CommonHints") : "GO_WeaponHints" + std::to_string(word);
}

}  // namespace

void InitHintLinks() {
  foundation::SetHook(simulation::SimulationHooks.name_texts, [] { return &MissionFolders.name_texts; });
  foundation::SetHook(simulation::SimulationHooks.hint_lines, [] { return &MissionFolders.hints; });
  foundation::SetHook(simulation::SimulationHooks.hint_word, [](int32_t word) {
    const int32_t* value = hint_word_of(word);
    return value != nullptr ? *value : 0;
  });
  foundation::SetHook(simulation::SimulationHooks.set_hint_word, [](int32_t word, int32_t value) {
    int32_t* kept = hint_word_of(word);
    // Leaving here keeps a word out of range, such as 16, from creating a registry key.
    if (kept == nullptr) return;
    *kept = value;
    // Without a profile the new value lives in memory alone, until the next ReadGameOptions
    // replaces it.
    if (foundation::TRegTree* reg = foundation::GameTables.ProfileRegTree.get())
      reg->WriteInteger(hint_word_name(word), value);
  });
}

}  // namespace session
