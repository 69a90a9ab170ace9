// What a server and a session refuse from peers, each with its log line.
#include <gtest/gtest.h>

#include <mutex>

#include "multiplayer/tests/peer_fixture.h"

namespace multiplayer_test {
namespace {

// Waits until the drop log has grown past before and its latest line holds the text.
bool DroppedWith(const TDropLog& log, int64_t before, const std::string& text) {
  return WaitUntil([&] { return log.count() > before && log.last().find(text) != std::string::npos; }, 3000);
}

TEST(MultiplayerUntrustedPeers, DamagedAndBrokenPacketsAreDroppedWithALogLine) {
  auto host = MakePeer(PeerSettings("Host"));
  host->multi->HostGame();
  TServer& server = *host->multi->server();
  const TSockAddr address = server.loopback_address();
  TRawPeer raw;

  int64_t before = server.drops.count();
  raw.SendBytes(address, {1, 2, 3});
  EXPECT_TRUE(DroppedWith(server.drops, before, "3 bytes"));

  TPacket join;
  WriteJoin(join, TJoinMessage{});
  SealPacket(join);
  std::vector<uint8_t> bytes(join.bytes.begin(), join.bytes.begin() + 110);
  bytes[20] ^= 0xFF;
  before = server.drops.count();
  raw.SendBytes(address, bytes);
  EXPECT_TRUE(DroppedWith(server.drops, before, "(length or seal)"));

  // Sealed, but the join's name claims more than its field holds.
  TPacket broken;
  TPacketWriter(broken, mtJoin).I32(kProtocolVersion).U8(200).Zeros(100);
  before = server.drops.count();
  raw.Send(address, broken);
  EXPECT_TRUE(DroppedWith(server.drops, before, "mtJoin"));
  EXPECT_NE(server.drops.last().find("beyond its field"), std::string::npos);

  // A session drops a broken game summary (a type it takes from anyone).
  TPacket summary;
  TPacketWriter(summary, mtGameInfo).I32(kProtocolVersion).U8(1).U8(12).U8(99).Zeros(20);
  before = host->multi->drops.count();
  raw.Send(host->multi->client()->loopback_address(), summary);
  EXPECT_TRUE(DroppedWith(host->multi->drops, before, "mtGameInfo"));

  // The server still works: a good join is answered.
  TJoinMessage good;
  good.player_name = "Raw";
  TPacket request;
  WriteJoin(request, good);
  raw.Send(address, request);
  const std::optional<TPacket> reply = raw.Receive(mtJoinReply);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(ReadJoinReply(*reply).code, 0);
}

// The players keep the game's lengths here: "host lost" must be refused while the
// host is heard, and a fifth of the silence (600 ms without a word) passes on a
// loaded machine between the start and that check, as no tick is run.
TEST(MultiplayerUntrustedPeers, PlayersCannotSpeakForOthers) {
  auto game_clock = [](const char* name) {
    TMultiSettings s = PeerSettings(name);
    s.clock = multiplayer::TProtocolClock{};
    return s;
  };
  auto host = MakePeer(game_clock("Host"));
  host->multi->HostGame();
  TServer& server = *host->multi->server();
  // A program that joined and left again: it holds the game's key, but its
  // address is no player's any more.
  TRawPeer former;
  TJoinMessage join;
  join.player_name = "Former";
  TPacket request;
  WriteJoin(request, join);
  former.Send(server.loopback_address(), request);
  const std::optional<TPacket> joined = former.Receive(mtJoinReply);
  ASSERT_TRUE(joined.has_value());
  const TJoinReplyMessage keys = ReadJoinReply(*joined);
  ASSERT_EQ(keys.code, 0);
  TPacket leave;
  TPacketWriter(leave, mtLeave);
  former.Send(server.loopback_address(), leave, keys.key);
  ASSERT_TRUE(former.Receive(mtStatusReply, 2000, keys.key).has_value()) << "the leave was not answered";

  auto guest = MakePeer(game_clock("Guest"));
  ASSERT_TRUE(guest->multi->JoinGame(server.loopback_address()));
  ASSERT_TRUE(WaitUntil([&] {
    foundation::TMutexLock lock(guest->multi->lobby_mutex);
    return guest->multi->lobby.def.playerCount == 2;
  }));

  // A guest may not move the host to another team.
  int64_t before = server.drops.count();
  guest->multi->SendLobbyRequest(3, 2, "", 1, 0);  // player id 1 is the host
  EXPECT_TRUE(DroppedWith(server.drops, before, "another player's team"));
  // Nor lock the game, nor start it.
  before = server.drops.count();
  guest->multi->SendLobbyRequest(12, 1, "", 0, 0);
  EXPECT_TRUE(DroppedWith(server.drops, before, "only the host"));
  before = server.drops.count();
  TPacket start;
  WriteByteMessage(start, mtStart, 1);
  guest->multi->client()->SendPacket(server.loopback_address(), start);
  EXPECT_TRUE(DroppedWith(server.drops, before, "not the host"));

  host->multi->RequestStart(1);
  // The lobbies check the set-up again whenever a newer player list arrives.
  ASSERT_TRUE(WaitUntil([&] {
    for (auto* p : {host.get(), guest.get()}) p->multi->MarkSetupChecked();
    return guest->multi->GameState == Game;
  }));

  // A command stamped with the host's player number, and one that would smuggle
  // a joined command, from the guest (player number 2).
  before = server.drops.count();
  TPacket forged;
  WriteCommand(forged, {(1 << 28) | 1, 0, "order"});
  guest->multi->client()->SendPacket(server.loopback_address(), forged);
  EXPECT_TRUE(DroppedWith(server.drops, before, "player number 1 from player 1"));
  before = server.drops.count();
  TPacket smuggled;
  WriteCommand(smuggled, {(2 << 28) | 1, 0, std::string("a\x01\x01\x00\x00\x10\x00\x00\x00\x00b", 11)});
  guest->multi->client()->SendPacket(server.loopback_address(), smuggled);
  EXPECT_TRUE(DroppedWith(server.drops, before, "joining byte"));

  // "Host lost" without the game's key, from an address outside the lobby with
  // it, and from a player while the host is heard.
  TRawPeer raw;
  TPacket lost;
  TPacketWriter(lost, mtHostLost);
  before = guest->multi->drops.count();
  raw.Send(guest->multi->client()->loopback_address(), lost);
  EXPECT_TRUE(DroppedWith(guest->multi->drops, before, "(length or seal)"));
  before = guest->multi->drops.count();
  former.Send(guest->multi->client()->loopback_address(), lost, keys.game_key);
  EXPECT_TRUE(DroppedWith(guest->multi->drops, before, "no player address"));
  before = guest->multi->drops.count();
  host->multi->client()->SendPacket(guest->multi->client()->loopback_address(), lost);
  EXPECT_TRUE(DroppedWith(guest->multi->drops, before, "while the host is heard"));
  EXPECT_FALSE(guest->multi->ServerLost);

  // Pause changes of one player are spaced.
  guest->multi->SendPause();
  ASSERT_TRUE(WaitUntil([&] { return host->multi->paused.load(); }));
  before = server.drops.count();
  guest->multi->SendUnpause();
  EXPECT_TRUE(DroppedWith(server.drops, before, "pause change"));
  EXPECT_TRUE(host->multi->paused);
}

// A sender that forges a player's address but lacks its key: its datagrams go
// out from the player's own socket here, which is what a forged source address
// looks like to the receiver. Forged orders, a forged leave and a forged "not
// in the game" are dropped with a log line and change nothing; the host's own
// speed step, repeated on the wire, is taken once.
TEST(MultiplayerUntrustedPeers, ForgedAndRepeatedPacketsChangeNothing) {
  struct TSpeedCapture {
    std::mutex mutex;
    std::vector<uint8_t> datagram;
  };
  auto capture = std::make_shared<TSpeedCapture>();
  std::vector<std::unique_ptr<TTestPeer>> peers;
  peers.push_back(MakePeer(PeerSettings("Host", [capture](TSockThread& thread, const TSockAddr& to,
                                                          std::vector<uint8_t> datagram) {
    TPacket packet;
    if (PeekPacket(datagram, packet) && packet.type() == mtSpeed) {
      std::lock_guard<std::mutex> lock(capture->mutex);
      capture->datagram = datagram;
    }
    thread.SendUnfiltered(to, datagram.data(), datagram.size());
  })));
  peers[0]->multi->HostGame();
  TServer& server = *peers[0]->multi->server();
  peers.push_back(MakePeer(PeerSettings("Guest")));
  ASSERT_TRUE(peers[1]->multi->JoinGame(server.loopback_address()));
  ASSERT_TRUE(WaitUntil([&] {
    foundation::TMutexLock lock(peers[1]->multi->lobby_mutex);
    return peers[1]->multi->lobby.def.playerCount == 2;
  }, kLongWait));
  StartGame(peers);  // its speed step: 10 ms a tick
  ASSERT_TRUE(WaitUntil([&] { return server.period() == 50u; }, kLongWait));
  std::vector<TTestPeer*> all = {peers[0].get(), peers[1].get()};
  Play(all, 20, {});
  TMulti& guest = *peers[1]->multi;
  TSockThread& guest_socket = *guest.client();
  const auto forge = [](TPacket& packet, const TSealKey* key) {
    if (key != nullptr) {
      SealPacket(packet, *key);
    } else {
      SealPacket(packet);
    }
    return std::vector<uint8_t>(packet.bytes.begin(), packet.bytes.begin() + packet.payload_length() + kPacketHeaderSize);
  };
  const TSealKey guessed = RandomSealKey();
  for (const TSealKey* key : {static_cast<const TSealKey*>(nullptr), &guessed}) {
    SCOPED_TRACE(key == nullptr ? "sealed with the CRC" : "sealed under a guessed key");
    // An order with the guest's own player number and next counter.
    TPacket order;
    WriteCommand(order, {(2 << 28) | 1, 0, "forged order"});
    const std::vector<uint8_t> forged_order = forge(order, key);
    int64_t before = server.drops.count();
    guest_socket.SendUnfiltered(server.loopback_address(), forged_order.data(), forged_order.size());
    EXPECT_TRUE(DroppedWith(server.drops, before, "(length or seal)"));
    // The guest's leave.
    TPacket leave;
    TPacketWriter(leave, mtLeave);
    const std::vector<uint8_t> forged_leave = forge(leave, key);
    before = server.drops.count();
    guest_socket.SendUnfiltered(server.loopback_address(), forged_leave.data(), forged_leave.size());
    EXPECT_TRUE(DroppedWith(server.drops, before, "(length or seal)"));
    // "Not in this game" to the guest, from the server's address.
    TPacket gone;
    WriteStatusReply(gone, TStatusReplyMessage{});
    const std::vector<uint8_t> forged_gone = forge(gone, key);
    before = guest.drops.count();
    server.SendUnfiltered(guest.client()->loopback_address(), forged_gone.data(), forged_gone.size());
    EXPECT_TRUE(DroppedWith(guest.drops, before, "(length or seal)"));
  }
  // The host's speed step once more, byte for byte.
  std::vector<uint8_t> speed;
  {
    std::lock_guard<std::mutex> lock(capture->mutex);
    speed = capture->datagram;
  }
  ASSERT_FALSE(speed.empty());
  const int64_t before = server.drops.count();
  peers[0]->multi->client()->SendUnfiltered(server.loopback_address(), speed.data(), speed.size());
  EXPECT_TRUE(DroppedWith(server.drops, before, "not after the last taken"));
  EXPECT_EQ(server.period(), 50u);
  // The guest is still in the game and no forged order was played.
  EXPECT_TRUE(guest.Joined);
  Play(all, 60, {{40, "real order"}});
  ExpectSameTrace(all, 60, 1);
  for (const std::string& command : CommandsOf(peers[0]->trace))
    EXPECT_EQ(command.find("forged"), std::string::npos) << command;
}

}  // namespace
}  // namespace multiplayer_test
