// The PEOPLE section: sight, colours, classes, genders, attributes and skills.
#include "foundation/data_chain.h"
#include "foundation/game_tables.h"
#include "simulation/definitions/definition_sections.h"
#include "simulation/definitions/definitions.h"

namespace simulation {

namespace {

// COLORS, GENDERS, ATTRIBUTES and SKILLS: a label, numbered entries with a name
// (genders also a symbol).
template <class Entry, size_t N>
void read_named_block(TDefinitionReader& r, const char* section, const char* end, const char* label_keyword,
                      const char* open_keyword, std::string& label, std::array<Entry, N>& entries, int32_t& counter) {
  counter = 0;
  int32_t current = 1;
  keyword_loop(r, section, end, [&](const std::string& t) {
    Entry& e = entries[static_cast<size_t>(current)];
    if (t == label_keyword) {
      label = r.token();
    } else if (t == open_keyword) {
      current = open_record(r, 1, static_cast<int32_t>(N) - 1, counter);
      entries[static_cast<size_t>(current)].name.clear();
    } else if (t == "NAME") {
      e.name = r.token();
    } else if constexpr (std::is_same_v<Entry, tdefgender>) {
      if (t != "SYMBOL") return false;
      e.symbol = r.token();
    } else {
      return false;
    }
    return true;
  });
}

// The nations whose entries SYMBOLS and FALL_DIRECTIONS read: 1..3 for a class of
// every nation, else its own.
std::pair<int32_t, int32_t> class_nations(const tdefclass& c) {
  return c.nation == -1 ? std::pair{1, 3} : std::pair{c.nation, c.nation};
}

void read_symbols(TDefinitionReader& r, tdefclass& c) {
  const auto [first, last] = class_nations(c);
  for (int32_t n = first; n <= last; ++n) {
    for (int32_t g = 1; g <= 2; ++g) c.symbols[static_cast<size_t>(n)][static_cast<size_t>(g)] = r.token();
  }
  for (size_t n = 0; n < 4; ++n) {
    for (size_t g = 1; g <= 2; ++g) {
      const std::string& symbol = c.symbols[n][g];
      c.symbol_present[n][g] =
          !symbol.empty() && foundation::DataFileExists("people\\" + symbol + ".gmz", false) ? 1 : 0;
    }
  }
}

void read_fall_directions(TDefinitionReader& r, tdefclass& c) {
  const auto [first, last] = class_nations(c);
  for (int32_t n = first; n <= last; ++n) {
    for (int32_t g = 1; g <= 2; ++g) c.fall_directions[static_cast<size_t>(n)][static_cast<size_t>(g)] = r.integer();
  }
}

void reset_class(tdefclass& c) {
  tdefclass fresh;
  fresh.class_type = c.class_type;
  fresh.anim_count = c.anim_count;
  fresh.fall_directions = c.fall_directions;
  fresh.attacks = c.attacks;
  fresh.attack = c.attack;
  c = std::move(fresh);
}

void read_bonus(TDefinitionReader& r, uint8_t& name, int32_t& bonus) {
  const uint8_t a = r.byte();
  bonus = r.integer();
  name = a;
}

void read_classes_block(TDefinitionReader& r) {
  def_max_classes = 0;
  int32_t current = 1;
  keyword_loop(r, "PEOPLE CLASSES", "END_OF_CLASSES", [&](const std::string& t) {
    tdefclass& c = def_people.classes[static_cast<size_t>(current)];
    if (t == "CLASS_LABEL") {
      def_people.class_label = r.token();
    } else if (t == "CLASS") {
      current = open_record(r, 1, kMaxClasses, def_max_classes);
      reset_class(def_people.classes[static_cast<size_t>(current)]);
    } else if (t == "NAME") {
      c.name = r.token();
      foundation::class_name_table[static_cast<size_t>(current)] = c.name;
    } else if (t == "CLASS_TYPE") {
      c.class_type = r.integer();
    } else if (t == "CLASS_OVERRIDE") {
      c.class_override = r.integer();
    } else if (t == "NATION") {
      // The nation indexes the per-nation tables of the class.
      c.nation = foundation::RangeChecked(read_nation(r), 0, 3);
    } else if (t == "HEAD") {
      c.head = r.flag();
    } else if (t == "CUSTOMSOUND") {
      c.custom_sound = r.token();
    } else if (t == "ICON") {
      c.icon = r.token();
    } else if (t == "HEIGHT") {
      c.height = r.i16();
    } else if (t == "PAYLOADOVERRIDE") {
      c.payload_override = r.integer();
    } else if (t == "SYMBOLS") {
      read_symbols(r, c);
    } else if (t == "FALL_DIRECTIONS") {
      read_fall_directions(r, c);
    } else if (t == "SPEED_BONUS") {
      read_bonus(r, c.speed_bonus_name, c.speed_bonus);
    } else if (t == "ARMOR_BONUS") {
      read_bonus(r, c.armor_bonus_name, c.armor_bonus);
    } else if (t == "SIGHT_BONUS") {
      read_bonus(r, c.sight_bonus_name, c.sight_bonus);
    } else if (t == "ATTACKS") {
      c.attacks = r.integer();
    } else if (t == "ANIM_COUNT") {
      c.anim_count = r.integer();
    } else if (t == "ATTACK") {
      const int32_t k = r.integer(1, 3);
      read_attack_block(r, c.attack[static_cast<size_t>(k)], "PEOPLE CLASSES");
    } else if (t == "SEL_XY") {
      c.sel_x = r.integer();
      c.sel_y = r.integer();
    } else if (t == "SOUND_NAME") {
      c.sound_name = r.token();
    } else if (t == "SOUND_CYCLE") {
      c.sound_cycle = r.flag();
    } else {
      return false;
    }
    return true;
  });
}

}  // namespace

void read_people_section(TDefinitionReader& r) {
  tdefhuman& h = def_people;
  keyword_loop(r, "PEOPLE", "END_OF_PEOPLE", [&](const std::string& t) {
    if (t == "HUMAN_LABEL") {
      h.human_label = r.token();
    } else if (t == "NAME_LABEL") {
      h.name_label = r.token();
    } else if (t == "DESCRIPTION_LABEL") {
      h.description_label = r.token();
    } else if (t == "SIGHT") {
      h.sight = r.integer();
    } else if (t == "COLORS") {
      read_named_block(r, "PEOPLE COLORS", "END_OF_COLORS", "COLORS_LABEL", "COLOR", h.colors_label, h.colors,
                       def_max_colors);
    } else if (t == "CLASSES") {
      read_classes_block(r);
    } else if (t == "GENDERS") {
      read_named_block(r, "PEOPLE GENDERS", "END_OF_GENDERS", "GENDER_LABEL", "GENDER", h.gender_label, h.genders,
                       def_max_genders);
    } else if (t == "ATTRIBUTES") {
      read_named_block(r, "PEOPLE ATTRIBUTES", "END_OF_ATTRIBUTES", "ATTRIBUTES_LABEL", "ATTRIBUTE", h.attributes_label,
                       h.attributes, def_max_attributes);
    } else if (t == "SKILLS") {
      read_named_block(r, "PEOPLE SKILLS", "END_OF_SKILLS", "SKILLS_LABEL", "SKILL", h.skills_label, h.skills,
                       def_max_skills);
    } else {
      return false;
    }
    return true;
  });
}

}  // namespace simulation
