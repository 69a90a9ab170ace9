// The clan-league client: the service's state, the login, the match's
// registration and its result.
//
// Every request is a synchronous HttpPost to the clan-league address in the
// main thread, and every operation gives a status text: "OK", the text of the
// service's error code, the Error form of any other reply, or the message of an
// exception (a reply whose numbers are no numbers). Nothing is raised to the
// caller. Names and passwords travel as code lists of their UTF-16 units; the
// password's list is scrambled with a number the login's first reply gives,
// and no password is logged or kept.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "multiplayer/online/server_address.h"

namespace multiplayer {

// The service's form of a version text: three numeric parts ("1.1a" is 1.1.1).
std::string NormaliseVersion(std::string_view version);
// "(" + the decimal UTF-16 units joined by "," + ")"; the empty text gives "()".
std::string CodeList(std::u16string_view text);

// One player of the match as the registration sends it, in player order.
struct TClanLeaguePlayer {
  std::u16string name;
  std::string sid = "NOID";  // the session id of the player's login
  int32_t uid = 0;
  int32_t nation = 0;
  int32_t team = 0;            // 1..8, 0 none
  int32_t side = 0;            // the side 1..8 whose list holds the player, 0 none
  int32_t side_position = -1;  // the start position of that side, -1 none
  bool spectator = false, computer = false;
  TServerAddress address{};    // the zero address when the player has none
};

struct TClanLeagueMatch {
  int32_t own_index = 0;
  std::vector<TClanLeaguePlayer> players;
  std::string map_name;
  bool test_mode = false;        // the switch CBTEST
  std::string mod_folder, mod_name, mod_version;  // sent when the mod is marked for the league
};

struct TClanLeagueSettings {
  std::string url;
  std::string version;  // the game's version text
  std::function<uint32_t()> now;              // the millisecond tick
  std::function<void(uint32_t ms)> sleep;     // a wait on that tick
};

class TClanLeagueClient {
 public:
  explicit TClanLeagueClient(TClanLeagueSettings settings);

  // STATUS: state 2 when the service says it is up, else 1 with the status text.
  void CheckClanLeagueStatus();
  // LINUN, then LINPW: "OK" with the session id and user id, "Incorrect
  // Username", "Incorrect Password" or another status.
  std::string ClanLeagueLogin(std::u16string_view user, std::u16string_view password, std::string& sid, int32_t& uid);
  // SGI: registers the match.
  std::string SendGameInfo(const TClanLeagueMatch& match);
  // EGWL once; clears result owed. MESSAGE is "-1" when sync_lost.
  std::string SendEndGameResultOnce(int32_t result, bool sync_lost, const std::string& sid, int32_t uid,
                                    const std::optional<std::string>& error);
  // Up to three tries until "OK"; never returns before 500 ms after its start.
  std::string SendEndGameResult(int32_t result, bool sync_lost, const std::string& sid, int32_t uid,
                                const std::optional<std::string>& error, int32_t tries = 3);

  uint8_t state = 0;  // 0 not asked, 1 asked and not up, 2 up
  std::string status_text;
  std::vector<std::string> reply_list;    // the last good reply's entries
  std::vector<std::string> player_stats;  // the last good login's entries
  std::atomic<bool> result_owed{false};
  int32_t requests = 0;  // requests made, for tests

 private:
  std::string Post(const std::string& form);
  TClanLeagueSettings settings_;
};

}  // namespace multiplayer
