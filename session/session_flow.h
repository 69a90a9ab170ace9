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
#include <string_view>
#include <vector>

namespace session {

// The language texts of the loss query and its buttons.
constexpr int32_t kLostMessageText = 605;
constexpr int32_t kTryAgainText = 596;
constexpr int32_t kQuickRestartText = 595;
constexpr int32_t kRestartText = 590;
constexpr int32_t kLeaveText = 592;
// Mission end codes (end_of_mission): the loss query's answers, a win, a
// won campaign mission that goes on, and the multiplayer loss and win.
constexpr int32_t kMissionEndRestart = -1;       // try again: the mission again
constexpr int32_t kMissionEndQuickRestart = -2;  // the quick-restart save
constexpr int32_t kMissionEndLoadGame = -3;      // a saved game chosen
constexpr int32_t kMissionEndLeave = -4;         // back to the menu
constexpr int32_t kMissionEndWon = 1;
constexpr int32_t kMissionEndExtraordinary = 2;  // the campaign plays AM\reject.seq
constexpr int32_t kMissionEndAborted = 3;
constexpr int32_t kMissionEndCampaignNext = 4;
constexpr int32_t kMissionEndMultiplayerLost = 5;  // a multiplayer game lost: its debriefing, then the menu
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
  // A mission or campaign mission is being started.
  bool busy = false;
  // The current campaign's two-letter short name, and the current campaign-save
  // node by its name (empty: none).
  std::string campaign_name = "Am";
  std::string campaign_save;
  // The next-mission choice (1-based), and whether a script chose it
  // (SetNextMission): then the won mission's node keeps it as its override.
  int32_t next_mission_choice = 1;
  bool next_mission_chosen = false;
  // The campaign data input and output files of the session (empty: none),
  // names in the data chain.
  std::string input_file;
  std::string output_file;
  // The change-map request: the map, the flag and a pending campaign save name.
  std::string change_map_name;
  bool change_map_requested = false;
  std::string pending_campaign_save;
  // A saved game other than "___tmp" and "___interrupt" was loaded.
  bool played_from_save = false;
  // The tick of the editor's last autosave.
  int32_t last_autosave_tick = 0;
  // The game's definitions were loaded by game_init (and not yet released by
  // game_done), in the game-init mode then current.
  bool engine_started = false;
  uint8_t started_mode = 0;
};
extern TSessionFlowState SessionFlow;

// Loading stages the entry points report.
constexpr int32_t kStageSessionSetUp = 434;
constexpr int32_t kStageSessionReady = 435;
// The common hint shown after a restart.
constexpr int32_t kRestartHint = 14;
// The editor's autosave runs at most every this many ticks.
constexpr int32_t kMinimumAutoSaveTicks = 350;

// --- Session entry points ---
//
// Every session begins with one entry point and ends with EndGameSession. A
// mission or saved game is checked whole (its description, module lists and
// small members) before the running session is touched, so a damaged one is
// refused with the session left as it was; an error inside the game-state file
// itself comes while it is read, and then the half-read session is ended.

// Resets the session state every entry point starts from.
void NewGameSession();
// Editor: a new session on an empty map of width x height hexes.
void new_map(uint16_t width, uint16_t height);
// Starts the mission of folder Missions\name.
void StartMission(std::string_view name);
// Starts a session from the saved game of that name.
void LoadSavedGame(std::string_view name);
// Starts the mission that follows the campaign save node of save_file (a name
// with its extension) for the choice (see the banner of campaign_structure.h).
// The node and the mission are checked before the running session is touched.
void StartCampaign(std::string_view save_file, int32_t choice, bool keep_choice);
// StartCampaign with ".txt" appended and the choice stored.
void StartCampaignByName(std::string_view save_name, int32_t choice);
// The campaign save a won campaign mission added, when its campaign goes on
// from there (the save's mission has a next one); empty otherwise (no campaign
// mission, a mission not won, or the campaign's last).
std::string NextCampaignSave();
// Starts the current mission again (its campaign node when there is one).
void RestartMission();
// Loads the quick-restart save when the session has one.
void QuickRestart();
// Editor: saves the running session as "AutoSave"; true when it was written.
bool AutoSave();
// Editor: whether an autosave of interval seconds (> 0) is due now.
bool AutoSaveDue(int32_t interval_seconds);
// Starts the multiplayer map of the multiplayer definition.
void StartMultiplayerGame();
// Ends the session and frees its state (nothing without a map).
void EndGameSession();
// The steps after a mission's files were read, the effects reset and the common
// last step of every entry point.
void ResetMissionSession();
void ClearMissionEffects();  // No explosions or laser beams.
void FinishSessionSetup();   // Terrain, movement data, side history and campaign data; the session runs.

// The mission end code from mission_result; 0 while the mission runs.
int32_t CheckMissionEnd();
// The message of a loss named ident: the line after "| " + ident in the mission
// texts (see the banner), with "." and the language text 605 appended.
std::u16string lost_mission_message(const std::string& ident);

// The won mission's campaign step: the successor node with store 0 saved under
// its name, or store 0 written to the session's output file.
void SaveWonCampaignMission();

// --- Moving on to another map (the script built-in ChangeMap) ---
//
// ChangeMap records the request and saves the campaign data at once; the
// program's driver carries the request out between ticks (the game screen, the
// headless runner): the session ends and the requested mission starts, its
// campaign data read back from the file ChangeMap wrote and the campaign save
// node restored from the pending name. A request lives only in the session
// that made it: ending a session any other way drops it.

// The file ChangeMap saves the campaign data to: TempSaves\tmp.txt of the profile.
std::string ChangeMapDataFile();
// ChangeMap: "/" becomes "\", a leading "%" the running mission's name; the
// name is checked as a mission name (EBadName) and stored as the request with
// the current campaign save node's name pending; store 0 is written to
// ChangeMapDataFile.
void RequestChangeMap(std::string_view map);
// A change-map request taken off the session that made it.
struct TChangeMapRequest {
  std::string map;
  std::string campaign_save;  // the pending campaign save name (empty: none)
};
// Takes the pending request off the session flow; false when there is none.
bool TakeChangeMapRequest(TChangeMapRequest& request);
// Starts the requested mission after its session ended (StartMission with the
// request's data file and campaign save node). A failure drops the request.
void StartChangedMap(const TChangeMapRequest& request);
// The headless driver's step after a tick: a pending request ends the session
// and starts the requested mission; true when it did.
bool CarryOutChangeMap();

void ResetSessionFlow();

}  // namespace session
