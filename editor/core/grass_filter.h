// The grass generator and filter over the selected hexes, and its settings
// files (.egf).
//
// A filter gives, per ground kind 1..20 and slope class 0..6, the lowest and
// highest grass (0..15) and the share of flowers; CONVEX and CONCAVE weigh the
// two slope classes met at a hex corner; object slots limit the grass in six
// rings around environment elements (a slot per set) and buildings. Every node
// starts with the limit 255 (outside the selection); the seven nodes of each
// selected hex get 10, lowered by the object rings. A generator draws every
// node's grass anew between the limits (random stream 2, the editor's own); a
// filter only raises or lowers each node's grass into them.
//
// An .egf file is a keyword text (FILTER_NAME, GENERATOR, GROUNDS, MIN, MAX,
// FLOWERS, CONVEX, CONCAVE, OBJECT_LIMIT_DEFAULT, OBJECT_LIMIT_BUILDINGS,
// OBJECT_LIMIT_ENV, USE_DEFAULTS, LIMITS, END_OF_FILTER). Reading checks every
// count and number against its table; a file that is damaged or holds an
// unknown keyword is refused with an error naming the file and the word, and
// the filter the caller holds stays as it was.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace editor {

constexpr int32_t kFilterGroundKinds = 20;
constexpr int32_t kFilterSlopeClasses = 7;
constexpr int32_t kFilterRings = 6;
constexpr int32_t kSlotDefault = 0;
constexpr int32_t kSlotBuildings = 1;
// The limit of a selected node before the objects lower it.
constexpr uint8_t kSelectedNodeLimit = 10;

// One (ground kind, slope class) cell of a filter.
struct TGrassCell {
  int32_t min = 0, max = 0, flowers = 0;
};
// The limits around one kind of object.
struct TObjectLimitSlot {
  std::array<uint8_t, kFilterRings> limits{};
  bool use_defaults = false;  // slots 1 and up
};

// `TGrassFilter`.
struct TGrassFilter {
  std::string name;
  bool generator = true;
  // [ground kind 1..20][slope class 0..6]; entry 0 unused.
  std::array<std::array<TGrassCell, kFilterSlopeClasses>, kFilterGroundKinds + 1> cells{};
  int32_t convex = 20, concave = 20;
  // Slot 0 default, 1 buildings, 2.. one per environment set.
  std::vector<TObjectLimitSlot> object_slots;
};

// The default filter of the grass filter window for the given number of
// environment sets.
TGrassFilter DefaultGrassFilter(int32_t environment_sets);

// `GenerateGrass` (filter): the generator or filter over the selected hexes.
// Returns the number of nodes set.
int32_t GenerateGrass(const TGrassFilter& filter);

// `SaveGrassFilter` text for ground_kinds kinds; `LoadGrassFilter` from a text.
std::string GrassFilterText(const TGrassFilter& filter, int32_t ground_kinds);
// Reads a filter over `filter` (slots sized for environment_sets); throws the
// project's load error naming source on a damaged text, leaving filter as it was.
void ReadGrassFilter(std::span<const uint8_t> text, const std::string& source, int32_t ground_kinds,
                     int32_t environment_sets, TGrassFilter& filter);

}  // namespace editor
