// The server's pacing (releases of 5 ticks, speed steps), what it does with
// silent players in the lobby and in the game, and the rate limits on requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "multiplayer/tests/peer_fixture.h"

namespace multiplayer_test {
namespace {

// What the server sends in its tick packets, in sending order.
struct TTickPackets {
  std::mutex mutex;
  std::vector<std::pair<uint16_t, TTicksMessage>> sent;  // (to port, packet)
};

TSockThread::TSendFilter RecordTicks(const std::shared_ptr<TTickPackets>& record) {
  return [record](TSockThread& thread, const TSockAddr& to, std::vector<uint8_t> datagram) {
    TPacket packet;
    if (PeekPacket(datagram, packet) && packet.type() == mtTicks) {
      std::lock_guard<std::mutex> lock(record->mutex);
      record->sent.emplace_back(AddressPort(to), ReadTicks(packet));
    }
    thread.SendUnfiltered(to, datagram.data(), datagram.size());
  };
}

TEST(MultiplayerPacing, EachReleaseSendsTheNextFiveTicks) {
  auto record = std::make_shared<TTickPackets>();
  std::vector<std::unique_ptr<TTestPeer>> peers;
  peers.push_back(MakePeer(PeerSettings("Host", RecordTicks(record))));
  peers[0]->multi->HostGame();
  peers.push_back(MakePeer(PeerSettings("Guest")));
  ASSERT_TRUE(peers[1]->multi->JoinGame(peers[0]->multi->server()->loopback_address()));
  StartGame(peers);
  std::vector<TTestPeer*> all = {peers[0].get(), peers[1].get()};
  Play(all, 60, {{7, "early"}, {30, "later"}});
  ExpectSameTrace(all, 60, 2);
  const uint16_t guest = peers[1]->multi->client()->bound_port();
  std::lock_guard<std::mutex> lock(record->mutex);
  int32_t expected_first = 0;
  for (const auto& [port, ticks] : record->sent) {
    if (port != guest) continue;
    // A datagram the guest missed (a loaded machine's full socket buffer) is
    // asked for again, and the answer holds ticks sent before; every packet
    // with ticks not sent before is a release.
    if (!ticks.ticks.empty() && ticks.ticks.back().tick < expected_first) continue;
    EXPECT_EQ(ticks.first_tick, expected_first);
    ASSERT_EQ(ticks.ticks.size(), 5u) << "release from tick " << ticks.first_tick;
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(ticks.ticks[i].tick, ticks.first_tick + static_cast<int32_t>(i));
    expected_first += 5;
  }
  EXPECT_GE(expected_first, 60);
}

// A player that missed the last releases before the server held its stream
// (for another player, behind) sees no later packet, hence no gap: once it has
// played what it holds it asks for the ticks after its last, and gets them
// while the stream still holds.
TEST(MultiplayerPacing, AReleaseLostBeforeTheStreamHoldsIsAskedForAgain) {
  auto cut_to = std::make_shared<std::atomic<uint16_t>>(0);
  auto peers = MakeLobby(2, [cut_to](TSockThread& thread, const TSockAddr& to, std::vector<uint8_t> datagram) {
    TPacket packet;
    if (AddressPort(to) == cut_to->load() && PeekPacket(datagram, packet) && packet.type() == mtTicks) return;
    thread.SendUnfiltered(to, datagram.data(), datagram.size());
  });
  StartGame(peers);
  std::vector<TTestPeer*> all = {peers[0].get(), peers[1].get()};
  Play(all, 10, {});
  TMulti& guest = *peers[1]->multi;
  const TServer& server = *peers[0]->multi->server();
  *cut_to = AddressPort(guest.client()->loopback_address());
  // The host plays nothing: the server holds once it is behind.
  ASSERT_TRUE(WaitUntil(
      [&] {
        const int32_t before = server.next_tick;
        platform::SleepMilliseconds(kTestClock.Wall(1500));
        return server.next_tick == before;
      },
      kLongWait));
  *cut_to = 0;
  const int32_t released = server.next_tick - 1;
  {
    foundation::TMutexLock lock(guest.commands_mutex);
    ASSERT_LT(guest.last_tick_received, released) << "the guest missed no release";
  }
  Play({peers[1].get()}, released, {}, kLongWait);
  EXPECT_EQ(peers[1]->tick, released + 1) << "the guest did not get the ticks it missed";
  EXPECT_EQ(server.next_tick, released + 1) << "the stream did not hold";
  Play(all, released + 30, {});
  ExpectSameTrace(all, released + 30, 0);
}

// The host's speed steps change the milliseconds per tick by 5 each, within 10 to
// 1000, and the release period to five ticks of it; every player is told.
TEST(MultiplayerPacing, SpeedStepsOfTheHostReachEveryPlayer) {
  auto peers = MakeLobby(2);
  peers[0]->multi->RequestStart(1);
  ASSERT_TRUE(WaitUntil([&] {
    for (auto& p : peers) p->multi->MarkSetupChecked();
    return peers[1]->multi->GameState == Game;
  }, kLongWait));
  TServer& server = *peers[0]->multi->server();
  // Before the first step the period is the hosting one: 150 ms, told as 30 per tick.
  EXPECT_TRUE(WaitUntil([&] { return peers[1]->multi->ms_per_tick == 30; }));
  struct Step {
    int8_t step;
    int32_t ms_per_tick;
  };
  const Step steps[] = {{2, 45}, {-1, 40}, {-100, 10}, {127, 645}, {127, 1000}, {-1, 995}, {-128, 355}};
  for (const Step& s : steps) {
    peers[0]->multi->SendSpeedStep(s.step);
    EXPECT_TRUE(WaitUntil([&] { return server.period() == static_cast<uint32_t>(5 * s.ms_per_tick); })) << int(s.step);
    EXPECT_TRUE(WaitUntil([&] { return peers[1]->multi->ms_per_tick == s.ms_per_tick; })) << int(s.step);
  }
  // A guest's step is refused.
  const int64_t before = server.drops.count();
  peers[1]->multi->SendSpeedStep(-1);
  EXPECT_TRUE(WaitUntil([&] { return server.drops.count() > before; }));
  EXPECT_NE(server.drops.last().find("not the host"), std::string::npos);
  EXPECT_EQ(server.period(), 5u * 355);
}

bool HasMessage(TMulti& multi, uint8_t kind, const std::string& text) {
  foundation::TMutexLock lock(multi.messages_mutex);
  return std::any_of(multi.messages.begin(), multi.messages.end(),
                     [&](const TMessageRecord& m) { return m.kind == kind && m.text == text; });
}

TEST(MultiplayerSilence, SilentPlayerLeavesTheLobby) {
  auto peers = MakeLobby(3);
  peers[2]->multi->client()->StopThread();
  ASSERT_TRUE(WaitUntil(
      [&] {
        foundation::TMutexLock lock(peers[1]->multi->lobby_mutex);
        return peers[1]->multi->lobby.def.playerCount == 2;
      },
      kLongWait));
  EXPECT_TRUE(WaitUntil([&] { return HasMessage(*peers[1]->multi, kMessageTimedOut, "Guest2"); }));
}

// A joiner whose join replies go astray sends nothing but its join again; each
// repeated join shows it alive, so the lobby keeps it rather than timing it out
// and taking it in again as a new player.
TEST(MultiplayerSilence, AJoinerWhoseRepliesAreLostIsNotTimedOut) {
  auto lost = std::make_shared<std::atomic<int32_t>>(0);
  auto guest_port = std::make_shared<std::atomic<uint16_t>>(0);
  // The first eight replies, 200 ms of the wall clock apart, outlast the
  // lobby's 5 s of silence (a fifth of it on the tests' clock).
  const auto filter = [lost, guest_port](TSockThread& thread, const TSockAddr& to, std::vector<uint8_t> datagram) {
    TPacket packet;
    if (AddressPort(to) == guest_port->load() && PeekPacket(datagram, packet) && packet.type() == mtJoinReply &&
        lost->load() < 8) {
      ++*lost;
      return;
    }
    thread.SendUnfiltered(to, datagram.data(), datagram.size());
  };
  auto host = MakePeer(PeerSettings("Host", filter));
  host->multi->HostGame();
  TMultiSettings settings = PeerSettings("Guest1");
  settings.command_line_join = true;
  auto guest = MakePeer(settings);
  *guest_port = guest->multi->client()->bound_port();
  ASSERT_TRUE(guest->multi->JoinGame(host->multi->server()->loopback_address()));
  EXPECT_EQ(*lost, 8);
  ASSERT_TRUE(WaitUntil(
      [&] {
        foundation::TMutexLock lock(host->multi->lobby_mutex);
        return host->multi->lobby.def.playerCount == 2;
      },
      kLongWait));
  EXPECT_FALSE(HasMessage(*host->multi, kMessageTimedOut, "Guest1"));
  foundation::TMutexLock lock(host->multi->lobby_mutex);
  EXPECT_EQ(host->multi->lobby.net[1].player_id, 2) << "the guest was taken in twice";
}

// In the game a silent player holds the stream; every other player sees whom it
// waits for, and once the player has been silent 10 s a drop request drops it
// and the stream goes on.
TEST(MultiplayerSilence, SilentPlayerIsDroppedOnRequestAndTheGameGoesOn) {
  auto peers = MakeLobby(3);
  StartGame(peers);
  std::vector<TTestPeer*> rest = {peers[0].get(), peers[1].get()};
  std::vector<TTestPeer*> all = {peers[0].get(), peers[1].get(), peers[2].get()};
  Play(all, 20, {{5, "before"}});
  peers[2]->multi->client()->StopThread();
  ASSERT_TRUE(WaitUntil(
      [&] {
        foundation::TMutexLock lock(peers[1]->multi->lobby_mutex);
        return peers[1]->multi->someone_waited_for && peers[1]->multi->lobby.net[2].waited_for != 0 &&
               peers[1]->multi->lobby.net[0].waited_for == 0;
      },
      kLongWait));
  // The drop button, pressed now and then: refused until the silence is 10 s
  // of the protocol's time old.
  ASSERT_TRUE(WaitUntil(
      [&] {
        DropWaitedPlayers(*peers[1]->multi);
        platform::SleepMilliseconds(kTestClock.Wall(200));
        return HasMessage(*peers[0]->multi, kMessageDropped, "Guest2");
      },
      kLongWait));
  EXPECT_FALSE(peers[1]->multi->ServerLost) << "a dropped guest is no lost host";
  const int32_t last = std::max(peers[0]->tick, peers[1]->tick) + 40;
  Play(rest, last, {{last - 40, "after"}});
  ExpectSameTrace(rest, last, 1);
  EXPECT_EQ(CommandsOf(peers[0]->trace).count("000000before from Guest2"), 1u);
}

// A guest that did not hear its host for 3 s marks it waited for and stops
// playing. When the guest is also behind, the server holds its releases and
// sends no ticks; the first datagram from the host again must lift the mark,
// or neither would ever move.
TEST(MultiplayerSilence, AHostHeardAgainIsNoLongerWaitedFor) {
  auto cut_port = std::make_shared<std::atomic<uint16_t>>(0);
  auto peers = MakeLobby(2, [cut_port](TSockThread& thread, const TSockAddr& to, std::vector<uint8_t> datagram) {
    if (AddressPort(to) == cut_port->load()) return;
    thread.SendUnfiltered(to, datagram.data(), datagram.size());
  });
  StartGame(peers);
  std::vector<TTestPeer*> all = {peers[0].get(), peers[1].get()};
  Play(all, 10, {});
  TMulti& guest = *peers[1]->multi;
  // Nobody plays: the unplayed ticks pile up until the server holds (its next
  // tick stays put for longer than the players' status period).
  const TServer& server = *peers[0]->multi->server();
  ASSERT_TRUE(WaitUntil(
      [&] {
        const int32_t before = server.next_tick;
        platform::SleepMilliseconds(kTestClock.Wall(1500));
        return server.next_tick == before;
      },
      kLongWait));
  *cut_port = AddressPort(guest.client()->loopback_address());
  ASSERT_TRUE(WaitUntil([&] { return guest.someone_waited_for.load(); }, kLongWait));
  EXPECT_FALSE(peers[1]->link->WaitForTick(peers[1]->tick, false, 0));
  *cut_port = 0;
  EXPECT_TRUE(WaitUntil([&] { return !guest.someone_waited_for.load(); }, kLongWait)) << "the host is still waited for";
  // The held ticks are played, and an order given at the first of them goes
  // through.
  const int32_t last = server.next_tick + 40;
  Play(all, last, {{peers[1]->tick, "after"}});
  ExpectSameTrace(all, last, 1);
}

// The server's "nobody is silent any more" after a silence is one datagram. A
// player that lost it still marks someone waited for and plays none of its
// held ticks; once those held ticks make it behind, the server sends no more
// ticks either, and nobody would ever move. Each case: a player falls silent at
// the server and is heard again, and the first all-clear wait list to the
// other player named is lost; the game must go on.
TEST(MultiplayerSilence, ALostAllClearHoldsNobody) {
  struct Case {
    int32_t silent;      // the player whose datagrams to the server are cut a while
    int32_t loses_clear;  // the player whose first all-clear is lost
  };
  for (const Case c : {Case{2, 1}, Case{1, 1}}) {
    SCOPED_TRACE("silent " + std::to_string(c.silent) + ", losing the all-clear " + std::to_string(c.loses_clear));
    struct TCuts {
      std::atomic<uint16_t> silent_port{0}, server_port{0}, clear_to{0};
      std::atomic<int32_t> clears_lost{0};
    };
    auto cuts = std::make_shared<TCuts>();
    auto peers = MakeLobby(3, [cuts](TSockThread& thread, const TSockAddr& to, std::vector<uint8_t> datagram) {
      if (thread.bound_port() == cuts->silent_port && AddressPort(to) == cuts->server_port) return;
      TPacket packet;
      if (AddressPort(to) == cuts->clear_to && PeekPacket(datagram, packet) &&
          packet.type() == mtWaitList) {
        const TWaitListMessage m = ReadWaitList(packet);
        if (m.kind == Game && std::all_of(m.flags.begin(), m.flags.end(), [](uint8_t f) { return f == 0; })) {
          cuts->clear_to = 0;  // only the first
          ++cuts->clears_lost;
          return;
        }
      }
      thread.SendUnfiltered(to, datagram.data(), datagram.size());
    });
    StartGame(peers);
    std::vector<TTestPeer*> all = {peers[0].get(), peers[1].get(), peers[2].get()};
    Play(all, 10, {});
    // Nobody plays until the server holds: every player is behind.
    const TServer& server = *peers[0]->multi->server();
    ASSERT_TRUE(WaitUntil(
        [&] {
          const int32_t before = server.next_tick;
          platform::SleepMilliseconds(kTestClock.Wall(1500));
          return server.next_tick == before;
        },
        kLongWait));
    TMulti& loser = *peers[static_cast<size_t>(c.loses_clear)]->multi;
    cuts->server_port = AddressPort(server.loopback_address());
    cuts->clear_to = AddressPort(loser.client()->loopback_address());
    cuts->silent_port = AddressPort(peers[static_cast<size_t>(c.silent)]->multi->client()->loopback_address());
    ASSERT_TRUE(WaitUntil(
        [&] {
          foundation::TMutexLock lock(loser.lobby_mutex);
          return loser.someone_waited_for && loser.lobby.net[static_cast<size_t>(c.silent)].waited_for != 0;
        },
        kLongWait));
    cuts->silent_port = 0;
    ASSERT_TRUE(WaitUntil([&] { return cuts->clears_lost == 1; }, kLongWait));
    // Every player plays its held ticks and the ones released after them; an
    // order given at the first of them goes through.
    const int32_t last = server.next_tick + 40;
    Play(all, last, {{peers[1]->tick, "after"}});
    ExpectSameTrace(all, last, 1);
  }
}

// One player's far-behind resend requests pause the game at most once in 10 s;
// the pause ends by itself after 3 s. The game's clock: the second request
// comes some 3 s after the first, well within the spacing even on a loaded
// machine; the refusal is asserted only while the wall clock shows the two
// within the spacing.
TEST(MultiplayerRateLimits, SyncPausesAreSpaced) {
  std::vector<std::unique_ptr<TTestPeer>> peers;
  for (const char* name : {"Host", "Guest1"}) {
    TMultiSettings settings = PeerSettings(name);
    settings.clock = TProtocolClock{};
    peers.push_back(MakePeer(settings));
  }
  peers[0]->multi->HostGame();
  ASSERT_TRUE(peers[1]->multi->JoinGame(peers[0]->multi->server()->loopback_address()));
  ASSERT_TRUE(WaitUntil([&] {
    foundation::TMutexLock lock(peers[1]->multi->lobby_mutex);
    return peers[1]->multi->lobby.def.playerCount == 2;
  }, kLongWait));
  StartGame(peers);
  std::vector<TTestPeer*> all = {peers[0].get(), peers[1].get()};
  Play(all, 60, {});
  TServer& server = *peers[0]->multi->server();
  const auto far_behind = [&] {
    TPacket resend;
    WriteInt32Message(resend, mtResendTicks, server.next_tick - 45);
    peers[1]->multi->client()->SendPacket(server.loopback_address(), resend);
  };
  const uint32_t first_sent = platform::TickCountMilliseconds();
  far_behind();
  ASSERT_TRUE(WaitUntil([&] { return peers[1]->multi->paused.load(); }, kLongWait));
  EXPECT_TRUE(WaitUntil([&] {
    foundation::TMutexLock lock(peers[1]->multi->messages_mutex);
    return std::any_of(peers[1]->multi->messages.begin(), peers[1]->multi->messages.end(),
                       [](const TMessageRecord& m) { return m.text.rfind("SYNC PAUSE - Guest1 requested ", 0) == 0; });
  }, kLongWait));
  // The automatic resume, then a second far-behind request: no second pause.
  ASSERT_TRUE(WaitUntil([&] { return !server.paused; }, kLongWait));
  const int64_t before = server.drops.count();
  far_behind();
  ASSERT_TRUE(WaitUntil([&] { return server.drops.count() > before || server.paused; }, kLongWait));
  if (platform::TickCountMilliseconds() - first_sent < TServer::kSyncPauseSpacingMs) {
    EXPECT_FALSE(server.paused);
    EXPECT_NE(server.drops.last().find("synchronisation pause"), std::string::npos);
  }
}

// Replies to an address outside the game are spaced. The game's clock: the
// spacing of 100 ms must outlast the burst even on a loaded machine.
TEST(MultiplayerRateLimits, OutsideRepliesAreSpaced) {
  TMultiSettings settings = PeerSettings("Host");
  settings.clock = TProtocolClock{};
  auto host = MakePeer(settings);
  host->multi->HostGame();
  ASSERT_TRUE(host->multi->IsHostActive());
  TServer& server = *host->multi->server();

  // Ten discoveries in a burst from one outside address get one summary (two at
  // most should the burst straddle the spacing); a later one is answered again.
  TRawPeer raw;
  for (int i = 0; i < 10; ++i) {
    TPacket discover;
    TPacketWriter(discover, mtDiscover);
    raw.Send(server.loopback_address(), discover);
  }
  int answers = 0;
  while (raw.Receive(mtGameInfo, 300)) ++answers;
  EXPECT_GE(answers, 1);
  EXPECT_LE(answers, 2);
  TPacket discover;
  TPacketWriter(discover, mtDiscover);
  raw.Send(server.loopback_address(), discover);
  EXPECT_TRUE(raw.Receive(mtGameInfo).has_value());
}

}  // namespace
}  // namespace multiplayer_test
