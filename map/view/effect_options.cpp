#include "map/view/effect_options.h"

namespace map {

std::array<uint8_t, 9> EffectOptions{1, 1, 1, 1, 1, 1, 1, 1, 0};

}  // namespace map
