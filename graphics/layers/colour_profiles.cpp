/*
 * Parses colour rule text into a list of rules, applies those rules to a registered palette and
 * writes them back as text. Loading fills three shared places in GraphicsState: the global rules,
 * the mission rules and a cache keyed by file name. Applying runs the global rules first and the
 * mission rules second on the entry's working colours, repacking the 16-bit palette as it goes,
 * then derives the fog palette from the result. The reader and the writer must agree on the
 * keywords, because a saved profile is read back by the same parser.
 */
#include "graphics/layers/colour_profiles.h"

#include <algorithm>
#include <map>
#include <utility>

#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/path_names.h"
#include "foundation/pascal.h"
#include "foundation/text/tokenizer.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/palette_registry.h"
#include "graphics/layers/graphics_files.h"
#include "platform/host_paths.h"
#include "graphics/layers/graphics_state.h"
#include "simulation/definitions/game_ids.h"

namespace graphics {

namespace {

// The position of a word is the palette kind number. KindOfWord and colour_kind_word both stop at
// 10, so a longer list needs both bounds changed, and reordering it changes what saved profiles
// match.
constexpr std::string_view kKindWords[] = {"",      "terrain", "grass",    "tree",    "single_tree", "boulder",
                                           "human", "vehicle", "building", "weather", "crate"};

int32_t KindOfWord(std::string_view word) {
  // Slot 0 is skipped because 0 is the answer for a word not in the list.
  for (int32_t k = 1; k <= 10; ++k) {
    if (word == kKindWords[k]) return k;
  }
  return 0;
}

// Non-negative remainder.
int64_t Mod(int64_t a, int64_t m) {
  // The C++ remainder takes the sign of the dividend: -50 % 360 is -50, which the next line turns
  // into 310. The modulus must be positive.
  const int64_t r = a % m;
  return r < 0 ? r + m : r;
}

bool ConditionHolds(const tcolorcom& c, const RegisteredPalette& e) {
  bool holds;
  switch (c.kind) {
    case kColorCondType: holds = e.kind == c.first; break;
    case kColorCondSubtype: holds = e.index == c.first; break;
    case kColorCondIndex: holds = e.sub_index == c.first; break;
    // A plain substring search, so an empty ident matches every name here, while the exact test
    // below matches only an empty name.
    case kColorCondInident: holds = e.name.find(c.ident) != std::string::npos; break;
    case kColorCondIdent: holds = e.name == c.ident; break;
    default: return !c.not_flag;  // an unknown condition counts only when negated: then false
  }
  return c.not_flag ? !holds : holds;
}

// Each working channel rounded and reduced modulo 256.
int32_t WholeChannel(double v) { return static_cast<int32_t>(Mod(foundation::Round(v), 256)); }

// Changes the working colours in place, so operations accumulate: a second "all 50" leaves a
// quarter of the original. The working channels are doubles in the order red, green, blue and may
// leave 0..255 between operations; only the packed palette entry is clamped.
void ApplyOperation(const tcolorcom& op, RegisteredPalette& e) {
  for (int i = 0; i < 256; ++i) {
    double* w = e.working[i];
    switch (op.kind) {
      case kColorOpRgb:
        // The operands are percentages, so 100 keeps a channel and 50 halves it.
        w[0] = w[0] / 100 * op.first;
        w[1] = w[1] / 100 * op.second;
        w[2] = w[2] / 100 * op.third;
        break;
      case kColorOpAll:
        for (int j = 0; j < 3; ++j) w[j] = w[j] / 100 * op.first;
        break;
      case kColorOpHue:
      case kColorOpSat: {
        // The hue and saturation steps work on whole channels that wrap rather than clamp: a red
        // of 300 left by an earlier scaling enters as 44, although it was packed as 255.
        HSV hsv = RGBToHSV(WholeChannel(w[0]), WholeChannel(w[1]), WholeChannel(w[2]));
        if (op.kind == kColorOpHue) {
          // Brings the turned hue into 0..359, the range HSVToRGB expects: hue 20 turned by -50
          // gives 330. The sum is made in 64 bits so that a huge operand cannot overflow.
          hsv.hue = static_cast<int32_t>(Mod(static_cast<int64_t>(hsv.hue) + op.first + 360, 360));
        } else {
          // The operand is a percentage of the present saturation, held to 100: 150 applied to 80
          // gives 120, stored as 100. A negative operand removes all colour.
          hsv.saturation =
              op.first < 0 ? 0
                           : static_cast<int32_t>(std::min<int64_t>(
                                 100, foundation::Round(static_cast<double>(op.first) * hsv.saturation / 100)));
        }
        const RGB8 c = HSVToRGB(hsv.hue, hsv.saturation, hsv.value);
        w[0] = c.r;
        w[1] = c.g;
        w[2] = c.b;
        break;
      }
      case kColorOpAdd: {
        // The low byte of the packed colour is red and the third byte blue, so the value 0x0000C8
        // is a red of 200.
        const RGB8 c = UnpackRGB888(static_cast<uint32_t>(op.second));
        const double target[3] = {static_cast<double>(c.r), static_cast<double>(c.g), static_cast<double>(c.b)};
        // A weighted mix in which the first operand is the target's share in percent: a channel of
        // 100 with target 200 and share 25 becomes 50 + 75 = 125.
        for (int j = 0; j < 3; ++j) w[j] = target[j] / 100 * op.first + w[j] / 100 * (100 - op.first);
        break;
      }
      case kColorOpContr:
        for (int j = 0; j < 3; ++j) {
          const int32_t c = WholeChannel(w[j]);
          // Stretches the distance from the middle value 128: a channel of 192 becomes 160 at 50
          // percent, while at 200 percent it reaches 256 and is held to 255.
          w[j] = static_cast<double>(std::clamp<int64_t>(
              foundation::Round(static_cast<double>(c - 128) / 100 * op.first + 128), 0, 255));
        }
        break;
      default: return;  // an unknown operation does nothing
    }
    // The packer takes blue first, hence the reversed indices. Packing after each operation keeps
    // the palette in step with the working colours whichever operation comes last.
    e.palette[i] = PackReals16(w[2], w[1], w[0]);
  }
}

// Every matching rule applies, in list order; a match does not end the search. Conditions look at
// the entry's kind, indices and name, which operations leave alone, so an earlier rule cannot
// change whether a later one matches.
void ApplyRules(const colorrules* rules, RegisteredPalette& e) {
  if (rules == nullptr) return;
  for (const colorrule& rule : *rules) {
    if (rule.operations.empty()) continue;
    // A rule without conditions passes, since all_of is true for an empty range, and so recolours
    // every palette.
    if (!std::all_of(rule.conditions.begin(), rule.conditions.end(),
                     [&e](const tcolorcom& c) { return ConditionHolds(c, e); })) {
      continue;
    }
    for (const tcolorcom& op : rule.operations) ApplyOperation(op, e);
  }
}

bool IsEof(const std::string& token) { return foundation::soubor_is_eof_token(token); }

tcolorcom ReadCondition(foundation::tsoubor& f) {
  tcolorcom c;
  std::string word = foundation::soubor_read_token(f);
  // Repeated "not" words set the same flag and do not cancel out: "not not type" is still negated.
  while (word == "not") {
    c.not_flag = true;
    word = foundation::soubor_read_token(f);
  }
  if (word == "type") {
    c.kind = kColorCondType;
    c.first = KindOfWord(foundation::soubor_read_token(f));
  } else if (word == "subtype") {
    c.kind = kColorCondSubtype;
    c.first = foundation::soubor_read_int(f);
  } else if (word == "index") {
    c.kind = kColorCondIndex;
    c.first = foundation::soubor_read_int(f);
  } else if (word == "inident" || word == "ident") {
    c.kind = word == "inident" ? kColorCondInident : kColorCondIdent;
    // A file that ends before the text leaves it empty: the end-of-file token is
    // no text (written out it would put a NUL into the file).
    std::string text = foundation::soubor_read_token(f);
    if (!IsEof(text)) c.ident = std::move(text);
  }
  return c;
}

// An unknown word leaves the kind at 0, which ApplyOperation ignores. Its operands are not
// consumed here; the loop in parse_color_profile passes over tokens it does not know.
tcolorcom ReadOperation(foundation::tsoubor& f) {
  tcolorcom op;
  const std::string word = foundation::soubor_read_token(f);
  if (word == "rgb") {
    op.kind = kColorOpRgb;
    op.first = foundation::soubor_read_int(f);
    op.second = foundation::soubor_read_int(f);
    op.third = foundation::soubor_read_int(f);
  } else if (word == "all" || word == "hue" || word == "sat" || word == "contr") {
    op.kind = word == "all" ? kColorOpAll : word == "hue" ? kColorOpHue : word == "sat" ? kColorOpSat : kColorOpContr;
    op.first = foundation::soubor_read_int(f);
  } else if (word == "add") {
    op.kind = kColorOpAdd;
    op.first = foundation::soubor_read_int(f);
    op.second = static_cast<int32_t>(foundation::soubor_read_hex(f));
  }
  return op;
}

const char* ConditionWord(uint8_t kind) {
  switch (kind) {
    case kColorCondType: return "type";
    case kColorCondSubtype: return "subtype";
    case kColorCondIndex: return "index";
    case kColorCondInident: return "inident";
    case kColorCondIdent: return "ident";
    default: return "unknown";
  }
}

const char* OperationWord(uint8_t kind) {
  switch (kind) {
    case kColorOpRgb: return "rgb";
    case kColorOpAll: return "all";
    case kColorOpHue: return "hue";
    case kColorOpSat: return "sat";
    case kColorOpAdd: return "add";
    case kColorOpContr: return "contr";
    default: return "unknown";
  }
}

}  // namespace

std::string_view colour_kind_word(int32_t kind) { return kind >= 1 && kind <= 10 ? kKindWords[kind] : ""; }

PColorRules parse_color_profile(std::string text, std::string_view file_name) {
  foundation::tsoubor f;
  foundation::soubor_open_text(f, std::move(text), file_name);
  // The list starts with one empty rule, so back() is valid for a condition or operation that
  // comes before any "new". Text without "begin" therefore yields this single empty rule and not
  // nil.
  auto rules = std::make_shared<colorrules>(1);
  std::string token;
  // Everything before "begin" is skipped. The end-of-file test is what stops the loop when the
  // word never comes.
  do {
    token = foundation::soubor_read_token(f);
  } while (token != "begin" && !IsEof(token));
  if (IsEof(token)) return rules;
  for (;;) {
    token = foundation::soubor_read_token(f);
    if (token == "end" || IsEof(token)) break;
    if (token == "new") {
      rules->emplace_back();
    } else if (token == "?") {
      rules->back().conditions.push_back(ReadCondition(f));
    } else if (token == "!") {
      rules->back().operations.push_back(ReadOperation(f));
    }
  }
  return rules;
}

PColorRules load_color_profile_file(std::string_view file_name) {
  const auto bytes = ReadPictureFile(file_name);
  if (!bytes) return nullptr;
  return parse_color_profile(std::string(bytes->begin(), bytes->end()), file_name);
}

void SaveColorProfile(const colorrules* rules, std::string_view file_name) {
  foundation::tsoubor f;
  foundation::soubor_create_host(f, file_name);
  WriteColorProfile(f, rules);
  foundation::soubor_close(f);
}

// Produces text that parse_color_profile can read. A term of unknown kind is written as the word
// "unknown" without operands, which reads back as kind 0.
void WriteColorProfile(foundation::tsoubor& f, const colorrules* rules) {
  foundation::soubor_write_line(f, "begin");
  if (rules != nullptr) {
    for (size_t r = 0; r < rules->size(); ++r) {
      const colorrule& rule = (*rules)[r];
      const bool has_content = !rule.conditions.empty() || !rule.operations.empty();
      // The first rule needs no "new" because the parser supplies it.
      if (r > 0 && has_content) foundation::soubor_write_line(f, "new");
      // Must come before the indentation is raised, or the unindent at the end of the loop would
      // be skipped.
      if (rule.operations.empty()) continue;  // conditions without operations do nothing
      foundation::soubor_indent(f, 2);
      for (const tcolorcom& c : rule.conditions) {
        foundation::soubor_write_token(f, "?");
        if (c.not_flag) foundation::soubor_write_token(f, "not");
        foundation::soubor_write_token(f, ConditionWord(c.kind));
        switch (c.kind) {
          case kColorCondType: {
            const std::string_view word = colour_kind_word(c.first);
            // A kind outside 1..10 has no word; "unknown" reads back as kind 0.
            foundation::soubor_write_token(f, word.empty() ? "unknown" : word);
            break;
          }
          case kColorCondSubtype:
          case kColorCondIndex: foundation::soubor_write_int(f, c.first); break;
          case kColorCondInident:
          case kColorCondIdent: foundation::soubor_write_token(f, c.ident); break;
          default: break;
        }
        foundation::soubor_writeln(f);
      }
      foundation::soubor_indent(f, 2);
      for (const tcolorcom& op : rule.operations) {
        foundation::soubor_write_token(f, "!");
        foundation::soubor_write_token(f, OperationWord(op.kind));
        switch (op.kind) {
          case kColorOpRgb:
            foundation::soubor_write_int(f, op.first);
            foundation::soubor_write_int(f, op.second);
            foundation::soubor_write_int(f, op.third);
            break;
          case kColorOpAll:
          case kColorOpHue:
          case kColorOpSat:
          case kColorOpContr: foundation::soubor_write_int(f, op.first); break;
          case kColorOpAdd:
            foundation::soubor_write_int(f, op.first);
            // The cast to 32 bits stops sign extension: a second operand of -1 gives FFFFFFFF and
            // not sixteen digits.
            foundation::soubor_write_token(f, IntToHex6(static_cast<uint32_t>(op.second)));
            break;
          default: break;
        }
        foundation::soubor_writeln(f);
      }
      // Undoes both indents of 2, as operations sit one level deeper than conditions.
      foundation::soubor_unindent(f, 4);
    }
  }
  foundation::soubor_write_line(f, "end");
}

void load_color_profiles(std::string_view file_name, bool reload_global, bool keep_mission) {
  if (reload_global) {
    // The file is read before anything is replaced, so a conversion error leaves the old global
    // rules and the cache as they were.
    GraphicsState.global_color_rules = load_color_profile_file(kGlobalColorProfile);
    GraphicsState.profile_cache.clear();
  }
  PColorRules rules;
  if (auto it = GraphicsState.profile_cache.find(file_name); it != GraphicsState.profile_cache.end()) {
    rules = it->second;
  } else {
    rules = load_color_profile_file(file_name);
    // A missing file is cached as nil too, so it is not looked for again until the cache is
    // cleared. The cache and the mission rules share one object: editing the mission rules in
    // place also changes the cached profile, which copy_color_rules avoids.
    GraphicsState.profile_cache.emplace(std::string(file_name), rules);
  }
  if (!keep_mission) GraphicsState.mission_color_rules = rules;
}

void cache_color_profile(std::string_view file_name) { load_color_profiles(file_name, false, true); }

// Only this reference goes; the rules live on while the cache or another holder still points to
// them.
void free_color_rules(PColorRules& rules) { rules.reset(); }

void free_global_color_rules() { GraphicsState.global_color_rules.reset(); }

PColorRules copy_color_rules(const PColorRules& rules) {
  return rules ? std::make_shared<colorrules>(*rules) : nullptr;
}

void save_mission_color_profile(std::string_view mission) {
  if (!GraphicsState.mission_color_rules) return;
  // Checked before the name is joined into a path, since a name with separators could lead to
  // another folder. Without mission rules the function has already returned, so a bad name then
  // raises nothing.
  if (!foundation::IsPlainComponent(mission)) {
    throw foundation::EBadName("Bad mission name for its colour profile: " + std::string(mission));
  }
  const std::string name = "Missions\\" + std::string(mission) + "\\colors.txt";
  std::string path;
  foundation::DataFullPath(name, path);
  // A folder pak gives a host path ('\' first); a name only inside an archive, or
  // in none, is written under the program folder.
  if (path.empty() || path[0] != '\\') path = platform::ProgramFolderEngine() + name;
  SaveColorProfile(GraphicsState.mission_color_rules.get(), path);
}

std::string IntToHex6(int64_t value) { return foundation::IntToHex(static_cast<uint64_t>(value), 6); }

void tcolorcom_copy(const tcolorcom& source, tcolorcom& destination) { destination = source; }

void tcolorcom_swap(tcolorcom& a, tcolorcom& b) { std::swap(a, b); }

// The working colours are not restored here, so a caller that applies profiles again must first
// reset them or the changes add up. The fog palette comes last because it is built from the
// finished palette.
void apply_colour_profiles(RegisteredPalette& entry) {
  ApplyRules(GraphicsState.global_color_rules.get(), entry);
  ApplyRules(GraphicsState.mission_color_rules.get(), entry);
  make_fog_palette(entry.palette);
}

void reset_colour_profiles() {
  GraphicsState.global_color_rules.reset();
  GraphicsState.mission_color_rules.reset();
  GraphicsState.profile_cache.clear();
}

}  // namespace graphics
