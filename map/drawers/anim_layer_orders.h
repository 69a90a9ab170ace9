// The order code's marks on the map: waypoint chains, the building placement
// preview with its entrance markers, and the input echo.
//
// They read what the order code keeps (session/local/order_marks.h). A waypoint chain
// starts at an object and runs through objects and hexes, each point marked with
// a flag; a chain whose starting object is gone is skipped up to the next start.
// The placement preview shows the building half-transparent (tinted where it may
// not stand) and marks its entrances, tinted where they are taken.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace graphics {
class TPicSet;
}

namespace map {

void DrawWaypoints();          // The waypoint marks of the selected units.
void DrawBuildingPlacement();  // The building being placed, as its shape under the cursor.
// One frame of the echo: the counter down, the point 1 right and 2 up, then the
// letters from the last to the first, 10 pixels apart upwards.
void DrawInputEcho();
// The textiky frame of an echo letter (L 1, D 2, R 3, s 4, c 5, a 6; 0 other).
int32_t EchoLetterFrame(char letter);
// The place picture of a building type ("buildings\place\" + nation prefix + "-"
// + IDENT), loaded on first use; nil when it cannot be had.
const graphics::TPicSet* PlacePicture(int32_t type, const uint16_t*& palette);
// Frees the place pictures (the layer is destroyed).
void FreePlacePictures();
// A building type's place picture and palette, once its loading was tried.
struct TPlaceSlot {
  std::unique_ptr<graphics::TPicSet> set;
  uint16_t* palette = nullptr;
  bool tried = false;
};

}  // namespace map
