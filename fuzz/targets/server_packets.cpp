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
  size_t at = 0;
  for (size_t n = 0; n < kMaxPackets && input.size() - at >= 4; ++n) {
    const int sender = input[at] % kSenders;
    const size_t length = std::min<size_t>(input[at + 1] | input[at + 2] << 8, kPacketPayloadLimit);
    const uint8_t type = input[at + 3];
    at += 4;
    const size_t taken = std::min(length, input.size() - at);
    TPacket packet;
    ClearPacket(packet);
    packet.bytes[4] = static_cast<uint8_t>(taken);
    packet.bytes[5] = static_cast<uint8_t>(taken >> 8);
    packet.bytes[6] = 1;
    packet.bytes[7] = type;
    std::copy(input.begin() + static_cast<std::ptrdiff_t>(at), input.begin() + static_cast<std::ptrdiff_t>(at + taken),
              packet.bytes.begin() + kPacketHeaderSize);
    packet.cursor = static_cast<int32_t>(kPacketHeaderSize + taken);
    at += taken;
    server.TakePacket(Sender(sender), packet);
  }
}

// One record of the run: the sender and the packet a writer made.
void Append(fuzz::Bytes& run, int sender, const TPacket& packet) {
  const int32_t length = packet.cursor - kPacketHeaderSize;
  run.insert(run.end(), {static_cast<uint8_t>(sender), static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                         packet.bytes[7]});
  run.insert(run.end(), packet.bytes.begin() + kPacketHeaderSize, packet.bytes.begin() + packet.cursor);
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
  Append(lobby, 0, Join(0, true));
  Append(lobby, 1, Join(1, false));
  Append(lobby, 2, Join(2, false));
  TPacket p;
  WriteStatus(p, TStatusMessage{});
  Append(lobby, 1, p);
  WriteGameText(p, TGameTextMessage{0, "hello"});
  Append(lobby, 2, p);
  // Every player reports the lists it has and the host starts: the start needs
  // them current, and the version the lobby reached lies among these.
  for (int32_t version = 1; version <= 6; ++version) {
    for (int sender = 0; sender < 3; ++sender) {
      TStatusMessage status;
      status.player_list_version = status.checked_player_list_version = version;
      status.options_version = 1;
      WriteStatus(p, status);
      Append(lobby, sender, p);
    }
    WriteByteMessage(p, mtStart, 1);
    Append(lobby, 0, p);
  }
  fuzz::Bytes changed = lobby;
  WriteLobbyChange(p, TLobbyChangeMessage{2, 1, 1, 0, 0, ""});
  Append(changed, 1, p);
  fuzz::Bytes game = lobby;
  WriteCommand(p, TCommandMessage{1, 1, "000012>M0001 0001 to:0010,0008"});
  Append(game, 1, p);
  WriteByteMessage(p, mtSpeed, 5);
  Append(game, 0, p);
  WriteInt32Message(p, mtResendTicks, 0);
  Append(game, 2, p);
  fuzz::Bytes hostile = game;
  WriteCommand(p, TCommandMessage{2, 1, "000013>S0001 0001"});
  Append(hostile, 2, p);
  WriteByteMessage(p, mtLeave, 0);
  Append(hostile, 1, p);
  return {{"lobby", changed}, {"game", game}, {"hostile", hostile}};
}

}  // namespace

QUEL_FUZZ_TARGET(server_packets, &Run, &Seeds);
