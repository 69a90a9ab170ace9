// Mouse events as the toolkit's routing hands them to a control, for tests.
#pragma once

#include <cstdint>

#include "toolkit/dx_event.h"

namespace test_support {

// A mouse move at (x, y), relative to the receiving control.
inline toolkit::TDXEvent MouseMoveAt(int32_t x, int32_t y) {
  toolkit::TDXEvent e;
  e.Kind = toolkit::event_kind::Move;
  e.IsMouse = true;
  e.X = x, e.Y = y;
  return e;
}

}  // namespace test_support
