/*
 * Works out where a dragged splitter may stand and how large the resized control becomes.
 * AvailableSplitArea supplies the free area, and ControlSize passes its position through Clamp, so
 * the size agrees with the place the bar may take.
 */
#include "script_editor/core/split_drag.h"

#include <algorithm>

namespace script_editor {

TSplitRect AvailableSplitArea(const TSplitRect& client, const std::vector<TAlignedRect>& others) {
  // Each edge only moves inwards, so the order of the docked controls does not matter.
  TSplitRect area = client;
  for (const TAlignedRect& o : others) {
    switch (o.align) {
      case TSplitAlign::kTop: area.top = std::max(area.top, o.rect.bottom); break;
      case TSplitAlign::kBottom: area.bottom = std::min(area.bottom, o.rect.top); break;
      case TSplitAlign::kLeft: area.left = std::max(area.left, o.rect.right); break;
      case TSplitAlign::kRight: area.right = std::min(area.right, o.rect.left); break;
      case TSplitAlign::kNone:
      case TSplitAlign::kClient: break;
    }
  }
  return area;
}

int32_t TSplitDrag::Clamp(int32_t position) const {
  const bool vertical = orientation == TOrientation::soVertical;
  const int32_t least = std::max((vertical ? area.left : area.top) + left_top_margin, left_top_least);
  // With far_edge 400, a bar of 5 and a margin of 20, most is 375, so a drag to 390 stops there.
  const int32_t most = far_edge - splitter_size - right_bottom_margin;
  // A control smaller than both margins: the start wins, so the bar never
  // leaves the area's front.
  return std::max(least, std::min(position, most));
}

int32_t TSplitDrag::ControlSize(int32_t position, int32_t parent_height) const {
  const int32_t at = Clamp(position);
  // For an area from 0 to 400 and the bar held at 375, the width is 400 - 375 - 5 = 20.
  if (orientation == TOrientation::soVertical) return std::max(0, area.Width() - at - splitter_size);
  return std::max(0, parent_height - at - splitter_size);
}

}  // namespace script_editor
