// The map preferences: the settings of the current map that its game-state
// file and its mission description keep (the player's side, the sides' fog
// slots, birds, waves, water colours, mouse texts, the fog of war choice, the
// campaign and mission numbers, the author, the working input and output
// files), read into one record for the dialog and stored back on accept, and
// the editor's free-form comments kept per map, and the mission's name,
// briefing and coordinates that the dialog shows from its text lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

constexpr int32_t kMaxEagles = 50;
constexpr int32_t kMissionNumberItems = 21;
constexpr int32_t kCampaignItems = 5;

struct TMapPreferences {
  int32_t player_side = 0;            // 0 all sides, 1..8
  std::array<int32_t, 9> fog_slots{};  // [side 1..8]: the vision slot 1..8 it writes
  int32_t eagles = 0;                 // birds requested, 0..50
  int32_t small_birds = 50;           // small-bird share in percent
  int32_t waves = 0;                  // 0..50
  int32_t water_colour = 0;           // colours: red in the low byte
  int32_t wave_colour = 0;            // the first wave look and its count
  int32_t wave_count = 3;
  int32_t second_wave_colour = 0;
  int32_t second_wave_count = 3;
  bool mouse_texts = false;
  uint8_t fog_choice = 0;             // "Fog of War": 0 "O&n", 1 "&Off", 2 "All &Visible"
  int32_t campaign = 0;               // 0..4
  int32_t mission_number = 0;         // 0..20
  std::string author;
  bool working_files = false;
  std::string input_file, output_file;
};

// The current map's settings; fog_choice is the mission's fog of war.
TMapPreferences ReadMapPreferences(uint8_t fog_choice);
// "&Accept": refused (its error text, nothing stored) without both working file
// names while they are on, or with more than 50 birds; else everything stored
// and the fog slots taken by the sight (empty text).
std::string StoreMapPreferences(const TMapPreferences& p);

// The campaign and mission-number lists.
std::vector<std::string> CampaignItems();
std::vector<std::string> MissionNumberItems();
// The author as the box shows it ("(autor)" when empty) and as it is stored.
std::string AuthorShown(std::string_view author);
std::string AuthorStored(std::string_view shown);
// A fog button's click: 1, 2, .., 8, 1.
int32_t NextFogSlot(int32_t slot);

// The editor's comments of a map: "Editor\Comments\" + map name + ".txt" beside
// the program's data (one folder level of the map name kept); empty text when
// there is none. Saving makes the folders.
std::string MapCommentsPath(std::string_view map_name);
std::string ReadMapComments(std::string_view map_name);
void SaveMapComments(std::string_view map_name, std::string_view text);

// What the mission's text lines say of it: "@" lines its name, "%" its
// briefing and "&" its coordinates, each without its first two characters;
// several briefing or coordinate lines make lines of one text.
struct TMissionHeadings {
  std::u16string name = u"Unnamed";
  std::u16string briefing = u"No briefing";
  std::u16string coordinates;
};
TMissionHeadings MissionHeadings(const std::vector<std::u16string>& lines);

}  // namespace editor
