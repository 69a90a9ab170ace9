// The music choices that scripts set. They live here until the music player is
// built around them.
#pragma once

#include <cstdint>

namespace media {


}  // namespace media
