// The game shell's owner record: the start-up record, the exit watchdog and the
// few switches of the running program. Started and ended by the game's main
// block around the engine's modules (the game sits above the module table).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/achievements.h"
#include "game/start_options.h"
#include "game/steam_binding.h"

namespace game {

class TAutoShutdown;
class TMainMenu_ver2;
class TProfile;
class TChoiceSide;
class TSkirmish;
class TCampForm;
}  // namespace game
namespace session {
struct tcampsave;
}
namespace game {
class TTitleForm;
class TMods;
class TAchievements;

// Answers that stand in for the shell's modal windows while `on` is set: every
// question gets the same button and every name editor the same name; the
// questions asked are kept in order for whoever set the answers.
struct TShellAnswers {
  bool on = false;                    // off: the windows are shown
  int32_t button = 0;                 // the button chosen for a question (-1 Esc)
  std::vector<int32_t> buttons;       // when not empty: the answers of the next questions, in order
  std::u16string name;                // the name typed in the name editor
  std::vector<std::u16string> asked;  // the questions' texts, in order
};

struct TGameShellState {
  TStartOptions options;
  // The one exit watchdog, or none.
  std::unique_ptr<TAutoShutdown> autoShutdown;
  // The main menu and its profile window, from the start-up to the shutdown.
  TMainMenu_ver2* mainMenu = nullptr;
  TProfile* profileWindow = nullptr;
  TChoiceSide* sideChoice = nullptr;
  TSkirmish* skirmishWindow = nullptr;
  // The campaign window, its current save and the placeholder of the next
  // mission under it (nodes of the campaign's save tree).
  TCampForm* campaignWindow = nullptr;
  session::tcampsave* campaignSave = nullptr;
  session::tcampsave* campaignPlaceholder = nullptr;
  // The player was rejected in the campaign mission (end code 2): the campaign
  // window plays the rejection sequence before it shows again.
  bool rejected = false;
  // Where an aborted or lost mission returns: the menu's or the campaign
  // window's return (empty: the menu).
  std::function<void()> returnFromMission;
  TTitleForm* titleForm = nullptr;  // "TitleForm", the credits
  TMods* modsWindow = nullptr;      // "Mods", the mods window
  TAchievements* achievementsPanel = nullptr;  // "Achievements", the main menu's panel
  // The achievements and the optional store library's binding.
  TAchievementsState achievements;
  TSteamBinding steam;
  // A session runs in the game screen with its map view started (it is ended
  // before the next one and at the program's end).
  bool sessionViewStarted = false;
  // The message loop ended normally (not through the crash path).
  bool endedNormally = false;
  // Answers in place of the shell's modal windows (tests, scripted runs).
  TShellAnswers answers;
  TGameShellState();
  ~TGameShellState();
};
extern TGameShellState GameShellState;

// Sets the toolkit's hooks into the shell (the exit watchdog, the time demo).
void InitGameShell();
// Stops the watchdog, empties the hooks and resets the record.
void DoneGameShell();

}  // namespace game
