/*
 * Writes parts of the running world as script-like text: buildings, people, deposits and building
 * positions by group. EachObject walks the object table in number order for three of the lists,
 * and SourcesListText reads the deposit table instead. The world is only read, and each call
 * builds its text afresh from the state at that moment.
 */
#include "editor/core/duza_lists.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/definitions.h"
#include "simulation/hex_marks.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/object_table.h"

namespace editor {

namespace {

// Lines end with a carriage return alone, without a line feed.
constexpr char kLineEnd = '\r';
constexpr size_t kNameColumn = 13;

// The number right-aligned in width characters.
std::string Right(int64_t value, size_t width) {
  // A number wider than the column is kept whole and pushes the rest of the line to the right.
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

template <typename F>
void EachObject(F&& f) {
  const int32_t count = simulation::WorldState.ObjectTableCount;
  // Object numbers start at 1 and may have gaps; a number without an object is passed over.
  for (int32_t n = 1; n <= count; ++n)
    if (const simulation::PQMUnit o = simulation::object_by_number(n)) f(n, *o);
}

std::string SideName(int32_t side) {
  // The side indexes the definitions, so one outside 0..8 gets an empty name.
  if (side < 0 || side > 8) return {};
  return simulation::Definitions.def_sides.sides[static_cast<size_t>(side)].name;
}

const simulation::TQMBuilding* BuildingOf(const simulation::TQMUnit& o, int32_t side) {
  // Side 0 asks for the buildings of every side. The cast below relies on the is_building test
  // made here.
  if (!simulation::is_building(&o) || (side != 0 && o.side != side)) return nullptr;
  return static_cast<const simulation::TQMBuilding*>(&o);
}

}  // namespace

std::string BuildingsListText(int32_t side) {
  std::string out;
  EachObject([&](int32_t n, const simulation::TQMUnit& o) {
    const simulation::TQMBuilding* b = BuildingOf(o, side);
    if (b == nullptr) return;
    // Position 12, 7 with direction 3 and number 5 begins the line as " 12,  7, 3 {  5: ".
    out += Right(o.x, 3) + "," + Right(o.y, 3) + "," + Right(o.dir, 2) + " {" + Right(n, 3) + ": ";
    out += o.placed != 0 ? "placed " : "hidden ";
    out += SideName(o.side) + " " +
           simulation::definition_display_name(simulation::building_definition(b->druh).name);
    if (!b->bname.empty()) out += ", " + b->bname;
    if (o.nation == 0) out += ", APE !!!";
    out += std::string(" }") + kLineEnd;
  });
  return out;
}

std::string CharactersListText() {
  std::string entries;
  EachObject([&](int32_t, const simulation::TQMUnit& o) {
    if (!simulation::is_person(&o)) return;
    const auto& p = static_cast<const simulation::TQMHuman&>(o);
    // People marked as inside are left out of the list.
    if (p.inside) return;
    // The sign tells the gallery: face 7 is written as 7 for "ru" and -7 for "us". Any other
    // gallery or face kind leaves 0.
    int32_t face = 0;
    if (p.face_kind == 1 && p.galery == "ru") face = p.face;
    if (p.face_kind == 1 && p.galery == "us") face = -p.face;
    // Cut or padded to 13 bytes, so the fields after the name line up.
    std::string name = p.name.substr(0, kNameColumn);
    name.resize(kNameColumn, ' ');
    // Nations other than 2 and 3 are all written as 'U'.
    const char* nation = p.nation == 2 ? "'A'," : p.nation == 3 ? "'R'," : "'U',";
    static constexpr std::array<const char*, 5> kClasses{"'sol',", "'sol',", "'eng',", "'mec',", "'sci',"};
    // Classes past the table's end are written as 'sol', like classes 0 and 1.
    const char* class_code = p.class_ < kClasses.size() ? kClasses[p.class_] : kClasses[1];
    const auto four = [](const std::array<uint8_t, 5>& values) {
      // Element 0 is left out; the four values are elements 1 to 4.
      return "[" + std::to_string(values[1]) + "," + std::to_string(values[2]) + "," + std::to_string(values[3]) + "," +
             std::to_string(values[4]) + "]";
    };
    std::string entry = "[" + Right(face, 3) + ",'" + name + "'," + (p.sex == 2 ? "'F'," : "'M',") + nation + "00," +
                        class_code + four(p.bskill) + "," + four(p.skill) + ",'" + p.color_code + "'," +
                        Right(p.importance, 3) + ",[" + Right(p.attr[1], 2) + "," + Right(p.attr[2], 2) + "]]";
    // The separator goes in front of each entry but the first, so none trails before the closing
    // bracket.
    if (!entries.empty()) entries += std::string(", ") + kLineEnd;
    entries += entry;
  });
  return "[" + entries + "]";
}

std::string SourcesListText() {
  std::string out;
  const simulation::TWorldState& w = simulation::WorldState;
  // Deposits are numbered from 1, and specs_count itself is included.
  for (int32_t n = 1; n <= w.specs_count; ++n) {
    const simulation::TSpec& s = w.specs[static_cast<size_t>(n)];
    if (s.kind != simulation::kSpecOil && s.kind != simulation::kSpecSiberium) continue;
    out += Right(s.x, 3) + "," + Right(s.y, 3) + " {" + (s.kind == simulation::kSpecOil ? " OIL" : " SIBERITE") + " }" +
           kLineEnd;
  }
  return out;
}

std::string BasePositionsText(int32_t side) {
  struct TList {
    const char* name;
    // This refers to arrays that live only as long as lists, so a TList must not be kept beyond
    // the function.
    std::initializer_list<int32_t> kinds;
  };
  // Building kinds named in no list, such as 9 to 15 and 35, do not appear in the output.
  const TList lists[] = {{"mcs_depot_pos", {0, 1}},      {"mcs_armoury_pos", {4, 5}},
                         {"mcs_fact_pos", {2, 3}},       {"mcs_lab_pos", {6, 7, 8}},
                         {"mcs_power_pos", {26, 27, 28}}, {"mcs_defend_pos", {31, 32, 33}},
                         {"mcs_ext_pos", {16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
                         {"mcs_oilmine_pos", {29}},      {"mcs_sibmine_pos", {30}},
                         {"mcs_teleport_pos", {34}},     {"mcs_tower_pos", {36}},
                         {"mcs_behemoth_pos", {37}}};
  std::string out = "  [ [";
  bool first = true;
  for (const TList& list : lists) {
    // Each turn closes the list before it, and the return closes the last.
    if (!first) out += std::string("],") + kLineEnd + "  [";
    first = false;
    out += list.name;
    // The whole object table is walked once per list, which groups the output by list and keeps
    // object order within each. A list without buildings still shows its name.
    EachObject([&](int32_t, const simulation::TQMUnit& o) {
      const simulation::TQMBuilding* b = BuildingOf(o, side);
      if (b == nullptr) return;
      const int32_t kind = simulation::building_definition(b->druh).kind;
      for (const int32_t k : list.kinds)
        if (k == kind) out += ", [" + std::to_string(o.x) + ", " + std::to_string(o.y) + ", " + std::to_string(o.dir) + "]";
    });
  }
  return out + "] ]";
}

}  // namespace editor
