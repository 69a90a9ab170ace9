// The SHAPES, BIOGRAPHIES, EXPLOSIONS, EXCLAMATIONS, VOICES and MUSIC sections.
#include <algorithm>

#include "foundation/pascal.h"
#include "simulation/definitions/definition_sections.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"

namespace simulation {

namespace {

// The name buckets in list order: nationality, then kind, then band.
constexpr int kKinds = 3;
// Buckets count from 1 in each dimension; index 0 of def_name_ends is not a bucket.
constexpr int kBands = 5;

// Each row is a code and four weights, stored as running totals. Rows 10 20 30 40 and 5 0 5 10
// give 10 20 30 40 and then 15 20 35 50. The NAMES block looks codes up in this table, so it has
// to come after this one.
void read_nationality_block(TDefinitionReader& r) {
  TSectionScope scope(r, "BIO NATIONALITY");
  int32_t group = 0;
  for (;;) {
    const std::string code = r.token();
    if (code == "END_OF_NATIONALITY") break;
    if (foundation::soubor_is_eof_token(code)) r.unexpected(code);
    if (group >= kMaxNationalities) r.range_error();
    // The totals start from the previous row; for the first row that is entry 0, which this block
    // does not write.
    std::array<uint16_t, 5> totals = Definitions.def_nationalities[static_cast<size_t>(group)].weights;
    for (size_t k = 1; k <= 4; ++k) {
      const int64_t total = static_cast<int64_t>(totals[k]) + r.integer();
      // The sum is made in 64 bits and checked before it is narrowed, so a total cannot wrap in
      // its 16-bit field.
      if (total < 0 || total > 65535) r.range_error();
      totals[k] = static_cast<uint16_t>(total);
    }
    ++group;
    Definitions.def_nationalities[static_cast<size_t>(group)] = {code.substr(0, 2), totals};
  }
  // Unused places repeat the last totals, so they add no weight of their own, and their empty code
  // keeps nationality_of from matching them.
  for (int32_t i = group + 1; i <= kMaxNationalities; ++i) {
    Definitions.def_nationalities[static_cast<size_t>(i)] = {
        std::string(), Definitions.def_nationalities[static_cast<size_t>(group)].weights};
  }
}

// The declared nationality with this code, 0 when none.
int32_t nationality_of(std::string_view code) {
  for (int32_t i = 1; i <= kMaxNationalities; ++i) {
    const std::string& c = Definitions.def_nationalities[static_cast<size_t>(i)].code;
    // The empty codes of unused places are passed over. When a code was declared twice, the first
    // place is returned.
    if (!c.empty() && c == code) return i;
  }
  return 0;
}

// Keeps the names of all buckets in one flat list, def_name_list, from position 1, ordered by
// nationality, kind and band. def_name_ends holds each bucket's last position, so a bucket starts
// right after the end of the one before it, and an empty bucket has the same end as its
// predecessor. One object must serve a whole NAMES block, because length_ lives only in it.
class TNameBuckets {
 public:
  TNameBuckets() {
    for (auto& n : Definitions.def_name_ends) {
      for (auto& k : n) k.fill(0);
    }
  }

  // Inserts name number i at the end of bucket (nationality, kind, band).
  void insert(TDefinitionReader& r, int32_t nationality, int32_t kind, int32_t band, int32_t name) {
    // length_ is the first free position, so the list takes names at positions 1 to 6501 and
    // refuses the next one.
    if (length_ > kMaxNameList) r.range_error();
    const int32_t at = end(nationality, kind, band) + 1;
    // Every bucket end from this bucket on moves one place up, as do the names
    // from the new end on.
    for (int32_t n = nationality; n <= kMaxNationalities; ++n) {
      // Kind and band start at the given bucket only for its own nationality and kind, and at 1
      // afterwards. An insert into (2, 3, 4) raises (2, 3, 4) and (2, 3, 5), then goes on from (3,
      // 1, 1) to the last bucket.
      for (int32_t k = n == nationality ? kind : 1; k <= kKinds; ++k) {
        for (int32_t b = n == nationality && k == kind ? band : 1; b <= kBands; ++b) ++end(n, k, b);
      }
    }
    // Copying runs from the top down so that no name is overwritten before it has moved. With
    // bucket ends 2 and 3 and length_ 4, an insert into the first bucket has at = 3: position 3
    // moves to 4, the new name takes 3, and the ends become 3 and 4.
    for (int32_t p = length_; p > at; --p)
      Definitions.def_name_list[static_cast<size_t>(p)] = Definitions.def_name_list[static_cast<size_t>(p - 1)];
    Definitions.def_name_list[static_cast<size_t>(at)] = static_cast<uint16_t>(name);
    ++length_;
  }

 private:
  static int32_t& end(int32_t n, int32_t k, int32_t b) {
    return Definitions.def_name_ends[static_cast<size_t>(n)][static_cast<size_t>(k)][static_cast<size_t>(b)];
  }
  int32_t length_ = 1;  // one more than the names listed
};

// A kind keyword applies to the names after it until the next one. Each name is a text followed by
// a code string, and its number is its order in the block. The ends and the list are cleared
// first, so a second NAMES block starts over instead of adding to the first.
void read_names_block(TDefinitionReader& r) {
  TSectionScope scope(r, "BIO NAMES");
  TNameBuckets buckets;
  Definitions.def_name_list.fill(0);
  int32_t name = 1;
  int32_t kind = 0;
  for (;;) {
    const std::string t = r.token();
    if (t == "END_OF_NAMES") return;
    if (foundation::soubor_is_eof_token(t)) r.unexpected(t);
    if (t == "MALE_SURNAME" || t == "MALE_FIRST" || t == "FEMALE_FIRST") {
      kind = t == "MALE_SURNAME" ? 1 : t == "MALE_FIRST" ? 2 : 3;
      continue;
    }
    // A name before the first kind keyword has no bucket to go to and is refused.
    if (name > kMaxNameTexts || kind == 0) r.range_error();
    const std::string codes = r.token();
    if (foundation::soubor_is_eof_token(codes)) r.unexpected(codes);
    if (codes.size() % 3 != 0) r.fail("Invalid Name String");
    Definitions.def_name_texts[static_cast<size_t>(name)] = t;
    // Each group of three characters is a two-character nationality code and a digit 0 to 4, which
    // becomes band 1 to 5. The string Ab0Cd4 puts one name number into band 1 of Ab and band 5 of
    // Cd, both sharing a single text.
    for (size_t i = 0; i < codes.size(); i += 3) {
      const std::string code = codes.substr(i, 2);
      const int32_t nationality = nationality_of(code);
      if (nationality == 0) r.fail("Not found nationality " + code + " in Names");
      const char digit = codes[i + 2];
      if (digit < '0' || digit > '4') r.range_error();
      buckets.insert(r, nationality, kind, digit - '0' + 1, name);
    }
    ++name;
  }
}

void read_names_prob_block(TDefinitionReader& r) {
  TSectionScope scope(r, "BIO NAMES_PROB");
  for (;;) {
    const std::string t = r.token();
    if (t == "END_OF_NAMES_PROB") break;
    if (foundation::soubor_is_eof_token(t)) r.unexpected(t);
    if (t == "Freq_band") {
      const int32_t band = r.integer(1, 4);
      Definitions.def_band_weights[static_cast<size_t>(band)] = r.byte();
    }  // other tokens are skipped
  }
  // Turns the weights into running totals in place, going upwards so that b - 1 is already a
  // total: 10 20 30 40 becomes 10 30 60 100. A band the block did not give enters with the value
  // it already held. The totals are bytes, so the sum has to stay within 255.
  for (size_t b = 2; b <= 4; ++b)
    Definitions.def_band_weights[b] =
        static_cast<uint8_t>(Definitions.def_band_weights[b] + Definitions.def_band_weights[b - 1]);
}

// --- SHAPES --------------------------------------------------------------------------------------

// The shape being read (any number; HEXES needs one of 1..kMaxShapes).
struct TShapesBlock {
  // HEXES without a SHAPE_TYPE before it fills shape 1.
  int32_t current = 1;
};

constexpr TField<TShapesBlock> kShapesFields[] = {
    {"SHAPE_TYPE",
     [](TDefinitionReader& r, TShapesBlock& b) {
       b.current = r.integer();
       if (b.current > kMaxShapes) r.fail("in SHAPES_TYPE");
     }},
    {"HEXES",
     [](TDefinitionReader& r, TShapesBlock& b) {
       // SHAPE_TYPE lets numbers below 1 through, so the lower bound is checked here, before the
       // number is used as an index.
       if (b.current < 1) r.range_error();
       read_offset_list(r, Definitions.def_shapes[static_cast<size_t>(b.current)]);
     }},
};

// --- BIOGRAPHIES ---------------------------------------------------------------------------------

struct TBiographiesBlock {};

constexpr TField<TBiographiesBlock> kBiographiesFields[] = {
    {"NATIONALITY", [](TDefinitionReader& r, TBiographiesBlock&) { read_nationality_block(r); }},
    {"NAMES", [](TDefinitionReader& r, TBiographiesBlock&) { read_names_block(r); }},
    {"NAMES_PROB", [](TDefinitionReader& r, TBiographiesBlock&) { read_names_prob_block(r); }},
};

// --- EXPLOSIONS ----------------------------------------------------------------------------------

// The explosion being read: the last NAME (0 before the first).
struct TExplosionsBlock {
  tdefexplosion& entry() {
    return Definitions.def_explosions.entries[static_cast<size_t>(Definitions.def_explosions.count)];
  }
};

constexpr TField<TExplosionsBlock> kExplosionsFields[] = {
    {"NAME",
     [](TDefinitionReader& r, TExplosionsBlock&) {
       if (Definitions.def_explosions.count >= kMaxExplosions) r.range_error();
       // The name is read before count goes up, as the right side of an assignment is evaluated
       // first. Speed, sound and types keep what the slot held until their own rows set them.
       Definitions.def_explosions.entries[static_cast<size_t>(++Definitions.def_explosions.count)].name = r.token();
     }},
    {"SPEED", entry_field<&tdefexplosion::speed, integer_value>},
    {"SOUND", entry_field<&tdefexplosion::sound, token_value>},
    {"TYPE",
     [](TDefinitionReader& r, TExplosionsBlock& b) {
       // The row gives a count and then that many type numbers: 3 2 5 5 sets flags 2 and 5, and a
       // repeated number does no harm. The new set replaces the old one, so a count of 0 clears
       // it.
       const int32_t k = r.integer(0, 13);
       std::array<uint8_t, 14> types{};
       for (int32_t i = 0; i < k; ++i) types[static_cast<size_t>(r.integer(1, 13))] = 1;
       b.entry().types = types;
     }},
};

// --- EXCLAMATIONS --------------------------------------------------------------------------------

// The exclamation, its probability group and the group's next item being read.
struct TExclamationsBlock {
  // EXCL changes only current. The group and the item place are set by PROB, so a record needs its
  // PROB row before its ITEM rows.
  int32_t current = 1;
  int32_t group = 1;
  int32_t item = 1;
  tdefexclamation& entry() { return Definitions.def_exclamations.entries[static_cast<size_t>(current)]; }
};

// LOG, DISPLAY, ENEMY, FADE, HINT: a number, set when it is not 0.
template <uint8_t tdefexclamation::*Flag>
void exclamation_flag(TDefinitionReader& r, TExclamationsBlock& b) {
  tdefexclamation& e = b.entry();
  e.*Flag = r.integer() != 0 ? 1 : 0;
}

constexpr TField<TExclamationsBlock> kExclamationsFields[] = {
    {"EXCL",
     [](TDefinitionReader& r, TExclamationsBlock& b) {
       const int32_t n = r.integer();
       if (n < 1 || n > kMaxExclamations) r.fail("Too many exclamations");
       b.current = n;
     }},
    {"NAME", [](TDefinitionReader& r, TExclamationsBlock& b) { b.entry().name = r.token().substr(0, 2); }},
    {"LOG", exclamation_flag<&tdefexclamation::log>},
    {"DISPLAY", exclamation_flag<&tdefexclamation::display>},
    {"ENEMY", exclamation_flag<&tdefexclamation::enemy>},
    {"FADE", exclamation_flag<&tdefexclamation::fade>},
    {"HINT", exclamation_flag<&tdefexclamation::hint>},
    {"PROB",
     [](TDefinitionReader& r, TExclamationsBlock& b) {
       tdefexclamation& e = b.entry();
       const int32_t p = r.integer();
       // The bark code draws one of the record's groups: there are three.
       if (p < 1 || p > 3 || e.groups >= 3) r.fail("Too many probability");
       // p picks the group to fill, while groups counts the PROB rows of the record. Items start
       // again at place 1, so repeating a p overwrites that group's items from the start.
       b.group = p;
       ++e.groups;
       b.item = 1;
     }},
    {"ITEM",
     [](TDefinitionReader& r, TExclamationsBlock& b) {
       tdefexclamation& e = b.entry();
       const uint8_t voice = r.byte();
       const auto redirect = static_cast<int8_t>(r.integer(-128, 127));
       // Place 35 is the last one; the check comes before the write because item already points to
       // the next free place.
       if (b.item > kMaxExclamationItems) r.fail("Too many probability items");
       e.items[static_cast<size_t>(b.group)][static_cast<size_t>(b.item)] = {voice, redirect};
       ++b.item;
     }},
};

// --- VOICES --------------------------------------------------------------------------------------

// The next voice's place.
struct TVoicesBlock {
  int32_t item = 1;
};

constexpr TField<TVoicesBlock> kVoicesFields[] = {
    {"ITEM",
     [](TDefinitionReader& r, TVoicesBlock& b) {
       const uint8_t number = r.byte();
       if (b.item > kMaxVoices) r.fail("Too many voices");
       Definitions.def_voices.entries[static_cast<size_t>(b.item)] = {number, r.token()};
       // The count follows each stored row, so it equals the last filled place. The place is
       // separate from the voice's own number, which is stored as read.
       Definitions.def_voices.count = b.item;
       ++b.item;
     }},
};

// --- MUSIC ---------------------------------------------------------------------------------------

struct TMusicBlock {};

constexpr TField<TMusicBlock> kMusicFields[] = {
    {"WAV",
     [](TDefinitionReader& r, TMusicBlock&) {
       const int32_t nation = r.integer(-128, 127);
       const int32_t mood = r.integer(-128, 127);
       // Negative values and values above 5 are both refused, with different errors, before they
       // index the 6 by 6 counts.
       if (nation < 0 || mood < 0) r.range_error();
       if (nation >= 6 || mood >= 6) r.fail("Assertion failure");
       if (Definitions.def_music.count >= kMaxMusic) r.fail("MaxMusic reached!");
       // The track is read before the count goes up, so a failed read leaves both the list and the
       // counts unchanged.
       const std::string track = r.token();
       Definitions.def_music.entries[static_cast<size_t>(++Definitions.def_music.count)] = {static_cast<int8_t>(nation),
                                                                    static_cast<int8_t>(mood), track};
       // Tallies the tracks of each nation and mood pair; nation 0 has a row of its own and is not
       // added to the others.
       ++Definitions.def_music_counts[static_cast<size_t>(nation)][static_cast<size_t>(mood)];
     }},
};

}  // namespace

void read_shapes_section(TDefinitionReader& r) {
  // Shapes the section does not mention keep their hexes, as nothing is cleared here.
  TShapesBlock block;
  read_fields(r, "SHAPES", "END_OF_SHAPES", kShapesFields, block);
}

void read_biographies_section(TDefinitionReader& r) {
  TBiographiesBlock block;
  read_fields(r, "BIO", "END_OF_BIOGRAPHIES", kBiographiesFields, block);
}

void read_explosions_section(TDefinitionReader& r) {
  // NAME appends behind count, so a new section has to start from 0 to replace the earlier
  // explosions.
  Definitions.def_explosions.count = 0;
  TExplosionsBlock block;
  read_fields(r, "EXPLOSIONS", "END_OF_EXPLOSIONS", kExplosionsFields, block);
}

void read_exclamations_section(TDefinitionReader& r) {
  TExclamationsBlock block;
  read_fields(r, "EXCLAMATIONS", "END_OF_EXCLAMATIONS", kExclamationsFields, block);
  Definitions.def_exclamations.count = block.current - 1;
}

void read_voices_section(TDefinitionReader& r) {
  // The ITEM row is the only other place that sets the count, so a section without voices ends
  // with 0.
  Definitions.def_voices.count = 0;
  TVoicesBlock block;
  read_fields(r, "VOICES", "END_OF_VOICES", kVoicesFields, block);
}

void read_music_section(TDefinitionReader& r) {
  Definitions.def_music.count = 0;
  // The counts are cleared together with the list, so that their sum stays equal to
  // def_music.count.
  for (auto& row : Definitions.def_music_counts) row.fill(0);
  TMusicBlock block;
  read_fields(r, "MUSIC", "END_OF_MUSIC", kMusicFields, block);
}

}  // namespace simulation
