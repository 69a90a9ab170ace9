/*
 * Binds the protocol clients to the running game through one global record, OnlineServices, which
 * owns them and the state they share. The settings builders hand each client callbacks that read
 * game state when called, and LinkSessionToOnlineServices hooks a session's events to the clients
 * in return. ConfigureOnlineServices builds the clients from the ini settings and
 * StopOnlineServices takes them down. A match is followed by numbers.statistics_state: 0 without
 * numbers, 1 once they are known, 2 once the game has started with them, and the end report goes
 * out only from 2.
 */
#include "multiplayer/online_services.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <random>

#include "foundation/archive/data_chain.h"
#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "foundation/multi_def.h"
#include "foundation/pascal.h"
#include "foundation/process_helpers.h"
#include "foundation/reg_tree.h"
#include "foundation/settings_files.h"
#include "foundation/text/language_files.h"
#include "graphics/opengl/game_window.h"
#include "multiplayer/game_hooks.h"
#include "multiplayer/multi_desc.h"
#include "multiplayer/multi_session.h"
#include "multiplayer/online/http_worker.h"
#include "multiplayer/online/utf8_text.h"
#include "multiplayer/window_parts.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/host_window.h"
#include "platform/http_post.h"
#include "platform/window_messages.h"
#include "toolkit/message_loop.h"
#include "session/statistics.h"
#include "session/synchronised/session_values.h"

namespace multiplayer {

TOnlineServices OnlineServices;

namespace {

// A bound on the status queries waiting for the client thread; when it is reached,
// send_status_query refuses further ones until servers_upkeep has emptied the outbox.
constexpr size_t kOutboxLimit = 2 * kMaxMasterServers;
// The end reports' result of a match that this program left before its end
// (from the game screen, or by closing).
constexpr int32_t kMatchLeftResult = 4;

// A number low..high of the services' requests (keep-alives and seeds, not the
// game's random streams); each thread draws from its own generator.
int32_t ServiceRandom(int32_t low, int32_t high) {
  // The thread's id is mixed into the time so that two threads starting at the same tick still
  // draw different numbers. Being thread_local, the generator needs no lock.
  thread_local std::minstd_rand generator(static_cast<uint32_t>(
      std::chrono::steady_clock::now().time_since_epoch().count() ^ std::hash<std::thread::id>{}(std::this_thread::get_id())));
  // Both ends are included: ServiceRandom(0, 3) can give 0, 1, 2 or 3.
  return std::uniform_int_distribution<int32_t>(low, high)(generator);
}

std::string Utf8Of(const std::string& ansi) { return Utf16ToUtf8(foundation::AnsiToWide(ansi)); }

std::string LocalTime(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The formats used here give at most eight characters, as in "23:59:59"; a much longer one would
  // not fit.
  char text[32] = {};
  std::strftime(text, sizeof text, format, &local);
  return text;
}

std::string GameVersion() {
  const foundation::TProcessState& p = foundation::ProcessState;
  return p.versionOGL.empty() ? p.versionText : p.versionOGL;
}

// The display name of a service address: its host.
std::string HostOf(const std::string& url) {
  const platform::THttpUrlParts parts = platform::CrackHttpUrl(url);
  return parts.valid ? parts.host : url;
}

void Log(const std::string& line) { foundation::WriteLog(4, "Online services: " + line); }

void TraceIrc(const std::u16string& line) {
  // The environment is read once, at the first line traced, so setting the variable later has no
  // effect.
  static const bool tracing = std::getenv("QUEL_TEST_TRACE") != nullptr;
  if (!tracing) return;
  std::printf("QuelOGL: irc %s\n", Utf16ToUtf8(line).c_str());
  std::fflush(stdout);
}

// Reads master_urls and switches from OnlineServices, so ConfigureOnlineServices has to store both
// before it calls this. The plain values are a snapshot taken now; the lambdas are evaluated at
// each call.
TMasterSettings MasterSettings() {
  const foundation::TIniSettings& ini = foundation::IniSettings;
  const foundation::TDataChain& chain = foundation::DataChain;
  TMasterSettings s;
  s.disabled = ini.DisableMaster;
  s.master_urls = OnlineServices.master_urls;
  s.master_hosts = {HostOf(s.master_urls[0]), HostOf(s.master_urls[1])};
  // The command line's address wins over the one in the ini file. ConfigureOnlineServices makes
  // the same choice for the league client, and the two must agree.
  s.clan_url = OnlineServices.switches.clan_url.empty() ? ini.ClanbaseURL : OnlineServices.switches.clan_url;
  s.version = GameVersion();
  if (chain.modActive) {
    s.mod_folder = chain.modName;
    s.mod_name = chain.modDisplayName;
    s.mod_version = chain.modVersionText;
  }
  s.server_port = ini.ServerPort;
  s.language = foundation::LanguageFileCode();
  s.no_listing = OnlineServices.switches.no_listing;
  s.server_name = ini.ServerName;
  // Asked for at each use, so a name changed after configuration is still picked up.
  s.player_name = [] { return Utf8Of(ChooseMultiplayerName()); };
  s.now = [] { return platform::TickCountMilliseconds(); };
  s.random = &ServiceRandom;
  // Called on the master-server thread, which must not send through the session's socket itself.
  // The query is queued under the lock for servers_upkeep to send; false tells the caller that it
  // was not queued.
  s.send_status_query = [](const TServerAddress& to, uint32_t tick) {
    std::lock_guard<std::mutex> hold(OnlineServices.outbox_mutex);
    if (OnlineServices.outbox.size() >= kOutboxLimit) return false;
    OnlineServices.outbox.emplace_back(to, tick);
    return true;
  };
  s.map_list_received = [](const std::vector<std::string>& maps) {
    Log("the clan league's maps: " + std::to_string(maps.size()));
  };
  s.log = &Log;
  return s;
}

TIrcLobbySettings IrcSettings() {
  const foundation::TProcessState& p = foundation::ProcessState;
  TIrcLobbySettings s;
  s.channel_name = foundation::IniSettings.IRCChannelName;
  s.version_text = "QM IRC v2.0;" + (p.applicationTitle.empty() ? std::string("Not Set") : p.applicationTitle) + " v" +
                   p.versionText;
  // Looked up through MasterServer() at call time, so it reaches the current client even after the
  // services were configured again.
  s.get_my_ip = [] { return MasterServer().GetMyIp(); };
  s.set_multiplayer_name = [](const std::string& name) {
    // The lobby's name comes as UTF-8 while the session takes ANSI. The profile entry is widened
    // from that same ANSI text, so both keep the same spelling even if a character had no ANSI
    // form.
    const std::string ansi = foundation::WideToAnsi(Utf8ToUtf16(name));
    if (MultiplayerModule.session) MultiplayerModule.session->SetPlayerName(ansi);
    if (const auto& tree = foundation::GameTables.ProfileRegTree) tree->WriteWideString(u"MultiPlayerName", Wide(ansi));
  };
  s.copy_to_clipboard = [](const std::u16string& text) { platform::SetClipboardText(Utf16ToUtf8(text)); };
  s.toggle_screen = [] {
    // Posted as a window command, not carried out here, so the switch happens when the window
    // handles its messages.
    if (auto window = graphics::DisplayState.GameWindow.window)
      platform::PostHostMessage(window, platform::wm::Command, graphics::kCommandToggleScreen, 0);
  };
  s.clock_text = [] { return LocalTime("%H:%M"); };
  s.time_text = [] { return LocalTime("%H:%M:%S"); };
  s.random = [](int32_t high) { return ServiceRandom(0, high); };
  s.sleep = [](uint32_t ms) { platform::SleepMilliseconds(ms); };
  s.trace = &TraceIrc;
  return s;
}

// The own player's side in the launched game (its colour), 0 without one.
int32_t OwnSide() {
  // ownIndex is checked against both ends before it is used as an index. SendMatchStatistics reads
  // the 0 as "no active side".
  const foundation::TMultiDef& def = foundation::MultiDef;
  if (def.ownIndex < 0 || def.ownIndex >= foundation::kMultiPlayers) return 0;
  return def.players[static_cast<size_t>(def.ownIndex)].colour;
}

// The recorded history of one side in the report's form, one record per entry and in the same
// order. A side outside the table gives an empty list.
std::vector<TSideRecord> SideHistory(int32_t side) {
  std::vector<TSideRecord> out;
  if (side < 0 || side >= static_cast<int32_t>(session::Statistics.history.size())) return out;
  for (const session::tsidehistory& h : session::Statistics.history[static_cast<size_t>(side)]) {
    TSideRecord r;
    // The order is part of the record: three counts, their three strengths, then the three
    // resources.
    r.values = {h.people, h.vehicles, h.buildings, h.people_strength, h.vehicle_strength, h.building_strength,
                h.resources[0], h.resources[1], h.resources[2]};
    for (const session::THistoryEvent& e : h.events) r.events.emplace_back(e.kind, e.value);
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace

void StartOnlineServices() {
  InitHttpModule();
  // The gateway's discovery goes out by the system's interface; the tests keep
  // it on the loopback one (QUEL_UPNP_INTERFACE).
  platform::TUpnpSettings upnp;
  if (const char* interface = std::getenv("QUEL_UPNP_INTERFACE")) upnp.multicast_interface = interface;
  OnlineServices.port_mapping = std::make_unique<TPortMapping>(upnp);
}

void MapHostedGamePort(uint16_t port) {
  if (OnlineServices.port_mapping) OnlineServices.port_mapping->Map(port);
}

void UnmapHostedGamePort() {
  if (OnlineServices.port_mapping) OnlineServices.port_mapping->Unmap();
}

void StopOnlineServices() {
  TOnlineServices& o = OnlineServices;
  if (o.irc) o.irc->LeaveIrc();
  // Set before DoneHttpModule, because announcement replies still pending ask server_ready, which
  // now answers -1 and so ends them.
  o.hosted_game_gone = true;
  DoneHttpModule();  // the queued reports go out; announcement replies end
  o.irc.reset();
  o.port_mapping.reset();  // the mapping of a hosted game goes
  o.master.reset();
  o.league.reset();
  o.numbers.Clear();
  o.numbers.statistics_state = 0;
  // From here on the next use of MasterServer, ClanLeague or IrcLobby builds new clients with the
  // stored switches.
  o.configured = false;
  o.hosted_game_announced = o.hosted_game_gone = false;
  o.league_login = o.league_sid = "NOID";
  o.league_id = 0;
  std::lock_guard<std::mutex> hold(o.outbox_mutex);
  o.outbox.clear();
}

// May be called again: each new client is fully built before the old one is destroyed, and
// references taken earlier from MasterServer, ClanLeague or IrcLobby are then no longer valid.
void ConfigureOnlineServices(const TOnlineSwitches& switches) {
  TOnlineServices& o = OnlineServices;
  o.switches = switches;
  // Must come before MasterSettings, which copies these addresses and derives the display hosts
  // from them.
  o.master_urls = {foundation::IniSettings.MasterServerURL, foundation::IniSettings.MasterServerURL2};
  o.master = std::make_unique<TMasterServerThread>(MasterSettings(), o.numbers);
  TClanLeagueSettings league;
  league.url = switches.clan_url.empty() ? foundation::IniSettings.ClanbaseURL : switches.clan_url;
  league.version = GameVersion();
  league.now = [] { return platform::TickCountMilliseconds(); };
  league.sleep = [](uint32_t ms) { platform::SleepMilliseconds(ms); };
  o.league = std::make_unique<TClanLeagueClient>(league);
  o.irc = std::make_unique<TIRCThread_2013>(IrcSettings());
  // Set last, since the session's callbacks take this flag as proof that the client pointers are
  // filled.
  o.configured = true;
}

TMasterServerThread& MasterServer() {
  if (!OnlineServices.configured) ConfigureOnlineServices(OnlineServices.switches);
  return *OnlineServices.master;
}

TClanLeagueClient& ClanLeague() {
  if (!OnlineServices.configured) ConfigureOnlineServices(OnlineServices.switches);
  return *OnlineServices.league;
}

TIRCThread_2013& IrcLobby() {
  if (!OnlineServices.configured) ConfigureOnlineServices(OnlineServices.switches);
  return *OnlineServices.irc;
}

std::pair<std::string, std::string> IrcServer() {
  std::string host = foundation::IniSettings.IRCHostName;
  // Lowers the ASCII letters only: 'A' (65) plus 32 is 'a' (97). Digits, dots and the colon stay
  // as they are.
  for (char& c : host) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  // Split at the last colon: "Irc.Host:7000" gives "irc.host" and "7000", while "Irc.Host" gives
  // "irc.host" and the default port.
  const size_t colon = host.rfind(':');
  if (colon == std::string::npos) return {host, "6667"};
  return {host.substr(0, colon), host.substr(colon + 1)};
}

// Several callbacks hold multi by reference; they are stored in multi itself and must not be
// copied to anything that outlives it. They test configured instead of calling MasterServer(),
// which would build the clients from within a session callback.
void LinkSessionToOnlineServices(TMulti& multi) {
  TSessionOnlineLinks& links = multi.online;
  links.info_received = [](const TSockAddr& sender, const TInfoMessage& info) {
    if (!OnlineServices.configured) return;
    TInfoReply r;
    r.protocol = info.summary.version;
    r.players = info.summary.players;
    r.maximum = info.summary.capacity;
    r.game_number = info.summary.game_seed;
    r.password = info.summary.has_password;
    r.mod_folder = info.summary.mod_name;
    r.mod_version = info.summary.mod_version_text;
    r.game_name = info.summary.server_name;
    r.host_name = info.summary.host_name;
    r.query_tick = info.query_tick;
    OnlineServices.master->HandleStatusReply(sender, r);
  };
  links.servers_upkeep = [&multi] {
    if (!OnlineServices.configured) return;
    OnlineServices.master->KeepFresh();
    std::vector<std::pair<TServerAddress, uint32_t>> queries;
    {
      // The lock is held just for the swap. The queries are sent after it is released, so the
      // master-server thread can go on queueing during the sends.
      std::lock_guard<std::mutex> hold(OnlineServices.outbox_mutex);
      queries.swap(OnlineServices.outbox);
    }
    for (const auto& [to, tick] : queries) multi.SendInfoQuery(to, tick);
  };
  links.match_numbers = [&multi](int32_t first, int32_t second) {
    TMatchNumbers& n = OnlineServices.numbers;
    // The host's numbers come from its announcement's replies; its own
    // server only carries a copy of them, which may still be the older one
    // (none) when an announcement's reply has just come in.
    if (multi.HostsGame() || n.statistics_state >= 2) return;
    n.first = first;
    n.second = second;
    // Moves the state from 0 to 1 and from nowhere else, so a late pair cannot pull a started
    // match back. The pair 0, 0 means that there are no numbers yet and leaves the state alone.
    uint8_t none = 0;
    if (first != 0 || second != 0) n.statistics_state.compare_exchange_strong(none, 1);
  };
  // Drops what an earlier match left behind, so that a guest cannot report under old numbers;
  // match_numbers fills them again from the host.
  links.joined_as_guest = [] {
    OnlineServices.numbers.Clear();
    OnlineServices.numbers.statistics_state = 0;
  };
  links.game_started = [&multi] {
    // Succeeds only from 1. A match started without numbers stays at 0, and SendMatchStatistics
    // then sends nothing for it.
    uint8_t known = 1;
    OnlineServices.numbers.statistics_state.compare_exchange_strong(known, 2);
    if (OnlineServices.configured) OnlineServices.master->StopRefresh();
    foundation::TMutexLock lock(multi.lobby_mutex);
    // Remembered outside the session, so that ReportProgramEnd can still send the result when the
    // session no longer exists.
    if (multi.lobby.clan_match && OnlineServices.configured) OnlineServices.league->result_owed = true;
  };
}

// The reader finds an option by its position, so an option that is not a list still adds its bare
// ";". A list "Speed" with the items Slow and Fast and the value 1 gives "Speed|Fast;"; a value
// outside the items gives "Speed|;".
std::string MatchOptionNames(const TMultiMap& map, const std::array<int32_t, 60>& values) {
  if (map.option_order.empty()) return {};  // no description (or one without options)
  std::string out;
  for (size_t i = 0; i < map.options.size(); ++i) {
    const TMultiOption& o = map.options[i];
    if (o.kind == TMultiOptionKind::ListBox) {
      const int32_t v = values[i];
      out += Utf16ToUtf8(o.caption) + "|";
      if (o.caption_type > 2) {
        out += std::to_string(v);
      } else if (v >= 0 && v < static_cast<int32_t>(o.items.size())) {
        out += Utf16ToUtf8(o.items[static_cast<size_t>(v)]);
      }
    }
    out += ";";
  }
  return out;
}

namespace {

// The description of the match's map; an empty one when it cannot be read.
TMultiMap MatchDescription(const std::string& map_text, bool clan_match) {
  // An unreadable description must not stop the announcement: the failure is logged and the match
  // goes on with empty texts.
  try {
    return LoadMultiDesc(map_text, clan_match);
  } catch (const std::exception& e) {
    Log(std::string("the match's description: ") + e.what());
    return EmptyMultiMap();
  }
}

}  // namespace

// The match as the session's lobby state and the composed sides give it.
TMatchSetup MatchSetupOf(TMulti& multi, TMatchTexts& texts) {
  TLobbyState lobby;
  {
    // The whole state is copied in one go, so that players, options and map name belong to the
    // same moment, and the map files are read further down without holding up the session's
    // threads.
    foundation::TMutexLock lock(multi.lobby_mutex);
    lobby = multi.lobby;
  }
  TMatchSetup s;
  s.own_index = lobby.def.ownIndex;
  s.map_text = lobby.def.mapName;
  s.clan_match = lobby.clan_match != 0;
  s.options = lobby.option_values;
  // Every slot is added, spectators and computer players included, so that own_index still points
  // at the right entry of players.
  for (int32_t i = 0; i < lobby.def.playerCount && i < foundation::kMultiPlayers; ++i) {
    const foundation::TMultiPlayer& p = lobby.def.players[static_cast<size_t>(i)];
    const TLobbyPlayerNet& net = lobby.net[static_cast<size_t>(i)];
    TMatchPlayer m;
    m.name = p.name;
    m.nation = p.nation;
    m.team = p.team;
    m.plid = net.player_id;
    m.spectator = p.spectator != 0;
    m.computer = p.computer != 0;
    m.address = net.address;
    m.avatar[0] = p.sex;
    s.players.push_back(m);
  }
  // The sides come from the launched game's definition and not from the lobby copy above. They are
  // numbered 1 to 8; entry 0 is left at its defaults.
  const foundation::TMultiDef& launched = foundation::MultiDef;
  for (int32_t side = 1; side <= 8; ++side) {
    const foundation::TMultiSide& c = launched.Colors[static_cast<size_t>(side)];
    TMatchSide& d = s.sides[static_cast<size_t>(side)];
    d.team = c.team;
    d.position = c.position;
    d.nation = c.nation;
    for (int32_t m = 0; m < c.memberCount && m < foundation::kMultiPlayers; ++m) d.members.push_back(c.members[static_cast<size_t>(m)]);
  }
  const TMultiMap map = MatchDescription(s.map_text, s.clan_match);
  texts.option_names = MatchOptionNames(map, s.options);
  texts.description = Utf16ToUtf8(map.description);
  texts.rules = Utf16ToUtf8(map.rules);
  const std::vector<std::u16string> names = LoadMapDisplayNames();
  // Map name and game type are joined by one backslash, each being the display name looked up for
  // its folder.
  texts.name = Utf16ToUtf8(MapDisplayName(names, Wide(MapFolderOf(s.map_text)))) + "\\" +
               Utf16ToUtf8(MapDisplayName(names, Wide(GameTypeOf(s.map_text))));
  return s;
}

void AnnounceHostedGame(bool remove, char launch) {
  TMulti* multi = MultiplayerModule.session.get();
  if (!multi) return;
  TOnlineServices& o = OnlineServices;
  TAnnouncement game;
  game.has_password = !multi->server_settings().password.empty();
  game.host_active = multi->IsHostActive();
  // Asked again while replies are awaited, so dropping the game later also ends an announcement
  // already under way.
  game.server_ready = [] { return OnlineServices.hosted_game_gone ? -1 : 1; };
  // Run when the announcement wants the description, not here. It keeps a plain pointer, so the
  // session has to exist whenever it is called.
  game.describe_match = [multi](std::string& form) {
    TMatchTexts texts;
    const TMatchSetup setup = MatchSetupOf(*multi, texts);
    DescribeMatch(form, setup, texts, OnlineServices.numbers);
  };
  // The flags are set before AnnounceGame, so that its replies already see the new state. A launch
  // ('1') changes neither flag: the game is still there and its replies still count.
  if (!remove) {
    o.hosted_game_gone = false;
    o.hosted_game_announced = true;
  } else if (launch == '0') {
    o.hosted_game_gone = true;
  }
  MasterServer().AnnounceGame(remove, launch, game);
  // Only a dropped game forgets its numbers; a launched one needs them for its end report.
  if (remove && launch == '0') o.numbers.Clear();
}

void SendMatchStatistics(int32_t result, bool sync_lost, const std::optional<std::string>& error) {
  TOnlineServices& o = OnlineServices;
  // State 2 means that a match with known numbers was started; in any other state there is nothing
  // to report on.
  if (!o.configured || o.numbers.statistics_state != 2) return;
  TFinishReport r;
  r.result = result;
  r.flag = sync_lost;
  r.error = error;
  if (error) r.stack_trace = foundation::ProcessState.capturedStackJoined;
  // Without a session the report still goes out, with plid left at its default. The lock ends with
  // this block, before the texts are built.
  if (TMulti* multi = MultiplayerModule.session.get()) {
    foundation::TMutexLock lock(multi->lobby_mutex);
    const int32_t own = multi->lobby.def.ownIndex;
    if (own >= 0 && own < foundation::kMultiPlayers) r.plid = multi->lobby.net[static_cast<size_t>(own)].player_id;
  }
  r.long_version = foundation::ProcessState.versionText2;
  r.language = foundation::LanguageFileCode();
  // A spectator or a program without a side gets active as false, which the two text builders are
  // told along with the history.
  const int32_t side = OwnSide();
  const bool active = side >= 1 && side <= 8;
  const std::vector<TSideRecord> history = SideHistory(side);
  r.debrief = DebriefText(history, active);
  r.events = EventsText(history, active);
  r.tick = session::SessionValues.current_tick;
  // Only queued here; the HTTP worker sends it, and DoneHttpModule lets it out when the program
  // ends.
  if (SendFinishGameStats(r, o.numbers, o.master_urls)) Log("the match's end report was queued");
}

namespace {

// A match's end that the player saw: the league's result in a clan-league
// match (a reply other than "OK" is shown), then the statistics report.
void ReportMatchResult(int32_t result, bool sync_lost) {
  TOnlineServices& o = OnlineServices;
  if (!o.configured) return;
  bool clan = false;
  if (TMulti* multi = MultiplayerModule.session.get()) {
    // Held just to read the flag. The league call below waits for a reply and must not keep the
    // lobby locked meanwhile.
    foundation::TMutexLock lock(multi->lobby_mutex);
    clan = multi->lobby.clan_match != 0;
  }
  // The league's result is owed from the match's start; sending it clears that.
  if (clan && o.league->result_owed) {
    const std::string status = o.league->SendEndGameResult(result, sync_lost, o.league_sid, o.league_id, std::nullopt);
    if (status != "OK") toolkit::PostServiceMessage("CLANBASE ERROR RETURNED: " + status);
  }
  SendMatchStatistics(result, sync_lost, std::nullopt);
}

}  // namespace

void ReportMatchEnd(bool won, bool sync_lost) { ReportMatchResult(won ? 1 : 2, sync_lost); }

void ReportMatchQuit() { ReportMatchResult(kMatchLeftResult, false); }

void ReportProgramEnd() {
  TOnlineServices& o = OnlineServices;
  if (!o.configured) return;
  // result_owed stands in for the clan-match test, so no session is needed. It is already cleared
  // if the debriefing or a quit sent the result.
  if (o.league->result_owed)
    o.league->SendEndGameResult(kMatchLeftResult, false, o.league_sid, o.league_id, std::string("QM CLOSING"));
  SendMatchStatistics(kMatchLeftResult, false, std::string("QM CLOSING"));
}

void ReportCrash(const std::string& text) {
  TOnlineServices& o = OnlineServices;
  // The state check covers the league's report as well: a crash outside a started match with known
  // numbers sends neither.
  if (!o.configured || o.numbers.statistics_state != 2) return;
  bool clan = false;
  if (TMulti* multi = MultiplayerModule.session.get()) clan = multi->lobby.clan_match != 0;
  if (clan) o.league->SendEndGameResult(3, false, o.league_sid, o.league_id, text);
  SendMatchStatistics(3, false, text);
  DoneHttpModule();  // the crash path ends the process: the report goes out first
}

}  // namespace multiplayer
