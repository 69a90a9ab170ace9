// The BUILDINGS and BUILDINGS_EFECTS sections.
#include <algorithm>

#include "foundation/errors.h"
#include "simulation/definitions/definition_sections.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/objects/hex_shape.h"

namespace simulation {

namespace {

// Five fields outlive the reopening of a BUILDING number: ident, attack, time, not_obstacle and
// flek_type. The rest, phases and upgrade links included, go back to the defaults of tdefbuilding,
// so both links become -1 and repair becomes 100.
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
  for (tdefbuilding& b : Definitions.def_buildings.types) {
    // A 0 in either link clears both: upgraded_from 5 with upgraded_to 0 ends as -1 and -1. This
    // runs first because the pass below takes any value but -1 as a kind to look for.
    if (b.upgraded_from == 0 || b.upgraded_to == 0) {
      b.upgraded_from = -1;
      b.upgraded_to = -1;
    }
  }
  for (int32_t bi = 1; bi <= Definitions.def_max_buildings; ++bi) {
    const tdefbuilding& b = Definitions.def_buildings.types[static_cast<size_t>(bi)];
    if (b.upgraded_to == -1) continue;
    for (int32_t ai = 1; ai <= Definitions.def_max_buildings; ++ai) {
      tdefbuilding& a = Definitions.def_buildings.types[static_cast<size_t>(ai)];
      // upgraded_to holds a kind, not a type number. If type 3 is nation 1, kind 4, upgraded_to 5,
      // each nation 1 type of kind 5 gets upgraded_from 4. When several types lead to one kind,
      // the highest type number is stored last and stays.
      if (a.nation == b.nation && a.kind == b.upgraded_to) a.upgraded_from = b.kind;
    }
  }
}

// The building type being read (0 before the first BUILDING).
struct TBuildingsBlock {
  int32_t current = 0;
  tdefbuildings& section() { return Definitions.def_buildings; }
  // The entry is indexed afresh at each call, because growing the table may move the vector's
  // elements and leave an older reference dangling.
  tdefbuilding& entry() { return Definitions.def_buildings.types[static_cast<size_t>(current)]; }
};

// A row whose values are read and dropped.
template <int Count, class B>
void skipped_values(TDefinitionReader& r, B&) {
  // The values must still be consumed, or they would be taken for the next row's keyword.
  for (int i = 0; i < Count; ++i) r.integer();
}

// CANS and MATERIAL fill the same field, so the later row of a block wins.
constexpr TField<TBuildingsBlock> kBuildingsFields[] = {
    {"BUILDING_LABEL", section_field<&tdefbuildings::building_label, token_value>},
    {"BUILDING_SYMBOL", section_field<&tdefbuildings::building_symbol, token_value>},
    {"BUILDING",
     [](TDefinitionReader& r, TBuildingsBlock& b) {
       const int32_t n = r.integer(1, kMaxBuildingTypes);
       // The last slot of the table takes this branch too: with 101 entries, n = 99 skips it,
       // while n = 100 enters and has its slot emptied before reset_building runs.
       if (static_cast<int64_t>(Definitions.def_buildings.types.size()) < n + 2) {
         grow_building_table(n);
         Definitions.def_buildings.types[static_cast<size_t>(n)] = tdefbuilding{};
       }
       // Types may come in any order, so this keeps the highest number opened: 5 after 20 leaves
       // 20.
       Definitions.def_max_buildings = std::max(Definitions.def_max_buildings, n);
       b.current = n;
       reset_building(b.entry());
     }},
    {"IDENT", entry_field<&tdefbuilding::ident, token_value>},
    {"NAME", entry_field<&tdefbuilding::name, token_value>},
    {"NATION", entry_field<&tdefbuilding::nation, byte_value>},
    {"SINGLEDIRECTION", entry_field<&tdefbuilding::single_direction, flag_value>},
    {"SPAWNONDEATH",
     [](TDefinitionReader& r, TBuildingsBlock& b) {
       const int16_t what = r.i16();
       const uint8_t count = r.byte();
       b.entry().spawn_on_death = what;
       b.entry().spawn_on_death_count = count;
     }},
    {"SIGHT", entry_field<&tdefbuilding::sight, byte_value>},
    {"REPAIR", entry_field<&tdefbuilding::repair, byte_value>},
    {"HEIGHT", entry_field<&tdefbuilding::height, i16_value>},
    // A turret's weapon indexes the weapon table.
    {"WEAPON",
     [](TDefinitionReader& r, TBuildingsBlock& b) {
       b.entry().weapon = static_cast<int16_t>(r.integer(0, kMaxWeapons));
     }},
    {"ICON", entry_field<&tdefbuilding::icon, token_value>},
    {"KIND",
     [](TDefinitionReader& r, TBuildingsBlock& b) {
       tdefbuilding& type = b.entry();
       type.kind = r.integer();
       // The half lab implies its own upgrade. An UPGRADED_TO row further down the block replaces
       // this value, and one above it is overwritten here.
       if (type.kind == kBuildingLabHalf) type.upgraded_to = kBuildingLabFull;
       // The flag covers each kind number between the two constants, both ends included, so it
       // depends on their numeric order.
       type.kind_16_25 = type.kind >= kBuildingExtTrack && type.kind <= kBuildingExtLaser ? 1 : 0;
     }},
    {"OBSTACLE", [](TDefinitionReader& r, TBuildingsBlock& b) { b.entry().not_obstacle = r.integer() == 0 ? 1 : 0; }},
    // Placement writes the shape into the grid around the building's hex and the
    // entrances are looked up next to it: both must stay near the hex.
    {"SHAPE",
     [](TDefinitionReader& r, TBuildingsBlock& b) {
       // The list goes into the entry first and is checked there, so a refused shape is already
       // stored when fail is called.
       read_offset_list(r, b.entry().shape);
       if (!shape_within_reach(b.entry().shape, kShapeReach, true)) r.fail("SHAPE reaches too far from the building's hex");
     }},
    {"ENTRANCES",
     [](TDefinitionReader& r, TBuildingsBlock& b) {
       read_offset_list(r, b.entry().entrances);
       if (!shape_within_reach(b.entry().entrances, kEntranceReach, true))
         r.fail("ENTRANCES reach too far from the building's hex");
     }},
    {"PHASE", skipped_values<3, TBuildingsBlock>},
    {"UPGRADED_FROM", entry_field<&tdefbuilding::upgraded_from, integer_value>},
    {"UPGRADED_TO", entry_field<&tdefbuilding::upgraded_to, integer_value>},
    {"CANS", entry_field<&tdefbuilding::cans, integer_value>},
    {"MATERIAL", entry_field<&tdefbuilding::cans, integer_value>},
    {"OIL", entry_field<&tdefbuilding::oil, integer_value>},
    {"SIBERIUM", entry_field<&tdefbuilding::siberium, integer_value>},
    {"POWER", entry_field<&tdefbuilding::power, integer_value>},
    {"DEFENSE", entry_field<&tdefbuilding::defense, integer_value>},
    {"ATTACK", skipped_values<1, TBuildingsBlock>},
    {"ATTACK_JORLAN",
     [](TDefinitionReader& r, TBuildingsBlock& b) {
       // Only this row sets has_attack; a plain ATTACK row is skipped. Since reset_building keeps
       // attack but clears the flag, the flag tells whether the current block gave an attack.
       b.entry().has_attack = 1;
       read_attack_block(r, b.entry().attack, "BUILDINGS");
     }},
    {"TIME", entry_field<&tdefbuilding::time, integer_value>},
    // People inside a building have 16 slots.
    {"HUMANS",
     [](TDefinitionReader& r, TBuildingsBlock& b) {
       b.entry().humans = static_cast<uint8_t>(r.integer(0, kMaxOccupants));
     }},
    {"TECHNOLOGY",
     [](TDefinitionReader& r, TBuildingsBlock& b) {
       b.entry().technology = static_cast<uint8_t>(r.integer(0, kMaxTechnologies));
     }},
    {"FLEK_TYPE", entry_field<&tdefbuilding::flek_type, integer_value>},
    {"SEL_XY", sel_xy_field<TBuildingsBlock>},
};

}  // namespace

void read_buildings_section(TDefinitionReader& r) {
  reset_building_tables();
  Definitions.def_max_buildings = 0;
  TBuildingsBlock block;
  read_fields(r, "BUILDINGS", "END_OF_BUILDINGS", kBuildingsFields, block);
  // The links wait until all types are read, since a type may upgrade to a kind that is declared
  // after it.
  complete_upgrade_links();
}

// Effects are numbered by their position, from 0. The array is not cleared here, so entries past
// the last pair read keep their contents.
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
    // The end token is tested before this, so exactly 301 effects are accepted and a 302nd is a
    // range error.
    if (next >= Definitions.def_buildings.efects.size()) r.range_error();
    const std::string name = r.token();
    // Any other token passes as a name, so the end of the file has to be caught here.
    if (foundation::soubor_is_eof_token(name)) r.unexpected(name);
    Definitions.def_buildings.efects[next].kind = kind;
    Definitions.def_buildings.efects[next].name = name;
    ++next;
  }
}

}  // namespace simulation
