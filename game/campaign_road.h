// The game's campaign road: a campaign chosen in the menu starts at its root
// save, and a won campaign mission goes on to the next one from the save the
// win added, until the campaign's last mission brings the menu back.
//
// The campaign window, its briefings and the debriefing screen are not built:
// a mission starts from a save straight in the game screen, and a won campaign
// mission counts as one whose debriefing asked to go on.
#pragma once

#include <string>
#include <string_view>

namespace game {

// Starts the mission that follows the campaign save (its name without ".txt")
// in the game screen behind the loading screen; a mission that does not start
// brings the menu back with the reason. False when nothing started.
bool PlayCampaignMission(std::string_view saveName);
// The menu's new campaign of the short name ("Am", "Ru", "Ar"): its first
// mission, from the campaign's root save.
bool NewCampaignFromMenu(std::string_view shortName);
// A mission ended in the game screen: the campaign goes on from a won
// campaign mission's save, otherwise (or at the campaign's end) the menu.
void AfterMissionEnd(int32_t endCode);
// The debriefing's answer for a won mission: go on (701) in a campaign, none
// (0) otherwise.
int32_t DebriefingWithoutScreen();

}  // namespace game
