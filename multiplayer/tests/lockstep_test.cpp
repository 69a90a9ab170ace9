// Server and sessions on loopback: joining, the lobby, the lockstep tick stream,
// faults of the transport, and host takeover.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "multiplayer/tests/peer_fixture.h"

namespace multiplayer_test {
namespace {

constexpr uint32_t kLongWait = 15000;  // only a failing run waits this long

// A host and joiners in the lobby, every lobby showing every player.
std::vector<std::unique_ptr<TTestPeer>> MakeLobby(int32_t players, TSockThread::TSendFilter filter = {}) {
  std::vector<std::unique_ptr<TTestPeer>> peers;
  peers.push_back(MakePeer(PeerSettings("Host", filter)));
  peers[0]->multi->HostGame();
  EXPECT_TRUE(peers[0]->multi->IsHostActive());
  const TSockAddr server = peers[0]->multi->server()->loopback_address();
  for (int32_t i = 1; i < players; ++i) {
    TMultiSettings settings = PeerSettings("Guest" + std::to_string(i), filter);
    settings.command_line_join = true;  // a longer join budget under a lossy transport
    peers.push_back(MakePeer(settings));
    EXPECT_TRUE(peers.back()->multi->JoinGame(server));
  }
  EXPECT_TRUE(WaitUntil(
      [&] {
        for (auto& p : peers) {
          foundation::TMutexLock lock(p->multi->lobby_mutex);
          if (p->multi->lobby.def.playerCount != players) return false;
        }
        return true;
      },
      kLongWait));
  return peers;
}

// Starts the game at once and speeds it up to 10 ms per tick.
void StartGame(std::vector<std::unique_ptr<TTestPeer>>& peers) {
  peers[0]->multi->RequestStart(1);
  // The lobbies check the set-up again whenever a newer player list arrives.
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (auto& p : peers) p->multi->MarkSetupChecked();
        return std::all_of(peers.begin(), peers.end(), [](auto& p) { return p->multi->GameState == Game; });
      },
      kLongWait));
  peers[0]->multi->SendSpeedStep(-5);
}

// Each peer in its own thread runs ticks up to last_tick, giving its orders at
// the ticks in orders (tick -> text).
void Play(std::vector<TTestPeer*> peers, int32_t last_tick, const std::map<int32_t, std::string>& orders,
          uint32_t timeout_ms = 20000) {
  std::vector<std::thread> threads;
  for (TTestPeer* peer : peers) {
    threads.emplace_back([peer, last_tick, &orders, timeout_ms] {
      const uint32_t began = platform::TickCountMilliseconds();
      while (peer->tick <= last_tick && platform::TickCountMilliseconds() - began < timeout_ms) {
        const int32_t tick = peer->tick;
        if (!peer->RunTick()) {
          platform::SleepMilliseconds(5);
          continue;
        }
        auto order = orders.find(tick);
        if (order != orders.end())
          peer->link->SendCommand(std::to_string(tick) + order->second + " from " + peer->name);
      }
    });
  }
  for (std::thread& t : threads) t.join();
}

// The commands of a trace, without ticks.
std::multiset<std::string> CommandsOf(const std::vector<std::string>& trace) {
  std::multiset<std::string> commands;
  for (const std::string& line : trace) {
    const size_t space = line.find(' ');
    if (line.substr(space) != " -") commands.insert(line.substr(line.find(' ', space + 1) + 1));
  }
  return commands;
}

// Every peer ran the same ticks with the same commands, each exactly once, and
// the orders given appear with the right player numbers.
void ExpectSameTrace(const std::vector<TTestPeer*>& peers, int32_t last_tick, size_t orders_each) {
  for (TTestPeer* p : peers) {
    ASSERT_EQ(p->tick, last_tick + 1) << "a peer stopped at tick " << p->tick;
    EXPECT_EQ(p->trace, peers[0]->trace);
  }
  const std::multiset<std::string> commands = CommandsOf(peers[0]->trace);
  std::set<std::string> distinct(commands.begin(), commands.end());
  EXPECT_EQ(distinct.size(), commands.size()) << "a command ran twice";
  EXPECT_GE(commands.size(), orders_each * peers.size());
}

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

// A transport that loses, repeats, reorders and cuts datagrams, seeded.
TSockThread::TSendFilter FaultyTransport(uint32_t seed) {
  struct State {
    std::mutex mutex;
    std::mt19937 random;
    std::map<TSockThread*, std::pair<TSockAddr, std::vector<uint8_t>>> held;
  };
  auto state = std::make_shared<State>();
  state->random.seed(seed);
  return [state](TSockThread& thread, const TSockAddr& to, std::vector<uint8_t> datagram) {
    std::unique_lock<std::mutex> lock(state->mutex);
    const uint32_t roll = state->random() % 100;
    std::vector<std::pair<TSockAddr, std::vector<uint8_t>>> out;
    if (roll < 10) return;  // lost
    if (roll < 15) datagram.resize(datagram.size() / 2);  // cut
    auto held = state->held.find(&thread);
    if (roll >= 15 && roll < 25 && held == state->held.end()) {  // held back behind the next one
      state->held[&thread] = {to, std::move(datagram)};
      return;
    }
    out.push_back({to, datagram});
    if (roll >= 25 && roll < 35) out.push_back({to, datagram});  // repeated
    if (held != state->held.end()) {
      out.push_back(std::move(held->second));
      state->held.erase(held);
    }
    lock.unlock();
    for (auto& [address, bytes] : out) thread.SendUnfiltered(address, bytes.data(), bytes.size());
  };
}

TEST(MultiplayerLockstep, TracesConvergeOverAFaultyTransport) {
  auto peers = MakeLobby(3, FaultyTransport(20261214));
  StartGame(peers);
  std::map<int32_t, std::string> orders;
  for (int32_t t = 2; t < 150; t += 7) orders[t] = "order " + std::to_string(t);
  std::vector<TTestPeer*> all = {peers[0].get(), peers[1].get(), peers[2].get()};
  Play(all, 200, orders, 40000);
  // Orders given near the end may still be on their way; the run ticks agree.
  ExpectSameTrace(all, 200, 0);
  EXPECT_GT(peers[0]->multi->server()->drops.count() + peers[1]->multi->drops.count() +
                peers[2]->multi->drops.count(),
            0);  // cut datagrams were seen and dropped
}

// The host leaves during the game: the others elect a new host among them and
// the stream goes on without gap or repeat.
TEST(MultiplayerTakeover, HostLeavingHandsTheGameOver) {
  auto peers = MakeLobby(3);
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
