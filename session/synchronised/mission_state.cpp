/*
 * Gathers mission number and campaign from the game tables and the tick from the session values
 * for the error report.
 */
#include "session/synchronised/mission_state.h"

#include "foundation/game_tables.h"
#include "foundation/hook_ledger.h"
#include "session/synchronised/session_values.h"
#include "foundation/foundation_hooks.h"

namespace session {

TMissionState MissionState() {
  TMissionState s;
  s.mission_number = foundation::GameTables.mission_number;
  s.mission_campaign = foundation::GameTables.mission_campaign;
  s.tick = SessionValues.current_tick;
  return s;
}

// Hooks the function, not a snapshot, so each call reads the values of that moment.
void InitMissionState() { foundation::SetHook(foundation::FoundationHooks.report_mission, MissionState); }

}  // namespace session
