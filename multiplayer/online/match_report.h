// The match description and the statistics report of an announced match.
//
// When the host launches a match that the master servers numbered, the
// withdrawal of its announcement carries the match's description (DescribeMatch:
// players, sides, teams, options, map, texts). When the match ends, every
// player reports its end once (SendFinishGameStats: the outcome, the history of
// its own side, its events, after a crash the error) to both master servers
// through the HTTP worker; the first of debriefing, quitting, closing and crash
// sends it, later calls find the statistics state 0 and send nothing.
//
// List texts are values each followed by ";" and sent without the last ";",
// but for STATS_STEAMID and STATS_AVATARS, which keep it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "multiplayer/online/match_numbers.h"
#include "multiplayer/online/server_address.h"

namespace multiplayer {

struct TMatchPlayer {
  std::string name;  // as the lobby holds it
  int32_t nation = 0;
  int32_t team = 0;  // 1..8, 0 none
  uint16_t plid = 0;
  bool spectator = false, computer = false;
  TServerAddress address{};  // zero: none
  std::array<int32_t, 15> avatar{};  // the kind, then the fourteen part numbers
  uint64_t steam_id = 0;
};

struct TMatchSide {
  int32_t team = -1, position = -1, nation = 0;
  std::vector<int32_t> members;  // player indices
};

struct TMatchSetup {
  int32_t own_index = 0;
  std::vector<TMatchPlayer> players;
  std::array<TMatchSide, 9> sides{};  // 1..8
  std::array<int32_t, 60> options{};
  std::string map_text;  // map folder, "\" and game type
  bool clan_match = false;
};

// The texts of the match's description file (UTF-8).
struct TMatchTexts {
  std::string option_names;  // ReadMatchDescription's result
  std::string description, rules;
  std::string name;  // the localised map and game type names joined by "\"
};

// One record of a side's statistics history: people, vehicles, buildings,
// their three strengths, the three resources; and its events (kind, value).
struct TSideRecord {
  std::array<int16_t, 9> values{};
  std::vector<std::pair<uint8_t, uint8_t>> events;
};

// Appends the match description fields; the statistics state becomes 2.
void DescribeMatch(std::string& form, const TMatchSetup& setup, const TMatchTexts& texts, TMatchNumbers& numbers);

// The debrief text of a side's history (empty for a side not active).
std::string DebriefText(const std::vector<TSideRecord>& history, bool active);
// The events text of a side's history: the fourteen kinds joined by "/".
std::string EventsText(const std::vector<TSideRecord>& history, bool active);

struct TFinishReport {
  int32_t result = 0;
  bool flag = false;  // the sync was lost: STATS_WINLOSS -1
  std::optional<std::string> error;
  std::string stack_trace;  // with an error
  std::string last_duza;    // with an error: the last script instruction's place
  uint16_t plid = 0;
  bool steam_active = false;
  uint64_t steam_id = 0;
  std::string long_version, language;
  std::string debrief, events;
  int32_t tick = 0;
};

// The FINISHGAME form of the report.
std::string FinishGameForm(const TFinishReport& report, const TMatchNumbers& numbers);
// Queues the report on both master servers when a match number is known and the
// match runs (state 2); the state becomes 0 and the numbers are cleared. True
// when it was sent.
bool SendFinishGameStats(const TFinishReport& report, TMatchNumbers& numbers, const std::array<std::string, 2>& urls);

}  // namespace multiplayer
