#include "map/view/effect_options.h"

namespace map {

}  // namespace map
