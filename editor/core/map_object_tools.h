// The mouse tools that place and remove what stands on the map rather than the
// ground itself: environment elements (the environment and wood tools, Delete
// Env) and resource sources (Delete Source).
//
// The environment tool plants an element of the chosen set and picture only on
// a Shift press, after the engine's creation check, and removes the hex's
// element on an Alt press; a plain press does nothing. The wood tool makes nine
// attempts scattered over a 3 x 3 pattern of 3-hex cells around the pressed
// hex, each offset further by an even random step of -6..6, and runs the
// environment tool at every attempt that lands on a free hex of the map. Its
// random steps are the editor's own (a plain generator, not one of the
// synchronised streams), so planting trees never disturbs a running game.
#pragma once

#include <cstdint>
#include <functional>

namespace editor {

// The environment set and picture the tools plant (the environment tab's
// choice; until the tab exists, the first set's first picture).
struct TEnvironmentChoice {
  uint8_t type = 1;     // the set, 1-based
  uint8_t variant = 1;  // the picture of the set, 1-based
  // The trunk controls of the environment tab, shown for sets of trees with
  // more than one picture: the trunk chosen (1..count) or a random one.
  bool trunks_shown = false;
  bool random_trunk = false;
  uint8_t trunk = 1;
  int32_t count = 1;  // the set's COUNT
};
// The picture variant planted: with the trunk controls shown, a random one
// (random(n) gives 0..n-1) or (variant + trunk - 2) mod COUNT + 1.
uint8_t PlantedVariant(const TEnvironmentChoice& choice, const std::function<int32_t(int32_t n)>& random);

enum class TEnvironmentToolResult { Nothing, Removed, Created, Refused };

// The environment tool at a hex with the press's shift state (bit 0 Shift,
// bit 1 Alt).
TEnvironmentToolResult EnvironmentToolAt(const TEnvironmentChoice& choice, uint32_t shift, int32_t column,
                                         int32_t row);
// The wood tool at a hex: the number of elements planted. random(n) gives
// 0..n-1.
int32_t WoodToolAt(const TEnvironmentChoice& choice, uint32_t shift, int32_t column, int32_t row,
                   const std::function<int32_t(int32_t n)>& random);
// Destroys the hex's environment element; false when it has none.
bool DeleteEnvironmentAt(int32_t column, int32_t row);

// `RemoveSource` (column, row, number): entry number of the hex marks (a kept
// resource source) leaves the table; the entries behind it move down one, the
// freed last entry is zeroed and every remaining entry's hex gets its new
// number. Number 0, or one above the count, does nothing. False when nothing
// was removed.
bool RemoveSource(int32_t column, int32_t row, int32_t number);
// Delete Source: the hex's source removed and its number cleared.
bool DeleteSourceAt(int32_t column, int32_t row);

}  // namespace editor
