/*
 * Gathers settings scattered over the map, session and game-table globals into one record, and
 * writes an edited record back to the same places. Storing checks the record before it writes
 * anything, holds most numbers to their ranges as it goes, and refreshes the fog last, once the
 * new slots are in place. The map comments live in a text file per map, and reading and saving
 * share one path rule. The mission headings are parsed from the given lines alone, without any
 * global.
 */
#include "editor/core/map_preferences.h"

#include <algorithm>
#include <cstdio>

#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/path_names.h"
#include "map/drawers/birds.h"
#include "map/model/map_grid.h"
#include "map/view/fog_display.h"
#include "map/view/map_view.h"
#include "map/view/water.h"
#include "platform/files.h"
#include "session/main_definitions_section.h"
#include "session/mission_folders.h"
#include "session/synchronised/keyword_stream.h"

namespace editor {

namespace {

constexpr const char* kAutorShown = "(autor)";
constexpr int32_t kFogSlotCount = 8;

}  // namespace

// fog_choice goes into the record as the caller gave it, since it is not read from the globals
// used here. The campaign and mission numbers are clamped, so that they are always valid indexes
// into CampaignItems and MissionNumberItems.
TMapPreferences ReadMapPreferences(uint8_t fog_choice) {
  TMapPreferences p;
  p.player_side = foundation::GameTables.PlayerSide;
  for (size_t side = 1; side <= 8; ++side) p.fog_slots[side] = map::MapModel.FogSides[side];
  const map::TBirdSettings birds = map::GetBirdSettings();
  p.eagles = birds.wanted;
  p.small_birds = birds.percentage;
  p.waves = map::MapViewData.WaveSettings.count;
  p.water_colour = session::MapSettings.water_colour;
  p.wave_colour = map::MapViewData.WaveSettings.colour;
  p.wave_count = map::MapViewData.WaveSettings.divisor;
  p.second_wave_colour = session::MapSettings.second_wave_colour;
  p.second_wave_count = session::MapSettings.second_wave_value;
  p.mouse_texts = session::MapSettings.mouse_texts;
  p.fog_choice = fog_choice;
  const session::TMissionFolderState& m = session::MissionFolders;
  p.campaign = std::clamp(m.campaign_number, 0, kCampaignItems - 1);
  p.mission_number = std::clamp(m.mission_number, 0, kMissionNumberItems - 1);
  p.author = m.author;
  p.working_files = m.input_output_enabled;
  p.input_file = m.input_name;
  p.output_file = m.output_name;
  return p;
}

std::string StoreMapPreferences(const TMapPreferences& p) {
  // Both refusals stand before the first assignment, so a refused record leaves every global as it
  // was.
  if (p.working_files && (p.input_file.empty() || p.output_file.empty()))
    return "Please insert working filenames or disable theirs using in bottom of page Description";
  if (p.eagles < 0 || p.eagles > kMaxEagles) return "Birds requested: " + std::to_string(p.eagles) + " (at most 50)";
  session::TMissionFolderState& m = session::MissionFolders;
  m.campaign_number = std::clamp(p.campaign, 0, kCampaignItems - 1);
  m.mission_number = std::clamp(p.mission_number, 0, kMissionNumberItems - 1);
  // Campaign 0 is the "No Campaign" entry, so the standalone flag follows from the clamped number
  // and is not a setting of its own.
  m.standalone = m.campaign_number <= 0;
  m.author = p.author;
  m.input_output_enabled = p.working_files;
  m.input_name = p.input_file;
  m.output_name = p.output_file;
  foundation::GameTables.PlayerSide = static_cast<uint8_t>(std::clamp(p.player_side, 0, 8));
  map::MapViewData.WaveSettings.count = std::clamp(p.waves, 0, kMaxEagles);
  map::MapViewData.WaveSettings.colour = p.wave_colour;
  // At least 1 is kept here and for the second wave: a count of 0 is stored as 1, one of 5000 as
  // 1000.
  map::MapViewData.WaveSettings.divisor = std::clamp(p.wave_count, 1, 1000);
  session::MapSettings.water_colour = p.water_colour;
  session::MapSettings.second_wave_colour = p.second_wave_colour;
  session::MapSettings.second_wave_value = std::clamp(p.second_wave_count, 1, 1000);
  session::MapSettings.mouse_texts = p.mouse_texts;
  map::SetBirdSettings(p.eagles, p.small_birds);
  bool fog_changed = false;
  for (size_t side = 1; side <= 8; ++side) {
    const auto slot = static_cast<uint8_t>(std::clamp(p.fog_slots[side], 1, kFogSlotCount));
    // Compared before the slot is overwritten on the next line; the other way round no change
    // would ever be noticed.
    fog_changed = fog_changed || map::MapModel.FogSides[side] != slot;
    map::MapModel.FogSides[side] = slot;
  }
  // The fog is recomputed over all hexes only when a slot really changed and a map is loaded;
  // without a map the slots are still stored.
  if (fog_changed && map::MapModel.CurrentMap != nullptr) {
    map::RefreshFogAllHexes();
    map::SaveNodeDrawState();
  }
  return {};
}

std::vector<std::string> CampaignItems() {
  return {"No Campaign", "American Campaign", "Arabian Campaign", "Russian Campaign", "Apeman Campaign"};
}

// Builds 21 entries, matching kMissionNumberItems: index 0 is "Unsorted", 1 to 15 the missions, 16
// to 19 the alternatives 12 to 15, and index 20 repeats the last text. The stored mission number
// is an index into this list, so the order must stay.
std::vector<std::string> MissionNumberItems() {
  std::vector<std::string> items{"Unsorted"};
  char text[32];
  for (int n = 1; n <= 15; ++n) {
    std::snprintf(text, sizeof text, "Mission %02d", n);
    items.emplace_back(text);
  }
  for (int n = 12; n <= 15; ++n) items.push_back("Mission alt. " + std::to_string(n));
  items.push_back(items.back());
  return items;
}

std::string AuthorShown(std::string_view author) { return author.empty() ? kAutorShown : std::string(author); }

// Undoes AuthorShown, so the placeholder is never stored as a name; an author typed exactly as
// "(autor)" is therefore stored as empty.
std::string AuthorStored(std::string_view shown) { return shown == kAutorShown ? std::string() : std::string(shown); }

// The remainder comes before the 1 is added, which keeps the result in 1..8: 3 gives 4, and 8
// gives 0 + 1 = 1.
int32_t NextFogSlot(int32_t slot) { return slot % kFogSlotCount + 1; }

std::string MapCommentsPath(std::string_view map_name) {
  return foundation::IncludeTrailingBackslash(foundation::DataChain.gameFolder) + "Editor\\Comments\\" +
         session::CheckMissionName(map_name) + ".txt";
}

// An empty name, a name refused with EBadName and a file that cannot be opened all give empty
// text, so the caller cannot tell them apart.
std::string ReadMapComments(std::string_view map_name) {
  if (map_name.empty()) return {};
  std::string path;
  try {
    path = MapCommentsPath(map_name);
  } catch (const foundation::EBadName&) {
    return {};
  }
  platform::HostFile file;
  if (!file.Open(path, platform::HostFile::Mode::Read)) return {};
  std::string text;
  char buffer[4096];
  for (int64_t got; (got = file.Read(buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
  return text;
}

// Unlike reading, saving lets errors reach the caller: EBadName from the path, or EInOutError when
// the folder cannot be made.
void SaveMapComments(std::string_view map_name, std::string_view text) {
  const std::string path = MapCommentsPath(map_name);
  if (!session::CreateDirectoryPath(foundation::ExtractFilePath(path)))
    throw foundation::EInOutError("Cannot create " + foundation::ExtractFilePath(path));
  session::write_file_replacing(path, std::vector<uint8_t>(text.begin(), text.end()));
}

TMissionHeadings MissionHeadings(const std::vector<std::u16string>& lines) {
  TMissionHeadings h;
  // The name and briefing start with default texts, so an emptiness test could not tell whether a
  // line was already seen; these flags do.
  bool named = false, briefed = false;
  for (const std::u16string& line : lines) {
    if (line.empty()) continue;
    // Drops the mark and the character after it: "% Hold" gives "Hold", while a line of one or two
    // characters gives empty text.
    const std::u16string text = line.size() > 2 ? line.substr(2) : std::u16string();
    switch (line[0]) {
      case u'@':
        // The first name line wins, even if its text is empty; later ones are ignored.
        if (!named) h.name = text;
        named = true;
        break;
      case u'%':
        h.briefing = briefed ? h.briefing + u"\n" + text : text;
        briefed = true;
        break;
      case u'&': h.coordinates = h.coordinates.empty() ? text : h.coordinates + u"\n" + text; break;
      default: break;
    }
  }
  return h;
}

}  // namespace editor
