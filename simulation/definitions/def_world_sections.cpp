// The OBJECTS, SIDES, GROUNDS, GRASS and NATIONS sections.
#include "foundation/pascal.h"
#include "simulation/definitions/definition_sections.h"
#include "simulation/definitions/definitions.h"

namespace simulation {

namespace {

// One channel lightened by 70 %: v + (255 - v) x 0.7 to the nearest integer. The
// halves go down: the real 0.7 lies just below 0.7, so the product of a half
// case falls short of the half.
int32_t lighten(int32_t v) { return v + ((255 - v) * 7 + 4) / 10; }

// Lightens each channel on its own and puts them back in the same places, with red in the low
// byte. For 0x507090 the channels 144, 112 and 80 become 222, 212 and 202, which gives 0xCAD4DE.
// Bits above the third byte are dropped.
int32_t light_colour(int32_t colour) {
  const int32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  return lighten(r) | (lighten(g) << 8) | (lighten(b) << 16);
}

// UNTRAMPLED / TRAMPLED: a count of at most 16 and that many picture names.
void read_grass_pictures(TDefinitionReader& r, uint8_t& count, std::array<std::string, kGrassPictures + 1>& names) {
  // The limit keeps the loop inside the array, which has kGrassPictures + 1 slots with slot 0
  // unused.
  const int32_t n = r.integer(0, kGrassPictures);
  count = static_cast<uint8_t>(n);
  // Names longer than 16 characters are cut. Slots above n keep older names, so the count decides
  // which ones are valid.
  for (int32_t i = 1; i <= n; ++i) names[static_cast<size_t>(i)] = r.token().substr(0, 16);
}

// --- OBJECTS -------------------------------------------------------------------------------------

struct TObjectsBlock {
  // The section is a plain set of captions, so there are no numbered entries and no current one.
  tdefobjects& section() { return Definitions.def_objects; }
};

constexpr TField<TObjectsBlock> kObjectsFields[] = {
    {"OBJECT_LABEL", section_field<&tdefobjects::object_label, token_value>},
    {"XCOORD_LABEL", section_field<&tdefobjects::xcoord_label, token_value>},
    {"YCOORD_LABEL", section_field<&tdefobjects::ycoord_label, token_value>},
    {"DIRECTION_LABEL", section_field<&tdefobjects::direction_label, token_value>},
    {"FRAME_LABEL", section_field<&tdefobjects::frame_label, token_value>},
    {"RANDOM_LABEL", section_field<&tdefobjects::random_label, token_value>},
};

// --- SIDES ---------------------------------------------------------------------------------------

// The side being read (0 before the first SIDE).
struct TSidesBlock {
  // Side 0 is a real side, so rows before the first SIDE write to it.
  int32_t current = 0;
  tdefsides& section() { return Definitions.def_sides; }
  tdefside& entry() { return Definitions.def_sides.sides[static_cast<size_t>(current)]; }
};

constexpr TField<TSidesBlock> kSidesFields[] = {
    {"SIDE_LABEL", section_field<&tdefsides::side_label, token_value>},
    {"SIDE",
     [](TDefinitionReader& r, TSidesBlock& b) {
       // Numbers run from 0 to 8, matching the nine slots of the sides array.
       b.current = open_record(r, 0, 8, Definitions.def_max_sides);
       // Just the name and the default nation are cleared. The colours keep their earlier values
       // until a COLOR or MINIMAP_COLOR row replaces them.
       b.entry().name.clear();
       b.entry().default_nation = -1;
     }},
    {"NAME", entry_field<&tdefside::name, token_value>},
    {"DEFAULT_NATION", entry_field<&tdefside::default_nation, integer_value>},
    {"COLOR", entry_field<&tdefside::color, colour_value>},
    {"MINIMAP_COLOR",
     [](TDefinitionReader& r, TSidesBlock& b) {
       tdefside& side = b.entry();
       side.minimap_color = colour_value(r);
       // The light colour has no keyword of its own; it is derived here and so follows each change
       // of the minimap colour.
       side.minimap_color_light = light_colour(side.minimap_color);
     }},
};

// --- GROUNDS -------------------------------------------------------------------------------------

struct TGroundsBlock {
  // Ground numbers start at 1, so slot 0 of the table is left out.
  int32_t current = 1;
  tdefgrounds& section() { return Definitions.def_grounds; }
  tdefground& entry() { return Definitions.def_grounds.grounds[static_cast<size_t>(current)]; }
};

constexpr TField<TGroundsBlock> kGroundsFields[] = {
    {"GROUND_LABEL", section_field<&tdefgrounds::ground_label, token_value>},
    {"GROUND",
     [](TDefinitionReader& r, TGroundsBlock& b) {
       // The NARTAB row uses this number too: it indexes Definitions.nartab, a table outside
       // tdefground.
       b.current = open_record(r, 1, 20, Definitions.def_max_grounds);
       tdefground& opened = b.entry();
       opened.name.clear();
       // Repeats the default in tdefground, so the two must be changed together. The texture
       // program and the nartab value are not reset here.
       opened.dummy_color = 0x507090;
       opened.actions = 0;
     }},
    {"NAME", entry_field<&tdefground::name, token_value>},
    {"DUMMY_COLOR", entry_field<&tdefground::dummy_color, colour_value>},
    {"NARTAB",
     [](TDefinitionReader& r, TGroundsBlock& b) { Definitions.nartab[static_cast<size_t>(b.current)] = r.integer(); }},
    {"ACTIONS", [](TDefinitionReader& r, TGroundsBlock&) { skip_to(r, "END_OF_ACTIONS"); }},
};

// --- GRASS ---------------------------------------------------------------------------------------

struct TGrassBlock {
  // There is no section() because the grass table has no label row that would need it.
  int32_t current = 1;
  tdefgrasstype& entry() { return Definitions.def_grass.types[static_cast<size_t>(current)]; }
};

constexpr TField<TGrassBlock> kGrassFields[] = {
    {"GRASS_TYPE",
     [](TDefinitionReader& r, TGrassBlock& b) {
       b.current = open_record(r, 1, 10, Definitions.def_max_grass);
       tdefgrasstype& opened = b.entry();
       // With both counts at 0 the picture names of an earlier definition no longer count,
       // although their strings stay in the arrays. The name is kept as well until a NAME row
       // comes.
       opened.untrampled_count = 0;
       opened.trampled_count = 0;
       opened.color = {80, 112, 8};
     }},
    {"NAME", entry_field<&tdefgrasstype::name, token_value>},
    {"UNTRAMPLED",
     [](TDefinitionReader& r, TGrassBlock& b) {
       read_grass_pictures(r, b.entry().untrampled_count, b.entry().untrampled);
     }},
    {"TRAMPLED",
     [](TDefinitionReader& r, TGrassBlock& b) { read_grass_pictures(r, b.entry().trampled_count, b.entry().trampled); }},
    {"COLOR",
     [](TDefinitionReader& r, TGrassBlock& b) {
       // The three bytes are read in file order, red first, and stored together, so an error in
       // the row leaves the old colour whole.
       const uint8_t red = r.byte(), green = r.byte(), blue = r.byte();
       b.entry().color = {red, green, blue};
     }},
};

// --- NATIONS -------------------------------------------------------------------------------------

struct TNationsBlock {
  // Rows before the first NATION go to nation 1, although 0 is a valid number as well.
  int32_t current = 1;
  tdefnations& section() { return Definitions.def_nations; }
  tdefnation& entry() { return Definitions.def_nations.nations[static_cast<size_t>(current)]; }
};

constexpr TField<TNationsBlock> kNationsFields[] = {
    {"NATION_LABEL", section_field<&tdefnations::nation_label, token_value>},
    {"NATION",
     [](TDefinitionReader& r, TNationsBlock& b) {
       b.current = open_record(r, 0, 3, Definitions.def_max_nations);
       // The symbol is not cleared, so a nation opened again keeps it unless a SYMBOL row follows.
       b.entry().name.clear();
     }},
    {"NAME", entry_field<&tdefnation::name, token_value>},
    {"SYMBOL", entry_field<&tdefnation::symbol, token_value>},
};

}  // namespace

// No counter to reset, as the section has no numbered entries.
void read_objects_section(TDefinitionReader& r) {
  TObjectsBlock block;
  read_fields(r, "OBJECTS", "END_OF_OBJECTS", kObjectsFields, block);
}

void read_sides_section(TDefinitionReader& r) {
  // The reset comes before the rows are read, so the counter reflects this section alone. Sides
  // that aren't mentioned keep their old contents.
  Definitions.def_max_sides = 0;
  TSidesBlock block;
  read_fields(r, "SIDES", "END_OF_SIDES", kSidesFields, block);
}

void read_grounds_section(TDefinitionReader& r) {
  // The counter goes back to 0, but the ground entries are reset one by one as their GROUND rows
  // open them.
  Definitions.def_max_grounds = 0;
  TGroundsBlock block;
  read_fields(r, "GROUNDS", "END_OF_GROUNDS", kGroundsFields, block);
}

void read_grass_section(TDefinitionReader& r) {
  // As for the grounds, the counter restarts while the entries are reset when their own rows open
  // them.
  Definitions.def_max_grass = 0;
  TGrassBlock block;
  read_fields(r, "GRASS", "END_OF_GRASS", kGrassFields, block);
}

void read_nations_section(TDefinitionReader& r) {
  TNationsBlock block;  // the counter is not reset: it only grows
  read_fields(r, "NATIONS", "END_OF_NATIONS", kNationsFields, block);
}

}  // namespace simulation
