// The match description and the end report: their fields, the history's texts,
// and one report per match.
#include <gtest/gtest.h>

#include "multiplayer/online/match_report.h"
#include "multiplayer/online/tests/online_test_support.h"

namespace multiplayer {
namespace {

// Checks the texts that describe a match and its end, first as plain strings and then as forms
// received by the local service. Record numbers its values upwards from a base, so a digit in an
// expected text shows which value was written at that place. The service tests share the
// TMatchNumbers rules: describing a match sets the state to 2, a report is sent only in that state
// and with a match number, and sending it clears both.
TSideRecord Record(int16_t base, std::vector<std::pair<uint8_t, uint8_t>> events = {}) {
  TSideRecord r;
  for (size_t i = 0; i < r.values.size(); ++i) r.values[i] = static_cast<int16_t>(base + static_cast<int16_t>(i));
  r.events = std::move(events);
  return r;
}

TEST(MatchReport, DebriefTexts) {
  // values: people, vehicles, buildings, three strengths, three resources;
  // written: buildings, building strength, people, people strength, vehicles,
  // vehicle strength, resources.
  EXPECT_EQ(DebriefText({Record(0)}, true), "");  // one record: only the newest
  // The first part is the number of records since the last entry, followed by the values in
  // written order. The first entry is absolute; later ones hold differences, and records without a
  // change write nothing.
  EXPECT_EQ(DebriefText({Record(0), Record(0), Record(0)}, true), "0|2|5|0|3|1|4|6|7|8");
  // The newest record is left out, so the 9 never appears. The steps from 0 to 1 and from 1 to 3
  // give differences of 1 and 2, each one record after the entry before.
  EXPECT_EQ(DebriefText({Record(0), Record(1), Record(3), Record(9)}, true),
            "0|2|5|0|3|1|4|6|7|8:1|1|1|1|1|1|1|1|1|1:1|2|2|2|2|2|2|2|2|2");
  // A change after two equal records counts both.
  EXPECT_EQ(DebriefText({Record(0), Record(0), Record(4), Record(4)}, true), "0|2|5|0|3|1|4|6|7|8:2|4|4|4|4|4|4|4|4|4");
  EXPECT_EQ(DebriefText({Record(0), Record(1), Record(2)}, false), "");
  // Differences wrap at 16 bits.
  TSideRecord low = Record(0), high = Record(0);
  high.values[2] = 32767;
  low.values[2] = -32768;
  // 32767 - (-32768) is 65535, which reads as -1 in 16 bits. A reader that adds with the same wrap
  // gets the right value back.
  EXPECT_EQ(DebriefText({low, high, high}, true), "0|-32768|5|0|3|1|4|6|7|8:1|-1|0|0|0|0|0|0|0|0");
}

TEST(MatchReport, EventsTexts) {
  const std::vector<TSideRecord> history = {Record(0, {{6, 2}}), Record(0), Record(0, {{6, 3}, {9, 1}, {6, 4}}),
                                            Record(0, {{13, 8}})};
  // There are 14 slots between 13 slashes, and an event's first number picks the slot. Inside a
  // slot stand the record's index and then the second numbers: slot 6 holds 2 from record 0, and 3
  // and 4 from record 2. Unlike the debrief, the newest record is included, as "3|8" shows.
  EXPECT_EQ(EventsText(history, true), "//////0|2:2|3|4///2|1////3|8");
  // Without the flag the slots stay but are empty, so the text keeps its shape.
  EXPECT_EQ(EventsText(history, false), "/////////////");
  EXPECT_EQ(EventsText({}, true), "/////////////");
}

class MatchReports : public testing::WithLocalService {
 protected:
  // Three players on sides 1 to 3, with side 0 left unused; the first two share team 1. The
  // players' nation is 1 and the sides' is 2, so the form shows which of them it takes. Positions
  // run backwards, 3 to 1, so they cannot be confused with side numbers.
  TMatchSetup Match() {
    TMatchSetup s;
    s.own_index = 0;
    s.map_text = "DemoValley \\ Teams";
    for (int32_t i = 0; i < 3; ++i) {
      TMatchPlayer p;
      p.name = "P" + std::to_string(i);
      p.nation = 1;
      p.team = i < 2 ? 1 : 2;
      p.plid = static_cast<uint16_t>(5 + i);
      p.avatar[0] = 1;
      p.avatar[14] = 9;
      // The first player is the local one and has no address; the description reports it as
      // 127.0.0.1.
      p.address = i == 0 ? TServerAddress{} : ParseServerAddress("10.0.0." + std::to_string(i));
      s.players.push_back(p);
      s.sides[static_cast<size_t>(i + 1)].members = {i};
      s.sides[static_cast<size_t>(i + 1)].team = p.team;
      s.sides[static_cast<size_t>(i + 1)].position = 3 - i;
      s.sides[static_cast<size_t>(i + 1)].nation = 2;
    }
    s.options[0] = 4;
    return s;
  }
  std::array<std::string, 2> Urls() { return {service.Url("/master1"), service.Url("/master2")}; }
};

TEST_F(MatchReports, TheDescriptionNamesPlayersSidesAndTeams) {
  TMatchNumbers numbers;
  numbers.first = 101;
  std::string form = "ACTION=DELETEGAME";
  TMatchTexts texts;
  texts.description = "Description: two valleys";
  texts.rules = "RULES:no rush";
  texts.name = "Demo Valley\\Teams";
  texts.option_names = "Crates|often;";
  DescribeMatch(form, Match(), texts, numbers);
  // This state is what later allows the end report to be sent.
  EXPECT_EQ(numbers.statistics_state, 2);
  const auto f = online_service::DecodeForm(form);
  EXPECT_EQ(f.at("STATS_PLAYER_COUNT"), "3");
  EXPECT_EQ(f.at("STATS_HOST_PLID"), "5");
  EXPECT_EQ(f.at("STATS_NAMES"), "P0;P1;P2");
  EXPECT_EQ(f.at("STATS_NATIONS"), "2;2;2");
  EXPECT_EQ(f.at("STATS_POSITIONS"), "3;2;1");
  EXPECT_EQ(f.at("STATS_COLOURS"), "1;2;3");
  // The line before lists the side of each player; this one is the reverse, the player index for
  // each side from 1 on, with empty places for unused sides.
  EXPECT_EQ(f.at("STATS_COLOUR_ARRAY"), "0;1;2;;;;;");
  EXPECT_EQ(f.at("STATS_IPS"), "127.0.0.1;10.0.0.1;10.0.0.2");
  EXPECT_EQ(f.at("STATS_TEAMS"), "1;1;2");
  // The place is the team number: place 0 is empty, team 1 has sides 1 and 2, and team 2 has side
  // 3.
  EXPECT_EQ(f.at("STATS_TEAM_COLOURS"), ";1|2;3;;;;;;");
  EXPECT_EQ(f.at("STATS_TEAMCOUNT"), "2");
  // Taken from the setup's map text, cut at the backslash and trimmed. The name in the texts is
  // spelt with a space and is not used here.
  EXPECT_EQ(f.at("STATS_MAPNAME"), "DemoValley");
  EXPECT_EQ(f.at("STATS_GAMETYPE"), "Teams");
  EXPECT_EQ(f.at("STATS_SETTINGS").substr(0, 4), "4;0;");
  // The heading is removed up to its colon, but the space after it stays.
  EXPECT_EQ(f.at("STATS_DESCRIPTION"), " two valleys");
  EXPECT_EQ(f.at("STATS_RULES"), "no rush");
  EXPECT_EQ(f.at("STATS_ISCLANBASE"), "0");
  EXPECT_EQ(f.at("STATS_STEAMID"), "0;0;0;");
  EXPECT_EQ(f.at("STATS_AVATARS"), "1|0|0|0|0|0|0|0|0|0|0|0|0|0|9;1|0|0|0|0|0|0|0|0|0|0|0|0|0|9;1|0|0|0|0|0|0|0|0|0|0|0|0|0|9;");
}

TEST_F(MatchReports, AMapTextWithoutBackslashIsBothNameAndGameType) {
  TMatchSetup s = Match();
  s.map_text = "DemoValley";
  TMatchNumbers numbers;
  std::string form;
  DescribeMatch(form, s, {}, numbers);
  const auto f = online_service::DecodeForm(form);
  EXPECT_EQ(f.at("STATS_MAPNAME"), "DemoValley");
  EXPECT_EQ(f.at("STATS_GAMETYPE"), "DemoValley");
}

TEST_F(MatchReports, OneReportPerMatch) {
  TMatchNumbers numbers;
  TFinishReport crash;
  crash.result = 3;
  crash.error = "Access violation";
  crash.stack_trace = "a;b;";
  crash.last_duza = "Main:12";
  crash.plid = 6;
  crash.tick = 4000;
  crash.events = "/////////////";
  // No match number: nothing is sent.
  EXPECT_FALSE(SendFinishGameStats(crash, numbers, Urls()));
  numbers.first = 101;
  numbers.statistics_state = 1;  // known, but the match does not run
  EXPECT_FALSE(SendFinishGameStats(crash, numbers, Urls()));
  numbers.statistics_state = 2;
  EXPECT_TRUE(SendFinishGameStats(crash, numbers, Urls()));
  // Clearing both the state and the number is what makes the report unique: the closing report
  // below fails the same checks as one for a match that never ran.
  EXPECT_EQ(numbers.statistics_state, 0);
  EXPECT_EQ(numbers.first, 0);
  // The close after the crash finds the report sent.
  TFinishReport closing;
  closing.result = 4;
  closing.error = "QM CLOSING";
  EXPECT_FALSE(SendFinishGameStats(closing, numbers, Urls()));
  // Lets the queued reports reach the service before they are counted, then restarts the module
  // for TearDown.
  DoneHttpModule();
  InitHttpModule();
  const std::vector<online_service::TRequest> reports = service.Requests("FINISHGAME");
  ASSERT_EQ(reports.size(), 2u);  // the one report, to both master servers
  EXPECT_EQ(reports[0].path, "/master1");
  EXPECT_EQ(reports[1].path, "/master2");
  EXPECT_EQ(reports[0].Field("STATS_WINLOSS"), "3");
  EXPECT_EQ(reports[0].Field("STATS_ERROR"), "Access violation");
  // The trailing separator of the stack trace is dropped.
  EXPECT_EQ(reports[0].Field("STATS_ERROR_STACKTRACE"), "a;b");
  EXPECT_EQ(reports[0].Field("STATS_ERROR_LASTDUZA"), "Main:12");
  EXPECT_EQ(reports[0].Field("QMSMATCHID"), "100");
  // A number of 0 means that there is none, so the field is left out and not sent as -1. An empty
  // debrief is left out in the same way.
  EXPECT_EQ(reports[0].fields.count("QMNMATCHID"), 0u);
  EXPECT_EQ(reports[0].fields.count("STATS_DEBRIEF"), 0u);
  EXPECT_EQ(reports[0].Field("STATS_TICK"), "4000");
}

TEST(MatchReport, ALostSyncReportsMinusOne) {
  TMatchNumbers numbers;
  TFinishReport r;
  r.result = 2;
  r.flag = true;
  r.debrief = "0|1";
  const auto f = online_service::DecodeForm(FinishGameForm(r, numbers));
  // Result 2 together with the flag is written as -1. Other results, such as the crash's 3, go out
  // as they are.
  EXPECT_EQ(f.at("STATS_WINLOSS"), "-1");
  EXPECT_EQ(f.at("STATS_DEBRIEF"), "0|1");
  EXPECT_EQ(f.count("STATS_ERROR"), 0u);
}

}  // namespace
}  // namespace multiplayer
