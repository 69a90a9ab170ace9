// The PEOPLE section: sight, colours, classes, genders, attributes and skills.
#include "foundation/archive/data_chain.h"
#include "foundation/game_tables.h"
#include "simulation/definitions/definition_sections.h"
#include "simulation/definitions/definitions.h"

namespace simulation {

namespace {

// --- COLORS, GENDERS, ATTRIBUTES and SKILLS -------------------------------------------------------

// A block of a label and numbered entries with a name (genders also a symbol).
template <class Entry, size_t N>
struct TNamedBlock {
  // The three references point at the caller's storage, so each row lands straight in its target
  // and nothing is copied back when the block ends.
  std::string& label;
  std::array<Entry, N>& entries;
  int32_t& counter;
  // Starts at 1, so a NAME row ahead of the first numbered row writes to entry 1 and not to the
  // spare slot 0.
  int32_t current = 1;
  // Indexes without a check of its own; it relies on named_open having kept current within the
  // array.
  Entry& entry() { return entries[static_cast<size_t>(current)]; }
};
using TNamesBlock = TNamedBlock<tdefnamed, 3>;
using TGendersBlock = TNamedBlock<tdefgender, 3>;
using TSkillsBlock = TNamedBlock<tdefnamed, 5>;

template <class B>
void named_label(TDefinitionReader& r, B& b) {
  b.label = r.token();
}
// Opens a numbered entry. The upper limit comes from the array size less the spare slot 0: 3
// elements allow numbers 1..2, 5 elements allow 1..4. Only the name is cleared, so a gender opened
// again keeps its former symbol until a SYMBOL row replaces it.
template <class B>
void named_open(TDefinitionReader& r, B& b) {
  b.current = open_record(r, 1, static_cast<int32_t>(b.entries.size()) - 1, b.counter);
  b.entry().name.clear();
}

// Each table pairs a keyword with the function that reads the rest of its row. The block type
// fixes the entry type and array size, so a table fits only arrays of that shape; colours and
// attributes share one.
constexpr TField<TNamesBlock> kColorsFields[] = {
    {"COLORS_LABEL", named_label<TNamesBlock>},
    {"COLOR", named_open<TNamesBlock>},
    {"NAME", entry_field<&tdefnamed::name, token_value>},
};
constexpr TField<TGendersBlock> kGendersFields[] = {
    {"GENDER_LABEL", named_label<TGendersBlock>},
    {"GENDER", named_open<TGendersBlock>},
    {"NAME", entry_field<&tdefgender::name, token_value>},
    {"SYMBOL", entry_field<&tdefgender::symbol, token_value>},
};
constexpr TField<TNamesBlock> kAttributesFields[] = {
    {"ATTRIBUTES_LABEL", named_label<TNamesBlock>},
    {"ATTRIBUTE", named_open<TNamesBlock>},
    {"NAME", entry_field<&tdefnamed::name, token_value>},
};
constexpr TField<TSkillsBlock> kSkillsFields[] = {
    {"SKILLS_LABEL", named_label<TSkillsBlock>},
    {"SKILL", named_open<TSkillsBlock>},
    {"NAME", entry_field<&tdefnamed::name, token_value>},
};

// Reads a named block; its counter starts again at 0.
template <class Entry, size_t N, size_t F>
void read_named_block(TDefinitionReader& r, const char* section, const char* end,
                      const TField<TNamedBlock<Entry, N>> (&fields)[F], std::string& label,
                      std::array<Entry, N>& entries, int32_t& counter) {
  // Only the counter is reset. The entries stay as they were, so those not opened again keep their
  // earlier contents.
  counter = 0;
  TNamedBlock<Entry, N> block{label, entries, counter};
  read_fields(r, section, end, fields, block);
}

// --- CLASSES -------------------------------------------------------------------------------------

// The nations whose entries SYMBOLS and FALL_DIRECTIONS read: 1..3 for a class of
// every nation, else its own.
std::pair<int32_t, int32_t> class_nations(const tdefclass& c) {
  // Reads the nation as it stands at this moment, so NATION has to come before SYMBOLS and
  // FALL_DIRECTIONS in a class. With -1 the result is {1, 3} and the row holds six values; with
  // nation 2 it is {2, 2} and the row holds two.
  return c.nation == -1 ? std::pair{1, 3} : std::pair{c.nation, c.nation};
}

void read_symbols(TDefinitionReader& r, tdefclass& c) {
  const auto [first, last] = class_nations(c);
  // The values come nation by nation, both genders of one nation before the next: 1/1, 1/2, 2/1,
  // 2/2, 3/1, 3/2 for a class of every nation.
  for (int32_t n = first; n <= last; ++n) {
    for (int32_t g = 1; g <= 2; ++g) c.symbols[static_cast<size_t>(n)][static_cast<size_t>(g)] = r.token();
  }
  // Goes over all four nation slots, not just those read above, so the presence flags match the
  // whole symbols table. Slot 0 counts too, since a class of nation 0 stores its symbols there.
  for (size_t n = 0; n < 4; ++n) {
    for (size_t g = 1; g <= 2; ++g) {
      const std::string& symbol = c.symbols[n][g];
      // An empty symbol gives 0 without a file lookup. For a symbol "abc" the file asked for is
      // people\abc.gmz.
      c.symbol_present[n][g] =
          !symbol.empty() && foundation::DataFileExists("people\\" + symbol + ".gmz", false) ? 1 : 0;
    }
  }
}

// Takes its values in the same order as read_symbols, two integers for each nation covered.
void read_fall_directions(TDefinitionReader& r, tdefclass& c) {
  const auto [first, last] = class_nations(c);
  for (int32_t n = first; n <= last; ++n) {
    for (int32_t g = 1; g <= 2; ++g) c.fall_directions[static_cast<size_t>(n)][static_cast<size_t>(g)] = r.integer();
  }
}

// Puts a class back to its defaults except for five members carried over: class type, animation
// count, fall directions, attack count and attack blocks. A class opened again may therefore leave
// out those rows, but has to repeat the others, NATION among them.
void reset_class(tdefclass& c) {
  tdefclass fresh;
  fresh.class_type = c.class_type;
  fresh.anim_count = c.anim_count;
  fresh.fall_directions = c.fall_directions;
  fresh.attacks = c.attacks;
  fresh.attack = c.attack;
  c = std::move(fresh);
}

// Both values are read before either is stored, so an exception from the second read leaves the
// old pair whole.
void read_bonus(TDefinitionReader& r, uint8_t& name, int32_t& bonus) {
  const uint8_t a = r.byte();
  bonus = r.integer();
  name = a;
}

// A SPEED_BONUS, ARMOR_BONUS or SIGHT_BONUS row: the bonus name's number, then the
// bonus.
template <uint8_t tdefclass::*Name, int32_t tdefclass::*Bonus, class B>
void bonus_field(TDefinitionReader& r, B& b) {
  // The member pointers choose the pair of fields, which lets one function serve all three bonus
  // rows.
  read_bonus(r, b.entry().*Name, b.entry().*Bonus);
}

// The class being read.
struct TClassesBlock {
  // Rows ahead of the first CLASS row go to class 1.
  int32_t current = 1;
  tdefhuman& section() { return Definitions.def_people; }
  tdefclass& entry() { return Definitions.def_people.classes[static_cast<size_t>(current)]; }
};

constexpr TField<TClassesBlock> kClassesFields[] = {
    {"CLASS_LABEL", section_field<&tdefhuman::class_label, token_value>},
    {"CLASS",
     [](TDefinitionReader& r, TClassesBlock& b) {
       // The number has to be set before the reset, because entry() finds the class through it.
       b.current = open_record(r, 1, kMaxClasses, Definitions.def_max_classes);
       reset_class(b.entry());
     }},
    {"NAME",
     [](TDefinitionReader& r, TClassesBlock& b) {
       // The name is kept in two places under the same class number; code that changes one has to
       // change the other.
       b.entry().name = r.token();
       foundation::GameTables.class_name_table[static_cast<size_t>(b.current)] = b.entry().name;
     }},
    {"CLASS_TYPE", entry_field<&tdefclass::class_type, integer_value>},
    {"CLASS_OVERRIDE", entry_field<&tdefclass::class_override, integer_value>},
    // The nation indexes the per-nation tables of the class.
    {"NATION",
     [](TDefinitionReader& r, TClassesBlock& b) { b.entry().nation = foundation::RangeChecked(read_nation(r), 0, 3); }},
    {"HEAD", entry_field<&tdefclass::head, flag_value>},
    {"CUSTOMSOUND", entry_field<&tdefclass::custom_sound, token_value>},
    {"ICON", entry_field<&tdefclass::icon, token_value>},
    {"HEIGHT", entry_field<&tdefclass::height, i16_value>},
    {"PAYLOADOVERRIDE", entry_field<&tdefclass::payload_override, integer_value>},
    {"SYMBOLS", [](TDefinitionReader& r, TClassesBlock& b) { read_symbols(r, b.entry()); }},
    {"FALL_DIRECTIONS", [](TDefinitionReader& r, TClassesBlock& b) { read_fall_directions(r, b.entry()); }},
    {"SPEED_BONUS", bonus_field<&tdefclass::speed_bonus_name, &tdefclass::speed_bonus>},
    {"ARMOR_BONUS", bonus_field<&tdefclass::armor_bonus_name, &tdefclass::armor_bonus>},
    {"SIGHT_BONUS", bonus_field<&tdefclass::sight_bonus_name, &tdefclass::sight_bonus>},
    {"ATTACKS", entry_field<&tdefclass::attacks, integer_value>},
    {"ANIM_COUNT", entry_field<&tdefclass::anim_count, integer_value>},
    {"ATTACK",
     [](TDefinitionReader& r, TClassesBlock& b) {
       // The slot number precedes the attack block in the row and picks one of slots 1..3. The
       // block is read straight into that slot, leaving the other slots alone.
       const int32_t k = r.integer(1, 3);
       read_attack_block(r, b.entry().attack[static_cast<size_t>(k)], "PEOPLE CLASSES");
     }},
    {"SEL_XY", sel_xy_field<TClassesBlock>},
    {"SOUND_NAME", entry_field<&tdefclass::sound_name, token_value>},
    {"SOUND_CYCLE", entry_field<&tdefclass::sound_cycle, flag_value>},
};

// --- PEOPLE --------------------------------------------------------------------------------------

struct TPeopleBlock {
  tdefhuman& section() { return Definitions.def_people; }
};

// The five nested blocks each run their own read with their own table and end word, such as
// END_OF_COLORS. Keywords like NAME can thus mean something different in each.
constexpr TField<TPeopleBlock> kPeopleFields[] = {
    {"HUMAN_LABEL", section_field<&tdefhuman::human_label, token_value>},
    {"NAME_LABEL", section_field<&tdefhuman::name_label, token_value>},
    {"DESCRIPTION_LABEL", section_field<&tdefhuman::description_label, token_value>},
    {"SIGHT", section_field<&tdefhuman::sight, integer_value>},
    {"COLORS",
     [](TDefinitionReader& r, TPeopleBlock& b) {
       tdefhuman& h = b.section();
       read_named_block(r, "PEOPLE COLORS", "END_OF_COLORS", kColorsFields, h.colors_label, h.colors,
                        Definitions.def_max_colors);
     }},
    {"CLASSES",
     [](TDefinitionReader& r, TPeopleBlock&) {
       // Zeroed here because classes do not go through read_named_block. The class records
       // themselves are reset one at a time, as their CLASS rows come.
       Definitions.def_max_classes = 0;
       TClassesBlock block;
       read_fields(r, "PEOPLE CLASSES", "END_OF_CLASSES", kClassesFields, block);
     }},
    {"GENDERS",
     [](TDefinitionReader& r, TPeopleBlock& b) {
       tdefhuman& h = b.section();
       read_named_block(r, "PEOPLE GENDERS", "END_OF_GENDERS", kGendersFields, h.gender_label, h.genders,
                        Definitions.def_max_genders);
     }},
    {"ATTRIBUTES",
     [](TDefinitionReader& r, TPeopleBlock& b) {
       tdefhuman& h = b.section();
       read_named_block(r, "PEOPLE ATTRIBUTES", "END_OF_ATTRIBUTES", kAttributesFields, h.attributes_label,
                        h.attributes, Definitions.def_max_attributes);
     }},
    {"SKILLS",
     [](TDefinitionReader& r, TPeopleBlock& b) {
       tdefhuman& h = b.section();
       read_named_block(r, "PEOPLE SKILLS", "END_OF_SKILLS", kSkillsFields, h.skills_label, h.skills,
                        Definitions.def_max_skills);
     }},
};

}  // namespace

// Clears nothing itself. Each counter is reset when its own block opens, so a PEOPLE section with
// no SKILLS block leaves the skills and their counter as they were.
void read_people_section(TDefinitionReader& r) {
  TPeopleBlock block;
  read_fields(r, "PEOPLE", "END_OF_PEOPLE", kPeopleFields, block);
}

}  // namespace simulation
