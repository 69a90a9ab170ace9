// Multiplayer packets as a peer sends them: the datagram check (the CRC of the
// open types, and the keyed seal under the target's own key), then the payload
// reader of its type (the tick entries split into their commands), and the round
// trip: what was read, written again and read again, writes the same bytes.
// Since random bytes almost never carry a valid seal, the readers also get every
// input sealed afresh (type at offset 7, payload from 8), as a peer that seals
// its own hostile payloads would send it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/errors.h"
#include "fuzz/fuzz_target.h"
#include "multiplayer/packet_layouts.h"

namespace {

using namespace multiplayer;

// The key of the keyed check; its seeds are sealed under it.
constexpr TSealKey kKey = {7, 1, 9, 3, 8, 2, 6, 4, 5, 0, 11, 15, 13, 12, 14, 10};

fuzz::Bytes WireOf(TPacket& packet) {
  SealPacket(packet);
  return {packet.bytes.begin(), packet.bytes.begin() + packet.payload_length() + kPacketHeaderSize};
}

fuzz::Bytes KeyedWireOf(TPacket& packet) {
  SealPacket(packet, kKey);
  return {packet.bytes.begin(), packet.bytes.begin() + packet.payload_length() + kPacketHeaderSize};
}

// Reads the packet by its type and writes what it read into out; false for a
// type without payload layout.
bool ReadAndWrite(const TPacket& in, TPacket& out) {
  switch (in.type()) {
    case mtGameInfo: WriteGameSummary(out, ReadGameSummary(in)); return true;
    case mtInfo: WriteInfo(out, ReadInfo(in)); return true;
    case mtPlayerIds: WritePlayerIds(out, ReadPlayerIds(in)); return true;
    case mtAvatars: WriteAvatars(out, ReadAvatars(in)); return true;
    case mtInfoQuery: WriteInfoQuery(out, ReadInfoQuery(in)); return true;
    case mtStatus: WriteStatus(out, ReadStatus(in)); return true;
    case mtStatusReply: WriteStatusReply(out, ReadStatusReply(in)); return true;
    case mtJoin: WriteJoin(out, ReadJoin(in)); return true;
    case mtJoinReply: WriteJoinReply(out, ReadJoinReply(in)); return true;
    case mtNames: WriteNames(out, ReadNames(in)); return true;
    case mtPlayerList: WritePlayerList(out, ReadPlayerList(in)); return true;
    case mtOptions: WriteOptions(out, ReadOptions(in)); return true;
    case mtTicks: {
      const TTicksMessage m = ReadTicks(in);
      for (const TTickItem& t : m.ticks) SplitTickText(t);
      WriteTicks(out, m);
      return true;
    }
    case mtMessage: WriteMessage(out, ReadMessage(in)); return true;
    case mtWaitList: WriteWaitList(out, ReadWaitList(in)); return true;
    case mtLobbyChange: WriteLobbyChange(out, ReadLobbyChange(in)); return true;
    case mtGameText: WriteGameText(out, ReadGameText(in)); return true;
    case mtCommand: WriteCommand(out, ReadCommand(in)); return true;
    case mtTakeoverReport: WriteTakeoverReport(out, ReadTakeoverReport(in)); return true;
    case mtTakeoverStatus: WriteTakeoverStatus(out, ReadTakeoverStatus(in)); return true;
    case mtResendTicks: case mtMessagesQuery: WriteInt32Message(out, in.type(), ReadInt32Message(in)); return true;
    case mtSpeed: WriteSpeed(out, ReadSpeed(in)); return true;
    case mtStart: case mtDropWaiting: case mtPause:
      WriteByteMessage(out, in.type(), ReadByteMessage(in));
      return true;
    default: return false;
  }
}

void RoundTrip(const TPacket& packet) {
  TPacket written;
  if (!ReadAndWrite(packet, written)) return;
  SealPacket(written);
  TPacket again;
  ReadAndWrite(written, again);
  SealPacket(again);
  if (written.payload_length() != again.payload_length() ||
      std::memcmp(written.bytes.data(), again.bytes.data(), static_cast<size_t>(written.payload_length() + 8)) != 0) {
    std::fprintf(stderr, "multiplayer_packets: a packet written again reads differently\n");
    std::abort();
  }
}

void Run(std::span<const uint8_t> input) {
  TPacket packet;
  if (LoadPacket(packet, input.data(), static_cast<int64_t>(input.size()))) RoundTrip(packet);
  if (LoadPacket(packet, input.data(), static_cast<int64_t>(input.size()), kKey)) {
    try {
      RoundTrip(packet);
    } catch (const foundation::ELoadError&) {
      // refused by its reader
    }
  }
  if (input.size() < static_cast<size_t>(kPacketHeaderSize)) return;
  const size_t payload = std::min<size_t>(input.size() - kPacketHeaderSize, kPacketPayloadLimit);
  TPacketWriter(packet, input[7]).Bytes(input.data() + kPacketHeaderSize, payload);
  SealPacket(packet);
  try {
    RoundTrip(packet);
  } catch (const foundation::ELoadError&) {
    // refused by its reader, as the server and the session drop it
  }
}

std::vector<fuzz::Seed> Seeds() {
  std::vector<fuzz::Seed> seeds;
  TPacket p;
  TGameSummary summary;
  summary.server_name = "Host";
  summary.map_name = "Demo";
  WriteGameSummary(p, summary);
  seeds.push_back({"game_info.bin", WireOf(p)});
  WriteInfo(p, {summary, 1234});
  seeds.push_back({"info.bin", WireOf(p)});
  TPlayerIdsMessage ids;
  ids.version = 3;
  ids.entries[0] = {"player", 77};
  WritePlayerIds(p, ids);
  seeds.push_back({"player_ids.bin", WireOf(p)});
  TAvatarsMessage avatars;
  avatars.entries[1] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1, 0, 0};
  WriteAvatars(p, avatars);
  seeds.push_back({"avatars.bin", WireOf(p)});
  WriteStatus(p, {3, 2, 3, 1, 1, 0, 4});
  seeds.push_back({"status.bin", WireOf(p)});
  TStatusReplyMessage reply;
  reply.in_game = 1;
  reply.state = 4;
  reply.active_mask = 7;
  WriteStatusReply(p, reply);
  seeds.push_back({"status_reply.bin", WireOf(p)});
  TJoinMessage join;
  join.player_name = "Guest";
  join.password = "pw";
  WriteJoin(p, join);
  seeds.push_back({"join.bin", WireOf(p)});
  WriteJoinReply(p, {6, "mod"});
  seeds.push_back({"join_reply.bin", WireOf(p)});
  TPlayerListMessage list;
  list.version = 3;
  list.own_index = 1;
  list.Add().set_name("Host");
  list.Add().set_name("Guest");
  list.Add().computer = 1;
  WritePlayerList(p, list);
  seeds.push_back({"player_list.bin", WireOf(p)});
  TOptionsMessage options;
  options.map_name = "Demo";
  WriteOptions(p, options);
  seeds.push_back({"options.bin", WireOf(p)});
  TTickItem joined = MakeTickItem(6, 0x10000002, "move 1 2 3", 50);
  joined.set_text(JoinTickText(joined.text(), 0x20000001, 60, "attack 4"));
  WriteTicks(p, {5, 0, {MakeTickItem(5, 0, "", 0), joined, MakeTickItem(7, 0, "", 0)}});
  seeds.push_back({"ticks.bin", WireOf(p)});
  WriteMessage(p, {2, {kMessageText, 1, "hello"}});
  seeds.push_back({"message.bin", WireOf(p)});
  WriteWaitList(p, {4, {0, 1}});
  seeds.push_back({"wait_list.bin", WireOf(p)});
  WriteLobbyChange(p, {3, 1, 2, 255, -1, "text"});
  seeds.push_back({"lobby_change.bin", WireOf(p)});
  WriteGameText(p, {0, "01\x01[Host#0]  hi"});
  seeds.push_back({"game_text.bin", WireOf(p)});
  WriteCommand(p, {0x10000001, 5, "move 1 2"});
  seeds.push_back({"command.bin", WireOf(p)});
  WriteTakeoverReport(p, {100, 2, 3});
  seeds.push_back({"takeover_report.bin", WireOf(p)});
  WriteTakeoverStatus(p, {1, 2, 100});
  seeds.push_back({"takeover_status.bin", WireOf(p)});
  WriteInt32Message(p, mtResendTicks, 41);
  seeds.push_back({"resend_ticks.bin", WireOf(p)});
  WriteSpeed(p, {-1, 3});
  seeds.push_back({"speed.bin", WireOf(p)});
  WriteCommand(p, {0x20000003, 9, "move 5 6"});
  seeds.push_back({"command_keyed.bin", KeyedWireOf(p)});
  return seeds;
}

}  // namespace

QUEL_FUZZ_TARGET(multiplayer_packets, &Run, &Seeds);
