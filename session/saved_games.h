// Saved games: one archive UserProfiles\<profile>\GameSaves\<name>.qmp (or
// TempSaves\ for a name given with a leading '@') holding
//
//   description.txt   SAVE, [ANSWER n], [CAMPAIGN c s], MISSION m,
//                     [UNIT_IDENTIFIERS f], [INPUT_FILE f], [OUTPUT_FILE f],
//                     [COLDEF f], [PNGOVER f], MAP "map.txt", DUZA "duza.txt",
//                     [SAVED_AND_LOADED], DIALOGS "dialogs.bin", [GAMEWASPAUSED],
//                     END_OF_SAVE (keyword text; line breaks carry no meaning)
//   map.bin2, nodes.bin   the game state (MAP names map.txt; the reader takes the
//                     binary forms beside it first)
//   duza.txt, dialogs.bin, [unit_idents.txt], [input.txt], [Preview.tga]
//   QuickSave\...     a copy of the quick-restart snapshot "___tmp" when the
//                     session has one
//
//   dialogs.bin: u8 15, "Dialogs Log 1.0", i32 count, then per entry u16 byte
//   length + UTF-16 text and four i32 (style, category, x, y); little-endian.
//
// Saving writes every file into the working folder temp\ beside the archives,
// packs it into a temporary archive renamed over <name>.qmp and removes the
// folder: a save that fails leaves the previous archive as it was, removes its
// working folder and says why (LastSaveError). A save name is one plain name
// (after the '@').
//
// Loading checks the whole description, every member the load reads (each must
// unpack; the small ones are read whole, the game state's map size and nodes.bin
// are checked against each other) and the snapshot's members (CheckSavedGame)
// before anything in the session changes; a damaged save is refused with an
// error naming the save, the member and the line. What lies deeper in the game
// state is the game-state reader's to refuse, and its errors name the save too.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "session/message_log.h"

namespace session {

// The special save names.
constexpr std::string_view kAutoSaveName = "AutoSave";
constexpr std::string_view kQuickRestartName = "___tmp";
constexpr std::string_view kInterruptName = "___interrupt";
constexpr std::string_view kEditorSaveName = "Test";
// The tag of dialogs.bin.
constexpr std::string_view kDialogsTag = "Dialogs Log 1.0";

// The saved-game code's owner record.
struct TSavedGameState {
  // The mission's answer value (1 by default).
  int32_t campaign_answer = 1;
  // The dialog-log, colour-definition and PNG-override names of the session.
  std::string dialog_log_file;
  std::string colour_definition;
  std::string png_override;
  // The session was saved and loaded again.
  bool saved_and_loaded = false;
  // Character identifiers and their object numbers, sorted by identifier
  // (present: the list exists).
  bool unit_identifiers_present = false;
  std::vector<std::pair<std::string, int32_t>> unit_identifiers;
  // Why the last SaveGame failed (empty after a good save).
  std::string last_save_error;
};
extern TSavedGameState SavedGames;

// The profile's save folders (engine paths with a trailing '\').
std::string GameSavesFolder();
std::string TempSavesFolder();
// Checks a save name (one plain name after an optional '@'); EBadName otherwise.
std::string CheckSaveName(std::string_view name);

// Saves the running session; true when the archive was written. preview, when
// not empty, is a picture file (engine path) moved into the save as Preview.tga.
bool SaveGame(std::string_view name, std::string_view preview);
// The reason the last SaveGame gave false.
const std::string& LastSaveError();
// Reads a saved game into a reset session; from_archive: the save's archive is
// linked into the data chain (members without prefix), else it is the plain
// folder GameSaves\<name>\.
void LoadGame(std::string_view name, bool from_archive);
// Checks a saved game before a session is reset for it: the description to
// END_OF_SAVE, its names, and that every member it names is there and reads.
// ELoadError naming the file and what is wrong.
void CheckSavedGame(std::string_view name);
// The same over the members of a save as load gives them (nothing: absent;
// an exception: damaged); save names the save in errors.
void CheckSaveMembers(std::string_view save,
                      const std::function<std::optional<std::vector<uint8_t>>(const std::string&)>& load);
// How messages name a saved game: its name and its file as the player's
// system shows it ('Saved game "first" (/.../GameSaves/first.qmp)').
std::string SaveLabel(std::string_view name);
// The description.txt of the running session.
std::vector<uint8_t> SaveDescriptionBytes();
// Deletes GameSaves\<name>\ with everything below it.
void DeleteSaveFolder(std::string_view name);

// dialogs.bin of a message log, and its reader (another tag: an empty log).
std::vector<uint8_t> DialogLogBytes(const std::vector<TDialogLog>& entries);
std::vector<TDialogLog> ReadDialogLog(const std::vector<uint8_t>& bytes, std::string_view name);
// unit_idents.txt of the identifier list, and its reader.
std::vector<uint8_t> UnitIdentifierBytes(const std::vector<std::pair<std::string, int32_t>>& list);
std::vector<std::pair<std::string, int32_t>> ReadUnitIdentifiers(std::string text, std::string_view name);

void ResetSavedGames();

}  // namespace session
