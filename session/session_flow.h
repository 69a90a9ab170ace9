// The session flow's state and the mission-end check.
//
// A mission ends when a script sets the list mission_result [code, text]; the
// tick turns it into end_of_mission through CheckMissionEnd. A loss (-1) asks
// the player what next (try again, quick restart, restart, leave) and returns
// -1, -2, -3 or -4 for those buttons whether or not the quick restart is
// offered; a win (1) shows the debriefing, whose result decides (the game: 700
// leaves, -4; 701 and 702 go on in the campaign, 4); any other code is returned
// as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace session {

// The language texts of the loss query and its buttons.
constexpr int32_t kLostMessageText = 605;
constexpr int32_t kTryAgainText = 596;
constexpr int32_t kQuickRestartText = 595;
constexpr int32_t kRestartText = 590;
constexpr int32_t kLeaveText = 592;
// Debriefing results.
constexpr int32_t kDebriefingLeave = 700;
constexpr int32_t kDebriefingNext = 701;
constexpr int32_t kDebriefingNextChosen = 702;

// The session flow's owner record.
struct TSessionFlowState {
  // The session has a quick-restart save to fall back on.
  bool quick_restart_available = false;
  // The running mission's text lines (the mission loader fills them).
  std::vector<std::u16string> mission_texts;
  // The program is the editor (its debriefing always gives 1).
  bool editor = false;
};
extern TSessionFlowState SessionFlow;

// The mission end code from mission_result; 0 while the mission runs.
int32_t CheckMissionEnd();
// The message of a loss named ident: the line after "| " + ident in the mission
// texts (see the banner), with "." and the language text 605 appended.
std::u16string lost_mission_message(const std::string& ident);

void ResetSessionFlow();

}  // namespace session
