// Resource sources under the editor's hand: oil and siberium deposits put on a
// hex from the unit panel, and the deposit a drilling tower or mine needs.
//
// A source is a kept entry of the engine's hex marks; the hex keeps its number.
// A hex that has a source or an occupant gets none, and the table holds at
// most 400 entries (the status marks are dropped first and rebuilt after).
#pragma once

#include <cstdint>
#include <string>

namespace editor {

// Source kinds.
constexpr int32_t kSourceOil = 1;
constexpr int32_t kSourceSiberium = 2;
// How near a drilling tower or mine a source of its kind must already lie.
constexpr int32_t kMineSourceReach = 4;

// `CreateSource` (col, row, kind): the new source, or the reason it was
// refused in error ("" when made).
bool CreateSource(int32_t column, int32_t row, int32_t kind, std::string* error = nullptr);
// `CreateSourceForMine`: for an oil drilling tower (building kind 29) or a
// siberium mine (30) at (x, y) without a source of its kind within 4 hexes, a
// source of that kind at (x, y); other kinds do nothing.
void CreateSourceForMine(int32_t building_kind, int32_t x, int32_t y);

}  // namespace editor
