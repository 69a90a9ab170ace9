// What the session tells the map view about whose view it shows.
#pragma once

#include <cstdint>

namespace session {


}  // namespace session
