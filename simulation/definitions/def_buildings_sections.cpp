// The BUILDINGS and BUILDINGS_EFECTS sections.
#include <algorithm>

#include "foundation/errors.h"
#include "simulation/definitions/definition_sections.h"
#include "simulation/objects/hex_shape.h"
#include "simulation/definitions/definitions.h"

namespace simulation {

namespace {

void reset_building(tdefbuilding& b) {
  tdefbuilding fresh;
  fresh.ident = std::move(b.ident);
  fresh.attack = b.attack;
  fresh.time = b.time;
  fresh.not_obstacle = b.not_obstacle;
  fresh.flek_type = b.flek_type;
  b = std::move(fresh);
}

// Completes the upgrade links: a type upgrading to a kind makes the type of that
// kind in the same nation know the kind it comes from.
void complete_upgrade_links() {
  for (tdefbuilding& b : def_buildings.types) {
    if (b.upgraded_from == 0 || b.upgraded_to == 0) {
      b.upgraded_from = -1;
      b.upgraded_to = -1;
    }
  }
  for (int32_t bi = 1; bi <= def_max_buildings; ++bi) {
    const tdefbuilding& b = def_buildings.types[static_cast<size_t>(bi)];
    if (b.upgraded_to == -1) continue;
    for (int32_t ai = 1; ai <= def_max_buildings; ++ai) {
      tdefbuilding& a = def_buildings.types[static_cast<size_t>(ai)];
      if (a.nation == b.nation && a.kind == b.upgraded_to) a.upgraded_from = b.kind;
    }
  }
}

}  // namespace

void read_buildings_section(TDefinitionReader& r) {
  reset_building_tables();
  def_max_buildings = 0;
  int32_t current = 0;
  keyword_loop(r, "BUILDINGS", "END_OF_BUILDINGS", [&](const std::string& t) {
    tdefbuilding& b = def_buildings.types[static_cast<size_t>(current)];
    if (t == "BUILDING_LABEL") {
      def_buildings.building_label = r.token();
    } else if (t == "BUILDING_SYMBOL") {
      def_buildings.building_symbol = r.token();
    } else if (t == "BUILDING") {
      const int32_t n = r.integer(1, kMaxBuildingTypes);
      if (static_cast<int64_t>(def_buildings.types.size()) < n + 2) {
        grow_building_table(n);
        def_buildings.types[static_cast<size_t>(n)] = tdefbuilding{};
      }
      def_max_buildings = std::max(def_max_buildings, n);
      current = n;
      reset_building(def_buildings.types[static_cast<size_t>(current)]);
    } else if (t == "IDENT") {
      b.ident = r.token();
    } else if (t == "NAME") {
      b.name = r.token();
    } else if (t == "NATION") {
      b.nation = r.byte();
    } else if (t == "SINGLEDIRECTION") {
      b.single_direction = r.flag();
    } else if (t == "SPAWNONDEATH") {
      const int16_t what = r.i16();
      const uint8_t count = r.byte();
      b.spawn_on_death = what;
      b.spawn_on_death_count = count;
    } else if (t == "SIGHT") {
      b.sight = r.byte();
    } else if (t == "REPAIR") {
      b.repair = r.byte();
    } else if (t == "HEIGHT") {
      b.height = r.i16();
    } else if (t == "WEAPON") {
      // A turret's weapon indexes the weapon table.
      b.weapon = static_cast<int16_t>(r.integer(0, kMaxWeapons));
    } else if (t == "ICON") {
      b.icon = r.token();
    } else if (t == "KIND") {
      b.kind = r.integer();
      if (b.kind == 7) b.upgraded_to = 8;
      b.kind_16_25 = b.kind >= 16 && b.kind <= 25 ? 1 : 0;
    } else if (t == "OBSTACLE") {
      b.not_obstacle = r.integer() == 0 ? 1 : 0;
    } else if (t == "SHAPE") {
      // Placement writes the shape into the grid around the building's hex and
      // the entrances are looked up next to it: both must stay near the hex.
      read_offset_list(r, b.shape);
      if (!shape_within_reach(b.shape, kShapeReach, true)) r.fail("SHAPE reaches too far from the building's hex");
    } else if (t == "ENTRANCES") {
      read_offset_list(r, b.entrances);
      if (!shape_within_reach(b.entrances, kEntranceReach, true))
        r.fail("ENTRANCES reach too far from the building's hex");
    } else if (t == "PHASE") {
      for (int i = 0; i < 3; ++i) r.integer();
    } else if (t == "UPGRADED_FROM") {
      b.upgraded_from = r.integer();
    } else if (t == "UPGRADED_TO") {
      b.upgraded_to = r.integer();
    } else if (t == "CANS" || t == "MATERIAL") {
      b.cans = r.integer();
    } else if (t == "OIL") {
      b.oil = r.integer();
    } else if (t == "SIBERIUM") {
      b.siberium = r.integer();
    } else if (t == "POWER") {
      b.power = r.integer();
    } else if (t == "DEFENSE") {
      b.defense = r.integer();
    } else if (t == "ATTACK") {
      r.integer();
    } else if (t == "ATTACK_JORLAN") {
      b.has_attack = 1;
      read_attack_block(r, b.attack, "BUILDINGS");
    } else if (t == "TIME") {
      b.time = r.integer();
    } else if (t == "HUMANS") {
      // People inside a building have 16 slots.
      b.humans = static_cast<uint8_t>(r.integer(0, kMaxOccupants));
    } else if (t == "TECHNOLOGY") {
      b.technology = static_cast<uint8_t>(r.integer(0, kMaxTechnologies));
    } else if (t == "FLEK_TYPE") {
      b.flek_type = r.integer();
    } else if (t == "SEL_XY") {
      b.sel_x = r.integer();
      b.sel_y = r.integer();
    } else {
      return false;
    }
    return true;
  });
  complete_upgrade_links();
}

void read_building_efects_section(TDefinitionReader& r) {
  TSectionScope scope(r, "EFECTS");
  size_t next = 0;
  for (;;) {
    const std::string letter = r.token();
    if (letter == "END_OF_BUILDINGS_EFECTS") return;
    int32_t kind = -1;
    if (letter == "N") kind = 0;
    if (letter == "P") kind = 1;
    if (letter == "K") kind = 2;
    if (kind < 0) r.unexpected(letter);
    if (next >= def_buildings.efects.size()) r.range_error();
    const std::string name = r.token();
    if (foundation::soubor_is_eof_token(name)) r.unexpected(name);
    def_buildings.efects[next].kind = kind;
    def_buildings.efects[next].name = name;
    ++next;
  }
}

}  // namespace simulation
