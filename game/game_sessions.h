// The game's sessions in the game screen.
//
// A mission or a saved game loads behind the loading screen through the
// session's entry points; then the map view starts on the loaded map for the
// player's side, and every object's pictures and palettes are prepared so the
// first frame draws them. A saved game is checked whole before the running
// session is touched: a damaged one loads nothing and the game in memory stays
// as it was. The running session ends (view, palettes, world) before the next
// one starts, when the player returns to the menu and at the program's end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// The mission the menu's skirmish and new game start.
inline constexpr std::string_view kDemoMissionName = "DemoValley";
// The view's first corner on a new mission (map pixels).
inline constexpr int32_t kFirstViewX = 150, kFirstViewY = 60;

// Starts the mission Missions\<name> in the game screen and shows it; false
// with the reason in error when the mission does not load (then no session
// runs).
bool StartMissionInGameScreen(std::string_view name, std::string& error);
// Starts the campaign mission that follows the campaign save of that name
// (without ".txt") for the choice (1-based) in the game screen and shows it;
// false with the reason in error when it does not start (then no session runs).
bool StartCampaignInGameScreen(std::string_view saveName, int32_t choice, std::string& error);
// Loads the saved game of that name into the game screen and shows it; false
// with the reason in error when it does not load. A save refused by its check
// leaves the running session (if any) as it was; one that fails while its game
// state is read leaves no session.
bool LoadSaveInGameScreen(std::string_view name, std::string& error);
// Starts the running mission again in the game screen; false with the reason
// in error when it does not start (then no session runs).
bool RestartInGameScreen(std::string& error);
// Carries out a script's ChangeMap: the running session ends and the requested
// mission starts in the game screen, on the campaign data ChangeMap saved;
// false with the reason in error when it does not start (then no session runs)
// or no request is pending.
bool ChangeMapInGameScreen(std::string& error);
// Shows the session that just started or loaded in the game screen: the map view
// for the player's side (a new mission's view at its first corner), the objects'
// sight and pictures, and the screen with the session running.
void ShowSessionInGameScreen(bool newMission);
// Ends the running session with its view; nothing when none runs.
void EndGameScreenSession();
// Whether a session of the game screen runs (its view is started).
bool GameScreenSessionOpen();

// Prepares the pictures of every object on the map (people, vehicles with their
// weapons, buildings, corpses); their palettes come with the session's start.
void PrepareObjectPictures();

}  // namespace game
