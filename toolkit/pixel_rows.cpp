#include "toolkit/pixel_rows.h"

#include "graphics/layers/layers.h"

namespace toolkit {

void Conv565To32(const uint16_t* source, uint32_t* destination, size_t count) {
  for (size_t i = 0; i < count; ++i) destination[i] = graphics::Pixel16To32(source[i], true);
}

}  // namespace toolkit
