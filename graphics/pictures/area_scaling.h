// Area-averaging scaling of 32-bit pictures (screenshots, thumbnails). The game
// screens offer it as screens::ScaleDownAreaAverage; it lives with the pictures
// so that the screenshots below the screens can use it.
#pragma once

#include <cstdint>

namespace graphics {

// Scales a sourceWidth x sourceHeight picture of 4-byte pixels to destinationWidth
// x destinationHeight: each destination pixel is the average, per channel, of
// the source area it covers, weighted in 1/1024 steps of a source pixel. Row
// lengths are in bytes.
void ScaleDownAreaAverage(uint8_t* destination, int32_t destinationWidth, int32_t destinationHeight,
                          int32_t sourceRowBytes, int32_t sourceHeight, int32_t sourceWidth, const uint8_t* source,
                          int32_t destinationRowBytes);

}  // namespace graphics
