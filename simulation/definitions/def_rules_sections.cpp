// The ENVIROMENTS, MICROLOGIC, TECHNOLOGIES and UPGRADES sections.
#include <algorithm>

#include "foundation/pascal.h"
#include "simulation/definitions/definition_sections.h"
#include "simulation/objects/hex_shape.h"
#include "simulation/definitions/definitions.h"

namespace simulation {

namespace {

struct TMicroKeyword {
  const char* keyword;
  int32_t tdefmicrologic::*value;
};
struct TMicroSection {
  const char* name;
  std::vector<TMicroKeyword> keywords;
};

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

}  // namespace

void read_enviroments_section(TDefinitionReader& r) {
  tdefenviroments& d = def_enviroments;
  def_max_enviroments = 0;
  int32_t type = 1;
  int32_t picture = 1;
  for (tdefenviroment& t : d.types) t.declared = 0;
  d.set_names = {};
  keyword_loop(r, "ENVIROMENTS", "END_OF_ENVIROMENTS", [&](const std::string& t) {
    tdefenviroment& e = d.types[static_cast<size_t>(type)];
    if (t == "ENVIROMENT_LABEL") {
      d.enviroment_label = r.token();
    } else if (t == "ENVIROMENT_SYMBOL") {
      d.enviroment_symbol = r.token();
    } else if (t == "ENVIROMENT_TYPE") {
      const int32_t n = r.integer();
      if (n > kMaxEnviroments) r.fail("Maxenviroments!");
      if (n < 1) r.range_error();
      type = n;
      def_max_enviroments = std::max(def_max_enviroments, n);
      tdefenviroment& opened = d.types[static_cast<size_t>(n)];
      opened.name.clear();
      opened.set = 0;
      opened.declared = 1;
    } else if (t == "ENVIROMENT_SET") {
      const int32_t n = r.integer();
      if (n < 1 || n > kMaxEnviroments) r.fail("EnvSet out of range " + foundation::IntToStr(n) + " in ENVIROMENTS");
      d.set_names[static_cast<size_t>(n)] = r.token();
    } else if (t == "NAME") {
      e.name = r.token();
    } else if (t == "IDENT") {
      e.ident = r.token();
    } else if (t == "SYMBOL") {
      e.symbol = r.token();
    } else if (t == "SET") {
      e.set = static_cast<int8_t>(r.integer(-128, 127));
    } else if (t == "ZBUFFER") {
      // accepted, nothing stored
    } else if (t == "OBSTACLE" || t == "NOOBSTACLE") {
      e.obstacle = t == "OBSTACLE" ? 1 : 0;
    } else if (t == "GROUND" || t == "NOGROUND") {
      e.ground = t == "GROUND" ? 1 : 0;
    } else if (t == "CAMERA" || t == "NOCAMERA") {
      e.camera = t == "CAMERA" ? 1 : 0;
    } else if (t == "DESTROY" || t == "NODESTROY") {
      e.destroy = t == "DESTROY" ? 1 : 0;
    } else if (t == "TYPE") {
      e.env_type = read_environment_type(r);
    } else if (t == "COUNT") {
      e.count = r.integer();
    } else if (t == "ANIM_COUNT") {
      e.anim_count = r.integer();
    } else if (t == "PIC") {
      picture = r.integer(1, kMaxEnvPictures);
    } else if (t == "SHAPE") {
      read_offset_list(r, e.shapes[static_cast<size_t>(picture)]);
      if (!shape_within_reach(e.shapes[static_cast<size_t>(picture)], kShapeReach, true))
        r.fail("SHAPE reaches too far from the element's hex");
    } else if (t == "XY_OFF") {
      const int32_t x = r.integer(), y = r.integer();
      e.offsets[static_cast<size_t>(picture)] = {x, y};
    } else if (t == "FIRMNESS_RANGE") {
      const int32_t a = r.integer(), b = r.integer();
      e.firmness = {a, b};
    } else if (t == "BRANCH_FIRMNESS_RANGE") {
      const int32_t a = r.integer(), b = r.integer();
      e.branch_firmness = {a, b};
    } else {
      return false;
    }
    return true;
  });
}

void read_micrologic_section(TDefinitionReader& r) {
  keyword_loop(r, "MICROLOGIC", "END_OF_MICROLOGIC", [&](const std::string& t) {
    const auto* sub = std::find_if(std::begin(kMicroSections), std::end(kMicroSections),
                                   [&](const TMicroSection& s) { return t == s.name; });
    if (sub == std::end(kMicroSections)) return false;
    keyword_loop(r, std::string("MICROLOGIC ") + sub->name, std::string("END_OF_") + sub->name,
                 [&](const std::string& k) {
                   for (const TMicroKeyword& key : sub->keywords) {
                     if (k == key.keyword) {
                       def_micrologic.*key.value = r.integer();
                       return true;
                     }
                   }
                   return false;
                 });
    return true;
  });
}

void read_technologies_section(TDefinitionReader& r) {
  def_techs.count = 0;
  int32_t declared = 0;
  tdeftech* tech = nullptr;
  keyword_loop(r, "TECHNOLOGIES", "END_OF_TECHNOLOGIES", [&](const std::string& t) {
    if (t == "TECHNOLOGY") {
      const int32_t n = r.integer(1, kMaxTechnologies);
      if (declared >= 255) r.range_error();
      def_techs.count = static_cast<uint8_t>(std::max<int32_t>(def_techs.count, n));
      tech = &def_techs.techs[static_cast<size_t>(n)];
      tech->order = static_cast<uint8_t>(++declared);
      return true;
    }
    const bool known = t == "NAME" || t == "LAB" || t == "NATIONS" || t == "REQUIRES" || t == "TIME";
    if (!known) return false;
    if (tech == nullptr) r.range_error();  // a field before the first TECHNOLOGY
    if (t == "NAME") {
      tech->name = r.token();
    } else if (t == "LAB") {
      tech->lab = r.byte();
    } else if (t == "NATIONS") {
      const uint8_t a = r.byte(), b = r.byte(), c = r.byte();
      tech->nations = {0, a, b, c};
    } else if (t == "REQUIRES") {
      const int32_t k = r.integer();
      if (k < 0 || k > 2) {
        const auto number = static_cast<int32_t>(tech - def_techs.techs.data());
        r.fail("TECHNOLOGY " + foundation::IntToStr(number) + " requires too much");
      }
      const int32_t first = k >= 1 ? technology_number(r) : 0;
      const int32_t second = k == 2 ? technology_number(r) : 0;
      tech->requires_ = {0, static_cast<uint8_t>(first), static_cast<uint8_t>(second)};
    } else {
      tech->time = static_cast<uint16_t>(r.integer(0, 65535));
    }
    return true;
  });
}

void read_upgrades_section(TDefinitionReader& r) {
  def_upgrades.count = 0;
  tdefupgrade* upgrade = nullptr;
  keyword_loop(r, "UPGRADES", "END_OF_UPGRADES", [&](const std::string& t) {
    if (t == "UPGRADE") {
      const int32_t n = r.integer();
      if (n > kMaxUpgrades) r.fail("Maxupgrades!");
      if (n < 1) r.range_error();
      upgrade = &def_upgrades.upgrades[static_cast<size_t>(n)];
      if (n > def_upgrades.count) {
        def_upgrades.count = n;
        *upgrade = tdefupgrade{};
      }
      return true;
    }
    const bool known = t == "LEVEL" || t == "TECH" || t == "UHP" || t == "UVP" || t == "UBP" || t == "LOS";
    if (!known) return false;
    if (upgrade == nullptr) r.range_error();  // a field before the first UPGRADE
    if (t == "LEVEL") {
      const int32_t level = r.integer(0, 2147483647);
      const int32_t value = r.integer();
      for (int32_t l = level; l <= 3; ++l) upgrade->values[static_cast<size_t>(l)] = value;
    } else if (t == "TECH") {
      const int32_t a = technology_number(r), b = technology_number(r), c = technology_number(r);
      upgrade->techs = {0, a, b, c};
    } else if (t == "UHP") {
      upgrade->uhp = 1;
    } else if (t == "UVP") {
      upgrade->uvp = 1;
    } else if (t == "UBP") {
      upgrade->ubp = 1;
    } else {
      upgrade->los = 1;
    }
    return true;
  });
}

}  // namespace simulation
