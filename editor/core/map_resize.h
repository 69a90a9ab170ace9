// "Resize Map": the rules of the resize window's four margins (hex columns
// added on the left and right, rows on the top and bottom; negative values
// cut them away) and the resize itself, which moves the map's hexes, nodes,
// resource sources, environment elements, areas and objects onto a new map
// of the new size and drops what falls outside it.
#pragma once

#include <cstdint>
#include <string>

namespace editor {

// The sizes a resized map may have: hex columns of a row, rows.
constexpr int32_t kResizeMinWidth = 40;
constexpr int32_t kResizeMaxWidth = 320;
constexpr int32_t kResizeMinHeight = 60;
constexpr int32_t kResizeMaxHeight = 400;

struct TResizeMargins {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
enum class TResizeSide : uint8_t { Left, Top, Right, Bottom };

// A spin edit of the window changed to value: an odd value is lowered to the
// even one below; then the sum with the map's size is held to the largest map
// (left and right, top and bottom: the other side gives 2 back first when it
// has any; the bottom gives way itself).
void ChangeResizeMargin(TResizeMargins& margins, TResizeSide side, int32_t value, int32_t width, int32_t height);
// "X: " + width + "  Y: " + height.
std::string ResizeSizeText(int32_t width, int32_t height);
// The new size the margins give, held to the largest map (the window's label).
int32_t ResizedWidth(const TResizeMargins& m, int32_t width);
int32_t ResizedHeight(const TResizeMargins& m, int32_t height);

// Why the current map cannot be resized so ("" when it can): too wide, too
// high, too narrow, too low, or a height enlargement not smaller than the
// height.
std::string ResizeRefusal(const TResizeMargins& m, int32_t width, int32_t height);

// The hex (dx, dy) by which a hex of the current map moves.
struct TResizeShift {
  int32_t dx = 0, dy = 0;
};
TResizeShift ResizeShift(const TResizeMargins& m);

// `ResizeMap`: the current map resized by the margins, terraformed with the
// largest step max_slope; the refusal ("" when resized), nothing changed then.
// The selection is cleared. Callers end the map's view before and start it
// again after (edit_view.h).
std::string ResizeMap(const TResizeMargins& m, int32_t max_slope);

}  // namespace editor
