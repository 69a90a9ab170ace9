// The Theora writer of the videos the project makes itself (the demo video,
// test fixtures and fuzz seeds), over libtheoraenc: RGB pictures become 4:2:0
// Y'CbCr in BT.601 studio range (the decoder's inverse) in an Ogg stream.
#pragma once

#include <cstdint>
#include <vector>

namespace media {

// frames: width x height x 3 bytes each (red, green, blue, top row first). The
// coded frame is rounded up to whole 16-pixel blocks; the picture region is the
// given size. Nothing for a size of 0 or pictures of the wrong size.
std::vector<uint8_t> EncodeTheora(int32_t width, int32_t height, int32_t framesPerSecond,
                                  const std::vector<std::vector<uint8_t>>& frames);

}  // namespace media
