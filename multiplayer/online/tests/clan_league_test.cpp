// The clan-league client against the local service: the service's state, the
// login, the match's registration and the result with its tries.
#include <gtest/gtest.h>

#include "multiplayer/online/clan_league.h"
#include "multiplayer/online/tests/online_test_support.h"

namespace multiplayer {
namespace {

// A letter after the minor number becomes a third part by its place in the alphabet: a gives 1, Z
// gives 26, and in "1.2b5" the 2 of b and the digit 5 are joined as text to 25. Missing parts are
// filled with 0, but an empty first part stays empty, hence ".0.0". The suffix "_OGL" is dropped.
TEST(ClanLeagueTexts, VersionsAreNormalised) {
  struct TCase {
    std::string version, normal;
  } cases[] = {{"1.10.5", "1.10.5"}, {"1.1a", "1.1.1"}, {"2", "2.0.0"},        {"1.12.8_OGL", "1.12.8"},
               {"1.2b5", "1.2.25"},  {"", ".0.0"},      {"1.1Z", "1.1.26"}};
  for (const TCase& c : cases) EXPECT_EQ(NormaliseVersion(c.version), c.normal) << c.version;
}

TEST(ClanLeagueTexts, CodeLists) {
  EXPECT_EQ(CodeList(u"abc"), "(97,98,99)");
  EXPECT_EQ(CodeList(u""), "()");
  // One decimal number per character, not per byte: 0x010c is 1 * 256 + 12 = 268.
  EXPECT_EQ(CodeList(u"\u010c"), "(268)");
}

// The client takes its clock and its sleep from the settings. The sleep here only records the wait
// and moves the clock on, so tests check waits exactly without spending the time. Both callbacks
// capture the fixture, so a client must not outlive it.
class ClanLeague : public testing::WithLocalService {
 protected:
  TClanLeagueSettings Settings() {
    TClanLeagueSettings s;
    s.url = service.Url("/league");
    // Given unnormalised on purpose: the status test expects to find it as "1.1.1" in the request.
    s.version = "1.1a";
    s.now = [this] { return now; };
    s.sleep = [this](uint32_t ms) {
      slept.push_back(ms);
      now += ms;
    };
    return s;
  }
  uint32_t now = 0;
  std::vector<uint32_t> slept;
};

TEST_F(ClanLeague, TheStateFollowsTheStatusReply) {
  struct TCase {
    std::string reply;
    uint8_t state;
    std::string text;
  } cases[] = {
      {"", 2, "UP"},  // the service's own answer
      {"OK:up", 2, "up"},
      {"OK:maintenance", 1, "maintenance"},
      {"ERR503", 1, "Service Unavailable On Line: -1"},
      {"<html><b>Bad gateway</b></html>", 1, "Error \"Bad gateway\""},
  };
  // State 2 needs an "OK:" reply whose payload is "up" in either case. Another payload, an error
  // code or an HTML page gives 1, and the text then tells which it was.
  for (const TCase& c : cases) {
    service.ClearReplies();
    // An empty reply in the table means that no reply is set, not that the service answers with an
    // empty one.
    if (!c.reply.empty()) service.SetReply("STATUS", c.reply);
    TClanLeagueClient league(Settings());
    league.CheckClanLeagueStatus();
    EXPECT_EQ(league.state, c.state) << c.reply;
    EXPECT_EQ(league.status_text, c.text) << c.reply;
  }
  EXPECT_EQ(service.Requests("STATUS")[0].Field("QMVER"), "1.1.1");
}

// The login takes two requests, LINUN with the name and LINPW with the password. The payload of
// LINUN is a list cut at ";": the session, the key and the user id.
TEST_F(ClanLeague, LoginTakesTheSessionAndTheStatistics) {
  TClanLeagueClient league(Settings());
  std::string sid;
  int32_t uid = 0;
  EXPECT_EQ(league.ClanLeagueLogin(u"player", u"secret", sid, uid), "OK");
  EXPECT_EQ(uid, 77);
  EXPECT_FALSE(sid.empty());
  EXPECT_EQ(league.player_stats, (std::vector<std::string>{"Wins 3", "Losses 1", "Rank 12"}));
  EXPECT_EQ(service.Requests("LINUN")[0].Field("UN"), "(112,108,97,121,101,114)");
  // The password never travels as it is.
  EXPECT_NE(service.Requests("LINPW")[0].Field("PWD"), CodeList(u"secret"));
  EXPECT_EQ(league.ClanLeagueLogin(u"nobody", u"secret", sid, uid), "Incorrect Username");
  EXPECT_EQ(league.ClanLeagueLogin(u"player", u"wrong", sid, uid), "Incorrect Password");
  service.SetReply("LINUN", "OK:S1;key;7");
  EXPECT_EQ(league.ClanLeagueLogin(u"player", u"secret", sid, uid), "'key' is not a valid integer value (key)");
  // Key and user id are both missing here and the user id is the one reported, so it is read
  // before the key.
  service.SetReply("LINUN", "OK:S1");
  EXPECT_EQ(league.ClanLeagueLogin(u"player", u"secret", sid, uid), "'' is not a valid integer value (user id)");
  // The number after "+" is shown as the line; a code without one is shown with line -1, as in the
  // other tests.
  service.SetReply("LINUN", "ERR500+4");
  EXPECT_EQ(league.ClanLeagueLogin(u"player", u"secret", sid, uid), "Internal Server Error On Line: 4");
}

TEST_F(ClanLeague, AMatchIsRegisteredWithItsPlayersAndTeams) {
  TClanLeagueMatch match;
  match.own_index = 0;
  match.map_name = "DemoValley";
  for (int32_t i = 0; i < 4; ++i) {
    TClanLeaguePlayer p;
    p.name = i == 0 ? u"Ab" : u"C";
    p.sid = "S" + std::to_string(i);
    p.uid = 10 + i;
    // Over the four players this gives the nations 1, 2, 3, 1, the teams 1, 1, 2, 2 and the sides
    // 1 to 4.
    p.nation = 1 + i % 3;
    p.team = 1 + i / 2;
    p.side = 1 + i;
    p.side_position = 5 - i;
    if (i < 3) p.address = ParseServerAddress("10.0.0." + std::to_string(i + 1));
    match.players.push_back(p);
  }
  match.players[3].side = 0;  // belongs to no side
  TClanLeagueClient league(Settings());
  EXPECT_EQ(league.SendGameInfo(match), "OK");
  const online_service::TRequest r = service.Requests("SGI")[0];
  EXPECT_EQ(r.Field("COUNT"), "4");
  // The host is named by a user id, here that of player 0, and not by an index.
  EXPECT_EQ(r.Field("HOST"), "10");
  // The names are joined first, with a ";" after each, and the whole list is then turned into
  // codes.
  EXPECT_EQ(r.Field("NAMES"), CodeList(u"Ab;C;C;C;"));
  EXPECT_EQ(r.Field("UID"), "10;11;12;13;");
  // The last player would have position 5 - 3 = 2, but without a side it is sent as -1 and its
  // colour as 0.
  EXPECT_EQ(r.Field("POSITIONS"), "5;4;3;-1;");
  EXPECT_EQ(r.Field("COLOURS"), "1;2;3;0;");
  EXPECT_EQ(r.Field("ISSPEC"), "0;0;0;0;");
  EXPECT_EQ(r.Field("IPS"), "10.0.0.1;10.0.0.2;10.0.0.3;127.0.0.1;");
  EXPECT_EQ(r.Field("TEAMCOUNT"), "2");
  EXPECT_EQ(r.Field("TEAMS1"), "10;11;");
  EXPECT_EQ(r.Field("TEAMS2"), "12;13;");
  EXPECT_EQ(r.Field("MAPNAME"), "DemoValley");
  // Looks in the field map itself, because the field must be absent and not merely empty.
  EXPECT_EQ(r.fields.count("CBTESTMODE"), 0u);
  // The league has its own wording for some codes: 403 is not shown as the usual HTTP "Forbidden".
  service.SetReply("SGI", "ERR403");
  EXPECT_EQ(league.SendGameInfo(match), "Unsupported Mod On Line: -1");
}

TEST_F(ClanLeague, AResultIsTriedUpToThreeTimesAndTakesAtLeastHalfASecond) {
  TClanLeagueClient league(Settings());
  league.result_owed = true;
  EXPECT_EQ(league.SendEndGameResult(2, false, "S1", 77, std::nullopt), "OK");
  EXPECT_FALSE(league.result_owed);
  EXPECT_EQ(league.requests, 1);
  // Only the sleep moves the test's clock, so the request seems to take no time and the full 500
  // ms are waited.
  EXPECT_EQ(slept, (std::vector<uint32_t>{500}));
  EXPECT_EQ(service.Requests("EGWL")[0].Field("MESSAGE"), "2");
  EXPECT_EQ(service.Requests("EGWL")[0].fields.count("ERROR"), 0u);

  // Three failures: three requests, only the first one waits.
  service.SetReply("EGWL", "ERR503");
  // Both clients record into the same list, so the first client's wait has to go before the second
  // is checked.
  slept.clear();
  TClanLeagueClient failing(Settings());
  EXPECT_EQ(failing.SendEndGameResult(1, true, "S1", 77, std::string("QM CLOSING")), "Service Unavailable On Line: -1");
  EXPECT_EQ(failing.requests, 3);
  EXPECT_EQ(slept, (std::vector<uint32_t>{500}));
  for (const online_service::TRequest& r : service.Requests("EGWL")) {
    // The service still holds the first client's successful request, which has no ERROR field and
    // is passed over.
    if (r.Field("ERROR").empty()) continue;
    EXPECT_EQ(r.Field("MESSAGE"), "-1");  // the sync was lost, whatever the result
    EXPECT_EQ(r.Field("ERROR"), "QM CLOSING");
  }
}

}  // namespace
}  // namespace multiplayer
