// The end of a multiplayer match as its debriefing opens: the statistics
// report and the clan league's result reach the local stand-in of the
// services once, and the program's end sends neither again. The match numbers
// the report names: the host keeps its announcement's, the guest takes the
// server's.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "foundation/settings_files.h"
#include "foundation/tmutex.h"
#include "multiplayer/game_hooks.h"
#include "multiplayer/multi_session.h"
#include "multiplayer/online_services.h"
#include "multiplayer/tests/peer_fixture.h"
#include "screens/file_menu.h"
#include "screens/game_screen.h"
#include "screens/multi_debriefing.h"
#include "session/synchronised/session_values.h"
#include "tools/online_service.h"

namespace multiplayer {
namespace {

// The debriefing's result, and the file menu's "Leave mission" (left, 4).
TEST(MatchEndReport, TheDebriefingOrLeavingSendsOneReportWithTheMatchsResult) {
  struct TCase {
    bool won, sync_lost, clan_match;
    std::string result;
    bool left = false;  // the player leaves the match instead
  } cases[] = {
      {true, false, true, "1"},
      {false, false, false, "2"},
      {false, true, true, "-1"},  // the programs fell out of step
      {true, true, false, "-1"},
      {false, false, true, "4", true},
      {false, false, false, "4", true},
  };
  const foundation::TIniSettings saved = foundation::IniSettings;
  for (const TCase& c : cases) {
    SCOPED_TRACE("won " + std::to_string(c.won) + " sync lost " + std::to_string(c.sync_lost) + " left " +
                 std::to_string(c.left));
    online_service::TLocalOnlineService service;
    ASSERT_TRUE(service.Start()) << "the local service cannot listen";
    foundation::IniSettings.MasterServerURL = service.Url("/master1");
    foundation::IniSettings.MasterServerURL2 = service.Url("/master2");
    foundation::IniSettings.ClanbaseURL = service.Url("/league");
    InitMultiplayerModule();
    ConfigureOnlineServices({});
    // A running match with its number, as the launch or the server's message leaves it.
    OnlineServices.numbers.first = 101;
    OnlineServices.numbers.statistics_state = 2;
    {
      TMulti& multi = *MultiplayerModule.session;
      foundation::TMutexLock lock(multi.lobby_mutex);
      multi.lobby.clan_match = c.clan_match ? 1 : 0;
    }
    OnlineServices.league->result_owed = c.clan_match;
    if (c.left) {
      // The file menu's leave, confirmed (no question window here).
      session::SessionValues.multiplayer_game = true;
      screens::RunFileMenuCommand(screens::game_command::LeaveMission);
      session::SessionValues.multiplayer_game = false;
      session::SessionValues.end_of_mission = 0;
    } else {
      // The game's end opens the debriefing (no desktop here: only its report goes).
      screens::ShowMultiDebriefing(c.won, c.sync_lost);
    }
    ReportProgramEnd();  // the program's end finds nothing owed
    DoneMultiplayerModule();  // the queued reports go out
    const std::vector<online_service::TRequest> reports = service.Requests("FINISHGAME");
    ASSERT_EQ(reports.size(), 2u);  // one report, to both master servers
    for (const online_service::TRequest& r : reports) {
      EXPECT_EQ(r.Field("STATS_WINLOSS"), c.result);
      EXPECT_EQ(r.fields.count("STATS_ERROR"), 0u);
      EXPECT_EQ(r.Field("QMSMATCHID"), "100");
    }
    const std::vector<online_service::TRequest> results = service.Requests("EGWL");
    ASSERT_EQ(results.size(), c.clan_match ? 1u : 0u);
    if (c.clan_match) {
      EXPECT_EQ(results[0].Field("MESSAGE"), c.result);
      EXPECT_EQ(results[0].fields.count("ERROR"), 0u);
    }
    service.Stop();
  }
  foundation::IniSettings = saved;
}

// The host's own server carries a copy of the announcement's numbers, made
// by the lobby's frames; its status replies, which may still carry none,
// leave the host's numbers alone. A guest takes the numbers of the server it
// joined.
TEST(MatchEndReport, TheHostKeepsItsAnnouncementsNumbersAndAGuestTakesTheServers) {
  for (const bool hosting : {true, false}) {
    SCOPED_TRACE(hosting ? "the host" : "a guest");
    std::unique_ptr<multiplayer_test::TTestPeer> other_host;
    if (!hosting) other_host = multiplayer_test::MakePeer(multiplayer_test::PeerSettings("Other"));
    InitMultiplayerModule(multiplayer_test::PeerSettings("Player"));
    ConfigureOnlineServices({});
    TMulti& multi = *MultiplayerModule.session;
    // Counts the status replies (set before the client thread starts); the
    // module ends, its client thread with it, before the count goes.
    std::atomic<int32_t> replies{0};
    struct TModuleEnd {
      ~TModuleEnd() { DoneMultiplayerModule(); }
    } module_end;
    multi.online.match_numbers = [link = multi.online.match_numbers, &replies](int32_t first, int32_t second) {
      link(first, second);
      ++replies;
    };
    multi.StartSearch();
    if (hosting) {
      multi.HostGame();
      ASSERT_TRUE(multi.IsHostActive());
      // The announcement's replies came; the lobby has not copied them to the server yet.
      OnlineServices.numbers.first = 101;
      OnlineServices.numbers.second = 201;
    } else {
      other_host->multi->HostGame();
      other_host->multi->server()->match_number1 = 301;
      other_host->multi->server()->match_number2 = 401;
      ASSERT_TRUE(multi.JoinGame(other_host->multi->server()->loopback_address()));
    }
    const int32_t seen = replies;
    ASSERT_TRUE(multiplayer_test::WaitUntil([&] { return replies >= seen + 2; }, multiplayer_test::kLongWait));
    EXPECT_EQ(OnlineServices.numbers.first, hosting ? 101 : 301);
    EXPECT_EQ(OnlineServices.numbers.second, hosting ? 201 : 401);
    // The host's statistics wait for its launch; the guest's know a match.
    EXPECT_EQ(OnlineServices.numbers.statistics_state, hosting ? 0 : 1);
  }
}

}  // namespace
}  // namespace multiplayer
