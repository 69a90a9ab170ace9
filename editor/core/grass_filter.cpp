/*
 * Sets the grass of the selected hexes from a filter and converts filters to and from their text
 * form. GenerateGrass works in three passes over a scratch table of node limits: it marks the
 * selected nodes, lets objects lower their limits, then sets each marked node once through
 * SetNode. A hex's centre node takes its filter cell directly, while a corner node takes one mixed
 * by CornerCell from the hexes meeting there. GrassFilterText and ReadGrassFilter share one
 * keyword order and slot numbering, so a change to one needs the same change in the other.
 */
#include "editor/core/grass_filter.h"

#include <algorithm>
#include <cmath>

#include "editor/core/selection_ops.h"
#include "foundation/errors.h"
#include "foundation/random_streams.h"
#include "foundation/text/tokenizer.h"
#include "map/model/heights.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"

namespace editor {

namespace {

// The editor's random stream, which the grass generator draws from.
constexpr int32_t kGrassFilterStream = 2;

constexpr uint8_t kOutsideLimit = 255;      // a node outside the selection
// The outside limit 255 also has this bit set, so a single test of the bit skips both finished
// nodes and nodes outside the selection. Real limits stay at 10 or less and never reach it.
constexpr uint8_t kProcessedBit = 0x80;     // set on a node once its grass is set
constexpr uint8_t kUprightGrass = 192;      // the variant byte of fresh grass
constexpr int32_t kFlowerVariant = 12;
constexpr int32_t kGrassVariants = 12;
constexpr int32_t kMaxGrass = 15;
constexpr int32_t kLimitScale = 10;         // a limit of 10 lets the full heights grow

// Node steps of the six directions (the hex steps of the grid).
constexpr std::array<int32_t, 6> kNodeDirCol{0, 1, 1, 0, -1, -1};
constexpr std::array<int32_t, 6> kNodeDirRow{-1, 0, 1, 1, 0, -1};
// The directions each ring walks its six sides in.
constexpr std::array<int32_t, 6> kRingSides{2, 3, 4, 5, 0, 1};
// [corner 0..5][edge class 0..2]: the hex direction whose neighbour gives the
// corner's ground kind, 6 for the hex itself.
constexpr std::array<std::array<int32_t, 3>, 6> kCornerKindFrom{{{0, 6, 5}, {0, 1, 6}, {1, 2, 6}, {6, 2, 3}, {6, 3, 4}, {5, 6, 4}}};

// The limit byte of every node, kept apart from the node cells.
class NodeLimits {
 public:
  NodeLimits() : limits_(static_cast<size_t>(map::kNodeRowCells) * static_cast<size_t>(Rows()), kOutsideLimit) {}
  static int32_t Rows() { return map::kMaxNodeRows; }
  // Returns null for a node off the map, so callers can walk rings and corners across the map's
  // edge and just test the pointer.
  uint8_t* At(int32_t nc, int32_t nr) {
    if (nc < 0 || nr < 0 || nc >= map::kNodeRowCells || nr >= Rows() || !map::node_in_map(nc, nr)) return nullptr;
    return &limits_[static_cast<size_t>(nr) * map::kNodeRowCells + static_cast<size_t>(nc)];
  }

 private:
  std::vector<uint8_t> limits_;
};

bool HexOnMap(int32_t c, int32_t r) { return map::MapModel.CurrentMap != nullptr && map::hex_in_map(c, r); }

int32_t SlopeClass(int32_t c, int32_t r) { return map::SlopeSteepness(map::Hex(c, r).slope); }

// A slot number outside the table, or a slot marked use_defaults, resolves to slot 0. The table
// must hold at least that slot, or at() throws; GenerateGrass returns early on an empty table for
// this reason.
const TObjectLimitSlot& SlotOf(const TGrassFilter& f, int32_t slot) {
  if (slot < 0 || slot >= static_cast<int32_t>(f.object_slots.size())) return f.object_slots.at(kSlotDefault);
  const TObjectLimitSlot& s = f.object_slots[static_cast<size_t>(slot)];
  return s.use_defaults ? f.object_slots.at(kSlotDefault) : s;
}

void ApplySlot(NodeLimits& limits, const TObjectLimitSlot& slot, int32_t column, int32_t row) {
  const map::TPoint centre = map::hex2node(column, row);
  const auto lower = [&](int32_t nc, int32_t nr, uint8_t limit) {
    // Nodes outside the selection keep 255, so objects cannot pull them in. Taking the minimum
    // makes the result independent of the order in which overlapping objects are applied.
    uint8_t* l = limits.At(nc, nr);
    if (l != nullptr && *l != kOutsideLimit) *l = std::min(*l, limit);
  };
  lower(centre.x, centre.y, slot.limits[0]);
  for (int32_t k = 1; k < kFilterRings; ++k) {
    // Ring k starts k rows above the centre and takes k steps along each of six sides, returning
    // to its start after 6k nodes. For k = 1 the walk starts at (0, -1) and goes on through (1,
    // 0), (1, 1), (0, 1), (-1, 0) and (-1, -1).
    int32_t nc = centre.x, nr = centre.y - k;
    for (const int32_t dir : kRingSides) {
      for (int32_t step = 0; step < k; ++step) {
        lower(nc, nr, slot.limits[static_cast<size_t>(k)]);
        nc += kNodeDirCol[static_cast<size_t>(dir)];
        nr += kNodeDirRow[static_cast<size_t>(dir)];
      }
    }
  }
}

int32_t KindOf(int32_t c, int32_t r, int32_t ground_kinds) {
  const int32_t k = map::Hex(c, r).ground_kind;
  // Kind 0 and kinds above the defined count are read as kind 1, which keeps the result a valid
  // row of the filter's cells.
  return k == 0 || k > ground_kinds ? 1 : k;
}

// Scales the cell's range by the node's limit, then either draws new grass or clamps the present
// amount. The byte grass_amount holds the amount in its low four bits and the variant in its high
// four.
void SetNode(map::TNodeCell& node, uint8_t& limit, const TGrassCell& v, bool generator) {
  const double scale = static_cast<double>(limit & ~kProcessedBit) / kLimitScale;
  // nearbyint rounds halves to even in the default rounding mode. A cell of 9..11 under a limit of
  // 5 gives 4.5 and 5.5, so lo is 4 and hi is 6.
  const int32_t lo = static_cast<int32_t>(std::nearbyint(std::max(v.min, 0) * scale));
  const int32_t hi = static_cast<int32_t>(std::nearbyint(std::min(v.max, kMaxGrass) * scale));
  if (generator) {
    // The inner max keeps the draw's range at 1 or more when hi is below lo; the amount is then
    // lo, clamped to 0..15. With lo 4 and hi 6 the draw adds 0, 1 or 2.
    const int32_t amount = std::clamp(lo + foundation::RandStream(kGrassFilterStream, std::max(0, hi - lo) + 1), 0, kMaxGrass);
    // The flower share is a percentage: 0 never gives the flower variant and 100 always does. The
    // other variants, 0..11, take a further draw, so the number of draws per node varies.
    const int32_t variant = foundation::RandStream(kGrassFilterStream, 100) < v.flowers ? kFlowerVariant
                                                                                  : foundation::RandStream(kGrassFilterStream, kGrassVariants);
    node.grass_amount = static_cast<uint8_t>(amount | variant << 4);
    node.grass_variant = kUprightGrass;
  } else {
    int32_t amount = node.grass_amount & 15;
    if (amount < lo) amount = std::min(lo, kMaxGrass);
    // The upper bound is applied last, so it wins when lo exceeds hi. The variant bits are kept
    // below.
    if (amount > hi) amount = std::max(hi, 0);
    node.grass_amount = static_cast<uint8_t>((node.grass_amount & 0xF0) | amount);
  }
  limit |= kProcessedBit;
}

// The weighted cell of a corner from its kind and the slope classes of the hex
// and its two neighbours there.
TGrassCell CornerCell(const TGrassFilter& f, int32_t kind, int32_t c, int32_t r, int32_t corner) {
  struct Side {
    int32_t slope_class, height;
  };
  const auto side = [&](int32_t dir) {
    const int32_t nc = c + simulation::HexDirCol[static_cast<size_t>(dir)], nr = r + simulation::HexDirRow[static_cast<size_t>(dir)];
    // A neighbour off the map is replaced by the hex itself, so it adds no slope or height
    // difference at the map's edge.
    if (!HexOnMap(nc, nr)) return Side{SlopeClass(c, r), map::Hex(c, r).height_level};
    return Side{SlopeClass(nc, nr), map::Hex(nc, nr).height_level};
  };
  const std::array<Side, 3> sides{Side{SlopeClass(c, r), map::Hex(c, r).height_level}, side((corner + 5) % 6), side(corner)};
  size_t low = 0, high = 0;
  for (size_t i = 1; i < sides.size(); ++i) {
    // The strict comparisons keep the earliest side on a tie, and the hex itself comes first.
    if (sides[i].slope_class < sides[low].slope_class) low = i;
    if (sides[i].slope_class > sides[high].slope_class) high = i;
  }
  const int32_t u = std::min(sides[low].slope_class, kFilterSlopeClasses - 1);
  const int32_t a = std::min(sides[high].slope_class, kFilterSlopeClasses - 1);
  const TGrassCell& vu = f.cells[static_cast<size_t>(kind)][static_cast<size_t>(u)];
  if (u == a) return vu;
  const TGrassCell& va = f.cells[static_cast<size_t>(kind)][static_cast<size_t>(a)];
  // The steepest side lying lower than the flattest selects convex, otherwise concave. The chosen
  // percentage weighs the flattest side's cell and the rest goes to the steepest. At 20, cells
  // 10..12 and 0..1 mix to a minimum of 2 and a maximum of 2.4 + 0.8 = 3.2, rounded to 3.
  const int32_t p = sides[high].height < sides[low].height ? f.convex : f.concave;
  const auto mix = [p](int32_t x, int32_t y) {
    return static_cast<int32_t>(std::nearbyint(x * p / 100.0 + y * (100 - p) / 100.0));
  };
  return {mix(vu.min, va.min), mix(vu.max, va.max), mix(vu.flowers, va.flowers)};
}

}  // namespace

TGrassFilter DefaultGrassFilter(int32_t environment_sets) {
  TGrassFilter f;
  f.name = "Default";
  f.generator = true;
  for (int32_t k = 1; k <= kFilterGroundKinds; ++k) {
    // Slope classes 4..6 are left at zero, so the steepest ground gets no grass.
    auto& row = f.cells[static_cast<size_t>(k)];
    row[0] = {10, 12, 0};
    row[1] = {9, 11, 0};
    row[2] = {8, 10, 0};
    row[3] = {0, 1, 0};
  }
  f.convex = f.concave = 20;
  f.object_slots.resize(static_cast<size_t>(std::max(0, environment_sets)) + 2);
  for (size_t i = 0; i < f.object_slots.size(); ++i) {
    // No grass at the object's own node, half the amount in the first ring and the full amount
    // from the second ring on. Slots from 1 up start by following slot 0.
    f.object_slots[i].limits = {0, 5, 10, 10, 10, 10};
    f.object_slots[i].use_defaults = i >= 1;
  }
  return f;
}

int32_t GenerateGrass(const TGrassFilter& filter) {
  const map::TMapGrid* grid = map::MapModel.CurrentMap;
  if (grid == nullptr || filter.object_slots.empty()) return 0;
  NodeLimits limits;
  std::vector<map::TPoint> selected;
  // This pass must finish before the objects are applied: ApplySlot ignores nodes still at 255,
  // and writing 10 afterwards would undo a lowered limit.
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
    if ((map::Hex(c, r).selection & 1) == 0) return;
    selected.push_back({c, r});
    const map::TPoint centre = map::hex2node(c, r);
    if (uint8_t* l = limits.At(centre.x, centre.y)) *l = kSelectedNodeLimit;
    for (size_t d = 0; d < 6; ++d)
      if (uint8_t* l = limits.At(centre.x + kNodeDirCol[d], centre.y + kNodeDirRow[d])) *l = kSelectedNodeLimit;
  });
  // Visits the whole map and not just the selection, because an object on an unselected hex can
  // have rings that reach selected nodes.
  map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) {
    const map::THexCell& h = map::Hex(c, r);
    if (h.environment_object != nullptr) ApplySlot(limits, SlotOf(filter, h.environment_object->type + 1), c, r);
    if (simulation::is_building(h.occupant)) ApplySlot(limits, SlotOf(filter, kSlotBuildings), c, r);
  });
  const int32_t ground_kinds = std::min(kFilterGroundKinds, std::max(1, simulation::Definitions.def_max_grounds));
  int32_t set = 0;
  for (const map::TPoint& hex : selected) {
    const int32_t b = map::Hex(hex.x, hex.y).ground_kind, g = SlopeClass(hex.x, hex.y);
    // Keeps both indices inside the filter's table. A skipped hex sets none of its nodes, but a
    // selected neighbour can still set the corners they share.
    if (b < 1 || b > kFilterGroundKinds || g >= kFilterSlopeClasses) continue;
    const map::TPoint centre = map::hex2node(hex.x, hex.y);
    if (uint8_t* l = limits.At(centre.x, centre.y); l != nullptr && (*l & kProcessedBit) == 0) {
      SetNode(map::Node(centre.x, centre.y), *l, filter.cells[static_cast<size_t>(b)][static_cast<size_t>(g)], filter.generator);
      ++set;
    }
    for (int32_t i = 0; i < 6; ++i) {
      const int32_t nc = centre.x + kNodeDirCol[static_cast<size_t>(i)], nr = centre.y + kNodeDirRow[static_cast<size_t>(i)];
      uint8_t* l = limits.At(nc, nr);
      // A corner shared by several selected hexes is set by the first one to reach it, so it is
      // drawn and counted once.
      if (l == nullptr || (*l & kProcessedBit) != 0) continue;
      const uint8_t node_kind = map::Node(nc, nr).kind;
      // The node's corner bits choose the column of kCornerKindFrom. Corner 0 with class 2 gives
      // direction 5, so the ground kind comes from that neighbour; an entry of 6, or a neighbour
      // off the map, leaves the hex's own kind.
      const int32_t e = (node_kind & map::kNodeCornerB) != 0 ? 2 : (node_kind & map::kNodeCornerA) != 0 ? 1 : 0;
      const int32_t from = kCornerKindFrom[static_cast<size_t>(i)][static_cast<size_t>(e)];
      int32_t kc = hex.x, kr = hex.y;
      if (from < 6 && HexOnMap(hex.x + simulation::HexDirCol[static_cast<size_t>(from)], hex.y + simulation::HexDirRow[static_cast<size_t>(from)])) {
        kc += simulation::HexDirCol[static_cast<size_t>(from)];
        kr += simulation::HexDirRow[static_cast<size_t>(from)];
      }
      SetNode(map::Node(nc, nr), *l, CornerCell(filter, KindOf(kc, kr, ground_kinds), hex.x, hex.y, i), filter.generator);
      ++set;
    }
  }
  return set;
}

// --- Files -------------------------------------------------------------------------

namespace {

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) out += c == '"' ? std::string("&\"") : std::string(1, c);
  // Without the space, a final & and the closing quote would form the same pair that stands for a
  // quote inside the text.
  if (!text.empty() && text.back() == '&') out += ' ';
  return out + "\"";
}

}  // namespace

std::string GrassFilterText(const TGrassFilter& f, int32_t ground_kinds) {
  ground_kinds = std::clamp(ground_kinds, 0, kFilterGroundKinds);
  std::string t = "FILTER_NAME " + Quoted(f.name) + "\r\n";
  if (f.generator) t += "  GENERATOR\r\n";
  // The count has to precede the tables, since the reader uses it to know how many rows follow
  // each table keyword.
  t += "  GROUNDS " + std::to_string(ground_kinds) + "\r\n";
  const auto table = [&](const char* word, int32_t TGrassCell::*field) {
    t += std::string("  ") + word + "\r\n";
    for (int32_t k = 1; k <= ground_kinds; ++k) {
      t += "   ";
      for (int32_t g = 0; g < kFilterSlopeClasses; ++g)
        t += " " + std::to_string(f.cells[static_cast<size_t>(k)][static_cast<size_t>(g)].*field);
      t += "\r\n";
    }
  };
  table("MIN", &TGrassCell::min);
  table("MAX", &TGrassCell::max);
  table("FLOWERS", &TGrassCell::flowers);
  t += "  CONVEX " + std::to_string(f.convex) + "\r\n";
  t += "  CONCAVE " + std::to_string(f.concave) + "\r\n";
  // Slot s from 2 up is written as number s - 1, and the reader adds 1 again: slot 3 becomes
  // OBJECT_LIMIT_ENV 2 and returns to slot 3. LIMITS is written even beside USE_DEFAULTS, so a
  // slot's own numbers are not lost.
  for (size_t s = 0; s < f.object_slots.size(); ++s) {
    t += s == 0 ? std::string("  OBJECT_LIMIT_DEFAULT\r\n")
         : s == 1 ? std::string("  OBJECT_LIMIT_BUILDINGS\r\n")
                  : "  OBJECT_LIMIT_ENV " + std::to_string(s - 1) + "\r\n";
    if (s >= 1 && f.object_slots[s].use_defaults) t += "    USE_DEFAULTS\r\n";
    t += "    LIMITS";
    for (const uint8_t l : f.object_slots[s].limits) t += " " + std::to_string(l);
    t += "\r\n";
  }
  return t + "END_OF_FILTER\r\n";
}

void ReadGrassFilter(std::span<const uint8_t> text, const std::string& source, int32_t ground_kinds,
                     int32_t environment_sets, TGrassFilter& filter) {
  foundation::tsoubor f;
  foundation::soubor_open_text(f, std::string(text.begin(), text.end()), source);
  const auto fail = [&](const std::string& what) {
    throw foundation::ELoadError(source + ": " + what + " at line " + std::to_string(f.line));
  };
  const auto next = [&] {
    std::string token = foundation::soubor_read_token(f);
    if (foundation::soubor_is_eof_token(token)) fail("the filter ends before END_OF_FILTER");
    return token;
  };
  // Text that does not convert and values too large for an int both end as load errors through the
  // catch. The range check also makes the later narrowing to a byte lossless.
  const auto number = [&](int32_t low, int32_t high) {
    const std::string token = next();
    int32_t v = 0;
    try {
      v = std::stoi(token);
    } catch (const std::exception&) {
      fail("'" + token + "' is no number");
    }
    if (v < low || v > high) fail("the number " + token + " is out of range");
    return v;
  };
  // Tokens before FILTER_NAME are skipped, so leading text does not stop the load.
  for (;;) {
    const std::string token = foundation::soubor_read_token(f);
    if (foundation::soubor_is_eof_token(token)) fail("no FILTER_NAME");
    if (token == "FILTER_NAME") break;
  }
  // Work goes on in a copy, so a throw leaves the caller's filter untouched. Cells, convex and
  // concave that the text does not give keep the caller's values, while the slots and the
  // generator flag are reset.
  TGrassFilter out = filter;
  out.object_slots.assign(static_cast<size_t>(std::max(0, environment_sets)) + 2, TObjectLimitSlot{});
  // A slot the text never mentions gets 10 in each ring, which lowers nothing.
  for (TObjectLimitSlot& s : out.object_slots) s.limits.fill(kSelectedNodeLimit);
  out.generator = false;
  out.name = next();
  int32_t file_kinds = 0;
  TObjectLimitSlot dropped;
  // Points into out.object_slots, which must not be resized from here on or the pointer would
  // dangle.
  TObjectLimitSlot* slot = nullptr;
  for (;;) {
    const std::string word = next();
    if (word == "END_OF_FILTER") break;
    if (word == "GENERATOR") {
      out.generator = true;
    } else if (word == "GROUNDS") {
      file_kinds = number(0, 255);
    } else if (word == "MIN" || word == "MAX" || word == "FLOWERS") {
      int32_t TGrassCell::*field = word[1] == 'I' ? &TGrassCell::min : word[1] == 'A' ? &TGrassCell::max : &TGrassCell::flowers;
      for (int32_t k = 1; k <= file_kinds; ++k)
        for (int32_t g = 0; g < kFilterSlopeClasses; ++g) {
          const int32_t v = number(-1000000, 1000000);
          // Rows beyond the kinds in use are still read and checked, then discarded, so that the
          // next token is again a keyword.
          if (k <= std::min(ground_kinds, kFilterGroundKinds)) out.cells[static_cast<size_t>(k)][static_cast<size_t>(g)].*field = v;
        }
    } else if (word == "CONVEX") {
      out.convex = number(0, 100);
    } else if (word == "CONCAVE") {
      out.concave = number(0, 100);
    } else if (word == "OBJECT_LIMIT_DEFAULT") {
      slot = &out.object_slots[kSlotDefault];
    } else if (word == "OBJECT_LIMIT_BUILDINGS") {
      slot = &out.object_slots[kSlotBuildings];
    } else if (word == "OBJECT_LIMIT_ENV") {
      const int32_t n = number(1, 1000000);
      // Set n lives in slot n + 1, so the last set fills the last slot. Higher numbers go to a
      // throwaway slot, which lets their USE_DEFAULTS and LIMITS parse normally.
      slot = n <= environment_sets ? &out.object_slots[static_cast<size_t>(n) + 1] : &dropped;
    } else if (word == "USE_DEFAULTS") {
      if (slot == nullptr) fail("USE_DEFAULTS before an object slot");
      // The default slot ignores the keyword, as it has no other slot to fall back on.
      if (slot != &out.object_slots[kSlotDefault]) slot->use_defaults = true;
    } else if (word == "LIMITS") {
      if (slot == nullptr) fail("LIMITS before an object slot");
      for (uint8_t& l : slot->limits) l = static_cast<uint8_t>(number(0, 255));
    } else {
      fail("unknown keyword '" + word + "'");
    }
  }
  // Reached only after END_OF_FILTER, when the whole text has been accepted.
  filter = std::move(out);
}

}  // namespace editor
