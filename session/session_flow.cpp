/*
 * Takes a game session from its start to its end: a mission, a campaign mission, a saved game, a
 * bare new map or a multiplayer map is started, its result is read and its world is released. The
 * starts from files share a path: names and files are checked first, NewGameSession clears what
 * the last session left, the files are read under EndOnFailure, and FinishSessionSetup loads the
 * campaign data and sets the session running. SessionFlow carries the campaign save, the data
 * files and a requested map change between these steps. A map change has two stages:
 * RequestChangeMap notes the target and saves the data, and CarryOutChangeMap later ends the
 * session and starts the target.
 */
#include "session/session_flow.h"

#include <algorithm>

#include "DUZA/builtin_state.h"
#include "DUZA/script_values.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "DUZA/script_compiler.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/multi_def.h"
#include "foundation/path_names.h"
#include "foundation/random_streams.h"
#include "map/drawers/effect_cells.h"
#include "map/drawers/explosions.h"
#include "map/drawers/laser_shots.h"
#include "map/model/heights.h"
#include "map/model/map_grid.h"
#include "map/view/fog_objects.h"
#include "map/view/screen_sectors.h"
#include "media/music_control.h"
#include "platform/files.h"
#include "platform/host_paths.h"
#include "session/campaign_data.h"
#include "session/campaign_structure.h"
#include "session/ingame_dialogs.h"
#include "session/game_options.h"
#include "session/command_queue.h"
#include "session/command_queue_section.h"
#include "session/game_tick.h"
#include "session/hexes_section.h"
#include "session/message_lines.h"
#include "session/message_log.h"
#include "session/mission_folders.h"
#include "session/statistics.h"
#include "session/replay.h"
#include "session/saved_games.h"
#include "session/session_hooks.h"
#include "session/sync_check.h"
#include "session/synchronised/session_values.h"
#include "simulation/side_contacts.h"
#include "simulation/movement_data.h"
#include "simulation/object_destruction.h"

namespace session {

// NewGameSession clears only part of this record. The change-map request and next_mission_choice
// outlive it, because StartMission and RestartMission still read them.
TSessionFlowState SessionFlow;

// Looks for the line "| " plus ident and takes the line after it; the first match counts. Without
// a match the first line of the texts serves, and a marker on the last line leaves the message
// empty, so only the common closing text remains.
std::u16string lost_mission_message(const std::string& ident) {
  const std::vector<std::u16string>& lines = SessionFlow.mission_texts;
  const std::u16string marker = u"| " + foundation::AnsiToWide(ident);
  std::u16string message;
  size_t found = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == marker) {
      found = i;
      break;
    }
  }
  if (found == lines.size()) {
    if (!lines.empty()) message = lines.front();
  } else if (found + 1 < lines.size()) {
    message = lines[found + 1];
  }
  // The full stop is added only to a message that has text and lacks one, so "Base lost" and "Base
  // lost." read the same.
  if (!message.empty() && message.back() != u'.') message += u'.';
  return message + u" " + foundation::GetText(kLostMessageText);
}

// Turns the script's mission result, a list of a code and an optional text name, into the number
// the caller acts on. 0 means no result yet: the value is not a list or is empty. Codes other than
// 1 and -1 pass through unchanged; a single-player loss asks the player, and a win is saved and
// debriefed.
int32_t CheckMissionEnd() {
  const duza::TDuzaVar& result = duza::DuzaBuiltinState.mission_result;
  if (result.tag != duza::kVarList || result.Count() == 0) return 0;
  const auto items = result.Items();
  const int32_t code = duza::var_to_int(items[0]);
  // A multiplayer game goes on for nobody after its end: the game shows its
  // own debriefing once the session stopped (screens/multi_debriefing.h).
  if (SessionValues.multiplayer_game && (code == -1 || code == 1)) return code == 1 ? kMissionEndWon : kMissionEndMultiplayerLost;
  if (code == -1) {
    const std::string ident = items.size() > 1 ? duza::var_to_text(items[1]) : std::string();
    const bool quick = SessionFlow.quick_restart_available;
    std::vector<std::u16string> buttons{foundation::GetText(kTryAgainText)};
    if (quick) buttons.push_back(foundation::GetText(kQuickRestartText));
    buttons.push_back(foundation::GetText(kRestartText));
    buttons.push_back(foundation::GetText(kLeaveText));
    // The in-game query dialog (the screen's form, or the program's own question).
    const int32_t button = std::max(0, query_dialog(lost_mission_message(ident), buttons, false));
    // With the quick restart, buttons 0 to 3 give -1 to -4. Without it there are three buttons:
    // button 1 (restart) gives -2, which the next step moves to -3, and button 2 (leave) moves
    // from -3 to -4.
    int32_t chosen = -(button + 1);
    // Without the quick restart the later buttons keep their numbers.
    if (!quick && chosen < -1) --chosen;
    return chosen;
  }
  if (code != 1) return code;
  // The win is saved before the debriefing opens, so the new campaign save exists whichever way
  // the player leaves that screen.
  SaveWonCampaignMission();
  if (!SessionHooks.screens.show_debriefing) return 1;
  const int32_t debriefing = SessionHooks.screens.show_debriefing();
  // The editor gets plain 1 whatever was chosen in the debriefing, so it neither leaves nor goes
  // on to a next mission.
  if (SessionFlow.editor) return 1;
  if (debriefing == kDebriefingLeave) return -4;
  if (debriefing == kDebriefingNext || debriefing == kDebriefingNextChosen) return 4;
  return 1;
}

namespace {

// Called after EndOnFailure has finished, so the screens hear only of a session whose files were
// read. The hook may be empty and is tested first.
void SessionStarted() {
  if (SessionHooks.screens.session_started) SessionHooks.screens.session_started();
  ReportLoadingStage(kStageSessionReady);
}

void ShowRestartHint() {
  if (SessionHooks.screens.show_common_hint) SessionHooks.screens.show_common_hint(kRestartHint);
}

// A session whose files failed half-way is ended, so no half-read world runs.
template <typename Step>
void EndOnFailure(Step step) {
  try {
    step();
  } catch (...) {
    // The busy flag is dropped here because the callers clear it only on their normal way out. The
    // exception then goes on to the caller.
    SessionFlow.busy = false;
    EndGameSession();
    throw;
  }
}

}  // namespace

// Clears what belongs to the previous session. It wipes campaign_save, input_file and output_file,
// so callers set these after it, not before. The current tick is left alone; ResetMissionSession
// and new_map set it to 0 themselves.
void NewGameSession() {
  simulation::ResetSideContacts();
  map::ClearFogObjects();
  SessionFlow.campaign_save.clear();
  SessionFlow.input_file.clear();
  SessionFlow.output_file.clear();
  GameTickState.Clock.follow_object = 0;
  GameTickState.Clock.glide_x = GameTickState.Clock.glide_y = -1;
  GameTickState.Clock.glide_accumulator = 0;
  SessionValues.end_of_mission = 0;
  SessionFlow.mission_texts.clear();
  media::StopAllSounds();
  ClearMessageLog();
  SessionFlow.played_from_save = false;
  SavedGames.saved_and_loaded = false;
  if (SessionHooks.macros.clear_all) SessionHooks.macros.clear_all();
  duza::PrepareToRun();
}

// Follows the reading of a mission's files and starts its time at 0. LoadSavedGame does not call
// it, as that would throw away the tick of the saved game.
void ResetMissionSession() {
  SessionValues.current_tick = 0;
  simulation::ResetSideContacts();
  if (map::MapModel.CurrentMap) map::RecomputeTerrain();
  ClearMessageLog();
}

void ClearMissionEffects() {
  map::ClearExplosions();
  map::ClearLasers();
  map::ClearLapsers();
}

void FinishSessionSetup() {
  ReportLoadingStage(kStageSessionSetUp);
  SessionFlow.change_map_name.clear();
  SessionFlow.change_map_requested = false;
  // The queue is emptied before the saved command lines go in; the other way round they would be
  // lost.
  ClearCommandQueue();
  QueueSavedCommandLines();
  if (map::MapModel.CurrentMap) {
    // The saved grass summaries are applied last, over the freshly recomputed terrain.
    map::RecomputeTerrain();
    simulation::RebuildMovementData();
    ApplySavedGrassSummaries();
  }
  RecordSideHistory(true);
  // The campaign data the mission starts from.
  clear_store(0);
  // Store 0 takes the data handed on by the previous mission or save, and store 1 the starting
  // data of the campaign. Both are emptied first, so without an input file, or with a campaign
  // number outside 1 to 3, the store stays empty instead of keeping old values.
  clear_store(1);
  if (!SessionFlow.input_file.empty()) LoadCampaignGlobalData(SessionFlow.input_file, 0);
  const int32_t campaign = MissionFolders.campaign_number;
  if (campaign >= 1 && campaign <= 3)
    LoadCampaignGlobalData("Campaigns\\" + foundation::CampaignShortName(campaign) + "\\Start.txt", 1);
  SessionValues.session_running = true;
}

// Makes an empty map without mission files, so it sets the tick and the player's side itself. The
// old map is freed before the new one is created, and the sectors are rebuilt for the new size.
void new_map(uint16_t width, uint16_t height) {
  NewGameSession();
  SessionValues.current_tick = 0;
  map::FreeCurrentMap();
  map::CreateMap(width, height);
  foundation::GameTables.PlayerSide = 0;
  map::RebuildSectors();
  FinishSessionSetup();
  if (SessionHooks.screens.session_started) SessionHooks.screens.session_started();
}

void StartMission(std::string_view name) {
  const std::string mission = CheckMissionName(name);
  // The description and its module lists are read before anything changes.
  ReadMissionDescription(mission);
  // Set only after the checks above, so a name or description that throws leaves the flag and the
  // running session as they were.
  SessionFlow.busy = true;
  NewGameSession();
  EndOnFailure([&] {
    StartMissionFiles(mission, true);
    // A map change takes precedence over the mission's own input and output files. Its data comes
    // from the temporary file RequestChangeMap wrote, and the campaign save returns from
    // pending_campaign_save because NewGameSession has just cleared campaign_save.
    if (SessionFlow.change_map_requested) {
      SessionFlow.input_file = ChangeMapDataFile();
      if (!SessionFlow.pending_campaign_save.empty()) {
        SessionFlow.campaign_save = SessionFlow.pending_campaign_save;
        SessionFlow.pending_campaign_save.clear();
      }
    } else if (MissionFolders.input_output_enabled) {
      // Names in the data chain, resolved where they are read or written.
      const std::string folder = MissionFolder(mission);
      SessionFlow.input_file = folder + MissionFolders.input_name + ".txt";
      SessionFlow.output_file = folder + MissionFolders.output_name + ".txt";
    }
    ResetMissionSession();
    ClearMissionEffects();
    FinishSessionSetup();
  });
  SessionStarted();
  SessionFlow.busy = false;
}

void LoadSavedGame(std::string_view name) {
  const std::string plain = CheckSaveName(name);
  // The whole save is checked before the running session is touched.
  CheckSavedGame(plain);
  NewGameSession();
  // When the save has a .qmp archive, that archive is linked into the game's data under this name
  // for the length of the load. Both the normal end and the failure path unlink it, so a later
  // load does not find it still linked.
  const std::string link = "UserProfiles\\" + foundation::WideToAnsi(foundation::GetProfilePath()) + "\\GameSaves\\" + plain;
  bool linked = false;
  if (platform::FileExists(GameSavesFolder() + plain + ".qmp") && foundation::DataChain.gamePak) {
    foundation::DataChain.gamePak->AddPakFile(link, false, -1);
    linked = true;
  }
  try {
    EndOnFailure([&] {
      LoadGame(plain, linked);
      // NewGameSession has set this to false. The quick restart and interrupt saves leave it so,
      // and a win after them is recorded as played without loading a save.
      if (plain != kQuickRestartName && plain != kInterruptName) SessionFlow.played_from_save = true;
      FinishSessionSetup();
      // The per-side option tables are not in the file and start as a new
      // session has them; the game options went into them in the first ticks
      // of the saved session, so they go in again now.
      apply_game_options();
    });
  } catch (...) {
    if (linked) foundation::DataChain.gamePak->UnlinkPakFile(link);
    throw;
  }
  SessionStarted();
  if (linked) foundation::DataChain.gamePak->UnlinkPakFile(link);
}

// Starts the mission that follows the given campaign save. The save, the choice and the next
// mission's description are checked before NewGameSession, so an error up to there leaves the
// running session in place. With keep_choice the choice is used as given and next_mission_choice
// is not changed.
void StartCampaign(std::string_view save_file, int32_t choice, bool keep_choice) {
  const std::string file(save_file);
  if (!foundation::IsPlainComponent(file)) throw foundation::EBadName("campaign save: bad name '" + file + "'");
  // A campaign is selected anew unless the selected one's short name already begins the file name,
  // in either case of letters. The first two characters of the file name then serve as the
  // campaign's name.
  if (!Campaign.selected || !foundation::UpperCase(file).starts_with(foundation::UpperCase(Campaign.short_name)))
    select_campaign(file.substr(0, std::min<size_t>(2, file.size())));
  tcampsave* node = find_campaign_save(file);
  if (node == nullptr) throw foundation::ELoadError("StartCampaign: no campaign save " + file + " in " + platform::ShownPath(CampaignSavesFolder()));
  const TCampaignMission& from = Campaign.campaign.missions[static_cast<size_t>(std::clamp(node->mission, 0, kCampaignMissions - 1))];
  int32_t used = choice;
  if (!keep_choice) {
    // The choice is brought into 1 to next_count, and to 1 when there is no count: with next_count
    // 3, a choice of 0 gives 1 and 5 gives 3.
    used = choice <= 0 ? 1 : std::min(choice, std::max(from.next_count, 1));
  }
  const int32_t next = child_mission(node, used);
  if (next < 0 || next >= kCampaignMissions || Campaign.campaign.missions[static_cast<size_t>(next)].map.empty())
    throw foundation::ELoadError("StartCampaign(" + file + "): campaign " + Campaign.short_name + " has no mission " +
                                 std::to_string(next) + " to follow mission " + std::to_string(node->mission));
  const std::string mission =
      CheckMissionName("__" + Campaign.short_name + "\\" + Campaign.campaign.missions[static_cast<size_t>(next)].map);
  ReadMissionDescription(mission);
  const std::string own_data = CampaignSavesFolder() + file;
  const std::string own_base = CampaignSavesFolder() + foundation::ChangeFileExt(file, "");
  // The root has no parent and so uses the campaign's Start.txt, as does a save with neither a
  // .txt nor a .qmp beside it.
  const bool has_data = node->parent != nullptr && (platform::FileExists(own_base + ".txt") || platform::FileExists(own_base + ".qmp"));
  SessionFlow.busy = true;
  NewGameSession();
  if (!keep_choice) SessionFlow.next_mission_choice = used;
  SessionFlow.next_mission_chosen = false;
  SessionFlow.campaign_save = node->name;
  SessionFlow.input_file = has_data ? own_data : "Campaigns\\" + Campaign.short_name + "\\Start.txt";
  EndOnFailure([&] {
    StartMissionFiles(mission, true);
    ResetMissionSession();
    ClearMissionEffects();
    FinishSessionSetup();
  });
  SessionStarted();
  SessionFlow.busy = false;
}

// Adds the won mission to the campaign tree under the save it was started from and writes its
// data. Outside a campaign, or when that save is not found, the data goes to the output file if
// one is set.
void SaveWonCampaignMission() {
  tcampsave* node = SessionFlow.campaign_save.empty() ? nullptr : find_campaign_save(SessionFlow.campaign_save);
  if (node == nullptr) {
    if (!SessionFlow.output_file.empty()) save_global_data(SessionFlow.output_file, 0, false);
    return;
  }
  const duza::TDuzaVar& gained = duza::DuzaBuiltinState.gained_medals;
  // The medals may be a list, which is counted, or a number. Either is limited to 0 to 3 when
  // stored, so a list of five counts as 3.
  const int32_t medals = gained.tag == duza::kVarList ? gained.Count() : duza::var_to_int(gained);
  tcampsave* won = add_campaign_save(node, SessionFlow.next_mission_choice, SessionValues.game_difficulty, 0,
                                     !SessionFlow.played_from_save, std::clamp(medals, 0, 3));
  const std::string folder = CampaignSavesFolder();
  if (!platform::CreateFolders(folder)) throw foundation::EInOutError("Cannot create " + platform::ShownPath(folder));
  save_global_data(folder + won->name + ".txt", 0, true);
  // The session now stands on the won save, which is what NextCampaignSave looks up.
  SessionFlow.campaign_save = won->name;
  // A next mission chosen in play is resolved from the won save and written to its .snm file. The
  // choice returns to 1 only afterwards, since both add_campaign_save and child_mission need it.
  if (SessionFlow.next_mission_chosen) {
    won->next_override = child_mission(won, SessionFlow.next_mission_choice);
    write_snm(folder + won->name + ".snm", won->next_override);
    SessionFlow.next_mission_chosen = false;
    SessionFlow.next_mission_choice = 1;
  }
}

std::string ChangeMapDataFile() { return TempSavesFolder() + "tmp.txt"; }

// Notes the target and writes the campaign data at once, while the stores are still filled;
// EndGameSession empties them. A leading % stands for the current mission's name, so "%2" in
// mission "Isle\Coast" becomes "Isle\Coast2".
void RequestChangeMap(std::string_view map) {
  std::string name(map);
  std::replace(name.begin(), name.end(), '/', '\\');
  if (!name.empty() && name[0] == '%') name = MissionFolders.mission_name + name.substr(1);
  // The name stays a mission name (a folder, or a folder and a folder name).
  SessionFlow.change_map_name = CheckMissionName(name);
  SessionFlow.change_map_requested = true;
  if (!SessionFlow.campaign_save.empty()) SessionFlow.pending_campaign_save = SessionFlow.campaign_save;
  const std::string file = ChangeMapDataFile();
  const std::string folder = foundation::ExtractFilePath(file);
  if (!platform::CreateFolders(folder)) throw foundation::EInOutError("Cannot create " + platform::ShownPath(folder));
  save_global_data(file, 0, false);
}

// Hands the request over and clears it, so it can be taken only once. When there is none, the
// caller's record is left untouched.
bool TakeChangeMapRequest(TChangeMapRequest& request) {
  if (!SessionFlow.change_map_requested) return false;
  request = {SessionFlow.change_map_name, SessionFlow.pending_campaign_save};
  SessionFlow.change_map_requested = false;
  SessionFlow.change_map_name.clear();
  SessionFlow.pending_campaign_save.clear();
  return true;
}

// Puts the request back for StartMission to read. On success FinishSessionSetup clears the flag
// and the name; on failure the request is dropped here, or the next mission started would take
// itself for a changed map.
void StartChangedMap(const TChangeMapRequest& request) {
  SessionFlow.change_map_name = request.map;
  SessionFlow.change_map_requested = true;
  SessionFlow.pending_campaign_save = request.campaign_save;
  try {
    StartMission(request.map);
  } catch (...) {
    TChangeMapRequest dropped;
    TakeChangeMapRequest(dropped);
    throw;
  }
}

bool CarryOutChangeMap() {
  TChangeMapRequest request;
  // The request must be taken before EndGameSession, which drops any that is still waiting.
  if (!TakeChangeMapRequest(request)) return false;
  EndGameSession();
  StartChangedMap(request);
  return true;
}

void StartCampaignByName(std::string_view save_name, int32_t choice) {
  StartCampaign(std::string(save_name) + ".txt", choice, false);
}

// Gives the save to continue the campaign from, or an empty string when there is no won save, or
// when it has neither a chosen next mission nor any listed one.
std::string NextCampaignSave() {
  if (SessionFlow.campaign_save.empty()) return {};
  const tcampsave* node = find_campaign_save(SessionFlow.campaign_save);
  // The root is where a campaign starts, never a won mission.
  if (node == nullptr || node->parent == nullptr) return {};
  const TCampaignMission& mission =
      Campaign.campaign.missions[static_cast<size_t>(std::clamp(node->mission, 0, kCampaignMissions - 1))];
  if (node->next_override <= 0 && mission.next_count <= 0) return {};
  return node->name;
}

void RestartMission() {
  // Copied because starting a mission may replace mission_name. The comparison at the end then
  // shows the hint only if the same mission came up again, as a campaign save may lead elsewhere.
  const std::string before = MissionFolders.mission_name;
  if (!SessionFlow.campaign_save.empty())
    StartCampaignByName(SessionFlow.campaign_save, SessionFlow.next_mission_choice);
  else
    StartMission(before);
  if (MissionFolders.mission_name == before) ShowRestartHint();
}

void QuickRestart() {
  if (SessionFlow.quick_restart_available) LoadSavedGame(kQuickRestartName);
  ShowRestartHint();
}

// Counts 35 ticks to a second, in 64 bits so that a long interval cannot overflow. An interval of
// 300 seconds is 10500 ticks; if that exceeds the minimum and the last save was at tick 2000, the
// next is due from 12500. Zero or less turns automatic saving off.
bool AutoSaveDue(int32_t interval_seconds) {
  if (interval_seconds <= 0) return false;
  const int64_t wait = std::max<int64_t>(static_cast<int64_t>(interval_seconds) * 35, kMinimumAutoSaveTicks);
  return SessionValues.current_tick >= SessionFlow.last_autosave_tick + wait;
}

bool AutoSave() {
  // Noted before saving, so a failed save is tried again after a full interval and not on the next
  // tick.
  SessionFlow.last_autosave_tick = SessionValues.current_tick;
  return SaveGame(kAutoSaveName, "");
}

void StartMultiplayerGame() {
  ResetSyncState();
  if (!SessionValues.multiplayer_game) throw foundation::EQuelError("Tak se rozhodni, jestli to je nebo neni multiplayer");
  std::string folder = foundation::MultiDef.mapName;
  // A map name without a folder part gets a backslash, so that taking the path keeps it: "Isle"
  // and "Isle\Map" both give "Isle".
  if (folder.find('\\') == std::string::npos) folder += "\\";
  folder = foundation::ExcludeTrailingBackslash(foundation::ExtractFilePath(folder));
  StartMission("_Multiplayer\\" + folder);
  // Seeded after the mission has loaded, so numbers drawn during loading do not shift the sequence
  // the game starts with.
  foundation::InitRandomStreams(static_cast<uint32_t>(foundation::MultiDef.gameSeed));
}

// Releases the session's world, scripts, texts and data stores. Without a current map it does no
// more than drop a waiting map change, so it may be called when no session is open.
void EndGameSession() {
  // A change-map request that was not carried out ends with its session.
  TChangeMapRequest dropped;
  TakeChangeMapRequest(dropped);
  if (!map::MapModel.CurrentMap) return;
  EndSessionReplay();
  media::StopAllSounds();
  SessionValues.session_running = false;
  duza::DuzaFreeScriptState();
  if (SessionHooks.macros.close_all) SessionHooks.macros.close_all();
  simulation::ClearWorld();
  map::ClearFogObjects();
  map::FreeSectors();
  map::FreeCurrentMap();
  ClearMissionEffects();
  SavedGames.colour_definition.clear();
  SavedGames.png_override.clear();
  SessionFlow.mission_texts.clear();
  clear_store(0);
  clear_store(1);
  ClearMessageLines();
  MissionFolders.mission_ready = false;
  if (SessionHooks.screens.session_ending) SessionHooks.screens.session_ending();
  UnlinkMissionArchive();
}

void ResetSessionFlow() {
  // Everything returns to its defaults except the editor flag, which belongs to the program's mode
  // and not to one session.
  const bool editor = SessionFlow.editor;
  SessionFlow = {};
  SessionFlow.editor = editor;
}

}  // namespace session
