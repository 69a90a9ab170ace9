/*
 * Ties the multiplayer session to the engine by filling the engine's hook tables with functions
 * that look up the module's session or game link at each call. A game begins by hosting or
 * joining, and LaunchMultiplayerGame then copies the lobby into MultiDef and makes the link. While
 * the link exists, orders leave through it, and the items of a tick are waited for and then
 * fetched one by one. The lobby is read and changed under lobby_mutex, the queue of tick items
 * under commands_mutex. The end of a game drops the link first, then the session leaves and
 * closes.
 */
#include "multiplayer/game_hooks.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "DUZA/builtins/builtins_hooks.h"
#include "foundation/archive/data_chain.h"
#include "foundation/error_report.h"
#include "foundation/errors.h"
#include "foundation/foundation_hooks.h"
#include "foundation/game_tables.h"
#include "foundation/hook_ledger.h"
#include "foundation/multi_def.h"
#include "foundation/random_streams.h"
#include "foundation/mod_state.h"
#include "foundation/pascal.h"
#include "foundation/reg_tree.h"
#include "multiplayer/address_text.h"
#include "session/player_sides.h"
#include "multiplayer/avatars.h"
#include "multiplayer/chat_window.h"
#include "multiplayer/diplomacy_window.h"
#include "multiplayer/avatar_window.h"
#include "multiplayer/debug_window.h"
#include "multiplayer/start_window.h"
#include "multiplayer/wait_window.h"
#include "toolkit/control.h"
#include "multiplayer/coloured_list_boxes.h"
#include "multiplayer/multiplayer_hooks.h"
#include "multiplayer/online_services.h"
#include "toolkit/toolkit_hooks.h"
#include "foundation/settings_files.h"
#include "platform/clock.h"
#include "screens/screens_hooks.h"
#include "session/session_flow.h"
#include "session/session_hooks.h"
#include "session/sync_check.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "simulation/simulation_hooks.h"

namespace multiplayer {

namespace {

// The wait for a tick's items looks again after this many of the protocol's
// milliseconds (see TProtocolClock).
constexpr uint32_t kTickPollMs = 50;

}  // namespace

// The link is set only from LaunchMultiplayerGame to the game's end, so the hooks take it as the
// sign of a running network game. The session object outlasts the game.
TMultiplayerModule MultiplayerModule;
TMultiplayerHooks MultiplayerHooks;

// Cuts the leading tick digits off, so "000123>+" is sent as ">+"; FetchCommand puts six zeros in
// their place on the way back. The command proper must not begin with a digit, since that would be
// cut off too.
void TGameLink::SendCommand(const std::string& line) {
  size_t digits = 0;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
  session_.SendGameString(line.substr(digits));
}

// Takes one item from the front of Cmds, which WaitForTick filled, and returns false once none is
// left. An item without text still returns true, with an empty line.
bool TGameLink::FetchCommand(std::string& line, int32_t& player) {
  if (Cmds.count() == 0) return false;
  const TTickItem& item = Cmds.Get(0);
  line = item.text_length > 0 ? "000000" + std::string(item.text()) : std::string();
  // The player is the top four bits of the id. The cast to unsigned keeps the shift from spreading
  // the sign: 0x90000000 gives 9, not a negative number.
  player = static_cast<int32_t>(static_cast<uint32_t>(item.id) >> 28);
  Cmds.Delete(0);
  return true;
}

// Moves the current tick's items from the session's queue to Cmds. True means that at least one
// has come; false means that the wait was refused, broken off or ran out of time. FetchCommand
// must have emptied Cmds before the next wait, or the items of two ticks would mix.
bool TGameLink::WaitForTick(int32_t current_tick, bool game_ended, uint32_t max_wait_ms) {
  if (session_.someone_waited_for || session_.ServerLost || game_ended) return false;
  QUEL_ASSERT(Cmds.count() == 0, "Multiplayer: CmdsCount>0 in MultiWaitForTick", "PMultiHooks");
  const uint32_t began = platform::TickCountMilliseconds();
  bool result = false;
  // A player waited for or a takeover that starts during the wait ends it, so
  // that the wait window shows at once.
  while (!session_.paused && !session_.someone_waited_for && !session_.ServerLost) {
    {
      foundation::TMutexLock lock(session_.commands_mutex);
      while (session_.Commands.count() > 0) {
        const TTickItem& head = session_.Commands.Get(0);
        // An item of the next tick ends the taking and stays at the head for the next call.
        if (head.tick == current_tick + 1) break;
        // Items of tick 0 are taken together with those of tick 1. Any other tick means that the
        // stream and the game have parted: at tick 8 a head of 9 waits, while 7 or 10 throws.
        if (head.tick != current_tick && !(head.tick == 0 && current_tick == 1)) {
          throw foundation::EQuelError("Multiplayer: Expected tick " + std::to_string(current_tick) +
                                       ", queue contains tick " + std::to_string(head.tick));
        }
        Cmds.Add(head);
        session_.Commands.Delete(0);
      }
      // Counted under the same lock, after the current tick's items are gone: this is the backlog
      // that the game screen gets through its network_backlog hook.
      tick_queue_length_ = session_.Commands.count();
    }
    if (Cmds.count() > 0) {
      result = true;
      break;
    }
    // The unsigned difference stays right when the tick count wraps. The queue has been looked at
    // before this test, so even a very short limit gets one look once the loop is entered.
    if (platform::TickCountMilliseconds() - began > max_wait_ms) break;
    platform::SleepMilliseconds(session_.clock().Wall(kTickPollMs));
  }
  return result;
}

namespace {

// The name the module's hooks are noted under (foundation/hook_ledger.h).
constexpr char kMultiplayerHooks[] = "multiplayer module";

// The mod the joins and the server name: the one the data chain plays.
void TakeCurrentMod(TServerSettings& s) {
  // Default settings supply the values for play without a mod, so that a mod switched off leaves
  // no name, version or checksum behind.
  const TServerSettings none;
  s.mod_name = none.mod_name;
  s.mod_version_text = none.mod_version_text;
  s.mod_version = none.mod_version;
  s.mod_crc = none.mod_crc;
  if (foundation::DataChain.modActive) {
    s.mod_name = foundation::DataChain.modName;
    s.mod_version_text = foundation::DataChain.modVersionText;
    s.mod_version = static_cast<float>(foundation::DataChain.modVersionNumber);
    s.mod_crc = foundation::DataChain.modArchiveChecksum;
  }
}

TMultiSettings SettingsFromIni() {
  TMultiSettings s;
  s.server_port = foundation::IniSettings.ServerPort;
  s.server.server_name = foundation::IniSettings.ServerName;
  s.server.configured_port = foundation::IniSettings.ServerPort;
  s.server.ask_ticks_limit = foundation::IniSettings.Server_AskTicksLimit;
  TakeCurrentMod(s.server);
  // The LAN query's address: the process tests point it at the host's port on
  // the loopback address instead of the broadcast.
  if (const char* address = std::getenv("QUEL_LAN_QUERY_ADDRESS")) {
    // Text that does not parse leaves the default discovery address in place.
    if (const auto parsed = ParseAddress(address)) s.discovery_address = *parsed;
  }
  return s;
}

// A new session of the module, linked to the online services.
void NewModuleSession(TMultiSettings settings) {
  // The old session is destroyed before the new one is built; a plain assignment would have both
  // exist for a while. No game link may exist here, as a link works on the session it was made
  // with.
  MultiplayerModule.session.reset();
  MultiplayerModule.session = std::make_unique<TMulti>(std::move(settings));
  LinkSessionToOnlineServices(*MultiplayerModule.session);
}

}  // namespace

// Makes a session when there is none, or when the present one came from the ini file and is not on
// line yet. A session on line, or one made with settings passed in, is kept. The returned
// reference holds only until the session is next replaced.
TMulti& RenewSessionFromIni() {
  if (!MultiplayerModule.session || (MultiplayerModule.settings_from_ini && !MultiplayerModule.session->OnLine))
    NewModuleSession(SettingsFromIni());
  return *MultiplayerModule.session;
}

// Changes the settings of the existing session in place, so a mod switch does not replace it. The
// online master is told an empty mod name when no mod is active.
void TakeSwitchedMod() {
  if (MultiplayerModule.session) TakeCurrentMod(MultiplayerModule.session->server_settings());
  if (OnlineServices.master) {
    const foundation::TDataChain& chain = foundation::DataChain;
    OnlineServices.master->SwitchMod(chain.modActive ? chain.modName : std::string(), chain.modDisplayName,
                                     chain.modVersionText);
  }
}

// Takes the store's name, or else the profile's MultiPlayerName entry with the profile name as its
// default. The test for an empty text comes after the semicolons are removed, so a name of ";;"
// becomes "Player" as well. The result has at most 20 bytes.
std::string ChooseMultiplayerName() {
  std::u16string name = MultiplayerHooks.store_user_name ? MultiplayerHooks.store_user_name() : std::u16string();
  if (name.empty()) {
    name = foundation::GetProfileName();
    if (const auto& tree = foundation::GameTables.ProfileRegTree) name = tree->ReadWideString(u"MultiPlayerName", name);
  }
  std::string text = foundation::WideToAnsi(name);
  std::erase(text, ';');
  if (text.empty()) text = "Player";
  return text.substr(0, 20);
}

// False tells the engine that there is no link and the order was not taken.
bool MultiplayerSendCommandHook(const std::string& line) {
  if (!MultiplayerModule.link) return false;
  MultiplayerModule.link->SendCommand(line);
  return true;
}

bool MultiplayerFetchCommandHook(std::string& line, int32_t& player) {
  return MultiplayerModule.link && MultiplayerModule.link->FetchCommand(line, player);
}

// Without a link there is nothing to wait for, so the answer is true and the tick can run at once.
bool MultiplayerWaitForTickHook() {
  if (!MultiplayerModule.link) return true;
  return MultiplayerModule.link->WaitForTick(session::SessionValues.current_tick, session::SessionValues.end_of_mission != 0);
}

// The test of the link makes a second call do nothing. The link goes before the session closes, so
// hooks that ask for it stop reaching the session first.
void MultiplayerGameEndedHook() {
  if (!MultiplayerModule.link) return;
  MultiplayerModule.windows_active = false;
  MultiplayerModule.link.reset();
  foundation::GameTables.multiplayer_flag = 0;
  if (MultiplayerModule.session) {
    MultiplayerModule.session->LeaveGame();
    MultiplayerModule.session->Close();
  }
}

int32_t MultiplayerOwnPositionHook() {
  return MultiplayerModule.session ? MultiplayerModule.session->own_index() : 0;
}

// True only for a seat held by an active human player; computer players and dedicated entries do
// not count. The range test against kMaxPlayers comes before the lobby is locked and indexed.
bool MultiplayerPositionInPlayHook(int32_t position) {
  if (!MultiplayerModule.session || position < 0 || position >= kMaxPlayers) return false;
  TMulti& multi = *MultiplayerModule.session;
  foundation::TMutexLock lock(multi.lobby_mutex);
  if (position >= multi.lobby.def.playerCount) return false;
  const foundation::TMultiPlayer& p = multi.lobby.def.players[static_cast<size_t>(position)];
  return p.active != 0 && p.computer == 0 && p.dedicated == 0;
}

// Must run after LaunchMultiplayerGame, which brings the game seed from the lobby into MultiDef.
// The streams are seeded after the mission start, so they begin at the seed whatever that start
// has drawn.
void StartCommandLineMission(const std::string& mission) {
  session::StartMission(mission);
  foundation::InitRandomStreams(static_cast<uint32_t>(foundation::MultiDef.gameSeed));
  session::SessionValues.multiplayer_game = true;
  foundation::GameTables.multiplayer_flag = 1;
  session::ResetSyncState();
}

// Fills the sides from the players' positions, but only when no side has a member yet: a single
// filled side leaves them all as they are. Members are player indexes, and names are joined in
// order, as in "A, B". Spectators join no side.
void ComposeSidesByPosition(foundation::TMultiDef& def) {
  for (size_t side = 1; side <= 8; ++side)
    if (def.Colors[side].memberCount > 0) return;
  for (int32_t i = 0; i < def.playerCount && i < foundation::kMultiPlayers; ++i) {
    const foundation::TMultiPlayer& player = def.players[static_cast<size_t>(i)];
    if (player.spectator != 0) continue;
    foundation::TMultiSide& s = def.Colors[static_cast<size_t>(session::PlayerSideOfPosition(def, i))];
    if (s.memberCount >= foundation::kMultiPlayers) continue;
    s.members[static_cast<size_t>(s.memberCount++)] = i;
    s.names += (s.names.empty() ? "" : ", ") + player.name;
  }
}

void LaunchMultiplayerGame() {
  if (!MultiplayerModule.session) return;
  {
    // The engine reads the lobby state of the game it starts.
    TMulti& multi = *MultiplayerModule.session;
    foundation::TMutexLock lock(multi.lobby_mutex);
    foundation::MultiDef = multi.lobby.def;
  }
  // Works on the engine's copy, so the session's lobby keeps its sides as they were and the lock
  // is no longer needed.
  ComposeSidesByPosition(foundation::MultiDef);
  MultiplayerModule.link = std::make_unique<TGameLink>(*MultiplayerModule.session);
  foundation::GameTables.multiplayer_flag = 1;
}

// Opens the search if the session is off line, then hosts or joins. On false the reason is in
// error; on true the game has not started yet, and StepCommandLineGame must be called until it
// has.
bool BeginCommandLineGame(TMulti& multi, const TCommandLineGame& game, std::string& error) {
  if (!multi.OnLine) multi.StartSearch();
  if (game.host) {
    // A host may have opened its server already (to learn its port).
    if (!multi.IsHostActive()) multi.HostGame();
    if (!multi.IsHostActive()) {
      error = "no server could be opened";
      return false;
    }
  } else {
    multi.SetCommandLineJoin(true);
    if (!multi.JoinGame(game.join_address)) {
      const int code = multi.join_code;
      error = "the join failed (code " + std::to_string(code) + ")";
      std::string folder;
      if (code == 6) {
        // The call fills folder before the chosen branch reads it. True with an empty folder means
        // that the server plays without a mod.
        error += multi.ServerModInstalled(folder)
                     ? ": the server plays " + (folder.empty() ? std::string("no mod") : "the mod " + folder) +
                           ", which this program has; start it with that mod to join"
                     : ": the server plays a mod this program does not have";
      } else if (code == 7) {
        error += ": the server plays another version of the mod";
      }
      return false;
    }
  }
  // The host asks for the start at once, before the others have come; StepCommandLineGame holds
  // back the host's own check until enough players are there.
  if (game.host) multi.RequestStart(1);
  return true;
}

// Returns 1 when the game runs, -1 with a reason in error, and 0 to be called again. The state is
// tested first, so a game that has started counts even when the time has just run out.
int32_t StepCommandLineGame(TMulti& multi, const TCommandLineGame& game, uint32_t began, std::string& error) {
  if (multi.GameState == Game) return 1;
  if (!multi.Joined) {
    error = "the server closed the game";
    return -1;
  }
  // The limit holds for the host and for a joining program alike. Leaving the game here keeps a
  // program that gave up from staying in the lobby.
  if (platform::TickCountMilliseconds() - began > game.timeout_ms) {
    error = "the game did not start in time";
    multi.LeaveGame();
    return -1;
  }
  // The host's start waits for every lobby's check and for all players.
  bool complete = true;
  // With game.players at 4 and three players in the lobby the host does not mark its check and
  // returns 0. A joining program does not count and marks its check at once. The mark is repeated
  // at each step until the game starts.
  if (game.host) {
    foundation::TMutexLock lock(multi.lobby_mutex);
    complete = multi.lobby.def.playerCount >= game.players;
  }
  if (complete) multi.MarkSetupChecked();
  return 0;
}

// Blocks until the game starts or fails. The time runs from after the join, so a slow join does
// not use it up. It does not launch the engine's side of the game; that is left to the caller.
bool StartCommandLineGame(TMulti& multi, const TCommandLineGame& game, std::string& error) {
  if (!BeginCommandLineGame(multi, game, error)) return false;
  const uint32_t began = platform::TickCountMilliseconds();
  for (;;) {
    const int32_t step = StepCommandLineGame(multi, game, began, error);
    if (step != 0) return step > 0;
    platform::SleepMilliseconds(20);
  }
}

bool BeginMultiplayerGameFromCommandLine(const TCommandLineGame& game, std::string& error) {
  if (!MultiplayerModule.session) {
    error = "the multiplayer module is not started";
    return false;
  }
  // The game program reads its ini file after the module started: a session
  // not yet on line is made again with the settings read since.
  if (MultiplayerModule.settings_from_ini && !MultiplayerModule.session->OnLine) NewModuleSession(SettingsFromIni());
  if (!BeginCommandLineGame(*MultiplayerModule.session, game, error)) return false;
  // The steps that follow measure their time limit from here, after the hosting or joining is
  // done.
  MultiplayerModule.command_line_began = platform::TickCountMilliseconds();
  return true;
}

int32_t StepMultiplayerGameFromCommandLine(const TCommandLineGame& game, std::string& error) {
  if (!MultiplayerModule.session) {
    error = "the multiplayer module is not started";
    return -1;
  }
  const int32_t step =
      StepCommandLineGame(*MultiplayerModule.session, game, MultiplayerModule.command_line_began, error);
  // The caller must stop stepping after a positive result: another step would find the game still
  // running and launch it again with a new link.
  if (step > 0) LaunchMultiplayerGame();
  return step;
}

// The blocking form for a caller with no frame loop of its own; unlike StartCommandLineGame it has
// also launched the game when it returns true.
bool StartMultiplayerGameFromCommandLine(const TCommandLineGame& game, std::string& error) {
  if (!BeginMultiplayerGameFromCommandLine(game, error)) return false;
  for (;;) {
    const int32_t step = StepMultiplayerGameFromCommandLine(game, error);
    if (step != 0) return step > 0;
    platform::SleepMilliseconds(20);
  }
}

// Answers the wait for missing players. If the host itself is waited for, a program that is not
// the host sends the drop request during a running game; in other cases the normal wait answer
// goes out with the present state.
void DropWaitedPlayers(TMulti& multi) {
  bool host_waited_for = false;
  {
    foundation::TMutexLock lock(multi.lobby_mutex);
    const int32_t host = multi.current_host_index();
    // An index outside the player range counts as a host that is not waited for. The flag is
    // copied out so that the sending below runs without the lobby lock.
    host_waited_for = host >= 0 && host < kMaxPlayers && multi.lobby.net[static_cast<size_t>(host)].waited_for != 0;
  }
  if (multi.GameState == Game && host_waited_for && !multi.IsHostActive()) {
    multi.SendDropWaited();
  } else {
    multi.SendWaitAnswer(multi.GameState);
  }
}

// Without a session the report still holds the map name, which comes from MultiDef.
foundation::ReportValues MultiplayerReportValues() {
  const auto flag = [](bool on) { return std::string(on ? "True" : "False"); };
  foundation::ReportValues values;
  const TMulti* multi = MultiplayerModule.session.get();
  if (multi != nullptr) {
    values = {{"Multi.GameState", ServerStateName(multi->GameState)},
              {"Multi.ChatConnLost", flag(multi->ChatConnLost)},
              {"Multi.IAMServer", flag(multi->IsHostActive())},
              {"Multi.Joined", flag(multi->Joined)},
              {"Multi.Loaded", flag(multi->Loaded)},
              {"Multi.MapVersion", std::to_string(multi->map_version())},
              {"Multi.OffLine", flag(multi->OffLine)},
              {"Multi.OnLine", flag(multi->OnLine)},
              {"Multi.ServerLost", flag(multi->ServerLost)},
              {"Multi.StatusText", foundation::WideToUtf8(multi->StatusText())}};
  }
  values.emplace_back("MultiDef.MapName", foundation::MultiDef.mapName);
  return values;
}

void InitMultiplayerModule() {
  InitMultiplayerModule(SettingsFromIni());
  // Set after the call, because the other form clears it. It allows the session to be made again
  // from the ini file while it is not on line.
  MultiplayerModule.settings_from_ini = true;
}

void InitMultiplayerModule(TMultiSettings settings) {
  // Notes the hooks set below under the module's name, by which DoneMultiplayerModule empties them
  // again. A hook set outside this scope would not be found there.
  const foundation::THookSetterScope setter(kMultiplayerHooks);
  MultiplayerModule.settings_from_ini = false;
  StartOnlineServices();
  NewModuleSession(std::move(settings));
  session::TSessionMultiplayerHooks& h = session::SessionHooks.multiplayer;
  foundation::SetHook(h.send_order, MultiplayerSendCommandHook);
  foundation::SetHook(h.fetch_order, MultiplayerFetchCommandHook);
  foundation::SetHook(h.wait_for_tick, MultiplayerWaitForTickHook);
  foundation::SetHook(h.game_ended, MultiplayerGameEndedHook);
  foundation::SetHook(h.frame, MultiplayerFrameHook);
  // The server lists' lock and ping icons come from their lines' data.
  foundation::SetHook(toolkit::ToolkitHooks.server_list_item, ServerListItemOf);
  foundation::SetHook(foundation::FoundationHooks.report_multiplayer, MultiplayerReportValues);
  foundation::SetHook(h.own_position, MultiplayerOwnPositionHook);
  foundation::SetHook(h.position_in_play, MultiplayerPositionInPlayHook);
  // The game screen paces a multiplayer game by the server's speed.
  screens::TScreensHooks& s = screens::ScreensHooks;
  // The interval is read from the session at each call, so a change of speed needs no new hook.
  // Without a session it is 35 milliseconds.
  foundation::SetHook(s.network_tick_interval, [] {
    return MultiplayerModule.session ? MultiplayerModule.session->ms_per_tick.load() : int32_t{35};
  });
  foundation::SetHook(s.network_backlog,
                      [] { return MultiplayerModule.link ? MultiplayerModule.link->tick_queue_length() : 0; });
  foundation::SetHook(s.is_host, [] { return MultiplayerModule.session && MultiplayerModule.session->IsHostActive(); });
  // The game's chat and diplomacy windows.
  foundation::SetHook(s.show_diplomacy, [] {
    // A session alone is not enough for the diplomacy and chat windows; they open only while a
    // game has its link.
    if (MultiplayerModule.link) ShowDiplomacyWindow();
  });
  foundation::SetHook(s.open_chat, [] {
    if (MultiplayerModule.link) ShowChatWindow();
  });
  foundation::SetHook(s.report_match_end, ReportMatchEnd);
  foundation::SetHook(s.report_match_quit, ReportMatchQuit);
  foundation::SetHook(s.forget_diplomacy_layout, ForgetDiplomacyLayout);
  foundation::SetHook(s.send_speed_change, [](int8_t steps) {
    if (MultiplayerModule.session) MultiplayerModule.session->SendSpeedStep(steps);
  });
  foundation::SetHook(s.toggle_network_pause, [] {
    if (!MultiplayerModule.session) return;
    TMulti& multi = *MultiplayerModule.session;
    if (multi.paused) {
      multi.SendUnpause();
    } else {
      multi.SendPause();
    }
  });
  // The scripts' questions about the multiplayer game.
  duza::TBuiltinsHooks& d = duza::BuiltinsHooks;
  foundation::SetHook(d.is_server,
                      [] { return MultiplayerModule.session && MultiplayerModule.session->IsHostActive(); });
  foundation::SetHook(d.multiplayer_setting, [](int32_t index) -> int32_t {
    // The range is tested on the signed index, since the cast below would turn -1 into a huge one.
    // A script gets 0 for an index outside 0 to 59.
    if (!MultiplayerModule.session || index < 0 || index >= 60) return 0;
    TMulti& multi = *MultiplayerModule.session;
    foundation::TMutexLock lock(multi.lobby_mutex);
    return multi.lobby.option_values[static_cast<size_t>(index)];
  });
  // A 'P' line of the tick stream gives the player of that identifier an option value.
  foundation::SetHook(simulation::SimulationHooks.set_player_option, [](int32_t key, int32_t value) {
    if (!MultiplayerModule.session) return;
    TMulti& multi = *MultiplayerModule.session;
    foundation::TMutexLock lock(multi.lobby_mutex);
    // The loop does not stop at the first match, and a key that no entry has changes nothing.
    for (TLobbyPlayerNet& n : multi.lobby.net)
      if (n.player_id == key) n.option_value = value;
  });
  // A defeat notice goes to the marked sides and the own one, as a game text.
  foundation::SetHook(d.announce_defeat, [](const std::string& text) {
    if (MultiplayerModule.session) MultiplayerModule.session->SendToSides(text);
  });
}

void FreeMultiplayerWindows() {
  TMultiplayerModule& m = MultiplayerModule;
  // The windows that name others (a return window) go before those they name.
  toolkit::FreeControl(m.chat_window);
  toolkit::FreeControl(m.diplomacy_window);
  toolkit::FreeControl(m.avatar_window);
  toolkit::FreeControl(m.debug_window);
  toolkit::FreeControl(m.wait_window);
  // The module's list is emptied before its windows are freed, so that it never holds a pointer to
  // a window already gone.
  std::vector<TCreateJoinRetunForm*> retired = std::exchange(m.retired_start_windows, {});
  for (TCreateJoinRetunForm*& window : retired) toolkit::FreeControl(window);
  toolkit::FreeControl(m.start_window);
}

void DoneMultiplayerModule() {
  // The windows go while the session they show is still there.
  FreeMultiplayerWindows();
  // The engine's hooks are emptied before the link and the session go, so that no call enters a
  // module half taken down.
  foundation::EmptyHooksSetBy(kMultiplayerHooks);
  // The link works on the session and must go before it.
  MultiplayerModule.link.reset();
  MultiplayerModule.session.reset();
  // The session's client thread has ended: the services go (their queued reports first).
  StopOnlineServices();
  // The remaining fields return to their starting values, so a later InitMultiplayerModule in the
  // same process finds nothing of this run.
  MultiplayerModule.settings_from_ini = false;
  MultiplayerModule.command_line_began = 0;
  MultiplayerModule.joins_running = 0;
  for (auto& avatar : MultiplayerModule.avatars) avatar.reset();
  MultiplayerModule.windows_active = false;
  MultiplayerModule.game_messages_shown = 0;
  MultiplayerModule.redraw_mark = false;
}

}  // namespace multiplayer
