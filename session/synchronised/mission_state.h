// The running mission's state as diagnostics report it, and the tick counter,
// which the world, the map model and the scripts all read (so it sits below them,
// in session/synchronised/).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/error_report.h"

namespace session {


// The values the error report prints about the running mission.
using foundation::TMissionState;

// A snapshot of the running mission's state.
TMissionState MissionState();

// The module start: registers the error report's mission hook (the module table's
// end empties it).
void InitMissionState();

}  // namespace session
