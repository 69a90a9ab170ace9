// A player's session handling a packet once its seal was checked: the input is
// a run of packets (each a sender 0..3, a u16 payload length, the type and the
// payload) that a session joined to the server (sender 0) takes in order, in
// the lobby and in the game, from the server and from three other addresses
// (lobby players, a standby server, strangers). Nothing goes to a socket: the
// session has no client thread to send with, and no takeover starts a standby
// server.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "fuzz/targets/packet_runs.h"
#include "multiplayer/multi_session.h"
#include "multiplayer/packet_layouts.h"
#include "multiplayer/sock_thread.h"

namespace {

using namespace multiplayer;

constexpr size_t kMaxPackets = 64;
constexpr int kSenders = 4;

TSockAddr Sender(int index) { return MakeInetAddress(kLoopbackIpv4, static_cast<uint16_t>(41000 + index)); }

void Run(std::span<const uint8_t> input) {
  TMultiSettings settings;
  settings.player_name = "fuzz";
  settings.standby_server = false;
  TMulti session(settings);
  session.TakeJoinedServer(Sender(0));
  fuzz::ForEachPacket(input, kSenders, kMaxPackets,
                      [&](int sender, const TPacket& packet) { session.HandlePacket(Sender(sender), packet); });
}

// The server's lobby (its status, the player list with this player and two
// others, the options, a chat line), then the game (the status in the game, the
// wait list, released ticks with a command); and the same where a lobby player
// says the host is lost and a stranger sends ticks.
std::vector<fuzz::Seed> Seeds() {
  fuzz::Bytes lobby;
  TPacket p;
  TStatusReplyMessage status;
  status.in_game = 1;
  status.state = ChatRoom;
  status.player_list_version = 1;
  status.options_version = 1;
  status.ms_per_tick = 35;
  status.active_mask = 7;
  WriteStatusReply(p, status);
  fuzz::AppendPacket(lobby, 0, p);
  TPlayerListMessage list;
  list.version = 1;
  list.own_index = 1;
  for (int i = 0; i < 3; ++i) {
    TPlayerListEntry& e = list.Add();
    e.address = Sender(i == 0 ? 0 : i + 1);
    e.set_name(i == 1 ? "fuzz" : "Player" + std::to_string(i));
    e.set_player_id(static_cast<uint16_t>(i + 1));
    e.side_slot = static_cast<uint8_t>(i);
  }
  WritePlayerList(p, list);
  fuzz::AppendPacket(lobby, 0, p);
  TOptionsMessage options;
  options.version = 1;
  options.map_name = "DemoValley";
  WriteOptions(p, options);
  fuzz::AppendPacket(lobby, 0, p);
  WriteMessage(p, TMessageMessage{0, {kMessageText, 2, "hello"}});
  fuzz::AppendPacket(lobby, 0, p);
  fuzz::Bytes game = lobby;
  status.state = Game;
  WriteStatusReply(p, status);
  fuzz::AppendPacket(game, 0, p);
  WriteWaitList(p, TWaitListMessage{});
  fuzz::AppendPacket(game, 0, p);
  TTicksMessage ticks;
  ticks.first_tick = 0;
  for (int32_t t = 0; t < 5; ++t)
    ticks.ticks.push_back(MakeTickItem(t, t == 2 ? 1 : 0, t == 2 ? "000002>M0001 0001 to:0010,0008" : "", 1));
  WriteTicks(p, ticks);
  fuzz::AppendPacket(game, 0, p);
  fuzz::Bytes lost = game;
  WriteByteMessage(p, mtHostLost, 0);
  fuzz::AppendPacket(lost, 2, p);
  WriteTicks(p, ticks);
  fuzz::AppendPacket(lost, 3, p);
  return {{"lobby", lobby}, {"game", game}, {"lost", lost}};
}

}  // namespace

QUEL_FUZZ_TARGET(client_packets, &Run, &Seeds);
