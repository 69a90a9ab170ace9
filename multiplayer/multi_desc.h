// The multiplayer map description (MultiDesc) and the lookup of a map's files.
//
// Every map folder under Missions\_multiplayer holds one description file per
// game type: "MultiDesc" + game type + ".wri" ("CB_MultiDesc" in a clan-league
// match), a UTF-16 text read token by token. It names the game type's title,
// description and rules, its teams with the positions that belong to each and
// the nations allowed there, and the options the host may set. The lobby reads
// the chosen game type's file whenever the map changes; the side composition,
// the players panel and the options panel use what it read.
//
// Failure contract: a file comes from a map folder, which anyone may make, so
// every failure of ReadMultiDesc is an EQuelError whose text names the file and
// what stands wrong (an unknown keyword, a missing END_ word, a number out of
// range, a word where TRUE or FALSE belongs). Nothing is half-read: the caller
// gets a whole description or the error. A file too short to hold a game type
// (2 bytes or less) counts as missing and hides its game type.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace multiplayer {

inline constexpr int kMultiOptionCount = 60;  // option indexes 0..59 of MapParams
inline constexpr int kMultiTeams = 8;         // teams 1..8 of a map (entry 0: no team)
inline constexpr int kMultiPositions = 8;     // start positions 1..8
inline constexpr int kMultiNations = 3;       // nations 1..3
// The folder of the multiplayer maps in the data chain.
inline constexpr std::string_view kMultiplayerMapsFolder = "Missions\\_multiplayer";

// What an option of the description shows.
enum class TMultiOptionKind : uint8_t { None, CheckBox, ListBox };

// One option of a game type.
struct TMultiOption {
  TMultiOptionKind kind = TMultiOptionKind::None;
  std::u16string caption;               // without a leading "|n|"
  int32_t caption_type = 1;             // the n of a leading "|n|" (1 without one)
  int32_t value = 0;                    // the initial value (CHECKBOX 0/1, LISTBOX the item)
  std::vector<std::u16string> items;    // LISTBOX: the items
  std::vector<std::u16string> hints;    // CHECKBOX: off and on hint; LISTBOX: one per item
};

// One team of the map (entry 0: the positions outside any team).
struct TMultiTeamDef {
  bool defined = false;  // a TEAM entry named it
  std::u16string name;
  int32_t minimum = -1, maximum = -1;  // PLAYERS (TEAMS for entry 0); -1 when not given
  std::array<bool, kMultiPositions + 1> positions{};  // [p]: position p belongs to the team
  int32_t position_count = 0;
};

// One start position of the map, 1..8.
struct TMultiPosition {
  bool defined = false;  // at least one nation letter was given
  std::u16string name;
  uint8_t nations = 0;   // bit n: nation n (1..3) allowed
  bool Allows(int32_t nation) const { return nation >= 1 && nation <= kMultiNations && (nations >> nation & 1) != 0; }
};

// TMultiMap: one game type of a map as its description file gives it.
struct TMultiMap {
  int32_t game_type = 0;
  std::u16string title, description, rules;
  bool random_nations = false;  // RANDOMNATIONS: nations are always drawn
  std::array<TMultiOption, kMultiOptionCount> options{};
  std::vector<int32_t> option_order;  // the option indexes in file order (the panel's layout order)
  bool add_computer = false;          // ADDCOMP_BUTTON
  bool can_spectate = false;          // CANSPECTATE
  bool restrict_tech = false;         // RESTRICTTECH
  bool restrict_buildings = false;    // RESTRICTBUILDINGS
  int32_t team_count = 0;
  std::array<TMultiTeamDef, kMultiTeams + 1> teams{};
  int32_t position_count = 0;    // distinct positions given a name
  int32_t players_max_sum = 0;   // the sum of the teams' PLAYERS maxima
  std::array<TMultiPosition, kMultiPositions + 1> positions{};  // [1..8]
};

// An empty description: no teams, no positions, no options; entry 0 "?".
TMultiMap EmptyMultiMap();
// Reads a description file's bytes (byte-order mark, then UTF-16LE); the name
// goes into the error texts. Throws foundation::EQuelError (see above).
TMultiMap ReadMultiDesc(std::span<const uint8_t> bytes, std::string_view file_name);
// Reads the description a map text names through the data chain; an empty
// description when the file is missing or too short.
TMultiMap LoadMultiDesc(std::string_view map_text, bool clan_match);
// The bytes of a description file holding the text (the demo data's writer).
std::vector<uint8_t> MultiDescFileBytes(std::u16string_view text);

// MapFileUsable: the data chain has the file and it holds more than 2 bytes.
bool MapFileUsable(std::string_view path);
// FirstMapFile: the first name of the list whose file in the map folder is
// usable; empty when none is.
std::string FirstMapFile(const std::vector<std::string>& names, std::string_view map_folder);

// The map folders the lobby offers, in listing order: the folders under the
// maps folder, through the allow and disallow lists (the clan-league ones in a
// clan-league match); names beginning with "^" are left out.
std::vector<std::string> ListMultiplayerMaps(bool clan_match);
// The game types of a map: the name parts of its usable description files, in
// listing order.
std::vector<std::string> GameTypesOfMap(std::string_view map_folder, bool clan_match);
// The file of a map text ("folder\game type"; without a backslash, the
// folder's "MultiDesc.wri").
std::string MultiDescFileName(std::string_view map_text, bool clan_match);
// MapDisplayName: the display name of a map or game type from the pair list
// (the line after the first line equal to the name); the name itself when no
// line equals it or when the match is the list's first line.
std::u16string MapDisplayName(const std::vector<std::u16string>& pairs, std::u16string_view name);
// The pair list "Texts\MultiDesc.wri" through the data chain (UTF-16 lines);
// empty when the chain has none.
std::vector<std::u16string> LoadMapDisplayNames();
// The folder part of a map text.
std::string MapFolderOf(std::string_view map_text);
// The game type part of a map text.
std::string GameTypeOf(std::string_view map_text);

}  // namespace multiplayer
