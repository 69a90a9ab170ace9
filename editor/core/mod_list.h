// The mods the editor can edit: the list of mods\*.ini in the program folder and
// the creation of a new mod's ini file and folder tree.
//
// A short name becomes a folder and a file name, so it is one path component of
// letters, digits, blanks, underscores and hyphens, at most 20 characters, not
// starting with a blank; every other character is removed (and the user told).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

constexpr size_t kModShortNameLength = 20;

// `TModInfo`: one entry of the mod list.
struct TModInfo {
  std::string short_name;    // mods\<short name>.ini and the folder mods\<short name>
  std::string display_name;  // [main] mod of the ini, else "MOD " + position
};

// `ScanMods`: the mods\*.ini of the program folder, by file name.
std::vector<TModInfo> ScanMods();
// `ModsIniPresent`: at least one mods\*.ini exists.
bool ModsIniPresent();
// `CleanShortName`: the text without the characters a short name may not hold.
std::string CleanShortName(std::string_view text);

// The create-mod window's extraction boxes: which of the game's files are
// copied out of its archives into the new mod.
struct TModExtraction {
  bool campaigns = false;    // "Extract Campaigns"
  bool multiplayer = false;  // "Extract Multiplayer Maps"
  bool skirmish = false;     // "Extract Skirmish Maps"
  bool data = false;         // "Extract data, gallery, groundbi and texts"
};
// Whether the extraction takes the archive member (names compared in lower
// case, either slash); texts.bin never.
bool ModExtractionAccepts(const TModExtraction& extraction, std::string_view member);

// The fields of the create-mod window.
struct TNewMod {
  std::string name = "MyMod";       // `ModNameEdit`
  std::string short_name = "MyMod"; // `DirEdit`
  std::string version = "1.0";      // `VersionEdit`
  std::string menu_music;           // `MenuMusicEdit`
  TModExtraction extraction;
  // After CreateMod: the members extracted, and those that could not be
  // written (a name that is no plain relative data name, a failed write).
  int32_t extracted = 0;
  std::vector<std::string> not_extracted;
};
// The texts of the create-mod window's refusals.
inline constexpr const char* kBadShortNameText = "Short Name contained bad characters. Bad characters removed.";
inline constexpr const char* kInvalidShortNameText = "Invalid Short Name";

// Creates mods\<short name>\ with its mission folders, writes mods\<short
// name>.ini and extracts what the boxes choose: with "Extract Campaigns" every
// disk2\*.qmp, then Data1 with its patch archives. Returns the refusal's text, empty when the mod was made; a short name
// that needed cleaning comes back cleaned in mod.short_name and nothing is made.
std::string CreateMod(TNewMod& mod);

}  // namespace editor

namespace foundation {
class TPak;
}

namespace editor {

// `ExtractPakToFolder`: the accepted members of the archive written under the
// folder (an engine path), each into its own sub-folders. Member names go
// through the data-name check, so none lands outside the folder; the ones
// refused or not written are added to not_extracted. Returns the count written.
int32_t ExtractPakToFolder(foundation::TPak& pak, const std::string& folder, const TModExtraction& extraction,
                           std::vector<std::string>& not_extracted);

}  // namespace editor
