#include "session/local/view_state.h"

namespace session {

uint8_t ViewingSide = 0;

}  // namespace session
