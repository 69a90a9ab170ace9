/*
 * Saves the map-wide settings as a keyword section and loads them back into the map, the view, the
 * drawers and the session. The writer emits keywords in a fixed order, while the reader loops over
 * keywords as they come, so the values behind a keyword must be written and read alike. Reading
 * first puts defaults in place, then overwrites them keyword by keyword. Both directions work on
 * shared global records, and the reader replaces the current map when it meets SIZE.
 */
#include "session/main_definitions_section.h"

#include <algorithm>
#include <string>

#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "foundation/game_tables.h"
#include "map/drawers/map_drawers_hooks.h"
#include "map/drawers/birds.h"
#include "map/drawers/drawers_state.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/anim_ground.h"
#include "map/view/ground_layer.h"
#include "map/view/view_frame.h"
#include "session/synchronised/keyword_stream.h"
#include "session/synchronised/session_values.h"

namespace session {

TMapSettingsState MapSettings;

namespace {

// The folder the terrain sections are read from, and the one of animated ground.
constexpr std::string_view kSectionsFolder = "groundbi\\";
constexpr std::string_view kAnimGroundFolder = "groundanim\\";
constexpr int32_t kMaxWaves = 50;


// An animated-ground name as the map keeps it: '/' as '\', from "groundanim\" on.
std::string anim_ground_name(std::string name) {
  // The lower-case copy only serves the search; the result is cut from the name itself and keeps
  // its case, so Data/GroundAnim/fire becomes GroundAnim\fire. A name without the folder is kept
  // whole.
  std::replace(name.begin(), name.end(), '/', '\\');
  const size_t at = foundation::LowerCase(name).find(kAnimGroundFolder);
  return at == std::string::npos ? name : name.substr(at);
}

void read_anim_ground(savestream& s) {
  // The count may equal the number of slots, while a slot index must stay one below it.
  const int32_t n = s.sl_read_int_in(0, map::kAnimGroundSlots, "ANIMGROUND count");
  for (int32_t i = 0; i < n; ++i) {
    const int32_t slot = s.sl_read_int_in(0, map::kAnimGroundSlots - 1, "ANIMGROUND slot");
    const std::string name = anim_ground_name(s.sl_read_token());
    int32_t x = s.sl_read_int();
    int32_t y = s.sl_read_int();
    // CreateAnimGround scales small-scale positions itself.
    map::CreateAnimGround(slot, name, x, y);
  }
  s.sl_read_keyword();  // END_OF_ANIMGROUND
}

void make_map(savestream& s) {
  // The size is read and checked before the old map is freed.
  const TMapSize size = ReadMapSizeValues(s);
  map::FreeCurrentMap();
  try {
    map::CreateMap(static_cast<uint16_t>(size.width), static_cast<uint16_t>(size.height));
  } catch (const foundation::ERangeError& e) {
    // A range error from CreateMap is passed on as a stream error, so it is reported like the
    // section's other faults.
    s.sl_error(e.what());
  }
}

}  // namespace

TMapSize ReadMapSizeValues(savestream& s) {
  TMapSize size;
  size.width = s.sl_read_int();
  size.height = s.sl_read_int();
  // Tested as 32-bit numbers because make_map narrows them to 16 bits, where a width of 65537
  // would turn into 1.
  if (size.width < 1 || size.height < 1 || size.width > map::kHexRowCells || size.height > map::kMaxHexRows) {
    s.sl_error("Map size " + std::to_string(size.width) + " x " + std::to_string(size.height) +
               " out of the map tables");
  }
  return size;
}

void ResetMapSettings() { MapSettings = TMapSettingsState{}; }

void WriteMainDefinitionsSection(savestream& s) {
  const map::TMapGrid* grid = map::MapModel.CurrentMap;
  QUEL_ASSERT(grid != nullptr, "No map to save", "USave");
  s.sl_write_keyword_ln(kw::MAIN_DEFINITIONS);
  s.sl_indent();
  s.sl_write_keyword(kw::SIZE);
  s.sl_write_int(grid->width);
  s.sl_write_int(grid->height);
  s.sl_write_eoln();
  s.sl_write_keyword(kw::TICK);
  s.sl_write_int(SessionValues.current_tick);
  s.sl_write_eoln();
  s.sl_write_keyword(kw::PLAYER_NUMBER);
  s.sl_write_int(foundation::GameTables.PlayerSide);
  s.sl_write_eoln();
  s.sl_write_keyword(kw::FOG_TYPE);
  s.sl_write_int(map::MapViewData.SeeAll);
  s.sl_write_eoln();
  s.sl_write_keyword(kw::FOGSIDES);
  for (size_t side = 1; side <= 8; ++side) s.sl_write_int(map::MapModel.FogSides[side]);
  s.sl_write_eoln();
  const auto& slots = map::MapViewData.AnimGround;
  // The reader loops by this count, so the test here has to match the one that skips empty slots
  // below.
  const auto used = std::count_if(slots.begin(), slots.end(), [](const auto& a) { return a != nullptr; });
  if (used > 0) {
    s.sl_write_keyword(kw::ANIMGROUND);
    s.sl_write_int(static_cast<int32_t>(used));
    s.sl_write_eoln();
    s.sl_indent();
    for (size_t slot = 0; slot < slots.size(); ++slot) {
      if (!slots[slot]) continue;
      // The index is written with each entry because gaps are skipped: with slots 0 and 4 in use,
      // the count is 2 and the lines begin with 0 and 4.
      s.sl_write_int(static_cast<int32_t>(slot));
      s.sl_write_string(slots[slot]->file_name);
      s.sl_write_int(slots[slot]->x);
      s.sl_write_int(slots[slot]->y);
      s.sl_write_eoln();
    }
    s.sl_unindent();
    s.sl_write_keyword_ln(kw::END_OF_ANIMGROUND);
  }
  // The keyword alone means on; when it is left out, the reader keeps the default, off.
  if (MapSettings.mouse_texts) s.sl_write_keyword_ln(kw::MOUSE_TEXTS);
  std::string sections = map::TerrainSectionsName();
  // The folder is dropped in any letter case and put back in lower case on reading:
  // GroundBI\desert is saved as desert and loaded as groundbi\desert.
  if (foundation::LowerCase(sections).starts_with(kSectionsFolder)) sections.erase(0, kSectionsFolder.size());
  if (!sections.empty()) {
    s.sl_write_keyword(kw::MAP_GBI);
    s.sl_write_string(sections);
    s.sl_write_eoln();
  }
  const map::TEditorFlies& flies = map::DrawersState.EditorFlies;
  s.sl_write_keyword(kw::MUCHY_RECT);
  // Flies that are off are saved as four zeros, which the reader turns back into off; their
  // rectangle is not kept.
  for (int32_t v : {flies.left, flies.top, flies.width, flies.height}) s.sl_write_int(flies.on ? v : 0);
  s.sl_write_eoln();
  const map::TBirdSettings birds = map::GetBirdSettings();
  s.sl_write_keyword(kw::EAGLES);
  s.sl_write_int(birds.wanted);
  s.sl_write_int(birds.percentage);
  s.sl_write_eoln();
  s.sl_write_keyword(kw::WAVES);
  s.sl_write_int(map::MapViewData.WaveSettings.count);
  s.sl_write_eoln();
  s.sl_write_keyword(kw::WATER_COLORS);
  // Five bare values, told apart only by position, so a change of order here needs the same change
  // in the reader.
  s.sl_write_hex(MapSettings.water_colour, 4);
  s.sl_write_int(map::MapViewData.WaveSettings.divisor);
  s.sl_write_hex(map::MapViewData.WaveSettings.colour, 4);
  s.sl_write_int(MapSettings.second_wave_value);
  s.sl_write_hex(MapSettings.second_wave_colour, 4);
  s.sl_write_eoln();
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_MAIN_DEFINITIONS);
  s.sl_write_eoln();
}

void ReadMainDefinitionsSection(savestream& s) {
  // Keywords may be missing, so these settings are cleared first; otherwise a value from the map
  // loaded before would linger.
  foundation::GameTables.PlayerSide = 0;
  ResetMapSettings();
  map::MapViewData.WaveSettings = map::TWaveSettings{};
  map::MapViewData.SeeAll = 0;
  map::DrawersState.EditorFlies = map::TEditorFlies{};
  map::FreeAllAnimGround();
  map::MapModel.MapSmallVersion = false;
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::SIZE:
        make_map(s);
        break;
      case kw::TICK:
        SessionValues.current_tick = s.sl_read_int_in(0, kMaxSessionTick, "Tick");
        break;
      case kw::PLAYER_NUMBER:
        // The range is checked before the cast, since 256 cut to 8 bits would pass as side 0.
        foundation::GameTables.PlayerSide = static_cast<uint8_t>(s.sl_read_int_in(0, 8, "Player side"));
        break;
      case kw::FOG_TYPE:
        map::MapViewData.SeeAll = static_cast<uint8_t>(s.sl_read_int_in(0, 255, "Fog mode"));
        break;
      case kw::FOGSIDES:
        for (size_t side = 1; side <= 8; ++side) {
          map::MapModel.FogSides[side] = static_cast<uint8_t>(s.sl_read_int_in(0, map::kVisionSlots - 1, "Fog side"));
        }
        break;
      case kw::ANIMGROUND:
        read_anim_ground(s);
        break;
      case kw::MOUSE_TEXTS:
        MapSettings.mouse_texts = true;
        break;
      case kw::MAP_GBI: {
        const std::string name = s.sl_read_token();
        if (!name.empty()) map::SetTerrainSections(std::string(kSectionsFolder) + name);
        break;
      }
      case kw::MUCHY_RECT: {
        map::TEditorFlies& flies = map::DrawersState.EditorFlies;
        flies.left = s.sl_read_int();
        flies.top = s.sl_read_int();
        flies.width = s.sl_read_int();
        flies.height = s.sl_read_int();
        flies.on = flies.width != 0 && flies.height != 0;
        break;
      }
      case kw::EAGLES: {
        const int32_t eagles = s.sl_read_int();
        const int32_t share = s.sl_read_int();
        map::SetBirdSettings(eagles, share);
        break;
      }
      case kw::WAVES:
        // Too many waves are cut, not refused: 80 becomes 50. A negative count is out of range.
        map::MapViewData.WaveSettings.count = std::min(s.sl_read_int_in(0, INT32_MAX, "Waves"), kMaxWaves);
        break;
      case kw::WATER_COLORS:
        MapSettings.water_colour = s.sl_read_hex();
        map::MapViewData.WaveSettings.divisor = s.sl_read_int();
        map::MapViewData.WaveSettings.colour = s.sl_read_hex();
        MapSettings.second_wave_value = s.sl_read_int();
        MapSettings.second_wave_colour = s.sl_read_hex();
        break;
      case kw::IS_LAKE:
        break;
      case kw::GRASS_COLOR:
        // Dropped keywords still have to consume their values, or the next keyword read would land
        // on a value.
        s.sl_read_hex();
        break;
      case kw::GROUND_BMP:
      case kw::WATER_BINIMAGE:
        s.sl_read_token();
        break;
      case kw::WATERFALL:
        s.sl_read_int();
        s.sl_read_int();
        break;
      case kw::SMALL_VERSION:
        map::MapModel.MapSmallVersion = true;
        break;
      case kw::END_OF_MAIN_DEFINITIONS:
        // Without a map the section cannot end; the error names SIZE, the keyword that would have
        // made one.
        if (map::MapModel.CurrentMap == nullptr) s.sl_error_keyword_expected(keyword_word(static_cast<int>(kw::SIZE)));
        return;
      default:
        s.sl_error_foreign_keyword(k);
    }
  }
}

}  // namespace session
