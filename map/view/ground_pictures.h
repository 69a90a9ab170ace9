// The editor's ground pictures: the picture of every hex centre (the ground
// kind's flat picture, or its slope picture by steepness and direction) and the
// blend of every corner between the three hexes around it, the majority's
// picture with a draw of random stream 3 among ties. Only the ground drawing
// reads them; they follow from the slopes of map/model/heights.h.
#pragma once

#include <cstdint>

#include "foundation/rect.h"

namespace map {

using foundation::TRect;

void ComputeGroundPictures();                          // Every node's ground picture from the slopes.
void ComputeGroundPicturesInRect(const TRect& hexes);  // The same for a hex rectangle.
// The editor's pass over the view's hexes: smoothing, node heights, hex slopes,
// slope directions and ground pictures in the view's rectangle, node slopes over
// the whole grid; no movement data.
void RecomputeTerrainView();

// The picture tables of a ground kind: the flat picture and the slope picture at
// entry (steepness - 1) * 6 + direction (0..35; later entries read entry 35).
int16_t GroundKindFlatPicture(int32_t kind);
int16_t GroundKindSlopePicture(int32_t kind, int32_t entry);

}  // namespace map
