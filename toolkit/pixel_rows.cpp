#include "toolkit/pixel_rows.h"

#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"

namespace toolkit {

void Conv565To32(const uint16_t* source, uint32_t* destination, size_t count) {
  for (size_t i = 0; i < count; ++i) destination[i] = graphics::Pixel16To32(source[i], true);
}

void Conv24To565(const uint8_t* source, uint16_t* destination, size_t count) {
  graphics::Bgr24RowTo565(source, destination, count);
}

}  // namespace toolkit
