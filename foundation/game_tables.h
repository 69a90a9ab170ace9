// The game-wide tables: the world of a mission lives in process-wide tables that
// exist for the whole run and are reset for each new game.
//
// This module resets the side tables at start-up (InitDatStr) and offers the
// small accessors used across the program: class abbreviations, the current
// player profile, the map view rectangle, side messages and the player lookups of
// a multiplayer game. Main thread only. The object table with its free-number
// search, blank records and unit information refresh belongs to the world
// simulation (simulation/objects/world_tables.h), the script file names to the script
// engine (DUZA/script_modules.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/rect.h"

namespace foundation {

class TRegTree;

constexpr int kSides = 9;  // sides 0..8

// --- Side tables (their meanings belong to the world simulation and the session) ---

struct TSideRecord {
  bool flag = false;
  bool flag2 = false;
  uint8_t value = 0;
  int32_t number = 0;
};

// --- Values of the running game ---


// --- Profile ---

// --- Map view ---

struct TMapViewRecord {
  int32_t x = 0;  // map pixel at the view's top left
  int32_t y = 0;
  uint16_t width = 0;  // window
  uint16_t height = 0;
  uint16_t scaledWidth = 0;
  uint16_t scaledHeight = 0;
};
// The game-wide tables' owner record: the side tables, attitudes, the mission's
// numbers, the class names, the profile and the map view.
struct TGameTables {
  std::array<std::array<TSideRecord, kSides>, 200> SideRecords{};  // [row][side]
  std::array<std::array<bool, kSides>, 41> SideFlagTable{};  // [row][side]
  std::array<uint8_t, kSides> SideBytes{};
  std::array<int16_t, kSides> SideWords{};
  // Attitude of side i to side j: 1 allied, 2 enemy, 0 neutral.
  std::array<std::array<uint8_t, kSides>, kSides> AttitudeTable{};
  std::array<bool, kSides> AttitudeFlags{};
  // Sides 1..8: two flags and the side's number in the side map.
  std::array<bool, kSides> SideNumberFlags{};
  std::array<bool, kSides> SideNumberFlags2{};
  std::array<uint8_t, kSides> SideMap{};
  // Whether each side is shown (UpdateSideVisibility).
  std::array<bool, kSides> SideShown{};
  std::string InformationText;  // "Information..."
  uint8_t PlayerSide = 0;  // the local player's side, 0 = none
  uint8_t mission_campaign = 0;  // the running mission's campaign, 0 = none
  uint8_t mission_number = 0;    // the running mission's number, 0 = none
  // The names of the people classes 1..99 (index 0 unused), copied from the class
  // definitions when they load; the sync log prints them.
  std::array<std::string, 100> class_name_table;
  // Set while a multiplayer game is started or played (main thread only).
  uint8_t multiplayer_flag = 0;
  // The name of the current player profile.
  std::u16string CurrentProfile;
  // The registry tree of the current profile (none before the first SetProfile).
  std::unique_ptr<TRegTree> ProfileRegTree;
  TMapViewRecord MapView;
};
extern TGameTables GameTables;

// --- Operations ---

// The class abbreviation ("sol", "del", ...); any class outside 0..21 gives "sol".
std::string GetClassAbbrev(int32_t humanClass);
// The campaign (0..4) and mission (1..20) short names; empty outside the tables.
std::string CampaignShortName(int32_t campaign);
std::string MissionShortName(int32_t mission);

// modName + "\" with an active mod, else "normal\".
std::string GetProfileRoot();
// The current profile's name.
std::u16string GetProfileName();
// Root + name: the profile's relative folder.
std::u16string GetProfilePath();
// Makes name the current profile, stores it in the main tree as the value
// root + "profile" and opens the profile's own tree. A name or mod name that is
// not one plain folder name throws EBadName and changes nothing.
void SetProfile(std::u16string_view name);

// Steps 1-4 of normalising the view: even origin, even sizes, then the origin
// moved inside bounds; useWindowSize takes the window size (the editor's edit
// mode with the map's pixel bounds), else the scaled size (the map's inner bounds).
void NormalizeViewInBounds(const TRect& bounds, bool useWindowSize);
// The map view's rectangle in map pixels (origin and scaled size).
TRect GetViewRect();

// Gives the text to FoundationHooks.message unless a player side is set and side differs
// from it.
void ShowSideMessage(uint8_t side, std::u16string_view text, int32_t a, int32_t b);
// The same with a language text: ShowTextMessage, text/language_texts.h.
// A side is shown when it is the player side or, in multiplayer, a side 1..8
// that a player plays.
void UpdateSideVisibility();

// Lookups in the multiplayer player table (first player of the side wins).
std::string MultiGetSidePlayerNames(int32_t side);
// The player's number 1..12 (1 without one; the side itself outside multiplayer).
int32_t MultiGetPlayerSideNum(int32_t side);
// The player's sex 1 or 2 (0 without one; the side itself outside multiplayer).
int32_t MultiGetPlayerSex(int32_t side);
// The player watches only.
bool MultiGetPlayerIsSpec(int32_t side);
// The player is a dedicated server.
bool MultiGetPlayerIsDedi(int32_t side);
// The player is the computer.
bool MultiGetPlayerIsComp(int32_t side);

// The current campaign number: the query of the text variants of the language
// texts, registered by InitDatStr.
int32_t CurrentCampaignNumber();

// Module initialisation and finalisation.
void InitDatStr();
void DoneDatStr();

}  // namespace foundation
