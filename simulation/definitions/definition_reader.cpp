/*
 * Turns the tokens of a definition file into checked numbers, words and lists for the section
 * readers. The reader's own complaints end in fail_at, which adds the path and line. Conversion
 * and unknown-word errors start without that context and gain it in keyword_loop, so the readers
 * count on being run from a keyword handler. Reading consumes tokens, so the order of the calls
 * must be the order of the values in the file.
 */
#include "simulation/definitions/definition_reader.h"

#include <cmath>

#include "foundation/pascal.h"
#include "simulation/definitions/def_world.h"
#include "simulation/definitions/definitions.h"

namespace simulation {

std::string TDefinitionReader::token() { return foundation::soubor_read_token(file); }

namespace {

// The next token, which must not be the end of the file (a number is due).
std::string value_token(const TDefinitionReader& r, foundation::tsoubor& file) {
  std::string t = foundation::soubor_read_token(file);
  if (foundation::soubor_is_eof_token(t)) r.unexpected(t);
  return t;
}

}  // namespace

int32_t TDefinitionReader::integer() { return foundation::StrToInt(value_token(*this, file)); }

int32_t TDefinitionReader::integer(int64_t low, int64_t high) {
  const int32_t value = integer();
  if (value < low || value > high) range_error();
  return value;
}

uint32_t TDefinitionReader::hex() { return foundation::soubor_hex_value(value_token(*this, file)); }

double TDefinitionReader::real() {
  const double value = foundation::soubor_float_value(value_token(*this, file));
  if (!std::isfinite(value)) fail("A number that is not finite in " + section);
  return value;
}

void TDefinitionReader::fail_at(std::string_view text, int32_t at_line) const {
  throw foundation::EReadException(path + ": " + std::string(text) + " (at line " + foundation::IntToStr(at_line) +
                                   ")");
}

void TDefinitionReader::unexpected(std::string_view token) const {
  fail("Unexpected identifier " + shown(token) + " in " + section);
}

void TDefinitionReader::range_error() const { fail("Range check error in " + section); }

std::string TDefinitionReader::shown(std::string_view token) {
  return foundation::soubor_is_eof_token(token) ? "<end of file>" : std::string(token);
}

void skip_to(TDefinitionReader& r, std::string_view end_keyword) {
  // The starting line is kept because a missing end keyword is noticed only at the end of the
  // file, which may be far from the block that lacks it.
  const int32_t start = r.line();
  for (;;) {
    const std::string token = r.token();
    if (token == end_keyword) return;
    if (foundation::soubor_is_eof_token(token)) {
      r.fail_at("Missing " + std::string(end_keyword) + " in " + r.section, start);
    }
  }
}

// The counter ends as the highest number opened, not as a count of records: opening 3 when it
// stands at 5 leaves 5, and opening 8 then makes it 8 even if 6 and 7 never appear.
int32_t open_record(TDefinitionReader& r, int32_t low, int32_t high, int32_t& counter) {
  const int32_t n = r.integer(low, high);
  if (n > counter) counter = n;
  return n;
}

namespace {

// The attack block being read.
struct TAttackBlock {
  tdefattack& attack;
  tdefattack& entry() { return attack; }
};

// DAMAGE and EFF: the values against people, vehicles and buildings.
template <std::array<int32_t, 4> tdefattack::*Values>
void three_values(TDefinitionReader& r, TAttackBlock& b) {
  for (size_t i = 1; i <= 3; ++i) (b.attack.*Values)[i] = r.integer();
}

constexpr TField<TAttackBlock> kAttackFields[] = {
    {"DAMAGE", three_values<&tdefattack::damage>},
    {"EFF", three_values<&tdefattack::eff>},
    {"FREQUENCY",
     [](TDefinitionReader& r, TAttackBlock& b) {
       b.attack.frequency = r.integer();
       b.attack.frequency2 = r.integer();
     }},
    // All three are read before any is stored, so a bad value changes nothing.
    {"ANIM",
     [](TDefinitionReader& r, TAttackBlock& b) {
       const uint8_t a1 = r.byte(), a2 = r.byte(), a3 = r.byte();
       b.attack.anim = {0, a1, a2, a3};
     }},
    {"RANGE", entry_field<&tdefattack::range, integer_value>},
    {"MINMAX_RANGE",
     [](TDefinitionReader& r, TAttackBlock& b) {
       // RANGE and MINMAX_RANGE store into the same range field, so the later keyword wins; RANGE
       // alone leaves the least range at the 0 set by read_attack_block.
       b.attack.min_range = r.integer();
       b.attack.range = r.integer();
     }},
    {"ATTACKGROUND", [](TDefinitionReader&, TAttackBlock& b) { b.attack.attack_ground = 1; }},
    {"RENDER_TYPE", entry_field<&tdefattack::render_type, byte_value>},
};

}  // namespace

void read_attack_block(TDefinitionReader& r, tdefattack& a, std::string_view context) {
  // These fields go back to 0 so that a block leaving out their keywords does not inherit values
  // from an earlier reading of the same record; fields not listed here keep what they held.
  a.min_range = 0;
  a.range = 0;
  a.anim[1] = 0;
  a.anim[2] = 0;
  a.attack_ground = 0;
  a.render_type = 0;
  TAttackBlock block{a};
  read_fields(r, std::string(context) + " ATTACK", "END_OF_ATTACK", kAttackFields, block);
}

// A count of zero or less gives an empty list and reads no pairs, and the upper limit bounds the
// allocation. Pairs go to a local vector first, so a bad number in the middle leaves the list
// empty, not half filled.
void read_offset_list(TDefinitionReader& r, tshape& list) {
  const int32_t n = r.integer(-2147483647 - 1, 65535);
  list.items.clear();
  if (n <= 0) return;
  std::vector<THexOffset> items(static_cast<size_t>(n));
  for (THexOffset& o : items) {
    o.dx = r.i16();
    o.dy = r.i16();
  }
  list.items = std::move(items);
}

uint8_t read_environment_type(TDefinitionReader& r) {
  const std::string t = r.token();
  if (t == "Single_tree") return 2;
  if (t == "Boulder") return 3;
  if (t == "Boulder_shadow") return 4;
  throw foundation::EQuelError("unknow enviroment type " + TDefinitionReader::shown(t));
}

uint8_t read_nation(TDefinitionReader& r) {
  const std::string t = r.token();
  // Until a nation has been counted there are no loaded names to compare with, so four fixed words
  // are accepted, in exact case.
  if (Definitions.def_max_nations < 1) {
    if (t == "American") return 1;
    if (t == "Arabian") return 2;
    if (t == "Russian") return 3;
    if (t == "Nature") return 0;
    throw foundation::EQuelError("unknown nation " + TDefinitionReader::shown(t));
  }
  const std::string token = foundation::LowerCase(t);
  if (token.find_first_not_of("1234567") == std::string::npos) {
    return static_cast<uint8_t>(foundation::RangeChecked(foundation::StrToInt(token), 0, 255));
  }
  for (int32_t i = 0; i <= Definitions.def_max_nations && i <= 3; ++i) {
    const std::string& name = Definitions.def_nations.nations[static_cast<size_t>(i)].name;
    // The name is taken to have two leading characters, then the text up to a closing bracket.
    // E(Americans) becomes americans, which matches the token American through the added s; both
    // sides are in lower case by then.
    std::string part = name.size() > 2 ? name.substr(2) : std::string();
    part = foundation::LowerCase(part.substr(0, part.find(')')));
    if (part == token || part == token + "s") return static_cast<uint8_t>(i);
  }
  throw foundation::EQuelError("unknown nation " + TDefinitionReader::shown(t));
}

}  // namespace simulation
