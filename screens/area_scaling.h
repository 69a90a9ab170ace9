// Area-averaging scaling of 32-bit pictures (screenshots, thumbnails).
#pragma once

#include <cstdint>

namespace screens {

// Scales a sourceWidth x sourceHeight picture of 4-byte pixels to destinationWidth
// x destinationHeight: each destination pixel is the average, per channel, of
// the source area it covers, weighted in 1/1024 steps of a source pixel. Row
// lengths are in bytes.
void ScaleDownAreaAverage(uint8_t* destination, int32_t destinationWidth, int32_t destinationHeight,
                          int32_t sourceRowBytes, int32_t sourceHeight, int32_t sourceWidth, const uint8_t* source,
                          int32_t destinationRowBytes);

}  // namespace screens
