#include "session/local/view_state.h"

namespace session {

}  // namespace session
