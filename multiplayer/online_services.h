// The game program's online services: the master-server list and the game's
// announcements, the clan league, the match statistics and the IRC lobby.
//
// The protocol code lives in multiplayer/online/; this module binds it to the
// game: it reads the addresses from quel.ini (MasterServerURL,
// MasterServerURL2, ClanbaseURL or the switch CLANBASEURL, IRCHostName with an
// optional ":port", IRCChannelName), links the multiplayer session to the
// master-server client (status queries and their answers, the list's upkeep,
// the match numbers), fills the announcements and the reports from the
// session's lobby state, and sends the reports the program owes when it ends or
// crashes.
//
// Threads: the master-server thread fetches the list; its status queries wait
// in an outbox that the session's client thread empties, so every datagram
// leaves through the socket's own thread. Announcement replies arrive in the
// HTTP worker. Everything else runs on the main thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "multiplayer/multi_desc.h"
#include "multiplayer/online/clan_league.h"
#include "multiplayer/online/irc_lobby.h"
#include "multiplayer/online/master_client.h"
#include "multiplayer/online/match_numbers.h"
#include "multiplayer/online/match_report.h"
#include "multiplayer/port_mapping.h"

namespace multiplayer {

class TMulti;

// The switches of the command line the services read.
struct TOnlineSwitches {
  bool no_listing = false;  // NOLISTING: hosted games are not announced
  bool clan_test = false;   // CBTEST: clan-league matches are test matches
  std::string clan_url;     // CLANBASEURL: the clan league's address
  bool clan_league = true;  // the clan league is enabled (its lobby tab is shown)
};

// The module's owner record.
struct TOnlineServices {
  TMatchNumbers numbers;
  std::unique_ptr<TMasterServerThread> master;
  std::unique_ptr<TClanLeagueClient> league;
  std::unique_ptr<TIRCThread_2013> irc;
  std::array<std::string, 2> master_urls;
  TOnlineSwitches switches;
  bool configured = false;
  // The status queries of the master-server thread, for the client thread.
  std::mutex outbox_mutex;
  std::vector<std::pair<TServerAddress, uint32_t>> outbox;
  // The player's clan-league login ("NOID" and 0 without one).
  std::string league_login = "NOID";
  std::string league_sid = "NOID";
  int32_t league_id = 0;
  bool hosted_game_announced = false;
  bool hosted_game_gone = false;  // the hosted game was dropped: announcement replies are given up
  // The hosted game's UDP port on the internet gateway.
  std::unique_ptr<TPortMapping> port_mapping;
};
extern TOnlineServices OnlineServices;

// Module start (the HTTP worker) and end (the reports queued so far are sent).
void StartOnlineServices();
void StopOnlineServices();
// Reads the addresses once the ini file was read; the clients start here.
void ConfigureOnlineServices(const TOnlineSwitches& switches);
// The clients (made by ConfigureOnlineServices with the current settings when
// called before it).
TMasterServerThread& MasterServer();
TClanLeagueClient& ClanLeague();
TIRCThread_2013& IrcLobby();
// The IRC server's host and port of quel.ini [Main] IRCHostName ("host" or
// "host:port"; the port is 6667 without one).
std::pair<std::string, std::string> IrcServer();

// Links a new session to the services (before its client thread starts).
void LinkSessionToOnlineServices(TMulti& multi);

// The option names of a match's description: per option index "caption|item"
// for a list option (the value itself for a caption of type above 2), each
// entry followed by ";".
std::string MatchOptionNames(const TMultiMap& map, const std::array<int32_t, 60>& values);

// The hosted game's announcement on the master servers (remove: false) or its
// withdrawal, launched (launch '1', with the match's description) or dropped ('0').
void AnnounceHostedGame(bool remove, char launch);
// The end report of the running match, at most once (see match_report.h).
void SendMatchStatistics(int32_t result, bool sync_lost, const std::optional<std::string>& error);
// The hosted game's port mapped on the gateway (on a worker), and removed again.
void MapHostedGamePort(uint16_t port);
void UnmapHostedGamePort();
// The end of a match as its debriefing opens: a clan-league match's result
// goes to the league (a reply other than "OK" is shown to the player), and the
// statistics report goes out with 1 for won, 2 for lost (-1 when the programs
// fell out of step). Each goes at most once per match, so the program's end
// sends neither again.
void ReportMatchEnd(bool won, bool sync_lost);
// The player left or quit a running match from the game screen: the same
// reports with 4 (left).
void ReportMatchQuit();
// The reports the program owes at a normal end, and after a crash.
void ReportProgramEnd();
void ReportCrash(const std::string& text);

}  // namespace multiplayer
