// The map window: the control of the game screen that shows the map view.
//
// The map view composes its picture into the 16-bit object layer (map/view/);
// the window keeps an OpenGL surface of the view's size and, in a frame in
// which the view drew a new picture, uploads only the rectangles of the change
// list (the first upload after a reset is the whole view). The surface is made
// on the first paint that finds the layer larger than 100 x 100 pixels and
// follows the view's size. The picture is drawn opaque.
//
// Mouse events inside it (presses, releases, moves and the wheel) go to the
// order code as they are; the window never interprets a click itself. A press
// takes the mouse capture, so a drag that ends over a panel still ends here.
#pragma once

#include <cstdint>

#include "toolkit/control.h"

namespace screens {

// The smallest layer side the window makes its surface for.
constexpr int32_t kSmallestMapPicture = 100;

// The map window (see above).
class TGameWindow : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  uint32_t HintExpiry = 0;  // when the game screen's command hint hides; 0 none
  // Rectangles uploaded by the last paint (tests and the benchmark read them).
  int32_t UploadedRects = 0;
  int64_t UploadedPixels = 0;

  // Brings the changed parts of the map picture into the window's surface.
  void Paint() override;
  // Mouse events to the order code; never reports an event as handled.
  bool HandleEvent(toolkit::TDXEvent& event) override;
  // Draws the map picture opaque.
  void Draw() override;
};

}  // namespace screens
