#include "game/campaign_road.h"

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

bool PlayCampaignMission(std::string_view saveName) {
  if (TMainMenu_ver2* menu = GameShellState.mainMenu) menu->Hide();
  if (screens::TGameScreen* screen = screens::ScreensState.GameScreen.Screen)
    if (screen->BackgroundForm) screen->BackgroundForm->Hide();
  std::string error;
  const bool running = BehindLoadingScreen(
      u"", [&](std::string& why) { return StartCampaignInGameScreen(saveName, why); }, error);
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

bool NewCampaignFromMenu(std::string_view shortName) { return PlayCampaignMission(shortName); }

void AfterMissionEnd(int32_t endCode) {
  // Read before the session ends: its end forgets the campaign save.
  const std::string next = endCode == kCampaignGoesOn ? session::NextCampaignSave() : std::string();
  EndGameScreenSession();
  if (!next.empty() && PlayCampaignMission(next)) return;
  ShowMenuAndBackground();
}

int32_t DebriefingWithoutScreen() {
  return session::SessionFlow.campaign_save.empty() ? 0 : session::kDebriefingNext;
}

}  // namespace game
