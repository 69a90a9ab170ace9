// Environment sounds: the map's data\env_sounds.txt block and the random sounds
// that rise from the hexes in view.
//
// The file is a token stream: "MAP <name>" opens a map's block; inside it
// "PER_10_SEC n" sets the rate, and "WATER", "SWAMP", "GRASS" or "TREE" start a
// category line: a value, then pairs of weight and sound name, ended by a negative
// integer. The next "MAP" or the end closes the block; other tokens are skipped.
// A category keeps its first 20 pairs; further pairs are read and dropped, so the
// weights summed are exactly those of the kept names.
#include <algorithm>

#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/random_streams.h"
#include "foundation/text/tokenizer.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "media/media_state.h"
#include "media/game_sounds.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/def_rules.h"
#include "simulation/definitions/definitions.h"
#include "simulation/world_services.h"

namespace media {

namespace {

constexpr const char* kEnvSoundsFile = "data\\env_sounds.txt";
constexpr std::array<const char*, 4> kEnvCategoryNames = {"WATER", "SWAMP", "GRASS", "TREE"};

// The next token as an integer; a token that is none names the file and line.
int32_t EnvInt(foundation::tsoubor& f, std::string_view fileName) {
  const std::string token = foundation::soubor_read_token(f);
  int32_t value = 0;
  if (!foundation::TryStrToInt(token, value))
    throw foundation::ELoadError(std::string(fileName) + " line " + std::to_string(f.line) + ": \"" + token +
                                 "\" is no number");
  return value;
}

}  // namespace

void ParseEnvSounds(std::string text, std::string_view fileName, std::string_view mapName, tesounds& sounds) {
  sounds = tesounds{};
  foundation::tsoubor f;
  foundation::soubor_open_text(f, std::move(text), fileName);
  const std::string wanted = foundation::UpperCase(mapName);
  // Skip to the map's block.
  for (;;) {
    const std::string token = foundation::soubor_read_token(f);
    if (foundation::soubor_is_eof_token(token)) return;
    if (token != "MAP") continue;
    const std::string name = foundation::soubor_read_token(f);
    if (foundation::soubor_is_eof_token(name)) return;
    if (foundation::UpperCase(name) == wanted) break;
  }
  for (;;) {
    const std::string token = foundation::soubor_read_token(f);
    if (foundation::soubor_is_eof_token(token) || token == "MAP") return;
    if (token == "PER_10_SEC") {
      sounds.rate = std::max(EnvInt(f, fileName), 0);
      continue;
    }
    const auto category = std::find(kEnvCategoryNames.begin(), kEnvCategoryNames.end(), token);
    if (category == kEnvCategoryNames.end()) continue;
    TEnvSoundCategory& c = sounds.categories[static_cast<size_t>(category - kEnvCategoryNames.begin())];
    c.value = EnvInt(f, fileName);
    for (;;) {
      const int32_t weight = EnvInt(f, fileName);
      if (weight < 0) break;
      const std::string name = foundation::soubor_read_token(f);
      if (foundation::soubor_is_eof_token(name))
        throw foundation::ELoadError(std::string(fileName) + " line " + std::to_string(f.line) +
                                     ": a sound name is missing after the weight");
      if (c.count >= static_cast<int32_t>(c.names.size())) continue;
      c.names[static_cast<size_t>(c.count)] = name;
      c.weights[static_cast<size_t>(c.count)] = weight;
      ++c.count;
      c.sum = static_cast<int32_t>(std::min<int64_t>(int64_t{c.sum} + weight, INT32_MAX));
    }
  }
}

std::string WriteEnvSounds(std::string_view mapName, const tesounds& sounds) {
  std::string text = "MAP " + std::string(mapName) + "\r\nPER_10_SEC " + std::to_string(sounds.rate) + "\r\n";
  for (size_t k = 0; k < kEnvCategoryNames.size(); ++k) {
    const TEnvSoundCategory& c = sounds.categories[k];
    if (c.count == 0) continue;
    text += std::string(kEnvCategoryNames[k]) + " " + std::to_string(c.value);
    for (int32_t i = 0; i < c.count; ++i)
      text += " " + std::to_string(c.weights[static_cast<size_t>(i)]) + " " + c.names[static_cast<size_t>(i)];
    text += " -1\r\n";
  }
  return text;
}

void LoadEnvSounds(std::string_view mapName) {
  int64_t size = 0;
  foundation::PakBuffer data = foundation::DataReadFile(kEnvSoundsFile, size);
  std::string text;
  if (data) text.assign(data->begin(), data->end());
  ParseEnvSounds(std::move(text), kEnvSoundsFile, mapName, Media.sounds.envSounds);
}

int32_t EnvSoundsDue(int32_t rate, int32_t tick) {
  const int64_t r = rate;
  return static_cast<int32_t>(r * (int64_t{tick} + 1) / 350 - r * tick / 350);
}

int32_t EnvSoundCategory(int32_t column, int32_t row) {
  const map::THexCell& cell = map::Hex(column, row);
  if (const simulation::tenvelement* e = cell.environment_object) {
    if (e->type >= 1 && e->type <= simulation::Definitions.def_max_enviroments &&
        simulation::Definitions.def_enviroments.types[e->type].destroy != 0)
      return kEnvTree;
  }
  if (cell.ground_kind == 4 || cell.ground_kind == 5) return kEnvWater;
  if (cell.ground_kind == 8) return kEnvSwamp;
  const int32_t grass = simulation::grass_around_hex(column, row);
  if (grass > 27 && grass > foundation::RandStream18(405)) return kEnvGrass;
  return kEnvNone;
}

std::string PickEnvSound(int32_t category) {
  if (category < 0 || category > 3) return std::string();
  const TEnvSoundCategory& c = Media.sounds.envSounds.categories[static_cast<size_t>(category)];
  if (c.sum < 1) return std::string();
  int32_t b = foundation::RandStream18(c.sum);
  for (int32_t i = 0; i < c.count; ++i) {
    const int32_t w = c.weights[static_cast<size_t>(i)];
    if (b < w) return c.names[static_cast<size_t>(i)];
    b -= w;
  }
  return std::string();
}

void environment_sounds_tick() {
  const int32_t due = EnvSoundsDue(Media.sounds.envSounds.rate, session::SessionValues.current_tick);
  const foundation::TMapViewRecord& v = foundation::GameTables.MapView;
  for (int32_t k = 0; k < due; ++k) {
    const int32_t firstColumn = v.x / 28, firstRow = v.y / 18;
    const int32_t columns = v.width / 28 + 1, rows = v.height / 18 + 1;
    const int32_t row = firstRow + foundation::RandStream18(rows + 1);
    const int32_t column = firstColumn + foundation::RandStream18(columns + 1) + (row + 1) / 2;
    if (!map::hex_on_map(column, row)) continue;
    const std::string name = PickEnvSound(EnvSoundCategory(column, row));
    if (name.empty()) continue;
    const map::TPoint p = map::hex2pixel(column, row);
    PlaySoundAt(p.x, p.y, "Effects\\Environment\\" + name + ".wav", false);
  }
}

}  // namespace media
