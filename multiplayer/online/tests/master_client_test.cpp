// The master-server client against the local service: the list's fetch and the
// status queries, URL alternation, the list's upkeep, the announcements and
// their match numbers, the game lookup and the public address.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "multiplayer/online/master_client.h"
#include "multiplayer/online/scramble_text.h"
#include "multiplayer/online/service_form.h"
#include "multiplayer/online/tests/online_test_support.h"

namespace multiplayer {
namespace {

using testing::WaitUntil;

// Runs the master-server client against a local HTTP service and checks both what the service was
// asked and what the client kept. The settings replace the outside world: the clock is the
// fixture's now, status queries are written down instead of sent, and a test plays the game host
// by passing replies to HandleStatusReply. A host has to come in with a list before its reply
// counts, so tests announce, refresh and only then reply. The query log and the map list are
// shared with the client's callbacks and are guarded by the mutex.
class MasterClient : public testing::WithLocalService {
 protected:
  TMasterSettings Settings() {
    TMasterSettings s;
    s.master_urls = {service.Url("/master1"), service.Url("/master2")};
    s.master_hosts = {"first", "second"};
    s.clan_url = service.Url("/league");
    s.version = "1.12.8_OGL";
    s.language = "ENG";
    s.server_port = 2300;
    s.player_name = [] { return std::string("Hostplayer"); };
    s.now = [this] { return now.load(); };
    // Taking the low end makes the scramble seed predictable: the tests that supply their own list
    // scramble it with 4, and the client can only read it if it asked with that seed.
    s.random = [](int32_t low, int32_t) { return low; };
    s.send_status_query = [this](const TServerAddress& to, uint32_t tick) {
      std::lock_guard<std::mutex> hold(mutex);
      queries.push_back(ServerAddressText(to, true) + "@" + std::to_string(tick));
      return true;
    };
    s.map_list_received = [this](const std::vector<std::string>& m) {
      std::lock_guard<std::mutex> hold(mutex);
      maps = m;
    };
    return s;
  }
  std::vector<std::string> Queries() {
    std::lock_guard<std::mutex> hold(mutex);
    return queries;
  }
  // A refresh cycle to its end.
  void RefreshAndWait(TMasterServerThread& master) {
    // The count is taken before Refresh because state 0 is also the state before a refresh begins.
    // Waiting for the state alone could succeed at once, and waiting for the request alone could
    // end before its list was handled.
    const size_t lists = service.Requests("GETLIST").size();
    master.Refresh();
    ASSERT_TRUE(WaitUntil([&] { return service.Requests("GETLIST").size() > lists && master.state() == 0; }));
  }
  // A game announced on the service by a host at the address's port.
  void Announce(const std::string& user, int32_t port) {
    // Posts straight to the service, past the client under test, so the client learns of the host
    // only through its next list. It also uses up a match number: the first announcement gets 100.
    std::string form;
    AddFormField(form, "ACTION", "ADDGAME");
    AddFormField(form, "USER", user);
    AddFormField(form, "PORT", std::to_string(port));
    ASSERT_TRUE(IsOkReply(HttpPost(service.Url("/master1"), form)));
  }
  // The defaults describe a current host that sends its names. Tests vary the player counts to
  // meet the limits, and the protocol to get the record of an older host.
  TInfoReply Reply(uint8_t players, uint8_t maximum, int32_t protocol = 109) {
    TInfoReply r;
    r.protocol = protocol;
    r.players = players;
    r.maximum = maximum;
    r.game_number = 4242;
    r.game_name = "Valley duel";
    r.host_name = "Hostplayer";
    return r;
  }

  // Atomic because the client reads it through the settings' callback while the test moves it.
  // Time stands still unless a test sets it, so due times and pings are exact.
  std::atomic<uint32_t> now{1000};
  std::mutex mutex;
  std::vector<std::string> queries;
  std::vector<std::string> maps;
  // The client writes the match numbers into this object, so a test reads them here after an
  // announcement.
  TMatchNumbers numbers;
};

TEST_F(MasterClient, WithDisableMasterNothingIsAsked) {
  TMasterSettings s = Settings();
  s.disabled = true;
  TMasterServerThread master(s, numbers);
  // No wait is needed after this call: a disabled client stays in state 0, and the empty request
  // log at the end covers the address query and the lookup as well.
  master.Refresh();
  EXPECT_EQ(master.GetMyIp(), "ERROR");
  EXPECT_FALSE(master.FindGame(100).has_value());
  EXPECT_EQ(master.state(), 0);
  EXPECT_TRUE(service.Requests().empty());
}

TEST_F(MasterClient, AListedHostIsQueriedAndItsReplyAddsOneRecord) {
  Announce("Hostplayer", 2300);
  TMasterServerThread master(Settings(), numbers);
  RefreshAndWait(master);
  // The list came scrambled with the request's seed and the map list once.
  EXPECT_EQ(master.FetchedList(), (std::vector<std::string>{"127.0.0.1:2300", "Hostplayer"}));
  EXPECT_EQ(maps, (std::vector<std::string>{"DemoValley"}));
  EXPECT_EQ(Queries(), (std::vector<std::string>{"127.0.0.1:2300@1000"}));
  now = 1100;
  TInfoReply reply = Reply(2, 12);
  // The reply carries the tick of the query it answers. Received at 1100, it gives a ping of 1100
  // - 1000 = 100.
  reply.query_tick = 1000;
  master.HandleStatusReply(ParseServerAddress("127.0.0.1:2300"), reply);
  const std::vector<TMSServerRecord> records = master.servers.Snapshot();
  ASSERT_EQ(records.size(), 1u);
  // The next query falls due 4000 ticks after the reply: 1100 + 4000 = 5100.
  EXPECT_EQ(records[0].due, 5100u);
  EXPECT_EQ(records[0].players, 2);
  EXPECT_EQ(records[0].user, "Hostplayer");
  EXPECT_EQ(records[0].game_name, "Valley duel");
  EXPECT_EQ(records[0].ping, 100);
  // A second reply updates the same record.
  master.HandleStatusReply(ParseServerAddress("127.0.0.1:2300"), Reply(3, 12));
  ASSERT_EQ(master.servers.Count(), 1);
  EXPECT_EQ(master.servers.Get(0).players, 3);
}

TEST_F(MasterClient, RefreshesAlternateTheTwoMasterServers) {
  TMasterServerThread master(Settings(), numbers);
  EXPECT_EQ(master.CurrentHostName(), "first");
  RefreshAndWait(master);
  // The name moves on with the refresh, so after a finished cycle it already names the server that
  // the next one will ask.
  EXPECT_EQ(master.CurrentHostName(), "second");
  RefreshAndWait(master);
  RefreshAndWait(master);
  const std::vector<online_service::TRequest> lists = service.Requests("GETLIST");
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_EQ(lists[0].path, "/master1");
  EXPECT_EQ(lists[1].path, "/master2");
  EXPECT_EQ(lists[2].path, "/master1");
  EXPECT_EQ(lists[0].Field("PORT"), "2300");
  EXPECT_EQ(lists[0].Field("PVER"), "109");
  // The map list is asked until it once succeeded.
  EXPECT_EQ(service.Requests("MAPS").size(), 1u);
}

// A mod switch asks for the map list again, with the new mod, and the next
// announcement names it; a switch back to no mod names none.
TEST_F(MasterClient, AModSwitchAsksForTheMapListOfTheNewMod) {
  TMasterServerThread master(Settings(), numbers);
  RefreshAndWait(master);
  RefreshAndWait(master);
  ASSERT_EQ(service.Requests("MAPS").size(), 1u);
  EXPECT_EQ(service.Requests("MAPS")[0].Field("MOD"), "");
  // Only the switch makes the client forget that it has the map list. Of the two refreshes that
  // follow, the first asks again and the second does not, which leaves two requests in all.
  master.SwitchMod("Frost", "Frozen Valley", "1");
  RefreshAndWait(master);
  RefreshAndWait(master);
  ASSERT_EQ(service.Requests("MAPS").size(), 2u);
  EXPECT_EQ(service.Requests("MAPS")[1].Field("MOD"), "Frost");
  TAnnouncement game;
  master.AnnounceGame(false, '0', game);
  // One announcement makes two requests, one for each master server. The second announcement
  // therefore starts at index 2, and its wait is for four.
  ASSERT_TRUE(WaitUntil([&] { return service.Requests("ADDGAME").size() == 2; }));
  EXPECT_EQ(service.Requests("ADDGAME")[0].Field("MODDIR"), "Frost");
  EXPECT_EQ(service.Requests("ADDGAME")[0].Field("MODNAME"), "Frozen Valley");
  // The empty first argument alone decides that no mod is active; the display name passed with it
  // does not matter.
  master.SwitchMod("", "Frozen Valley", "1");
  master.AnnounceGame(false, '0', game);
  ASSERT_TRUE(WaitUntil([&] { return service.Requests("ADDGAME").size() == 4; }));
  EXPECT_EQ(service.Requests("ADDGAME")[2].Field("MODDIR"), "<NONE>");
}

TEST_F(MasterClient, RepliesAreCheckedBeforeTheyAreTaken) {
  Announce("Hostplayer", 2300);
  TMasterServerThread master(Settings(), numbers);
  RefreshAndWait(master);
  const TServerAddress host = ParseServerAddress("127.0.0.1:2300");
  master.HandleStatusReply(ParseServerAddress("127.0.0.1:2301"), Reply(1, 12));  // never listed
  master.HandleStatusReply(host, Reply(1, 13));                                 // room above 12
  master.HandleStatusReply(host, Reply(5, 4));                                  // fewer slots than players
  EXPECT_EQ(master.servers.Count(), 0);
  // Both limits include their end: 12 players in 12 slots is a full host, not a bad reply.
  master.HandleStatusReply(host, Reply(12, 12));
  EXPECT_EQ(master.servers.Count(), 1);
  // An old host's record has no names.
  master.servers.Clear();
  // The reply does contain both names. The client leaves them out of the record because of
  // protocol 103.
  master.HandleStatusReply(host, Reply(1, 12, 103));
  ASSERT_EQ(master.servers.Count(), 1);
  EXPECT_EQ(master.servers.Get(0).game_name, "");
  EXPECT_EQ(master.servers.Get(0).host_name, "");
}

TEST_F(MasterClient, BadListsEndTheRefreshAndKnownHostsAreAskedAgain) {
  Announce("Hostplayer", 2300);
  TMasterServerThread master(Settings(), numbers);
  RefreshAndWait(master);
  master.HandleStatusReply(ParseServerAddress("127.0.0.1:2300"), Reply(1, 12));
  // The host is gone from the service, but answered before: it is asked again.
  service.SetReply("GETLIST", "ERR503");
  RefreshAndWait(master);
  EXPECT_EQ(master.FetchedList(), (std::vector<std::string>{"127.0.0.1:2300", "Hostplayer"}));
  // An odd list ends the cycle without queries.
  const size_t asked = Queries().size();
  // Entries come in pairs of address and name, so three parts cannot be paired up. The text is
  // scrambled properly with seed 4, which means that it is refused for its count and not for being
  // unreadable.
  service.SetReply("GETLIST", "OK:" + ScrambleText("10.0.0.1:2300;a;10.0.0.2:2300", 4, TScrambleDirection::kScramble));
  RefreshAndWait(master);
  EXPECT_EQ(Queries().size(), asked);
  // Garbage: the known host stays.
  service.SetReply("GETLIST", "<html>502</html>");
  RefreshAndWait(master);
  EXPECT_EQ(master.servers.Count(), 1);
}

TEST_F(MasterClient, ALongListIsCutToTheMaximum) {
  std::string list;
  // Every address is different, so no entry can be lost as a duplicate: i = 240 gives 10.0.1.40.
  // Each host adds two parts, address and name, so the cut list has twice as many strings as there
  // are queries.
  for (size_t i = 0; i < kMaxMasterServers + 40; ++i)
    list += (i ? ";" : "") + std::string("10.0.") + std::to_string(i / 200) + "." + std::to_string(i % 200) + ":2300;p";
  service.SetReply("GETLIST", "OK:" + ScrambleText(list, 4, TScrambleDirection::kScramble));
  TMasterServerThread master(Settings(), numbers);
  RefreshAndWait(master);
  EXPECT_EQ(master.FetchedList().size(), kMaxMasterServers * 2);
  EXPECT_EQ(Queries().size(), kMaxMasterServers);
}

TEST_F(MasterClient, HostsAreAskedWhenDueAndDroppedWhenSilent) {
  Announce("Hostplayer", 2300);
  TMasterServerThread master(Settings(), numbers);
  RefreshAndWait(master);
  master.HandleStatusReply(ParseServerAddress("127.0.0.1:2300"), Reply(1, 12));  // due 5000
  const size_t asked = Queries().size();
  now = 5000;
  master.KeepFresh();
  EXPECT_EQ(Queries().size(), asked);  // not yet due
  // A host is asked only once the clock has passed its due time, so 5000 is still too early and
  // 5001 is the first tick that sends a query.
  now = 5001;
  master.KeepFresh();
  ASSERT_EQ(Queries().size(), asked + 1);
  EXPECT_EQ(Queries().back(), "127.0.0.1:2300@5001");
  now = 6000;
  master.KeepFresh();
  EXPECT_EQ(master.servers.Count(), 1);  // within the second after its due time
  // The limit is the due time plus 1000. At 6000 the host still has its chance to answer; at 6001
  // the record goes.
  now = 6001;
  master.KeepFresh();
  EXPECT_EQ(master.servers.Count(), 0);
}

TEST_F(MasterClient, AnAnnouncementGoesToBothServersAndKeepsItsMatchNumbers) {
  TMasterServerThread master(Settings(), numbers);
  std::atomic<int> registered{0};
  TAnnouncement game;
  game.has_password = true;
  game.server_ready = [] { return 1; };
  game.match_registered = [&] { ++registered; };
  master.AnnounceGame(false, '0', game);
  // Waits for the callback and not for the requests, because the match numbers come with the
  // replies. Seeing two requests at the service would not mean that both numbers are stored.
  ASSERT_TRUE(WaitUntil([&] { return registered == 2; }));
  const std::vector<online_service::TRequest> adds = service.Requests("ADDGAME");
  ASSERT_EQ(adds.size(), 2u);
  EXPECT_EQ(adds[0].path, "/master1");
  EXPECT_EQ(adds[1].path, "/master2");
  EXPECT_EQ(adds[0].Field("USER"), "Hostplayer");
  EXPECT_EQ(adds[0].Field("PW"), "1");
  // The settings hold "ENG"; the form carries it in lower case.
  EXPECT_EQ(adds[0].Field("LANG"), "eng");
  EXPECT_EQ(adds[0].Field("MODDIR"), "<NONE>");
  EXPECT_EQ(adds[0].Field("PORT"), "2300");
  // The first service numbered the match 100, the second 101: stored plus one,
  // sent minus one.
  EXPECT_EQ(numbers.first, 101);
  EXPECT_EQ(numbers.second, 102);
  // True turns the announcement into a withdrawal, and the character goes out as the LAUNCH field.
  // Each server receives both match numbers.
  master.AnnounceGame(true, '0', game);
  ASSERT_TRUE(WaitUntil([&] { return service.Requests("DELETEGAME").size() == 2; }));
  EXPECT_EQ(service.Requests("DELETEGAME")[0].Field("QMSMATCHID"), "100");
  EXPECT_EQ(service.Requests("DELETEGAME")[0].Field("QMNMATCHID"), "101");
  EXPECT_EQ(service.Requests("DELETEGAME")[0].Field("LAUNCH"), "0");
}

TEST_F(MasterClient, AMatchNumberReplyIsStoredPlusOne) {
  TMasterServerThread master(Settings(), numbers);
  TAnnouncement game;
  int registered = 0;
  game.match_registered = [&] { ++registered; };
  // The replies are passed in directly, without any request, so the results can be checked at once
  // and a plain counter is enough. QMS sets the first number and QMN the second.
  master.AnnounceGameDone("OK:QMS;17", game);
  EXPECT_EQ(numbers.first, 18);
  master.AnnounceGameDone("OK:QMN;x", game);
  EXPECT_EQ(numbers.second, 0);  // not a number: -1 + 1
  master.AnnounceGameDone("OK:QMQ;5", game);
  master.AnnounceGameDone("ERR503", game);
  master.AnnounceGameDone("OK:QMS", game);
  // The two counted replies are "QMS;17" and "QMN;x": an unreadable number still registers the
  // match. An unknown tag, an error and a reply without a number do not.
  EXPECT_EQ(registered, 2);
  // A hosted game dropped before its server existed gives the reply up.
  game.server_ready = [] { return -1; };
  master.AnnounceGameDone("OK:QMS;30", game);
  EXPECT_EQ(numbers.first, 18);
}

TEST_F(MasterClient, WithNoListingOnlyTheWithdrawalIsSent) {
  TMasterSettings s = Settings();
  s.no_listing = true;
  TMasterServerThread master(s, numbers);
  master.AnnounceGame(false, '0', {});
  master.AnnounceGame(true, '1', {});
  // A request that must not be sent gives nothing to wait for. Stopping the module lets the
  // pending withdrawals finish, so the log is complete when it is read; it is started again
  // because TearDown stops it once more.
  DoneHttpModule();
  InitHttpModule();
  EXPECT_TRUE(service.Requests("ADDGAME").empty());
  ASSERT_EQ(service.Requests("DELETEGAME").size(), 2u);
  EXPECT_EQ(service.Requests("DELETEGAME")[0].Field("MSNOLISTING"), "-1");
}

TEST_F(MasterClient, AGameLookupWaitsForTheHostsReply) {
  Announce("Hostplayer", 2300);  // numbered 100 by the first server
  TMasterServerThread master(Settings(), numbers);
  std::thread answer;
  EXPECT_FALSE(master.FindGame(99).has_value());  // the service does not know it
  // The host answers the lookup's query.
  std::atomic<bool> stop{false};
  // FindGame blocks this thread until the host answers, so the reply has to come from another one.
  // It waits for the recorded query first, since an earlier reply would answer nothing.
  answer = std::thread([&] {
    while (!stop && Queries().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    master.HandleStatusReply(ParseServerAddress("127.0.0.1:2300"), Reply(1, 12));
  });
  const std::optional<TServerAddress> found = master.FindGame(100);
  // Releases the helper if the lookup never sent a query; otherwise the join would hang. The join
  // comes before the assertion because leaving the test with a joinable thread would end the whole
  // program.
  stop = true;
  answer.join();
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(ServerAddressText(*found, true), "127.0.0.1:2300");
  EXPECT_EQ(master.servers.Count(), 0);  // the lookup's reply fills no list record
}

TEST_F(MasterClient, ThePublicAddressComesFromTheSecondServer) {
  TMasterServerThread master(Settings(), numbers);
  EXPECT_EQ(master.GetMyIp(), "127.0.0.1");
  EXPECT_EQ(service.Requests("GETMYIP")[0].path, "/master2");
  // An OK reply is not enough: its payload must also parse as an address, otherwise the result is
  // the same "ERROR" as for a failed request.
  service.SetReply("GETMYIP", "OK:not an address");
  EXPECT_EQ(master.GetMyIp(), "ERROR");
  service.SetReply("GETMYIP", "ERR500");
  EXPECT_EQ(master.GetMyIp(), "ERROR");
}

}  // namespace
}  // namespace multiplayer
