/*
 * Leads the player out of a finished mission: on to the next campaign mission, back to whoever set
 * a return callback, or to the main menu. AfterMissionEnd ends the session first and then picks
 * one of these, a won campaign mission before the callback. PlayCampaignMission starts the next
 * mission behind the loading screen and falls back to the menu when that fails.
 */
#include "game/campaign_road.h"

#include "game/campaign_window.h"
#include "game/sequences/sequences_state.h"

#include <cstdio>
#include <string>

#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "game/game_sessions.h"
#include "game/game_shell_state.h"
#include "game/main_menu.h"
#include "game/shell_dialogs.h"
#include "screens/game_panels.h"
#include "screens/game_screen.h"
#include "screens/loading_screen.h"
#include "session/mission_folders.h"
#include "session/session_flow.h"
#include "screens/screens_state.h"

namespace game {

namespace {

// A won campaign mission's end code (the debriefing asked to go on).
constexpr int32_t kCampaignGoesOn = 4;

}  // namespace

// Returns whether the mission runs. The menu and the game screen's background are hidden first,
// and a failed start brings them back before the player is told the error.
bool PlayCampaignMission(std::string_view saveName) {
  if (TMainMenu_ver2* menu = GameShellState.mainMenu) menu->Hide();
  if (screens::TGameScreen* screen = screens::ScreensState.GameScreen.Screen)
    if (screen->BackgroundForm) screen->BackgroundForm->Hide();
  std::string error;
  const bool running = BehindLoadingScreen(
      u"", [&](std::string& why) { return StartCampaignInGameScreen(saveName, SequencesState.sequenceResult, why); },
      error);
  const std::string line = running ? "QuelOGL: the campaign goes on from " + std::string(saveName) + " with " +
                                         session::MissionFolders.mission_name
                                   : "QuelOGL: the campaign mission after " + std::string(saveName) +
                                         " did not start: " + error;
  foundation::WriteLog(4, line);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  if (!running) {
    ShowMenuAndBackground();
    TellPlayer(foundation::AnsiToWide(error));
  }
  return running;
}

void AfterMissionEnd(int32_t endCode) {
  // Read before the session ends: its end forgets the campaign save, which the
  // win made the save it added.
  const std::string won = endCode == kCampaignGoesOn ? session::SessionFlow.campaign_save : std::string();
  if (endCode == session::kMissionEndExtraordinary) GameShellState.rejected = true;
  EndGameScreenSession();
  // An empty name means the mission was not won or no campaign save was set, and the ordinary ways
  // back apply.
  if (!won.empty()) {
    GoOnFromCampaignSave(won);
    return;
  }
  if (GameShellState.returnFromMission) {
    GameShellState.returnFromMission();
    return;
  }
  ShowMenuAndBackground();
}



}  // namespace game
