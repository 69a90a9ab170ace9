// Server and sessions on loopback: joining, the lobby, the lockstep tick stream,
// faults of the transport, and host takeover.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "multiplayer/fault_transport.h"
#include "multiplayer/tests/peer_fixture.h"

namespace multiplayer_test {
namespace {

TEST(MultiplayerLockstep, ThreePlayersRunIdenticalTickStreams) {
  auto peers = MakeLobby(3);
  {
    foundation::TMutexLock lock(peers[2]->multi->lobby_mutex);
    EXPECT_EQ(peers[2]->multi->lobby.def.ownIndex, 2);
    EXPECT_EQ(peers[2]->multi->lobby.def.players[0].name, "Host");
    EXPECT_EQ(peers[2]->multi->lobby.def.players[1].name, "Guest1");
  }
  // A lobby change reaches every lobby.
  peers[1]->multi->SendLobbyRequest(1, 3, "", 0, 0);
  EXPECT_TRUE(WaitUntil([&] {
    foundation::TMutexLock lock(peers[0]->multi->lobby_mutex);
    return peers[0]->multi->lobby.def.players[1].nation == 3;
  }));
  StartGame(peers);
  // The host's speed step reaches every player: 35 - 5 x 5 ms, at least 10.
  EXPECT_TRUE(WaitUntil([&] { return peers[2]->multi->ms_per_tick == 10; }));
  const std::map<int32_t, std::string> orders = {{3, "move 1"}, {10, "attack 2"}, {11, "build 3"}, {40, "stop 4"}};
  std::vector<TTestPeer*> all = {peers[0].get(), peers[1].get(), peers[2].get()};
  Play(all, 120, orders);
  ExpectSameTrace(all, 120, orders.size());
  // Each command carries its sender's player number.
  for (const std::string& line : peers[0]->trace) {
    if (line.find("from Guest2") != std::string::npos) {
      EXPECT_NE(line.find(" 3 000000"), std::string::npos) << line;
    }
  }
  // Ticks arrive in releases of 5: the server's next tick is a multiple of 5.
  EXPECT_EQ(peers[0]->multi->server()->next_tick % 5, 0);
}

TEST(MultiplayerLockstep, PauseFromAnyPlayerHoldsEveryone) {
  auto peers = MakeLobby(2);
  StartGame(peers);
  std::vector<TTestPeer*> all = {peers[0].get(), peers[1].get()};
  Play(all, 10, {});
  peers[1]->multi->SendPause();
  ASSERT_TRUE(WaitUntil([&] { return peers[0]->multi->paused && peers[1]->multi->paused; }));
  // While paused no tick runs beyond those already released.
  const int32_t released = peers[0]->multi->server()->next_tick;
  EXPECT_FALSE(peers[0]->RunTick(300));
  peers[0]->multi->SendUnpause();
  ASSERT_TRUE(WaitUntil([&] { return !peers[0]->multi->paused && !peers[1]->multi->paused; }));
  Play(all, released + 20, {});
  EXPECT_EQ(peers[0]->trace, peers[1]->trace);
}

TEST(MultiplayerLockstep, JoinResultsFollowTheServersChecks) {
  auto peers = MakeLobby(1);
  TServer& server = *peers[0]->multi->server();
  const TSockAddr address = server.loopback_address();
  auto join_code = [&](TJoinMessage join) -> int {
    TRawPeer raw;  // a new address each time: an accepted one would stay a player
    TPacket packet;
    WriteJoin(packet, join);
    raw.Send(address, packet);
    const std::optional<TPacket> reply = raw.Receive(mtJoinReply);
    return reply ? ReadJoinReply(*reply).code : -1;
  };
  TJoinMessage ok;
  ok.player_name = "Raw";
  struct Case {
    const char* name;
    std::function<void(TJoinMessage&)> change;
    int code;
  };
  const Case refused[] = {
      {"protocol version", [](TJoinMessage& j) { j.version = 108; }, 5},
      {"last byte", [](TJoinMessage& j) { j.last_byte = 1; }, 5},
      {"compatibility", [](TJoinMessage& j) { j.compatibility = 7; }, 9},
      {"mod", [](TJoinMessage& j) { j.mod_name = "othermod"; }, 6},
      {"mod version", [](TJoinMessage& j) { j.mod_version = 2.0f; }, 7},
      {"mod archive", [](TJoinMessage& j) { j.mod_crc = 99; }, 8},
      {"password", [](TJoinMessage& j) { j.password = "guess"; }, 10},
  };
  for (const Case& c : refused) {
    TJoinMessage join = ok;
    c.change(join);
    EXPECT_EQ(join_code(join), c.code) << c.name;
  }
  // Locked, then full (11 computer players and the host), then started.
  peers[0]->multi->SendLobbyRequest(12, 1, "", 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return peers[0]->multi->game_locked.load(); }));
  EXPECT_EQ(join_code(ok), 2);
  peers[0]->multi->SendLobbyRequest(12, 0, "", 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !peers[0]->multi->game_locked; }));
  for (int i = 0; i < 11; ++i) peers[0]->multi->SendLobbyRequest(14, 1, "", 0, 0);
  ASSERT_TRUE(WaitUntil([&] {
    foundation::TMutexLock lock(peers[0]->multi->lobby_mutex);
    return peers[0]->multi->lobby.def.playerCount == 12;
  }));
  EXPECT_EQ(join_code(ok), 1);
  StartGame(peers);
  EXPECT_EQ(join_code(ok), 3);
  // A session joining with the wrong password stays online and not joined.
  TMultiSettings settings = PeerSettings("Late");
  settings.password = "guess";
  auto late = MakePeer(settings);
  EXPECT_FALSE(late->multi->JoinGame(address));
  EXPECT_FALSE(late->multi->Joined);
  EXPECT_TRUE(late->multi->OnLine);
  EXPECT_EQ(late->multi->join_code, 3);  // the game has started: checked before the password
}

TEST(MultiplayerLockstep, TracesConvergeOverAFaultyTransport) {
  TFaultyTransport transport(20261214, TFaultRates{});
  auto peers = MakeLobby(3, transport.Filter());
  StartGame(peers);
  std::map<int32_t, std::string> orders;
  for (int32_t t = 2; t < 150; t += 7) orders[t] = "order " + std::to_string(t);
  std::vector<TTestPeer*> all = {peers[0].get(), peers[1].get(), peers[2].get()};
  Play(all, 200, orders, 120000);
  // Orders given near the end may still be on their way; the run ticks agree.
  ExpectSameTrace(all, 200, 0);
  const TFaultCounts n = transport.counts();
  EXPECT_GT(n.lost, 0);
  EXPECT_GT(n.truncated, 0);
  EXPECT_GT(n.reordered, 0);
  EXPECT_GT(n.duplicated, 0);
  EXPECT_GT(peers[0]->multi->server()->drops.count() + peers[1]->multi->drops.count() +
                peers[2]->multi->drops.count(),
            0);  // cut datagrams were seen and dropped
}

// One direction between the server and a player goes dark for a while, first
// towards the player (it misses ticks and asks for them again), then from it
// (long enough that the server counts it silent and holds the stream).
TEST(MultiplayerLockstep, TracesConvergeAcrossOneWayPartitions) {
  TFaultyTransport transport(7, TFaultRates{0, 0, 0, 0});
  auto peers = MakeLobby(3, transport.Filter());
  StartGame(peers);
  const uint16_t server = peers[0]->multi->server()->bound_port();
  const uint16_t guest = peers[1]->multi->client()->bound_port();
  std::vector<TTestPeer*> all = {peers[0].get(), peers[1].get(), peers[2].get()};
  std::map<int32_t, std::string> orders;
  for (int32_t t = 3; t < 700; t += 11) orders[t] = "order " + std::to_string(t);
  std::atomic<bool> done{false};
  std::thread cutter([&] {
    // The lengths in the protocol's milliseconds: the second cut outlasts the
    // server's 3 s of silence.
    const auto cut_for = [&](uint16_t from, uint16_t to, uint32_t ms) {
      transport.CutOneWay(from, to);
      for (uint32_t waited = 0; waited < kTestClock.Wall(ms) && !done; waited += 10) platform::SleepMilliseconds(10);
      transport.Heal();
    };
    platform::SleepMilliseconds(kTestClock.Wall(300));
    cut_for(server, guest, 1500);
    platform::SleepMilliseconds(kTestClock.Wall(500));
    cut_for(guest, server, 4000);
  });
  Play(all, 800, orders, 120000);
  done = true;
  cutter.join();
  ExpectSameTrace(all, 800, 0);
  EXPECT_GT(transport.counts().partitioned, 0);
  EXPECT_GE(CommandsOf(peers[0]->trace).size(), orders.size() * 2);
}

// The host leaves during the game: the others elect a new host among them and
// the stream goes on without gap or repeat. A computer side, which never
// reports, does not hold the new host's stream.
TEST(MultiplayerTakeover, HostLeavingHandsTheGameOver) {
  auto peers = MakeLobby(3);
  peers[0]->multi->SendLobbyRequest(14, 1, "", 0, 0);
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (auto& p : peers) {
          foundation::TMutexLock lock(p->multi->lobby_mutex);
          if (p->multi->lobby.def.playerCount != 4) return false;
        }
        return true;
      },
      kLongWait));
  StartGame(peers);
  std::vector<TTestPeer*> all = {peers[0].get(), peers[1].get(), peers[2].get()};
  Play(all, 40, {{5, "early"}, {20, "middle"}});
  std::vector<TTestPeer*> rest = {peers[1].get(), peers[2].get()};
  std::thread leaving([&] { peers[0]->multi->LeaveGame(); });
  Play(rest, 120, {{60, "after"}, {90, "late"}}, 30000);
  leaving.join();
  ExpectSameTrace(rest, 120, 2);
  // The ticks before the hand-over are the ones the host ran too.
  EXPECT_TRUE(std::equal(peers[0]->trace.begin(), peers[0]->trace.end(), peers[1]->trace.begin()));
  const int32_t new_host = peers[1]->multi->current_host_index();
  EXPECT_TRUE(new_host == 1 || new_host == 2);
  EXPECT_EQ(peers[2]->multi->current_host_index(), new_host);
  // Everyone learns that the old host left and who is the new one.
  ASSERT_TRUE(WaitUntil([&] {
    foundation::TMutexLock lock(peers[2]->multi->messages_mutex);
    return std::any_of(peers[2]->multi->messages.begin(), peers[2]->multi->messages.end(),
                       [](const TMessageRecord& m) { return m.kind == kMessageNewHost; });
  }));
}

// The host's program dies: its sockets stop without a word. The others see the
// silence, one asks to drop the host, and the takeover continues the stream.
TEST(MultiplayerTakeover, SilentHostIsReplacedAfterTheDropRequest) {
  auto peers = MakeLobby(3);
  StartGame(peers);
  std::vector<TTestPeer*> all = {peers[0].get(), peers[1].get(), peers[2].get()};
  Play(all, 30, {{4, "before"}});
  peers[0]->multi->server()->StopThread();
  peers[0]->multi->client()->StopThread();
  ASSERT_TRUE(WaitUntil(
      [&] { return peers[1]->multi->someone_waited_for.load() && peers[2]->multi->someone_waited_for.load(); },
      kLongWait));
  peers[1]->multi->SendDropWaited();
  std::vector<TTestPeer*> rest = {peers[1].get(), peers[2].get()};
  Play(rest, 100, {{50, "after"}}, 30000);
  ExpectSameTrace(rest, 100, 1);
  EXPECT_EQ(CommandsOf(peers[1]->trace).count("000000before from Guest1"), 1u);
}

}  // namespace
}  // namespace multiplayer_test
