// Order markers: the short flight of a click mark from the ordered units to the
// hex (or object) they were sent to.
//
// A hundred slots, 1..100, with a top index that marks the highest slot in use.
// A marker flies from its start to its target in as many steps as its set has
// pictures and shows picture n at step n; it ages once per 30 ms of animation
// time (the frame compositor ages it, at most 100 steps a frame), so its flight
// takes the same time whatever the frame rate. A marker does not follow the
// object it was sent to.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace map {

constexpr int32_t kMaxOrderMarkers = 100;

struct TOrderMarker {
  bool active = false;
  int32_t start_x = 0, start_y = 0;    // map pixels
  int32_t target_x = 0, target_y = 0;
  int32_t kind = 0;                    // 1 green, 2 red, 3 yellow
  int32_t count = 0;                   // pictures of the kind's set
  int32_t age = 0;
};

// A marker from a map pixel to a hex on the map (to the object's screen point
// when one is given); nothing off the map or when all slots are in use. A kind
// outside 1..3 is a range error.
void AddOrderMarker(int32_t start_x, int32_t start_y, int32_t hex_x, int32_t kind, simulation::PQMUnit object,
                    int32_t hex_y);
// One ageing step: a marker older than its picture count is freed.
void AgeOrderMarkers();
// The markers of age 1 and more into the animation layer's overlay pass.
void DrawOrderMarkers();
void ClearOrderMarkers();

// The point of a marker at its age: start + (target - start) x age / count,
// rounded half to even.
void OrderMarkerPoint(const TOrderMarker& marker, int32_t& x, int32_t& y);
const TOrderMarker& OrderMarkerSlot(int32_t slot);  // 1..100
int32_t OrderMarkerTop();

}  // namespace map
