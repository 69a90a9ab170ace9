// What `TSplitClientBottom` computes while it is dragged, without the window:
// where the bar may go and how large the control it resizes becomes.
//
// A splitter stands between a left or top control and a right or bottom one
// inside their parent. Vertical splitters (`soVertical`) move sideways and size
// the right control's width; horizontal ones (`soHorizontal`) move up and down
// and size the bottom control's height. The bar keeps LeftTopMargin pixels from
// the start of the free area and RightBottomMargin pixels from the far edge of
// the control it resizes, so neither control can be dragged shut.
#pragma once

#include <cstdint>
#include <vector>

namespace script_editor {

enum class TOrientation { soVertical, soHorizontal };

// A rectangle of the parent's client coordinates: right and bottom exclusive.
struct TSplitRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
};

// How a control of the parent is docked.
enum class TSplitAlign { kNone, kTop, kBottom, kLeft, kRight, kClient };

struct TAlignedRect {
  TSplitAlign align = TSplitAlign::kNone;
  TSplitRect rect;
};

// The available area: the parent's client rectangle less every other docked
// control (the two the splitter controls are not passed): a top-docked one
// moves the top down to its bottom, a bottom-docked one the bottom up to its
// top, left and right likewise.
TSplitRect AvailableSplitArea(const TSplitRect& client, const std::vector<TAlignedRect>& others);

struct TSplitDrag {
  TOrientation orientation = TOrientation::soVertical;
  TSplitRect area;             // the available area, from the press
  int32_t far_edge = 0;        // right (vertical) or bottom (horizontal) edge of the resized control
  int32_t splitter_size = 5;   // the bar's width (vertical) or height (horizontal)
  int32_t left_top_margin = 20;
  int32_t right_bottom_margin = 20;
  // The nearest the bar may come to the start: the left or top control's start
  // plus the least size it can be drawn at (0: only the margin holds it).
  int32_t left_top_least = 0;

  // The bar's position for a drag that would put it at position: at least the
  // area's start + LeftTopMargin (and left_top_least), at most the far edge -
  // the bar - RightBottomMargin.
  int32_t Clamp(int32_t position) const;
  // The resized control's new width (vertical: area width - position - bar) or
  // height (horizontal: parent height - position - bar) for a release at position.
  int32_t ControlSize(int32_t position, int32_t parent_height) const;
};

}  // namespace script_editor
