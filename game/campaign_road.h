// The game's campaign road: a campaign chosen in the menu opens the campaign
// window, which plays the next mission's briefing and starts the mission; a
// won campaign mission goes back to the campaign window with the save the win
// added, which plays the next briefing, or shows the tree at the campaign's end.
// An aborted or lost mission returns where it was started from (the menu or the
// campaign window).
// A won mission shows the debriefing first, whose Continue goes on and whose
// Leave returns to the menu.
#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// Starts the mission that follows the campaign save (its name without ".txt")
// in the game screen behind the loading screen, with the sequence result as the
// choice of the next mission; a mission that does not start brings the menu
// back with the reason. False when nothing started.
bool PlayCampaignMission(std::string_view saveName);
// A mission ended in the game screen: a won campaign mission goes on in the
// campaign window from its new save; any other end returns where the mission
// was started from.
void AfterMissionEnd(int32_t endCode);

}  // namespace game
