// Switches of the world simulation that scripts set. They live here until the
// parts of the world that use them are built around them.
#pragma once

#include <array>
#include <cstdint>

namespace simulation {


}  // namespace simulation
