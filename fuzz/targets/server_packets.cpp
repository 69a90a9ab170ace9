// The game server's handling of a packet once its seal was checked: the input
// is a run of packets (each a sender 0..3, a u16 payload length, the type and
// the payload) that a host's server takes in order, from the host's own
// session (sender 0) and three players, in the lobby and, once started, in the
// game. Nothing goes to a socket: every datagram the server sends must be one
// a peer's check takes in (its length field and marker right).
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "fuzz/targets/packet_runs.h"
#include "multiplayer/game_server.h"
#include "multiplayer/packet_layouts.h"
#include "multiplayer/sock_thread.h"

namespace {

using namespace multiplayer;

constexpr size_t kMaxPackets = 64;
constexpr int kSenders = 4;

// The server's handlers, reached as the socket thread reaches them.
class TFuzzServer : public TServer {
 public:
  using TServer::TServer;
  using TServer::DoStart;
  using TServer::TakePacket;
};

TSockAddr Sender(int index) { return MakeInetAddress(kLoopbackIpv4, static_cast<uint16_t>(40000 + index)); }

void CheckSent(const std::vector<uint8_t>& datagram) {
  const bool whole = datagram.size() >= static_cast<size_t>(kPacketHeaderSize) &&
                     datagram.size() <= static_cast<size_t>(kPacketHeaderSize + kPacketPayloadLimit) &&
                     static_cast<size_t>(datagram[4] | datagram[5] << 8) + kPacketHeaderSize == datagram.size() &&
                     datagram[6] == 1;
  if (!whole) {
    std::fprintf(stderr, "server packets: the server sent a datagram no peer takes (%zu bytes)\n", datagram.size());
    std::abort();
  }
}

void Run(std::span<const uint8_t> input) {
  TServerSettings settings;
  settings.server_name = "fuzz";
  TFuzzServer server(false, 0, settings);
  server.send_filter = [](TSockThread&, const TSockAddr&, std::vector<uint8_t> datagram) { CheckSent(datagram); };
  server.DoStart();
  fuzz::ForEachPacket(input, kSenders, kMaxPackets,
                      [&](int sender, const TPacket& packet) { server.TakePacket(Sender(sender), packet); });
}

TPacket Join(int sender, bool host) {
  TJoinMessage m;
  m.player_name = host ? "Host" : "Player" + std::to_string(sender);
  m.server_address = Sender(0);
  m.host = host ? 1 : 0;
  TPacket p;
  WriteJoin(p, m);
  return p;
}

// The host and two players join, ask the status, chat, report their lists and
// the host starts; then a lobby change, or commands, a speed change and a
// resend request; and the same where a player sends another's command and a
// player leaves.
std::vector<fuzz::Seed> Seeds() {
  fuzz::Bytes lobby;
  fuzz::AppendPacket(lobby, 0, Join(0, true));
  fuzz::AppendPacket(lobby, 1, Join(1, false));
  fuzz::AppendPacket(lobby, 2, Join(2, false));
  TPacket p;
  WriteStatus(p, TStatusMessage{});
  fuzz::AppendPacket(lobby, 1, p);
  WriteGameText(p, TGameTextMessage{0, "hello"});
  fuzz::AppendPacket(lobby, 2, p);
  // Every player reports the lists it has and the host starts: the start needs
  // them current, and the version the lobby reached lies among these.
  for (int32_t version = 1; version <= 6; ++version) {
    for (int sender = 0; sender < 3; ++sender) {
      TStatusMessage status;
      status.player_list_version = status.checked_player_list_version = version;
      status.options_version = 1;
      WriteStatus(p, status);
      fuzz::AppendPacket(lobby, sender, p);
    }
    WriteByteMessage(p, mtStart, 1);
    fuzz::AppendPacket(lobby, 0, p);
  }
  fuzz::Bytes changed = lobby;
  WriteLobbyChange(p, TLobbyChangeMessage{2, 1, 1, 0, 0, ""});
  fuzz::AppendPacket(changed, 1, p);
  fuzz::Bytes game = lobby;
  WriteCommand(p, TCommandMessage{1, 1, "000012>M0001 0001 to:0010,0008"});
  fuzz::AppendPacket(game, 1, p);
  WriteByteMessage(p, mtSpeed, 5);
  fuzz::AppendPacket(game, 0, p);
  WriteInt32Message(p, mtResendTicks, 0);
  fuzz::AppendPacket(game, 2, p);
  fuzz::Bytes hostile = game;
  WriteCommand(p, TCommandMessage{2, 1, "000013>S0001 0001"});
  fuzz::AppendPacket(hostile, 2, p);
  WriteByteMessage(p, mtLeave, 0);
  fuzz::AppendPacket(hostile, 1, p);
  return {{"lobby", changed}, {"game", game}, {"hostile", hostile}};
}

}  // namespace

QUEL_FUZZ_TARGET(server_packets, &Run, &Seeds);
