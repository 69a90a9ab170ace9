/*
 * Builds the texts that describe an announced match and report its end, and queues the end report.
 * DescribeMatch appends players, sides, teams, options and map to the caller's form and sets the
 * statistics state to 2. SendFinishGameStats needs that state and a known match number, takes the
 * state back to 0, builds the form with FinishGameForm and hands it to the HTTP worker.
 * DebriefText and EventsText make the history texts a TFinishReport carries, so they have to run
 * before the report is sent. The per-player lists share one order, the index in players.
 */
#include "multiplayer/online/match_report.h"

#include "multiplayer/online/http_worker.h"
#include "multiplayer/online/service_form.h"

namespace multiplayer {

namespace {

// A list text without its last separator.
std::string Trimmed(std::string list) {
  // Only one separator goes, so an empty last entry still counts: "a;;" becomes "a;", which is two
  // entries.
  if (!list.empty() && list.back() == ';') list.pop_back();
  return list;
}

template <typename T>
std::string List(const std::vector<T>& values) {
  std::string out;
  for (const T& v : values) out += v + ";";
  return Trimmed(out);
}

// The side whose player list holds the player (1..8), 0 for none.
int32_t SideOf(const TMatchSetup& s, int32_t player) {
  // Index 0 of sides is skipped, which leaves 0 free to mean none; a player listed on two sides
  // gets the lower one.
  for (int32_t side = 1; side <= 8; ++side)
    for (int32_t m : s.sides[static_cast<size_t>(side)].members)
      if (m == player) return side;
  return 0;
}

// ServerAddressText is empty for a zero address; the loopback text then fills that player's place
// in the list.
std::string IpText(const TServerAddress& a) {
  const std::string text = ServerAddressText(a, false);
  return text.empty() ? "127.0.0.1" : text;
}

// The text without the first occurrence of the word, compared ignoring case.
std::string WithoutFirst(std::string text, std::string_view word) {
  const auto lower = [](std::string t) {
    for (char& c : t) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return t;
  };
  // Lowering swaps ASCII letters byte for byte, so a position found in the lowered copy also holds
  // in the original text, UTF-8 included.
  const size_t at = lower(text).find(lower(std::string(word)));
  if (at != std::string::npos) text.erase(at, word.size());
  return text;
}

}  // namespace

void DescribeMatch(std::string& form, const TMatchSetup& s, const TMatchTexts& texts, TMatchNumbers& numbers) {
  const int32_t count = static_cast<int32_t>(s.players.size());
  std::vector<std::string> names, nations, positions, colours, specs, comps, ips, teams, plids;
  std::string steam, avatars;
  for (int32_t i = 0; i < count; ++i) {
    const TMatchPlayer& p = s.players[static_cast<size_t>(i)];
    // A player on a side reports the side's nation and position; one on no side keeps its own
    // nation and gets position -1 and colour 0.
    const int32_t side = SideOf(s, i);
    names.push_back(p.name);
    nations.push_back(std::to_string(side ? s.sides[static_cast<size_t>(side)].nation : p.nation));
    positions.push_back(std::to_string(side ? s.sides[static_cast<size_t>(side)].position : -1));
    colours.push_back(std::to_string(side));
    specs.push_back(BoolToStr(p.spectator));
    comps.push_back(BoolToStr(p.computer));
    ips.push_back(IpText(p.address));
    teams.push_back(std::to_string(p.team));
    plids.push_back(std::to_string(p.plid));
    steam += std::to_string(p.steam_id) + ";";
    for (size_t a = 0; a < p.avatar.size(); ++a) avatars += (a ? "|" : "") + std::to_string(p.avatar[a]);
    avatars += ";";
  }
  std::string colour_array;
  // Empty sides keep their place: players 0 and 2 on side 1 and player 1 on side 3 give
  // "0|2;;1;;;;;" once trimmed.
  for (int32_t side = 1; side <= 8; ++side) {
    const TMatchSide& sd = s.sides[static_cast<size_t>(side)];
    for (size_t m = 0; m < sd.members.size(); ++m) colour_array += (m ? "|" : "") + std::to_string(sd.members[m]);
    colour_array += ";";
  }
  std::string team_colours;
  std::array<bool, 9> team_used{};
  // Nine entries, team 0 first, which also takes the sides with a negative team. Sides 1 and 3 in
  // team 2 make the third entry "1|3"; a side without members is left out.
  for (int32_t team = 0; team <= 8; ++team) {
    std::string entry;
    for (int32_t side = 1; side <= 8; ++side) {
      const TMatchSide& sd = s.sides[static_cast<size_t>(side)];
      if (sd.members.empty()) continue;
      const int32_t t = sd.team < 0 ? 0 : sd.team;
      if (t != team) continue;
      entry += (entry.empty() ? "" : "|") + std::to_string(side);
    }
    team_colours += entry + ";";
  }
  // Teams are counted from the players, not the sides, and once each: players in teams 1, 1, 3 and
  // 0 give 2.
  for (const TMatchPlayer& p : s.players)
    if (p.team >= 1 && p.team <= 8) team_used[static_cast<size_t>(p.team)] = true;
  int32_t team_count = 0;
  for (int32_t t = 1; t <= 8; ++t) team_count += team_used[static_cast<size_t>(t)] ? 1 : 0;
  std::string settings;
  for (int32_t v : s.options) settings += std::to_string(v) + ";";
  const size_t slash = s.map_text.find('\\');
  std::string map_name = slash == std::string::npos ? s.map_text : s.map_text.substr(0, slash);
  while (!map_name.empty() && map_name.back() == ' ') map_name.pop_back();
  std::string game_type = slash == std::string::npos ? s.map_text : s.map_text.substr(slash + 1);
  while (!game_type.empty() && game_type.front() == ' ') game_type.erase(0, 1);
  // An own index outside the list falls back to player 0, so the lookup below stays in range; an
  // empty list sends "0".
  const int32_t own = s.own_index >= 0 && s.own_index < count ? s.own_index : 0;

  AddFormField(form, "STATS_PLAYER_COUNT", std::to_string(count));
  AddFormField(form, "STATS_HOST_PLID", count ? std::to_string(s.players[static_cast<size_t>(own)].plid) : "0");
  AddFormField(form, "STATS_NAMES", List(names));
  AddFormField(form, "STATS_NATIONS", List(nations));
  AddFormField(form, "STATS_POSITIONS", List(positions));
  AddFormField(form, "STATS_COLOURS", List(colours));
  AddFormField(form, "STATS_COLOUR_ARRAY", Trimmed(colour_array));
  AddFormField(form, "STATS_ISSPEC", List(specs));
  AddFormField(form, "STATS_ISCOMP", List(comps));
  AddFormField(form, "STATS_IPS", List(ips));
  AddFormField(form, "STATS_TEAMS", List(teams));
  AddFormField(form, "STATS_TEAM_COLOURS", Trimmed(team_colours));
  AddFormField(form, "STATS_PLIDS", List(plids));
  AddFormField(form, "STATS_TEAMCOUNT", std::to_string(team_count));
  AddFormField(form, "STATS_MAPNAME", map_name);
  AddFormField(form, "STATS_GAMETYPE", game_type);
  AddFormField(form, "STATS_SETTINGS", Trimmed(settings));
  AddFormField(form, "STATS_SETTINGS_NAMES", texts.option_names);
  AddFormField(form, "STATS_ISCLANBASE", BoolToStr(s.clan_match));
  AddFormField(form, "STATS_DESCRIPTION", WithoutFirst(texts.description, "Description:"));
  AddFormField(form, "STATS_RULES", WithoutFirst(texts.rules, "Rules:"));
  AddFormField(form, "STATS_NAME", texts.name);
  AddFormField(form, "STATS_STEAMID", steam);
  AddFormField(form, "STATS_AVATARS", avatars);
  // This state is what lets SendFinishGameStats send the end report later.
  numbers.statistics_state = 2;
}

// The first record is written whole, later ones as the distance from the last written record and
// the differences from it. With people 5, 5, 7, 9 and all else 0 the text is
// "0|0|0|5|0|0|0|0|0|0:2|0|0|2|0|0|0|0|0|0".
std::string DebriefText(const std::vector<TSideRecord>& history, bool active) {
  if (!active || history.size() < 2) return {};
  // Written in the order buildings, building strength, people, people strength,
  // vehicles, vehicle strength and the three resources.
  static constexpr size_t kOrder[9] = {2, 5, 0, 3, 1, 4, 6, 7, 8};
  const auto written = [](int32_t count, const std::array<int16_t, 9>& values) {
    std::string text = std::to_string(count);
    for (size_t i : kOrder) text += "|" + std::to_string(values[i]);
    return text;
  };
  std::string out = written(0, history[0].values);
  std::array<int16_t, 9> last = history[0].values;
  int32_t since = 0;
  // The loop stops before the last record, so a history of two records yields just the opening
  // entry.
  for (size_t r = 1; r + 1 < history.size(); ++r) {
    ++since;
    // An unchanged record writes nothing but has already raised since, so the next entry's
    // distance spans it.
    if (history[r].values == last) continue;
    std::array<int16_t, 9> difference{};
    // The difference is cut to 16 bits and may wrap; adding it in 16 bits still gives the next
    // value.
    for (size_t i = 0; i < 9; ++i) difference[i] = static_cast<int16_t>(history[r].values[i] - last[i]);
    out += ":" + written(since, difference);
    last = history[r].values;
    since = 0;
  }
  return out;
}

// Goes through the whole history once per kind. If kind 3 has value 7 in record 2 and values 1 and
// 4 in record 5, its part is "2|7:3|1|4".
std::string EventsText(const std::vector<TSideRecord>& history, bool active) {
  std::string out;
  for (uint8_t kind = 0; kind < 14; ++kind) {
    std::string part;
    if (active) {
      int64_t previous = -1;
      for (size_t r = 0; r < history.size(); ++r) {
        std::string values;
        for (const auto& [k, v] : history[r].events)
          if (k == kind) values += "|" + std::to_string(v);
        if (values.empty()) continue;
        // The first distance is the record's own index, as nothing precedes it; later ones count
        // from the previous record with this kind.
        const int64_t distance = previous < 0 ? static_cast<int64_t>(r) : static_cast<int64_t>(r) - previous;
        part += (part.empty() ? "" : ":") + std::to_string(distance) + values;
        previous = static_cast<int64_t>(r);
      }
    }
    // The separator also follows a kind without events, so the place in the text tells the kind;
    // an inactive side gives thirteen slashes.
    out += part + "/";
  }
  out.pop_back();
  return out;
}

std::string FinishGameForm(const TFinishReport& r, const TMatchNumbers& numbers) {
  std::string form;
  AddFormField(form, "ACTION", "FINISHGAME");
  AddFormField(form, "STATS_PLID", std::to_string(r.plid));
  AddFormField(form, "STATS_ISSTEAM", BoolToStr(r.steam_active));
  // An unknown number leaves its field out; a stored 8 is sent as 7.
  if (numbers.first != 0) AddFormField(form, "QMSMATCHID", std::to_string(numbers.first - 1));
  if (numbers.second != 0) AddFormField(form, "QMNMATCHID", std::to_string(numbers.second - 1));
  AddFormField(form, "STATS_QM_VER", r.long_version);
  std::string language = r.language;
  for (char& c : language) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  AddFormField(form, "LANG", language);
  AddFormField(form, "STATS_WINLOSS", r.flag ? std::string("-1") : std::to_string(r.result));
  if (r.error) {
    AddFormField(form, "STATS_ERROR", *r.error);
    AddFormField(form, "STATS_ERROR_STACKTRACE", Trimmed(r.stack_trace));
    AddFormField(form, "STATS_ERROR_LASTDUZA", r.last_duza);
  }
  // An empty debrief leaves the field out, while STATS_EVENTS is sent either way.
  if (!r.debrief.empty()) AddFormField(form, "STATS_DEBRIEF", r.debrief);
  AddFormField(form, "STATS_EVENTS", r.events);
  AddFormField(form, "STATS_TICK", std::to_string(r.tick));
  AddFormField(form, "STATS_STEAMID", std::to_string(r.steam_id));
  return form;
}

bool SendFinishGameStats(const TFinishReport& report, TMatchNumbers& numbers, const std::array<std::string, 2>& urls) {
  if (numbers.first == 0 && numbers.second == 0) return false;
  uint8_t running = 2;
  // Test and reset are one atomic step, so when several threads report the end at once only one
  // gets past here.
  if (!numbers.statistics_state.compare_exchange_strong(running, 0)) return false;
  // The form reads the match numbers, so it must be built before Clear. The result true means
  // queued, not delivered.
  const std::string form = FinishGameForm(report, numbers);
  for (const std::string& url : urls) HttpQueueRequest(url, form, HttpCompletion());
  numbers.Clear();
  return true;
}

}  // namespace multiplayer
