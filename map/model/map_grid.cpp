/*
 * Builds, publishes and frees the map record that the rest of the model reaches through the global
 * MapModel. CreateMap checks the size, takes a record, works out the hex and node ranges, sets up
 * the planes and cells, and then points the globals at the result. Node kinds come either from the
 * memo of the last size worked out or from a walk over the hexes that needs the globals already
 * published. FreeCurrentMap undoes the publishing, while FreeMap only deletes a record. The
 * remaining functions read or copy state within the ranges and planes laid out here.
 */
#include "map/model/map_grid.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "foundation/errors.h"
#include "foundation/random_streams.h"
#include "map/model/editor_map_settings.h"
#include "map/model/hex_geometry.h"
#include "map/model/huge_pages.h"
#include "map/model/map_model_hooks.h"
#include "map/model/map_storage_reuse.h"

namespace map {

// HexRows and NodeRows point at arrays inside the record CurrentMap points to, and the plane
// pointers into storage it owns, so all of them have to change together.
TMapModel MapModel;
// Every hook starts empty, and calling an empty std::function throws, so a caller has to test a
// hook first.
TMapModelHooks MapModelHooks;

void ResetEditorMapSettings() {
  MapModel.EditorMapSettings = TEditorMapSettings{};
}

namespace {

constexpr const char* kMapGridUnit = "U_Map";

// The seven nodes of a hex relative to its base node, with the kind each gets.
struct NodeOfHex {
  int32_t dx, dy;
  uint8_t kind;
};
// CreateMap and NodeGridShape both derive their node ranges from this table, so a change to an
// offset moves both alike. A corner shared by neighbouring hexes is reached through different
// entries, which must agree on its kind; SetNodeKinds asserts that.
constexpr std::array<NodeOfHex, 7> kHexNodes{{
    {0, 0, kNodeCornerB},  // upper left
    {0, 1, kNodeCornerA},  // lower left
    {1, 2, kNodeCornerB},  // bottom
    {2, 2, kNodeCornerA},  // lower right
    {2, 1, kNodeCornerB},  // upper right
    {1, 0, kNodeCornerA},  // top
    {1, 1, kNodeCentre},   // centre
}};

// Stretches the ranges, kept both per node row and per node column, to take in node (nx, ny). The
// tests are separate ifs, not if/else pairs, because the first node to reach a row or column has
// to set both its ends.
void Widen(TMapGrid& g, int32_t nx, int32_t ny) {
  if (ny < g.first_node_row) g.first_node_row = static_cast<uint16_t>(ny);
  if (ny > g.last_node_row) g.last_node_row = static_cast<uint16_t>(ny);
  if (nx < g.first_node_column[static_cast<size_t>(ny)]) g.first_node_column[static_cast<size_t>(ny)] = static_cast<int16_t>(nx);
  if (nx > g.last_node_column[static_cast<size_t>(ny)]) g.last_node_column[static_cast<size_t>(ny)] = static_cast<int16_t>(nx);
  if (nx < g.first_node_col) g.first_node_col = static_cast<uint16_t>(nx);
  if (nx > g.last_node_col) g.last_node_col = static_cast<uint16_t>(nx);
  if (ny < g.first_node_row_of[static_cast<size_t>(nx)]) g.first_node_row_of[static_cast<size_t>(nx)] = static_cast<int16_t>(ny);
  if (ny > g.last_node_row_of[static_cast<size_t>(nx)]) g.last_node_row_of[static_cast<size_t>(nx)] = static_cast<int16_t>(ny);
}

void SetNodeKinds(const TMapGrid& g);

// Keeps the kinds SetNodeKinds gave the grid's nodes as its size's.
void RememberNodeKinds(const TMapGrid& g) {
  // Has to run after the border pass of SetNodeKinds, since CreateMap copies these kinds into a
  // later map as final. The order of the pushes, row by row over each row's range, is the order in
  // which CreateMap reads them back.
  TNodeKindsMemo& memo = MapModel.NodeKinds;
  memo.width = g.width;
  memo.height = g.height;
  memo.kinds.clear();
  for (int32_t ny = g.first_node_row; ny <= g.last_node_row; ++ny) {
    const TNodeCell* row = g.node_rows[static_cast<size_t>(ny)];
    for (int32_t nx = g.first_node_column[static_cast<size_t>(ny)]; nx <= g.last_node_column[static_cast<size_t>(ny)];
         ++nx)
      memo.kinds.push_back(row[nx].kind);
  }
}

// Zeroed storage of n elements on huge pages, which the system gives as they
// are first touched, so that the parts of the planes no walk reaches cost little.
template <class T>
std::unique_ptr<T, TPagesDeleter> ZeroedArray(size_t n) {
  // The byte count travels in the deleter because FreeHugePages needs it again. No constructors
  // run, so T has to be a type for which zero bytes are a valid value.
  const size_t bytes = n * sizeof(T);
  return std::unique_ptr<T, TPagesDeleter>(static_cast<T*>(AllocateHugePages(bytes)),
                                                      TPagesDeleter{bytes});
}

// The planes of the grid's storage, nil pointers for nil.
TSightPlanes PlanesOf(const TMapGrid* g) {
  TSightPlanes planes;
  if (g == nullptr || !g->sight_words) return planes;
  // Slot s starts s planes in: with 100 rows a plane is 100 * 521 = 52100 words, so slot 2 starts
  // at word 104200.
  const size_t plane = static_cast<size_t>(g->height) * kHexRowCells;
  for (size_t s = 0; s < kVisionSlots; ++s) planes.words[s] = g->sight_words.get() + s * plane;
  return planes;
}

// The mark planes of the grid's storage, nil pointers for nil.
THexMarks MarksOf(const TMapGrid* g) {
  THexMarks marks;
  if (g == nullptr || !g->hex_marks) return marks;
  const size_t plane = static_cast<size_t>(g->height) * kHexRowCells;
  uint8_t* at = g->hex_marks.get();
  // This order of planes is also relied on by CreateMap, which fills the fog codes from plane 2
  // and the last-seen kinds from plane 3 on. Moving a plane means changing both places.
  marks.explored = at;
  marks.fog_object_mark = at + plane;
  marks.fog_code = at + 2 * plane;
  for (size_t s = 0; s < kVisionSlots; ++s) marks.seen_kind[s] = at + (3 + s) * plane;
  return marks;
}

}  // namespace

void TPagesDeleter::operator()(void* p) const { FreeHugePages(p, bytes); }

namespace {

// The last row, h - 1, begins at column h / 2 and so ends at h / 2 + w - 1, the largest column of
// the map. With 400 rows that is 200 + w - 1 <= 520, so the width can be at most 321.
void CheckMapSize(int32_t w, int32_t h) {
  if (h < 1 || h > kMaxHexRows || w < 1 || h / 2 + w - 1 > kHexRowCells - 1) {
    throw foundation::ERangeError("CreateMap: a map of " + std::to_string(w) + " x " + std::to_string(h) +
                                  " hexes does not fit the map tables");
  }
}

}  // namespace

TNodeGridShape NodeGridShape(uint16_t width, uint16_t height) {
  const int32_t w = width, h = height;
  // The size is tested before the loops because they index the tables by node row without a check
  // of their own.
  CheckMapSize(w, h);
  // The nodes of each node row that the hexes reach, as CreateMap widens them.
  std::vector<int32_t> first(kMaxNodeRows, kNodeRowCells), last(kMaxNodeRows, -1);
  // The row limits start reversed, like first and last above, so that the first node sets both
  // ends and an untouched row can be told by last < first.
  TNodeGridShape shape{kMaxNodeRows, -1, 0};
  for (int32_t r = 0; r < h; ++r) {
    for (int32_t c = (r + 1) / 2; c <= (r + 1) / 2 + w - 1; ++c) {
      const TPoint base = hex_base_node(c, r);
      for (const NodeOfHex& n : kHexNodes) {
        const int32_t nx = base.x + n.dx, ny = base.y + n.dy;
        first[static_cast<size_t>(ny)] = std::min(first[static_cast<size_t>(ny)], nx);
        last[static_cast<size_t>(ny)] = std::max(last[static_cast<size_t>(ny)], nx);
        shape.first_row = std::min(shape.first_row, ny);
        shape.last_row = std::max(shape.last_row, ny);
      }
    }
  }
  // A row counts its whole span from first to last node. A 1 x 1 map has spans of 2, 3 and 2
  // nodes, which gives 7, the seven nodes of its one hex.
  for (int32_t ny = shape.first_row; ny <= shape.last_row; ++ny)
    if (last[static_cast<size_t>(ny)] >= first[static_cast<size_t>(ny)])
      shape.count += last[static_cast<size_t>(ny)] - first[static_cast<size_t>(ny)] + 1;
  return shape;
}

TMapGrid* CreateMap(uint16_t width, uint16_t height) {
  const int32_t w = width, h = height;
  CheckMapSize(w, h);
  // Held by a unique_ptr until the end, so that an exception on the way frees the record.
  std::unique_ptr<TMapGrid> grid = NewMapRecord(w, h);
  SightTerrainChanged();  // a new map: no walk of an earlier one holds
  TMapGrid& g = *grid;
  g.width = w;
  g.height = h;
  for (int32_t r = 0; r < h; ++r) {
    // With width 10, row 0 holds columns 0..9, rows 1 and 2 hold 1..10 and row 3 holds 2..11.
    g.first_column[static_cast<size_t>(r)] = static_cast<int16_t>((r + 1) / 2);
    g.last_column[static_cast<size_t>(r)] = static_cast<int16_t>((r + 1) / 2 + w - 1);
  }
  g.first_row = 0;
  g.last_row = static_cast<uint16_t>(h - 1);
  // The ranges start reversed, first above any index and last at 0, so that Widen can narrow them
  // down from the first node on. A lent record's old ranges are overwritten here too.
  g.first_node_row = kMaxNodeRows;
  g.last_node_row = 0;
  g.first_node_column.fill(32767);
  g.last_node_column.fill(0);
  g.first_node_col = kNodeRowCells;
  g.last_node_col = 0;
  g.first_node_row_of.fill(32767);
  g.last_node_row_of.fill(0);

  for (int32_t r = 0; r < h; ++r) {
    auto& hex_block = g.hex_blocks[static_cast<size_t>(r)];
    // A block the record already holds is kept, and only a missing one is allocated.
    if (!hex_block) hex_block = std::make_unique<THexCell[]>(kHexRowCells);
    g.hex_rows[static_cast<size_t>(r)] = hex_block.get();
    // Every cell of the row has its place, so that a cell off the map reads its
    // own marks.
    for (int32_t c = 0; c < kHexRowCells; ++c)
      hex_block[static_cast<size_t>(c)].plane_index = static_cast<uint32_t>(r * kHexRowCells + c);
    for (int32_t c = g.first_column[static_cast<size_t>(r)]; c <= g.last_column[static_cast<size_t>(r)]; ++c) {
      const TPoint base = hex_base_node(c, r);
      for (const NodeOfHex& n : kHexNodes) Widen(g, base.x + n.dx, base.y + n.dy);
    }
  }

  const size_t plane_cells = static_cast<size_t>(h) * kHexRowCells * kVisionSlots;
  // The assignment releases any planes the record still held. The counters start at zero, and the
  // tail follows the last slot's plane.
  g.sight_words = ZeroedArray<int32_t>(plane_cells + kSightPlaneTail);
  // The marks of a new map: nothing explored, no fog object, every kind never
  // seen, every fog code that of a new hex.
  const size_t mark_plane = static_cast<size_t>(h) * kHexRowCells;
  g.hex_marks = ZeroedArray<uint8_t>(mark_plane * kHexMarkPlanes);
  std::fill_n(g.hex_marks.get() + 2 * mark_plane, mark_plane, kNewFogCode);
  std::fill_n(g.hex_marks.get() + 3 * mark_plane, mark_plane * kVisionSlots, kNeverSeenKind);

  const int32_t fr = g.first_row, lr = g.last_row;
  // A hex lies at x = 28 * column - 14 * row and y = 18 * row. For a 10 x 5 map the last row is 4
  // and its last column 11, so the right edge is 308 - 56 = 252 plus the margin, and the bottom is
  // 72 plus its margin.
  TRect b{28 * g.first_column[static_cast<size_t>(fr)] - 14 * fr - kMapMarginX, 18 * fr - kMapMarginY,
          28 * g.last_column[static_cast<size_t>(lr)] - 14 * lr + kMapMarginX, 18 * lr + kMapMarginY};
  even_rect_inward(b);
  g.pixel_bounds = b;
  g.inner_bounds = b;
  // Only the sides move in; the top and bottom margins stay in both rectangles.
  g.inner_bounds.Left += kMapMarginX;
  g.inner_bounds.Right -= kMapMarginX;

  // Each node row is set up in one go while it is in the cache: a row the spare
  // lent set back as new, the surface offsets, and the kinds when this size's
  // are known.
  int64_t node_count = 0;
  for (int32_t ny = g.first_node_row; ny <= g.last_node_row; ++ny)
    node_count += g.last_node_column[static_cast<size_t>(ny)] - g.first_node_column[static_cast<size_t>(ny)] + 1;
  const TNodeKindsMemo& memo = MapModel.NodeKinds;
  // The count is compared as well as the size, so that the kind pointer below cannot run past the
  // end of the memo.
  const bool kinds_known =
      memo.width == w && memo.height == h && static_cast<int64_t>(memo.kinds.size()) == node_count;
  const uint8_t* kind = kinds_known ? memo.kinds.data() : nullptr;
  const TNodeCell new_node{};
  for (int32_t ny = g.first_node_row; ny <= g.last_node_row; ++ny) {
    auto& node_block = g.node_blocks[static_cast<size_t>(ny)];
    // Both branches leave every node at kNodeNone, which SetNodeKinds needs: a kind left from an
    // earlier map could trip its assertion.
    if (!node_block) node_block = std::make_unique<TNodeCell[]>(kNodeRowCells);
    else std::fill_n(node_block.get(), kNodeRowCells, new_node);
    TNodeCell* row = node_block.get();
    g.node_rows[static_cast<size_t>(ny)] = row;
    for (int32_t nx = g.first_node_column[static_cast<size_t>(ny)]; nx <= g.last_node_column[static_cast<size_t>(ny)];
         ++nx) {
      // The two draws are separate statements so that their order is fixed. They are made for each
      // node whether or not the kinds are known, so stream 3 advances equally either way.
      const int32_t a = foundation::RandStream3(2);
      const int32_t d = foundation::RandStream3(2);
      row[nx].roughness = static_cast<int8_t>(a - d);
      if (kind != nullptr) row[nx].kind = *kind++;
    }
  }
  // A lent row outside the node rows (the spare had the same size: none) as new.
  for (int32_t ny = 0; ny < kMaxNodeRows; ++ny) {
    if (ny >= g.first_node_row && ny <= g.last_node_row) continue;
    auto& node_block = g.node_blocks[static_cast<size_t>(ny)];
    if (node_block) std::fill_n(node_block.get(), kNodeRowCells, new_node);
  }

  // The kinds are set through the published tables; an inconsistent grid puts the
  // earlier globals back before the assertion leaves.
  TMapGrid* const saved_map = MapModel.CurrentMap;
  THexCell** const saved_hexes = MapModel.HexRows;
  TNodeCell** const saved_nodes = MapModel.NodeRows;
  const TSightPlanes saved_planes = MapModel.SightPlanes;
  const THexMarks saved_marks = MapModel.HexMarks;
  MapModel.CurrentMap = grid.get();
  MapModel.HexRows = g.hex_rows.data();
  MapModel.NodeRows = g.node_rows.data();
  MapModel.SightPlanes = PlanesOf(&g);
  MapModel.HexMarks = MarksOf(&g);
  // The globals stay published and the caller gets the same raw pointer as on the longer path
  // below.
  if (kinds_known) return grid.release();
  try {
    SetNodeKinds(g);
  } catch (...) {
    // The globals must leave the new record before the rethrow, because unwinding then destroys it
    // through grid.
    MapModel.CurrentMap = saved_map;
    MapModel.HexRows = saved_hexes;
    MapModel.NodeRows = saved_nodes;
    MapModel.SightPlanes = saved_planes;
    MapModel.HexMarks = saved_marks;
    throw;
  }
  RememberNodeKinds(g);
  return grid.release();
}

namespace {

void SetNodeKinds(const TMapGrid& g) {
  for (int32_t r = 0; r < g.height; ++r) {
    for (int32_t c = g.first_column[static_cast<size_t>(r)]; c <= g.last_column[static_cast<size_t>(r)]; ++c) {
      const TPoint base = hex_base_node(c, r);
      for (const NodeOfHex& n : kHexNodes) {
        TNodeCell& node = Node(base.x + n.dx, base.y + n.dy);
        // Border kinds wait for the second pass: were a shared corner already turned from 1 to 8,
        // the next hex that reaches it would fail this test.
        QUEL_ASSERT(node.kind == kNodeNone || node.kind == n.kind, "CreateMap: a node of two corner kinds",
                    kMapGridUnit);
        node.kind = n.kind;
      }
    }
  }
  for (int32_t ny = g.first_node_row; ny <= g.last_node_row; ++ny) {
    for (int32_t nx = g.first_node_column[static_cast<size_t>(ny)]; nx <= g.last_node_column[static_cast<size_t>(ny)];
         ++nx) {
      TNodeCell& node = Node(nx, ny);
      // Centres keep their kind even if they pass the border test, as only the two corner kinds
      // are changed below.
      if (node.kind == kNodeNone || !node_on_border(nx, ny)) continue;
      if (node.kind == kNodeCornerA) node.kind = kNodeBorderA;
      if (node.kind == kNodeCornerB) node.kind = kNodeBorderB;
    }
  }
}

}  // namespace

void FreeMap(TMapGrid* grid) {
  delete grid;
  // Sight is told even when grid is nil, since deleting nil does nothing and the call is
  // unconditional.
  SightTerrainChanged();
}

void FreeCurrentMap() {
  // When the record is kept as the spare it must not be deleted, so FreeMap runs only if keeping
  // it was refused. The globals are cleared in both cases.
  if (!KeepAsSpareMap(MapModel.CurrentMap)) FreeMap(MapModel.CurrentMap);
  MapModel.CurrentMap = nullptr;
  MapModel.HexRows = nullptr;
  MapModel.NodeRows = nullptr;
  MapModel.SightPlanes = TSightPlanes{};
  MapModel.HexMarks = THexMarks{};
}

void CopyHexMarks(const TMapGrid& from, int32_t column, int32_t row, const TMapGrid& to, int32_t to_column,
                  int32_t to_row) {
  // The target grid can be const because the marks are written through pointers to its storage.
  // Nothing is copied if either grid has no mark storage.
  const THexMarks source = MarksOf(&from), target = MarksOf(&to);
  if (source.explored == nullptr || target.explored == nullptr) return;
  // Each grid is indexed by its own place, for example column 5 of row 2 is 2 * 521 + 5 = 1047.
  // The sight counters are not copied.
  const size_t a = HexPlace(column, row), b = HexPlace(to_column, to_row);
  target.explored[b] = source.explored[a];
  target.fog_object_mark[b] = source.fog_object_mark[a];
  target.fog_code[b] = source.fog_code[a];
  for (size_t s = 0; s < kVisionSlots; ++s) target.seen_kind[s][b] = source.seen_kind[s][a];
}

int64_t MapNodeCount() {
  if (MapModel.CurrentMap == nullptr) return 0;
  const TMapGrid& g = *MapModel.CurrentMap;
  int64_t n = 0;
  // This relies on each row between the first and last having nodes: an untouched row still holds
  // 32767 and 0 and would add -32766 to the sum.
  for (int32_t ny = g.first_node_row; ny <= g.last_node_row; ++ny)
    n += g.last_node_column[static_cast<size_t>(ny)] - g.first_node_column[static_cast<size_t>(ny)] + 1;
  return n;
}

void SaveNodeDrawState() {
  if (MapModel.CurrentMap == nullptr) return;
  const TMapGrid& g = *MapModel.CurrentMap;
  for (int32_t ny = g.first_node_row; ny <= g.last_node_row; ++ny) {
    for (int32_t nx = g.first_node_column[static_cast<size_t>(ny)]; nx <= g.last_node_column[static_cast<size_t>(ny)];
         ++nx) {
      TNodeCell& n = Node(nx, ny);
      // The bytes are copied whole, so the redraw bit of grass_kind goes into the drawn copy as it
      // stands and is not cleared in the node.
      n.drawn_grass_amount = n.grass_amount;
      n.drawn_grass_variant = n.grass_variant;
      n.drawn_grass_kind = n.grass_kind;
    }
  }
}

}  // namespace map
