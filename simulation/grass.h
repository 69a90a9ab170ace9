// Grass on the node grid, the tracks that units leave in it, its regrowth and the
// crater offsets of the ground.
//
// Every node packs its grass into three bytes (the map model's grass_amount,
// grass_variant and grass_kind fields, copied and compared as one group):
//   byte 1  bits 0-3 amount div 8          bits 4-7 picture variant 0..15
//   byte 2  bits 0-2 amount mod 8          bits 3-7 upright 0..31 (31 standing)
//   byte 3  bit 0    changed (redraw)      bits 1-7 grass type 1..10
// so the amount is 0..127 and a node below 8 (high part 0) has no grass: it is
// neither drawn nor regrown, and the movement summary sees amount class 0. The
// map model and the view read the same bytes in coarse form (amount div 8,
// upright div 8).
//
// Node routines leave nodes outside the node grid alone, hex routines hexes
// outside the map area (BurnHexGrass relies on the node test alone). Values are
// clamped (amount 0..127, upright 0..31, roughness -3..3) and nothing reports an
// error. Only the regrowth is time-driven; it draws from the synchronised random
// stream 1, the crater offsets from stream 14, so every peer changes the same
// nodes. A changed node is handed to the view's redraw hook; the movement
// summaries are refreshed where a routine says so.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "simulation/objects/object_table.h"

namespace map {
struct TNodeCell;
}

namespace simulation {

// --- The packed values of one node ---------------------------------------------------
int32_t node_grass_amount(const map::TNodeCell& node);
int32_t node_grass_upright(const map::TNodeCell& node);
int32_t node_grass_variant(const map::TNodeCell& node);
void set_node_grass_amount(map::TNodeCell& node, int32_t amount);
void set_node_grass_upright(map::TNodeCell& node, int32_t upright);

// --- Node routines ------------------------------------------------------------------
// The editor's grass brush: a node without grass first gets a random variant
// (stream 1) and the kind; then the amount moves by delta within 0..127.
void AddNodeGrass(int32_t nc, int32_t nr, int32_t delta, int32_t kind);
// The amount falls by a, not below 0.
void DamageNodeGrass(int32_t nc, int32_t nr, int32_t a);
// The upright value falls by a (not below 0); above limit it becomes limit, within
// two below the limit it becomes limit - 2.
void TrampleNode(int32_t nc, int32_t nr, int32_t a, int32_t limit);

// --- Hex routines -------------------------------------------------------------------
// DamageNodeGrass on the centre node and the corners 0 and 1.
void DamageHexGrass(int32_t col, int32_t row, int32_t a);
// 9 off the centre node and 3 off each corner (no map-area test).
void BurnHexGrass(int32_t col, int32_t row);
// The seven nodes lose their grass (amount 7 below the threshold, standing).
void ClearHexGrass(int32_t col, int32_t row);
// The seven nodes flat (amount low part 0, upright 0): the editor's flatten tool.
void FlattenHexGrass(int32_t col, int32_t row);
// The side of the hex facing the building at (bcol, brow) loses its grass.
void TrimGrassFacing(int32_t col, int32_t row, int32_t bcol, int32_t brow);

// One hex a vehicle's chassis presses, with its pressure class 1 or 2.
struct TTrackPoint {
  int32_t x = 0;
  int32_t y = 0;
  int32_t pressure = 0;
};
constexpr int kMaxTrackPoints = 19;
// The last filled track point list (scratch: overwritten by every call).
struct TTrackPointList {
  std::array<TTrackPoint, kMaxTrackPoints> points{};
  int32_t count = 0;
};
extern TTrackPointList TrackPointList;
// Fills TrackPointList for the vehicle's chassis trample type at (col, row) with
// the heading.
void TrackPoints(PQMUnit vehicle, int32_t col, int32_t row, int32_t heading);

// The grass effect of the object standing on or moving onto (col, row).
void TrampleGrass(PQMUnit object, int32_t column, int32_t row, int32_t heading);
// One regrowth pass over about one hex in eighty (every fifth tick).
void RegrowGrass();
// Straightens one node of the hex by one: which is 6 (the centre) or the corner 5
// or 0; refreshes the summaries around when the upright class changes.
void RegrowNode(int32_t col, int32_t row, int32_t which);

// --- Craters (the movement data are not recomputed) -------------------------------
// roughness := v div 100, one more step in v's sign with probability |v| mod 100
// percent (stream 14), within -3..3.
void SetNodeCrater(int32_t nc, int32_t nr, int32_t v);
// Deepens by v div 100 when that is below the current roughness.
void DeepenNodeCrater(int32_t nc, int32_t nr, int32_t v);
// The node routines on the hex's centre node and its corners 0 and 1.
void SetHexCrater(int32_t col, int32_t row, int32_t v);
void DeepenHexCrater(int32_t col, int32_t row, int32_t v);

// A modal error message with one OK button (the editor's resource and map checks).
void ErrorBox(std::string_view text);

}  // namespace simulation
