// The summary a server gives the internet lobby's status query (mtInfo): its
// layout, and the query and answer between two sessions over loopback, where
// the asker's session hands the answer to the online services.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "multiplayer/packet_layouts.h"
#include "multiplayer/tests/peer_fixture.h"

namespace multiplayer_test {
namespace {

// Pins the byte layout of the status summary first, then sends a real query between two sessions,
// and last checks that a guest's login and avatar data reach the host's lobby. The session tests
// run on other threads, so each waits with WaitUntil for a state instead of sleeping. Lobby fields
// are read under lobby_mutex, and the collected answers under a mutex of the test's own.
TEST(MultiplayerServerInfo, TheSummaryKeepsItsPlaces) {
  TInfoMessage m;
  m.summary.players = 2;
  m.summary.capacity = 12;
  m.summary.server_name = "Valley game";
  m.summary.game_seed = 4242;
  m.summary.has_password = 1;
  m.summary.map_name = "DemoValley";
  m.summary.host_name = "Ann";
  m.query_tick = 0xA1B2C3D4u;
  TPacket packet;
  WriteInfo(packet, m);
  ASSERT_TRUE(SealPacket(packet));
  EXPECT_EQ(packet.payload_length(), 131);
  const auto at = [&](size_t offset) { return packet.bytes[offset]; };
  EXPECT_EQ(at(8), kProtocolVersion);
  EXPECT_EQ(at(12), 2);
  EXPECT_EQ(at(13), 12);
  EXPECT_EQ(at(14), 11);  // the server name's length byte
  // The seed follows the server name's length byte and 20 bytes of text, 14 + 1 + 20 = 35. It is
  // stored lowest byte first: 4242 is 0x1092, so 0x92 stands here.
  EXPECT_EQ(at(35), 4242 & 0xFF);
  EXPECT_EQ(at(39), 1);
  EXPECT_EQ(at(73), 10);  // the map name's length byte
  EXPECT_EQ(at(74), 'D');
  EXPECT_EQ(at(114), 3);  // the host name's
  // The query tick fills the last four bytes, 135 to 138, which agrees with 8 header bytes and a
  // payload of 131. A field added or widened before it moves these places and breaks the exchange
  // with peers of the old layout.
  EXPECT_EQ(at(135), 0xD4);
  EXPECT_EQ(at(138), 0xA1);
  const TInfoMessage back = ReadInfo(packet);
  EXPECT_EQ(back.summary.map_name, "DemoValley");
  EXPECT_EQ(back.summary.host_name, "Ann");
  EXPECT_EQ(back.query_tick, m.query_tick);
  // A query without payload asks with the tick 0.
  TPacket empty;
  TPacketWriter(empty, mtInfoQuery);
  EXPECT_EQ(ReadInfoQuery(empty), 0u);
}

TEST(MultiplayerServerInfo, AHostAnswersAStatusQueryWithItsSummary) {
  auto host = MakePeer(PeerSettings("Ann"));
  host->multi->server_settings().server_name = "Valley game";
  host->multi->HostGame();
  ASSERT_TRUE(host->multi->IsHostActive());
  // The host's own player must be in the lobby first, or the summary could still count no players
  // where 1 is expected below.
  ASSERT_TRUE(WaitUntil([&] {
    foundation::TMutexLock lock(host->multi->lobby_mutex);
    return host->multi->lobby.def.playerCount == 1;
  }));
  TMultiSettings settings = PeerSettings("Bob");
  auto asker = std::make_unique<TMulti>(settings);
  std::mutex mutex;
  std::vector<std::pair<TSockAddr, TInfoMessage>> answers;
  std::atomic<int> upkeeps{0};
  asker->online.info_received = [&](const TSockAddr& from, const TInfoMessage& info) {
    std::lock_guard<std::mutex> hold(mutex);
    answers.emplace_back(from, info);
  };
  asker->online.servers_upkeep = [&] { ++upkeeps; };
  asker->StartSearch();
  // The upkeep runs with the client thread's timer, out of a game.
  ASSERT_TRUE(WaitUntil([&] { return upkeeps > 0; }));
  const TSockAddr server = host->multi->server_address();
  asker->SendInfoQuery(server, 777);
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard<std::mutex> hold(mutex);
    return !answers.empty();
  }));
  std::lock_guard<std::mutex> hold(mutex);
  EXPECT_TRUE(SameAddress(answers[0].first, server));
  const TGameSummary& g = answers[0].second.summary;
  EXPECT_EQ(g.version, kProtocolVersion);
  EXPECT_EQ(g.players, 1);
  EXPECT_EQ(g.capacity, kMaxPlayers);
  EXPECT_EQ(g.server_name, "Valley game");
  EXPECT_EQ(g.host_name, "Ann");
  // The tick sent with the query comes back unchanged, so the asker can match an answer to its
  // question.
  EXPECT_EQ(answers[0].second.query_tick, 777u);
  asker->Close();
  host->multi->Close();
}

TEST(MultiplayerServerInfo, LoginsAndAvatarsReachEveryLobby) {
  std::vector<std::unique_ptr<TTestPeer>> peers = MakeLobby(2);
  TMulti& guest = *peers[1]->multi;
  // Request 15 carries the login id as its number and the login name as its text. Request 17
  // carries the sex as its number and the 14 avatar values as text parted by semicolons.
  guest.SendLobbyRequest(15, 77, "player", 0, 0);
  guest.SendLobbyRequest(17, 1, "1;2;3;4;5;6;7;8;9;10;11;12;13;14", 0, 0);
  TMulti& host = *peers[0]->multi;
  // Waiting for the name and for the last avatar value, index 13, covers both requests before the
  // other fields are compared.
  ASSERT_TRUE(WaitUntil([&] {
    foundation::TMutexLock lock(host.lobby_mutex);
    return host.lobby.net[1].login_name == "player" && host.lobby.net[1].avatar[13] == 14;
  }, kLongWait));
  {
    foundation::TMutexLock lock(host.lobby_mutex);
    EXPECT_EQ(host.lobby.net[1].login_id, 77);
    EXPECT_EQ(host.lobby.net[1].avatar[0], 1);
    EXPECT_EQ(host.lobby.def.players[1].sex, 1);
  }
  for (auto& p : peers) p->multi->Close();
}

}  // namespace
}  // namespace multiplayer_test
