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

int32_t light_colour(int32_t colour) {
  const int32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  return lighten(r) | (lighten(g) << 8) | (lighten(b) << 16);
}

// UNTRAMPLED / TRAMPLED: a count of at most 16 and that many picture names.
void read_grass_pictures(TDefinitionReader& r, uint8_t& count, std::array<std::string, kGrassPictures + 1>& names) {
  const int32_t n = r.integer(0, kGrassPictures);
  count = static_cast<uint8_t>(n);
  for (int32_t i = 1; i <= n; ++i) names[static_cast<size_t>(i)] = r.token().substr(0, 16);
}

}  // namespace

void read_objects_section(TDefinitionReader& r) {
  tdefobjects& d = def_objects;
  keyword_loop(r, "OBJECTS", "END_OF_OBJECTS", [&](const std::string& t) {
    std::string* field = t == "OBJECT_LABEL"      ? &d.object_label
                         : t == "XCOORD_LABEL"    ? &d.xcoord_label
                         : t == "YCOORD_LABEL"    ? &d.ycoord_label
                         : t == "DIRECTION_LABEL" ? &d.direction_label
                         : t == "FRAME_LABEL"     ? &d.frame_label
                         : t == "RANDOM_LABEL"    ? &d.random_label
                                                  : nullptr;
    if (field == nullptr) return false;
    *field = r.token();
    return true;
  });
}

void read_sides_section(TDefinitionReader& r) {
  def_max_sides = 0;
  tdefside* side = &def_sides.sides[0];
  keyword_loop(r, "SIDES", "END_OF_SIDES", [&](const std::string& t) {
    if (t == "SIDE_LABEL") {
      def_sides.side_label = r.token();
    } else if (t == "SIDE") {
      side = &def_sides.sides[static_cast<size_t>(open_record(r, 0, 8, def_max_sides))];
      side->name.clear();
      side->default_nation = -1;
    } else if (t == "NAME") {
      side->name = r.token();
    } else if (t == "DEFAULT_NATION") {
      side->default_nation = r.integer();
    } else if (t == "COLOR") {
      side->color = static_cast<int32_t>(r.hex());
    } else if (t == "MINIMAP_COLOR") {
      side->minimap_color = static_cast<int32_t>(r.hex());
      side->minimap_color_light = light_colour(side->minimap_color);
    } else {
      return false;
    }
    return true;
  });
}

void read_grounds_section(TDefinitionReader& r) {
  def_max_grounds = 0;
  int32_t current = 1;
  keyword_loop(r, "GROUNDS", "END_OF_GROUNDS", [&](const std::string& t) {
    tdefground& g = def_grounds.grounds[static_cast<size_t>(current)];
    if (t == "GROUND_LABEL") {
      def_grounds.ground_label = r.token();
    } else if (t == "GROUND") {
      current = open_record(r, 1, 20, def_max_grounds);
      tdefground& opened = def_grounds.grounds[static_cast<size_t>(current)];
      opened.name.clear();
      opened.dummy_color = 0x507090;
      opened.actions = 0;
    } else if (t == "NAME") {
      g.name = r.token();
    } else if (t == "DUMMY_COLOR") {
      g.dummy_color = static_cast<int32_t>(r.hex());
    } else if (t == "NARTAB") {
      nartab[static_cast<size_t>(current)] = r.integer();
    } else if (t == "ACTIONS") {
      skip_to(r, "END_OF_ACTIONS");
    } else {
      return false;
    }
    return true;
  });
}

void read_grass_section(TDefinitionReader& r) {
  def_max_grass = 0;
  int32_t current = 1;
  keyword_loop(r, "GRASS", "END_OF_GRASS", [&](const std::string& t) {
    tdefgrasstype& g = def_grass.types[static_cast<size_t>(current)];
    if (t == "GRASS_TYPE") {
      current = open_record(r, 1, 10, def_max_grass);
      tdefgrasstype& opened = def_grass.types[static_cast<size_t>(current)];
      opened.untrampled_count = 0;
      opened.trampled_count = 0;
      opened.color = {80, 112, 8};
    } else if (t == "NAME") {
      g.name = r.token();
    } else if (t == "UNTRAMPLED") {
      read_grass_pictures(r, g.untrampled_count, g.untrampled);
    } else if (t == "TRAMPLED") {
      read_grass_pictures(r, g.trampled_count, g.trampled);
    } else if (t == "COLOR") {
      const uint8_t red = r.byte(), green = r.byte(), blue = r.byte();
      g.color = {red, green, blue};
    } else {
      return false;
    }
    return true;
  });
}

void read_nations_section(TDefinitionReader& r) {
  int32_t current = 1;  // the counter is not reset: it only grows
  keyword_loop(r, "NATIONS", "END_OF_NATIONS", [&](const std::string& t) {
    tdefnation& n = def_nations.nations[static_cast<size_t>(current)];
    if (t == "NATION_LABEL") {
      def_nations.nation_label = r.token();
    } else if (t == "NATION") {
      current = open_record(r, 0, 3, def_max_nations);
      def_nations.nations[static_cast<size_t>(current)].name.clear();
    } else if (t == "NAME") {
      n.name = r.token();
    } else if (t == "SYMBOL") {
      n.symbol = r.token();
    } else {
      return false;
    }
    return true;
  });
}

}  // namespace simulation
