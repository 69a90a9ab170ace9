// Loading the game data definition files.
//
// load_game_definitions resets every definition table to its defaults and reads
// the 22 files data\gameinit\<name>.txt in a fixed order, then the six name lists
// <name>.wri. In a multiplayer or skirmish game each file is taken from
// data\multiplayer\gameinit\ or data\skirmish\gameinit\ when the data chain has
// it there (unless the active mod's GameInit_Separate_Files turns that off), so a
// game-kind folder holds only the files that differ. A missing file is skipped.
//
// Inside a file everything before GAMEINIT is ignored; then section keywords run
// their readers until END_OF_GAMEINIT, and a block FOO ... END_OF_FOO that no
// reader knows is skipped. Which sections a file holds is up to its content.
// The first error ends the whole load (see definition_reader.h for the texts).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace simulation {

// 1 in a multiplayer game, else 2 in a skirmish game, else 0.
uint8_t gameinit_mode();
// Whether the game kinds read their own definition folders (true unless the
// active mod's ini says otherwise).
bool separate_gameinit_files();
// The path of a definition file (see the banner); resolve_language gives the
// language-specific form of the name lists.
std::string gameinit_path(std::string_view name, bool resolve_language);

// Resets the tables and loads every definition file and name list.
void load_game_definitions();
// Reads name + ".txt" through the data chain (nothing when it is missing).
void load_definition_file(std::string_view name);
// Reads name + ".wri" (one of Exclamations, TechNames, BuildNames, PeopleNames,
// BonusNames, VehicleNames) through the data chain.
void load_name_list(std::string_view name);

// In-process entry points over bytes already in memory (tests, fuzzing): a
// definition file's text as if read from path, and a name list's UTF-16 bytes.
void load_definition_text(std::string text, std::string_view path);
void load_name_list_bytes(std::span<const uint8_t> bytes, std::string_view list, std::string_view path);

// The definition files and the name lists in load order.
extern const std::array<std::string_view, 22> kDefinitionFiles;
extern const std::array<std::string_view, 6> kNameLists;

}  // namespace simulation
