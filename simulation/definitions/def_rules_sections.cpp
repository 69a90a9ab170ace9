// The ENVIROMENTS, MICROLOGIC, TECHNOLOGIES and UPGRADES sections.
#include <algorithm>
#include <utility>

#include "foundation/pascal.h"
#include "simulation/definitions/definition_sections.h"
#include "simulation/objects/hex_shape.h"
#include "simulation/definitions/definitions.h"

namespace simulation {

namespace {

// Ties a keyword to a member of tdefmicrologic, so a single assignment in read_micrologic_section
// can store every number. Members named here have to be int32_t.
struct TMicroKeyword {
  const char* keyword;
  int32_t tdefmicrologic::*value;
};
struct TMicroSection {
  // Serves both as the word that opens the sub-section and, behind END_OF_, as the word that
  // closes it.
  const char* name;
  std::vector<TMicroKeyword> keywords;
};

// A new behaviour number needs a member in tdefmicrologic and a row here; the reading code stays
// the same. A keyword has to be unique only within its sub-section, since the search covers one
// list at a time.
const TMicroSection kMicroSections[] = {
    {"NERVOUSNESS",
     {{"BASE", &tdefmicrologic::nervousness_base},
      {"INCR", &tdefmicrologic::nervousness_incr},
      {"KOEF_MOVING", &tdefmicrologic::koef_moving},
      {"KOEF_FREE", &tdefmicrologic::koef_free},
      {"KOEF_WAITING", &tdefmicrologic::koef_waiting}}},
    {"HOMESICKNESS",
     {{"DISTANCE", &tdefmicrologic::homesickness_distance}, {"DELAY", &tdefmicrologic::homesickness_delay}}},
    {"SEARCHING",
     {{"SUBST_TARGET_COUNT", &tdefmicrologic::subst_target_count},
      {"SUBST_TARGET_INCR", &tdefmicrologic::subst_target_incr},
      {"MAX_JOB", &tdefmicrologic::max_job},
      {"MIN_PLAN", &tdefmicrologic::min_plan}}},
    {"WAITING",
     {{"CANNOT", &tdefmicrologic::waiting_cannot},
      {"ATTACK", &tdefmicrologic::waiting_attack},
      {"SOMEONE", &tdefmicrologic::waiting_someone},
      {"FOLLOW", &tdefmicrologic::waiting_follow}}},
    {"JOBS_REGISTRING",
     {{"ATTACKER", &tdefmicrologic::attacker},
      {"VICTIM", &tdefmicrologic::victim},
      {"ATT_INCR", &tdefmicrologic::att_incr},
      {"ATT_MAX", &tdefmicrologic::att_max},
      {"LIGHTLY_WOUNDED", &tdefmicrologic::lightly_wounded},
      {"SERIOUSLY_WOUNDED", &tdefmicrologic::seriously_wounded},
      {"DYING", &tdefmicrologic::dying},
      {"WOUND_DECR_INTERVAL", &tdefmicrologic::wound_decr_interval},
      {"LIGHTLY_DAMAGED", &tdefmicrologic::lightly_damaged},
      {"SERIOUSLY_DAMAGED", &tdefmicrologic::seriously_damaged},
      {"BURNING", &tdefmicrologic::burning},
      {"DAMAGE_DECR_INTERVAL", &tdefmicrologic::damage_decr_interval},
      {"LIGHTLY_DESTROYED", &tdefmicrologic::lightly_destroyed},
      {"SERIOUSLY_DESTROYED", &tdefmicrologic::seriously_destroyed},
      {"FALLING", &tdefmicrologic::falling},
      {"DESTROYING_DECR_INTERVAL", &tdefmicrologic::destroying_decr_interval}}},
};

// A technology number as a reference (0 none, else 1..200).
int32_t technology_number(TDefinitionReader& r) { return r.integer(0, kMaxTechnologies); }

// --- ENVIROMENTS ---------------------------------------------------------------------------------

// The element type and its picture being read.
struct TEnviromentsBlock {
  // Until the first ENVIROMENT_TYPE row, fields go to type 1.
  int32_t type = 1;
  // Used by SHAPE and XY_OFF. An ENVIROMENT_TYPE row does not set it back to 1, so a new type
  // starts with the picture number last given by PIC.
  int32_t picture = 1;
  tdefenviroments& section() { return Definitions.def_enviroments; }
  tdefenviroment& entry() { return Definitions.def_enviroments.types[static_cast<size_t>(type)]; }
};

// A switch keyword and its NO form: the flag is Value.
template <uint8_t tdefenviroment::*Flag, uint8_t Value>
void switch_field(TDefinitionReader&, TEnviromentsBlock& b) {
  // Takes no value from the row: the keyword alone decides, as with OBSTACLE for 1 and NOOBSTACLE
  // for 0.
  b.entry().*Flag = Value;
}

// XY_OFF, FIRMNESS_RANGE, BRANCH_FIRMNESS_RANGE: two integers read before either
// is stored.
std::pair<int32_t, int32_t> integer_pair(TDefinitionReader& r) {
  // Declarators in one declaration are evaluated left to right, so a is the first number in the
  // row. As arguments of a function call the two reads would have no fixed order.
  const int32_t a = r.integer(), b = r.integer();
  return {a, b};
}

constexpr TField<TEnviromentsBlock> kEnviromentsFields[] = {
    {"ENVIROMENT_LABEL", section_field<&tdefenviroments::enviroment_label, token_value>},
    {"ENVIROMENT_SYMBOL", section_field<&tdefenviroments::enviroment_symbol, token_value>},
    {"ENVIROMENT_TYPE",
     [](TDefinitionReader& r, TEnviromentsBlock& b) {
       // Read without limits so that the two ends can fail differently: 101 gives the
       // Maxenviroments message, 0 a plain range error.
       const int32_t n = r.integer();
       if (n > kMaxEnviroments) r.fail("Maxenviroments!");
       if (n < 1) r.range_error();
       // Set only after the checks, since entry() uses it as an index unchecked.
       b.type = n;
       // Holds the highest number seen, not how many types were declared: types 5 and then 2 leave
       // it at 5.
       Definitions.def_max_enviroments = std::max(Definitions.def_max_enviroments, n);
       // Only these three members are set. Flags, shapes, offsets and the rest carry over from an
       // earlier declaration, which is why the NO keywords are needed to switch a flag off again.
       tdefenviroment& opened = b.entry();
       opened.name.clear();
       opened.set = 0;
       opened.declared = 1;
     }},
    {"ENVIROMENT_SET",
     [](TDefinitionReader& r, TEnviromentsBlock& b) {
       const int32_t n = r.integer();
       // Checked before the name is read, because the number indexes set_names.
       if (n < 1 || n > kMaxEnviroments) r.fail("EnvSet out of range " + foundation::IntToStr(n) + " in ENVIROMENTS");
       b.section().set_names[static_cast<size_t>(n)] = r.token();
     }},
    {"NAME", entry_field<&tdefenviroment::name, token_value>},
    {"IDENT", entry_field<&tdefenviroment::ident, token_value>},
    {"SYMBOL", entry_field<&tdefenviroment::symbol, token_value>},
    {"SET", [](TDefinitionReader& r, TEnviromentsBlock& b) { b.entry().set = static_cast<int8_t>(r.integer(-128, 127)); }},
    {"ZBUFFER", [](TDefinitionReader&, TEnviromentsBlock&) {}},  // accepted, nothing stored
    {"OBSTACLE", switch_field<&tdefenviroment::obstacle, 1>},
    {"NOOBSTACLE", switch_field<&tdefenviroment::obstacle, 0>},
    {"GROUND", switch_field<&tdefenviroment::ground, 1>},
    {"NOGROUND", switch_field<&tdefenviroment::ground, 0>},
    {"CAMERA", switch_field<&tdefenviroment::camera, 1>},
    {"NOCAMERA", switch_field<&tdefenviroment::camera, 0>},
    {"DESTROY", switch_field<&tdefenviroment::destroy, 1>},
    {"NODESTROY", switch_field<&tdefenviroment::destroy, 0>},
    {"TYPE", entry_field<&tdefenviroment::env_type, read_environment_type>},
    {"COUNT", entry_field<&tdefenviroment::count, integer_value>},
    {"ANIM_COUNT", entry_field<&tdefenviroment::anim_count, integer_value>},
    {"PIC", [](TDefinitionReader& r, TEnviromentsBlock& b) { b.picture = r.integer(1, kMaxEnvPictures); }},
    {"SHAPE",
     [](TDefinitionReader& r, TEnviromentsBlock& b) {
       // A reference into the table, so the list is read in place; the reach check then runs on
       // the stored shape.
       tshape& shape = b.entry().shapes[static_cast<size_t>(b.picture)];
       read_offset_list(r, shape);
       if (!shape_within_reach(shape, kShapeReach, true)) r.fail("SHAPE reaches too far from the element's hex");
     }},
    {"XY_OFF",
     [](TDefinitionReader& r, TEnviromentsBlock& b) {
       const auto [x, y] = integer_pair(r);
       b.entry().offsets[static_cast<size_t>(b.picture)] = {x, y};
     }},
    {"FIRMNESS_RANGE",
     [](TDefinitionReader& r, TEnviromentsBlock& b) {
       // These pairs sit at indices 0 and 1, unlike the tables here that leave slot 0 spare.
       const auto [low, high] = integer_pair(r);
       b.entry().firmness = {low, high};
     }},
    {"BRANCH_FIRMNESS_RANGE",
     [](TDefinitionReader& r, TEnviromentsBlock& b) {
       const auto [low, high] = integer_pair(r);
       b.entry().branch_firmness = {low, high};
     }},
};

// --- TECHNOLOGIES --------------------------------------------------------------------------------

// The technology being read; a field before the first TECHNOLOGY is a range error.
struct TTechnologiesBlock {
  // Counts TECHNOLOGY rows, not distinct technologies, and supplies the order numbers.
  int32_t declared = 0;
  tdeftech* tech = nullptr;
  // Takes the reader only to report the error. It depends on range_error not returning, as the
  // next line dereferences the pointer.
  tdeftech& entry(TDefinitionReader& r) {
    if (tech == nullptr) r.range_error();
    return *tech;
  }
};

constexpr TField<TTechnologiesBlock> kTechnologiesFields[] = {
    {"TECHNOLOGY",
     [](TDefinitionReader& r, TTechnologiesBlock& b) {
       const int32_t n = r.integer(1, kMaxTechnologies);
       // The order is stored in one byte, and a 256th row would wrap to 0. The limit on n does not
       // prevent that, because the same technology may be declared repeatedly.
       if (b.declared >= 255) r.range_error();
       // The highest number seen, at most 200, so it fits the byte. The explicit int32_t is needed
       // because the two arguments differ in type.
       Definitions.def_techs.count = static_cast<uint8_t>(std::max<int32_t>(Definitions.def_techs.count, n));
       b.tech = &Definitions.def_techs.techs[static_cast<size_t>(n)];
       // Numbers follow the rows: technologies 7, 3, 7 give 3 the order 2 and leave 7 with the
       // order 3. The other members keep their values until their rows come.
       b.tech->order = static_cast<uint8_t>(++b.declared);
     }},
    {"NAME", [](TDefinitionReader& r, TTechnologiesBlock& b) { b.entry(r).name = r.token(); }},
    {"LAB", [](TDefinitionReader& r, TTechnologiesBlock& b) { b.entry(r).lab = r.byte(); }},
    {"NATIONS",
     [](TDefinitionReader& r, TTechnologiesBlock& b) {
       tdeftech& tech = b.entry(r);
       // Read into locals in row order, then stored behind a zero so that the index is the nation
       // number 1..3.
       const uint8_t n1 = r.byte(), n2 = r.byte(), n3 = r.byte();
       tech.nations = {0, n1, n2, n3};
     }},
    {"REQUIRES",
     [](TDefinitionReader& r, TTechnologiesBlock& b) {
       tdeftech& tech = b.entry(r);
       // The first number tells how many technology numbers follow, from 0 to 2.
       const int32_t k = r.integer();
       if (k < 0 || k > 2) {
         // A technology does not store its own number, so the message works it out from its
         // position in the array.
         const auto number = static_cast<int32_t>(&tech - Definitions.def_techs.techs.data());
         r.fail("TECHNOLOGY " + foundation::IntToStr(number) + " requires too much");
       }
       // Reads just as many numbers as announced, so the next keyword is not taken for a value. A
       // count of 1 followed by 12 gives {0, 12, 0}; a count of 0 clears both requirements.
       const int32_t first = k >= 1 ? technology_number(r) : 0;
       const int32_t second = k == 2 ? technology_number(r) : 0;
       tech.requires_ = {0, static_cast<uint8_t>(first), static_cast<uint8_t>(second)};
     }},
    {"TIME",
     [](TDefinitionReader& r, TTechnologiesBlock& b) {
       tdeftech& tech = b.entry(r);
       // The limit is the largest value a uint16_t holds, so the cast loses nothing.
       tech.time = static_cast<uint16_t>(r.integer(0, 65535));
     }},
};

// --- UPGRADES ------------------------------------------------------------------------------------

// The upgrade being read; a field before the first UPGRADE is a range error.
struct TUpgradesBlock {
  tdefupgrade* upgrade = nullptr;
  // Same contract as in TTechnologiesBlock: range_error must not return.
  tdefupgrade& entry(TDefinitionReader& r) {
    if (upgrade == nullptr) r.range_error();
    return *upgrade;
  }
};

// UHP, UVP, UBP, LOS: the upgrade applies to people, vehicles, buildings, sight.
template <uint8_t tdefupgrade::*Flag>
void upgrade_flag(TDefinitionReader& r, TUpgradesBlock& b) {
  // Can only set the flag. It goes back to 0 when the UPGRADE row clears the whole record.
  b.entry(r).*Flag = 1;
}

constexpr TField<TUpgradesBlock> kUpgradesFields[] = {
    {"UPGRADE",
     [](TDefinitionReader& r, TUpgradesBlock& b) {
       const int32_t n = r.integer();
       if (n > kMaxUpgrades) r.fail("Maxupgrades!");
       if (n < 1) r.range_error();
       b.upgrade = &Definitions.def_upgrades.upgrades[static_cast<size_t>(n)];
       // The record is cleared only when its number raises the count. Rows 1, 2, 2 clear upgrades
       // 1 and 2 once each, and the third row carries on with upgrade 2 as it stands.
       if (n > Definitions.def_upgrades.count) {
         Definitions.def_upgrades.count = n;
         *b.upgrade = tdefupgrade{};
       }
     }},
    {"LEVEL",
     [](TDefinitionReader& r, TUpgradesBlock& b) {
       tdefupgrade& upgrade = b.entry(r);
       // A negative level is refused. One above 3 is accepted and its value is still read, but the
       // loop below then stores nothing.
       const int32_t level = r.integer(0, 2147483647);
       const int32_t value = r.integer();
       // Fills the given level and those above it, so levels left out take the value of the one
       // below. Level 0 with 10 and then level 2 with 25 give 10, 10, 25, 25. The rows have to
       // ascend: in the reverse order the 10 would overwrite all four.
       for (int32_t l = level; l <= 3; ++l) upgrade.values[static_cast<size_t>(l)] = value;
     }},
    {"TECH",
     [](TDefinitionReader& r, TUpgradesBlock& b) {
       tdefupgrade& upgrade = b.entry(r);
       // Three numbers are needed each time, with 0 for a level that has no technology.
       const int32_t t1 = technology_number(r), t2 = technology_number(r), t3 = technology_number(r);
       upgrade.techs = {0, t1, t2, t3};
     }},
    {"UHP", upgrade_flag<&tdefupgrade::uhp>},
    {"UVP", upgrade_flag<&tdefupgrade::uvp>},
    {"UBP", upgrade_flag<&tdefupgrade::ubp>},
    {"LOS", upgrade_flag<&tdefupgrade::los>},
};

}  // namespace

void read_enviroments_section(TDefinitionReader& r) {
  tdefenviroments& d = Definitions.def_enviroments;
  Definitions.def_max_enviroments = 0;
  // Clears the mark on all types but keeps their data, so declared tells the types of this section
  // from those left by an earlier one.
  for (tdefenviroment& t : d.types) t.declared = 0;
  // Unlike the types, set names do not survive from one section to the next.
  d.set_names = {};
  TEnviromentsBlock block;
  read_fields(r, "ENVIROMENTS", "END_OF_ENVIROMENTS", kEnviromentsFields, block);
}

void read_micrologic_section(TDefinitionReader& r) {
  // Two loops, one inside the other: the outer one matches sub-section names, the inner one the
  // keywords of the sub-section found. Each callback returns false for a word it does not know and
  // leaves the response to keyword_loop.
  keyword_loop(r, "MICROLOGIC", "END_OF_MICROLOGIC", [&](const std::string& t) {
    const auto* sub = std::find_if(std::begin(kMicroSections), std::end(kMicroSections),
                                   [&](const TMicroSection& s) { return t == s.name; });
    if (sub == std::end(kMicroSections)) return false;
    // For WAITING this gives the section name "MICROLOGIC WAITING" and the end word
    // "END_OF_WAITING".
    keyword_loop(r, std::string("MICROLOGIC ") + sub->name, std::string("END_OF_") + sub->name,
                 [&](const std::string& k) {
                   for (const TMicroKeyword& key : sub->keywords) {
                     if (k == key.keyword) {
                       // The member access key.value binds before .*, so the pointer is taken from
                       // the table row and then applied to def_micrologic.
                       Definitions.def_micrologic.*key.value = r.integer();
                       return true;
                     }
                   }
                   return false;
                 });
    return true;
  });
}

void read_technologies_section(TDefinitionReader& r) {
  // Only the count goes back to 0. The records stay, so a number skipped in this section keeps its
  // former contents even when it lies below the new count.
  Definitions.def_techs.count = 0;
  TTechnologiesBlock block;
  read_fields(r, "TECHNOLOGIES", "END_OF_TECHNOLOGIES", kTechnologiesFields, block);
}

void read_upgrades_section(TDefinitionReader& r) {
  // Also makes the first UPGRADE row clear its record, since each valid number is above 0.
  Definitions.def_upgrades.count = 0;
  TUpgradesBlock block;
  read_fields(r, "UPGRADES", "END_OF_UPGRADES", kUpgradesFields, block);
}

}  // namespace simulation
