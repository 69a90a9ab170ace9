/*
 * Loads the game's definition texts and name lists into the global Definitions. A definition file
 * is opened in the one shared reader, its GAMEINIT block is found, and each section keyword in it
 * is passed to the matching section reader. Name lists are wide texts of pairs or triples that go
 * straight into the name tables. Both kinds get their path from gameinit_path, which prefers the
 * folder of the current game mode. load_game_definitions resets the definitions, then loads the
 * definition files and the name lists in that order.
 */
#include "simulation/definitions/definition_files.h"

#include <malloc.h>

#include <algorithm>

#include "foundation/archive/data_chain.h"
#include "foundation/engine_start.h"
#include "foundation/errors.h"
#include "foundation/mod_state.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "foundation/text/uni_text_file.h"
#include "simulation/definitions/definition_sections.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/world_links.h"
#include "foundation/process_helpers.h"

namespace simulation {

// Loaded from first to last, with ".txt" added to each name. The names don't choose the section
// readers: the keywords inside a file do.
const std::array<std::string_view, 22> kDefinitionFiles = {
    "objects",  "sides",      "grounds",      "grass",      "nations",      "buildings",      "people",
    "vehicles", "env_shapes", "environments", "micrologic", "technologies", "buildings_anim", "buildings_efects",
    "shapes",   "bio",        "upgrades",     "explosions", "exclamations", "voices",         "music",
    "game"};

// Each name is both the file name without ".wri" and the word fill_name_list compares, so the
// spelling must agree in both places.
const std::array<std::string_view, 6> kNameLists = {"Exclamations", "TechNames",  "BuildNames",
                                                    "PeopleNames",  "BonusNames", "VehicleNames"};

namespace {

using SectionReader = void (*)(TDefinitionReader&);

struct TSection {
  std::string_view keyword;
  SectionReader read;
};

// Keywords are compared exactly, so the spelling here is the one the files must use. A block under
// another word is skipped by skip_section.
constexpr TSection kSections[] = {
    {"OBJECTS", read_objects_section},
    {"SIDES", read_sides_section},
    {"GROUNDS", read_grounds_section},
    {"GRASS", read_grass_section},
    {"NATIONS", read_nations_section},
    {"PEOPLE", read_people_section},
    {"BUILDINGS", read_buildings_section},
    {"BUILDINGS_EFECTS", read_building_efects_section},
    {"BUILDINGS_ANIM", read_buildings_anim_section},
    {"VEHICLES", read_vehicles_section},
    {"ENVIROMENTS", read_enviroments_section},
    {"MICROLOGIC", read_micrologic_section},
    {"TECHNOLOGIES", read_technologies_section},
    {"UPGRADES", read_upgrades_section},
    {"SHAPES", read_shapes_section},
    {"BIOGRAPHIES", read_biographies_section},
    {"EXPLOSIONS", read_explosions_section},
    {"EXCLAMATIONS", read_exclamations_section},
    {"VOICES", read_voices_section},
    {"MUSIC", read_music_section},
    {"GAME", read_game_section},
};

// Skips a block that no reader knows, up to END_OF_<name>.
void skip_section(TDefinitionReader& r, const std::string& name) {
  // Remembered so that a missing end word is reported where the block began and not at the end of
  // the file.
  const int32_t start = r.line();
  const std::string end = "END_OF_" + name;
  for (;;) {
    const std::string token = r.token();
    // Tokens in between are not interpreted, so the block may hold anything except its own end
    // word.
    if (token == end) return;
    if (foundation::soubor_is_eof_token(token))
      r.fail_at("Unknown identifier " + TDefinitionReader::shown(name), start);
  }
}

// Reads the open reader's GAMEINIT block.
void read_gameinit(TDefinitionReader& r) {
  for (;;) {
    const std::string token = r.token();
    if (token == "GAMEINIT") break;
    // A file without a GAMEINIT block is accepted and defines nothing.
    if (foundation::soubor_is_eof_token(token)) return;
  }
  for (;;) {
    const std::string token = r.token();
    if (token == "END_OF_GAMEINIT") return;
    const auto* section =
        std::find_if(std::begin(kSections), std::end(kSections), [&](const TSection& s) { return s.keyword == token; });
    if (section == std::end(kSections)) {
      // The scope names GAMEINIT, because the skipped block is not a section with a reader.
      TSectionScope scope(r, "GAMEINIT");
      skip_section(r, token);
      continue;
    }
    // Opened outside the try, so the section name is still set when the handlers below use it.
    TSectionScope scope(r, std::string(section->keyword));
    try {
      section->read(r);
    } catch (const foundation::EReadException&) {
      // Passed on unchanged, ahead of the general handler, so that its text doesn't get the
      // section added again.
      throw;
    } catch (const foundation::EQuelError& e) {
      // Errors of a section reader outside its keyword loops (the binary file of
      // BUILDINGS_ANIM) name the section and line too.
      r.fail(std::string(e.what()) + " in " + r.section);
    }
  }
}

// The reader is global and used again for the next file, so its text, position and section name
// are cleared after each load.
void close_definition_file(TDefinitionReader& r) {
  r.file.data.clear();
  r.file.pos = 0;
  r.file.missing = false;
  r.section.clear();
}

// The line of a position in a wide text (1-based).
int32_t line_at(const foundation::TUniSoubor& f) {
  const auto end = f.text.begin() + std::min<int32_t>(f.position, f.length);
  return 1 + static_cast<int32_t>(std::count(f.text.begin(), end, u'\n'));
}

[[noreturn]] void name_list_error(std::string_view path, const foundation::TUniSoubor& f, const std::string& text) {
  throw foundation::EReadException(std::string(path) + ": " + text + " (at line " + foundation::IntToStr(line_at(f)) +
                                   ")");
}

int32_t list_number(std::string_view path, const foundation::TUniSoubor& f, const std::u16string& token, int32_t high) {
  int32_t n = 0;
  // Both failures below leave through name_list_error, so a returned number is always within
  // 0..high and can serve as an index.
  if (!foundation::TryStrToInt(foundation::WideToUtf8(token), n)) {
    name_list_error(path, f, "'" + foundation::WideToUtf8(token) + "' is not a valid integer value");
  }
  if (n < 0 || n > high) name_list_error(path, f, "Range check error");
  return n;
}

// Returns false at the end of the text. Chained with && this drops an incomplete last pair or
// triple without an error.
bool read_pair_token(foundation::TUniSoubor& f, std::u16string& token) {
  foundation::unisoubor_read_token(f, token);
  return !foundation::unisoubor_is_eof_token(token);
}

void fill_name_list(foundation::TUniSoubor& f, std::string_view list, std::string_view path) {
  std::u16string a, b, c;
  if (list == "Exclamations") {
    // Entries are appended here, so the old ones must go first; the other lists overwrite fixed
    // slots.
    Definitions.exclamation_texts.clear();
    while (read_pair_token(f, a) && read_pair_token(f, b)) {
      Definitions.exclamation_texts.emplace_back(foundation::WideToUtf8(a), b);
    }
    // The stable sort keeps entries whose keys compare equal in file order.
    std::stable_sort(Definitions.exclamation_texts.begin(), Definitions.exclamation_texts.end(),
                     [](const auto& x, const auto& y) { return foundation::CompareText(x.first, y.first) < 0; });
    return;
  }
  if (list == "VehicleNames") {
    // Declared outside the loop, since a line with an unknown row word uses the row of the line
    // before; at the start that is Chassis.
    size_t row = 0;
    // The position of a word is its row in vehicle_names: Chassis 0, Engine 1, Control 2, Weapon
    // 3.
    constexpr std::u16string_view kRows[] = {u"Chassis", u"Engine", u"Control", u"Weapon"};
    while (read_pair_token(f, a) && read_pair_token(f, b) && read_pair_token(f, c)) {
      const auto* found = std::find(std::begin(kRows), std::end(kRows), a);
      if (found != std::end(kRows)) {
        row = static_cast<size_t>(found - std::begin(kRows));
      } else if (foundation::ProcessState.isEditorProgram) {
        name_list_error(path, f, "Unknown row " + foundation::WideToUtf8(a) + " in VehicleNames");
      }  // the game keeps the row of the line before
      Definitions.vehicle_names[row][static_cast<size_t>(list_number(path, f, b, 200))] = c;
    }
    // Set after the loop, so it replaces a name the file may give for engine 0.
    Definitions.vehicle_names[1][0] = foundation::GetText(472);
    return;
  }
  std::u16string* table = nullptr;
  int32_t high = 200;
  if (list == "TechNames") table = Definitions.tech_names.data();
  if (list == "BuildNames") table = Definitions.building_names.data();
  if (list == "PeopleNames") table = Definitions.people_names.data();
  if (list == "BonusNames") {
    table = Definitions.bonus_names.data();
    // Bonus numbers end at 10, where the other tables go up to 200.
    high = 10;
  }
  // An unknown list name leaves everything as it was.
  if (table == nullptr) return;
  while (read_pair_token(f, a) && read_pair_token(f, b)) table[list_number(path, f, a, high)] = b;
}

}  // namespace

// Multiplayer is tested first and wins if both tests hold. The numbers select the folder in
// gameinit_path.
uint8_t gameinit_mode() {
  if (multiplayer_game()) return 1;
  if (skirmish_game()) return 2;
  return 0;
}

// The choice belongs to an active mod's settings; without one the separate folders are used.
bool separate_gameinit_files() {
  return foundation::DataChain.modActive ? foundation::DataChain.modIni.GameInit_Separate_Files : true;
}

std::string gameinit_path(std::string_view name, bool resolve_language) {
  const std::string normal = "data\\gameinit\\" + std::string(name);
  std::string path = normal;
  if (separate_gameinit_files()) {
    const uint8_t mode = gameinit_mode();
    if (mode == 1) path = "data\\multiplayer\\gameinit\\" + std::string(name);
    if (mode == 2) path = "data\\skirmish\\gameinit\\" + std::string(name);
  }
  // A mode folder needs to hold just the files that differ: in a skirmish "sides.txt" comes from
  // data\skirmish\gameinit if it exists there, else from data\gameinit.
  if (!foundation::DataFileExists(path, false)) path = normal;
  if (resolve_language) {
    // The name is copied because path itself receives the result.
    const std::string plain = path;
    foundation::DataResolveName(plain, false, path);
  }
  return path;
}

namespace {

// Reads the GAMEINIT block of the open reader and closes it, also after an error.
void read_and_close(TDefinitionReader& r, std::string_view path) {
  r.path = std::string(path);
  try {
    read_gameinit(r);
  } catch (...) {
    // Closing before the rethrow leaves the shared reader empty for the next load.
    close_definition_file(r);
    throw;
  }
  close_definition_file(r);
}

}  // namespace

void load_definition_file(std::string_view name) {
  // Definition files are not resolved by language, unlike the name lists.
  const std::string path = gameinit_path(std::string(name) + ".txt", false);
  foundation::soubor_open(Definitions.definition_reader.file, path);
  read_and_close(Definitions.definition_reader, path);
}

// Takes the text from memory; the path is kept for the reader and is not searched for.
void load_definition_text(std::string text, std::string_view path) {
  foundation::soubor_open_text(Definitions.definition_reader.file, std::move(text), path);
  read_and_close(Definitions.definition_reader, path);
}

void load_name_list_bytes(std::span<const uint8_t> bytes, std::string_view list, std::string_view path) {
  foundation::TUniSoubor f;
  foundation::unisoubor_load_bytes(f, bytes);
  fill_name_list(f, list, path);
}

void load_name_list(std::string_view name) {
  // The language is resolved here, so a translated list can take the place of the plain one.
  const std::string path = gameinit_path(std::string(name) + ".wri", true);
  foundation::TUniSoubor f;
  foundation::unisoubor_load(f, path, false);
  fill_name_list(f, name, path);
  foundation::unisoubor_clear(f);
}

void load_game_definitions() {
  // The editor's memory window shows what the definitions take.
  const bool measure = foundation::ProcessState.isEditorProgram;
  const size_t before = measure ? mallinfo2().uordblks : 0;
  // The reset must come first, or it would wipe what the loops below load.
  reset_definitions();
  for (const std::string_view name : kDefinitionFiles) load_definition_file(name);
  for (const std::string_view name : kNameLists) load_name_list(name);
  // The sizes are subtracted as signed numbers, since the reset may free more than the load takes.
  if (measure)
    Definitions.definitions_memory = static_cast<int64_t>(mallinfo2().uordblks) - static_cast<int64_t>(before);
}

}  // namespace simulation
