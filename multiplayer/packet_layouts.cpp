#include "multiplayer/packet_layouts.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

#include "foundation/byte_reader.h"
#include "foundation/errors.h"

namespace multiplayer {

namespace {

void StoreRaw32(std::string& out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(static_cast<uint8_t>(u >> (8 * i))));
}

int32_t LoadRaw32(std::string_view text, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<uint8_t>(text[at + i])) << (8 * i);
  return static_cast<int32_t>(u);
}

}  // namespace

void WriteGameSummary(TPacket& packet, const TGameSummary& m) {
  TPacketWriter w(packet, mtGameInfo);
  w.I32(m.version).U8(m.players).U8(m.capacity).FixedString(m.server_name, 20).I32(m.game_seed);
  w.U8(m.has_password).U8(0).FixedString(m.mod_name, 20).FixedString(m.mod_version_text, 10).I32(m.server_port);
  w.FixedString(m.map_name, 40).FixedString(m.host_name, 20);
}

TGameSummary ReadGameSummary(const TPacket& packet) {
  TPacketReader r(packet);
  TGameSummary m;
  m.version = r.I32();
  m.players = r.U8();
  m.capacity = r.U8();
  m.server_name = r.FixedString(20);
  m.game_seed = r.I32();
  m.has_password = r.U8();
  r.Skip(1);
  m.mod_name = r.FixedString(20);
  m.mod_version_text = r.FixedString(10);
  m.server_port = r.I32();
  m.map_name = r.FixedString(40);
  m.host_name = r.FixedString(20);
  return m;
}

void WriteStatus(TPacket& packet, const TStatusMessage& m) {
  TPacketWriter w(packet, mtStatus);
  w.I32(m.player_list_version).I32(m.options_version).I32(m.checked_player_list_version);
  w.U8(m.loaded).U8(m.team_screen_done).U8(m.server_lost).I32(m.waiting_items);
}

TStatusMessage ReadStatus(const TPacket& packet) {
  TPacketReader r(packet);
  TStatusMessage m;
  m.player_list_version = r.I32();
  m.options_version = r.I32();
  m.checked_player_list_version = r.I32();
  m.loaded = r.U8();
  m.team_screen_done = r.U8();
  m.server_lost = r.U8();
  m.waiting_items = r.I32();
  return m;
}

void WriteStatusReply(TPacket& packet, const TStatusReplyMessage& m) {
  TPacketWriter w(packet, mtStatusReply);
  w.U8(m.in_game).U8(m.state).I32(m.player_list_version).I32(m.options_version).I32(m.ms_per_tick);
  w.U16(m.active_mask).I32(m.last_lobby_change).I32(m.message_count).I32(m.game_texts_received);
  w.U8(m.paused).I32(m.match_number1).I32(m.match_number2);
}

TStatusReplyMessage ReadStatusReply(const TPacket& packet) {
  TPacketReader r(packet);
  TStatusReplyMessage m;
  m.in_game = r.U8();
  m.state = r.U8();
  m.player_list_version = r.I32();
  m.options_version = r.I32();
  m.ms_per_tick = r.I32();
  m.active_mask = r.U16();
  m.last_lobby_change = r.I32();
  m.message_count = r.I32();
  m.game_texts_received = r.I32();
  m.paused = r.U8();
  m.match_number1 = r.I32();
  m.match_number2 = r.I32();
  return m;
}

void WriteJoin(TPacket& packet, const TJoinMessage& m) {
  TPacketWriter w(packet, mtJoin);
  w.I32(m.version).FixedString(m.player_name, 20).Address(m.server_address).U8(m.host);
  w.FixedString(m.mod_name, 20).F32(m.mod_version).U32(m.mod_crc).U32(m.compatibility);
  w.FixedString(m.password, 25).U8(m.last_byte);
}

TJoinMessage ReadJoin(const TPacket& packet) {
  TPacketReader r(packet);
  TJoinMessage m;
  m.version = r.I32();
  m.player_name = r.FixedString(20);
  m.server_address = r.Address();
  m.host = r.U8();
  m.mod_name = r.FixedString(20);
  m.mod_version = r.F32();
  m.mod_crc = r.U32();
  m.compatibility = r.U32();
  m.password = r.FixedString(25);
  m.last_byte = r.U8();
  return m;
}

void WriteJoinReply(TPacket& packet, const TJoinReplyMessage& m) {
  TPacketWriter(packet, mtJoinReply).U8(m.code).FixedString(m.mod_name, 20);
}

TJoinReplyMessage ReadJoinReply(const TPacket& packet) {
  TPacketReader r(packet);
  TJoinReplyMessage m;
  m.code = r.U8();
  m.mod_name = r.FixedString(20);
  return m;
}

void WriteNames(TPacket& packet, const std::string& names) { TPacketWriter(packet, mtNames).FixedString(names, 255); }

std::string ReadNames(const TPacket& packet) { return TPacketReader(packet).FixedString(255); }

void TPlayerListEntry::set_name(std::string_view text) {
  const size_t n = std::min(text.size(), name_bytes.size());
  name_length = static_cast<uint8_t>(n);
  name_bytes.fill(0);
  if (n > 0) std::memcpy(name_bytes.data(), text.data(), n);
}

TPlayerListEntry& TPlayerListMessage::Add() {
  QUEL_ASSERT(count < kMaxPlayers, "player list overflow", "PMultiDatStr");
  slots[count] = {};
  return slots[count++];
}

// The list is the longest payload and goes to every player with each lobby
// change: its twelve entries are copied as one block of a fixed size (the
// unused ones are zero in a message) and read back the same way.
void WritePlayerList(TPacket& packet, const TPlayerListMessage& m) {
  QUEL_ASSERT(m.count <= kMaxPlayers, "player list overflow", "PMultiDatStr");
  TPacketWriter w(packet, mtPlayerList, 6 + sizeof m.slots);
  w.I32(m.version).U8(m.count).U8(m.own_index);
  CopyBlock(w.Block(sizeof m.slots), m.slots.data(), sizeof m.slots);
}

TPlayerListMessage ReadPlayerList(const TPacket& packet) {
  TPacketReader r(packet);
  TPlayerListMessage m;
  m.version = r.I32();
  m.count = r.U8();
  m.own_index = r.U8();
  if (m.count > kMaxPlayers) r.Fail("player count " + std::to_string(m.count) + " above 12");
  if (m.count > 0 && m.own_index >= m.count)
    r.Fail("own index " + std::to_string(m.own_index) + " outside the list");
  const int64_t first = r.offset() - kPacketHeaderSize;
  const uint8_t* entries = r.Block(kPlayerListEntrySize * m.count);
  // The record holds the room of all twelve past the header (cleared past the
  // payload), so the block is copied at its fixed size and the unused entries
  // cleared after.
  static_assert(kPacketHeaderSize + 6 + sizeof m.slots <= sizeof packet.bytes);
  CopyBlock(m.slots.data(), entries, sizeof m.slots);
  for (size_t i = m.count; i < m.slots.size(); ++i) m.slots[i] = {};
  // Every other byte of an entry is valid as it is; the names must fit their
  // fields. (Read from the packet, which was written long before the copy.)
  constexpr size_t kNameLength = offsetof(TPlayerListEntry, name_length);
  constexpr size_t kNameRoom = sizeof(TPlayerListEntry::name_bytes);
  bool names_fit = true;
  for (size_t i = 0; i < m.count; ++i) names_fit &= entries[kPlayerListEntrySize * i + kNameLength] <= kNameRoom;
  if (!names_fit) {
    for (size_t i = 0; i < m.count; ++i) {
      const uint8_t n = entries[kPlayerListEntrySize * i + kNameLength];
      if (n > kNameRoom)
        r.FailAt(first + static_cast<int64_t>(kPlayerListEntrySize * i + kNameLength),
                 "text length " + std::to_string(n) + " beyond its field of 20");
    }
  }
  return m;
}

void WriteOptions(TPacket& packet, const TOptionsMessage& m) {
  TPacketWriter w(packet, mtOptions);
  w.I32(m.version).FixedString(m.map_name, 128).I32(m.game_seed).I32(m.constant_one).I32(m.zero_value);
  w.U8(m.locked).U8(0).Bytes(m.values.data(), m.values.size()).U8(0);
  w.Bytes(m.team_map_slots.data(), m.team_map_slots.size()).U8(m.clan_match);
  w.FixedString(m.setup_a, 52).FixedString(m.setup_b, 52);
}

TOptionsMessage ReadOptions(const TPacket& packet) {
  TPacketReader r(packet);
  TOptionsMessage m;
  m.version = r.I32();
  m.map_name = r.FixedString(128);
  m.game_seed = r.I32();
  m.constant_one = r.I32();
  m.zero_value = r.I32();
  m.locked = r.U8();
  r.Skip(1);
  r.Read(m.values.data(), m.values.size());
  r.Skip(1);
  r.Read(m.team_map_slots.data(), m.team_map_slots.size());
  m.clan_match = r.U8();
  m.setup_a = r.FixedString(52);
  m.setup_b = r.FixedString(52);
  return m;
}

int32_t TickEntrySize(const TTickItem& item) { return item.text_length == 0 ? 1 : 1 + item.text_length + 8; }

void WriteTicks(TPacket& packet, const TTicksMessage& m) {
  TPacketWriter w(packet, mtTicks);
  w.I16(static_cast<int16_t>(m.ticks.size())).I32(m.first_tick).I64(m.clock);
  for (const TTickItem& t : m.ticks) {
    w.U8(t.text_length);
    if (t.text_length == 0) continue;
    w.Bytes(t.text_bytes, t.text_length).I32(t.id).I32(t.timestamp);
  }
}

TTicksMessage ReadTicks(const TPacket& packet) {
  TPacketReader r(packet);
  TTicksMessage m;
  const int16_t n = r.I16();
  m.first_tick = r.I32();
  m.clock = r.I64();
  // Every entry takes at least its length byte, so the count is bounded by the payload.
  if (n < 0 || n > r.remaining()) r.Fail("tick count " + std::to_string(n) + " beyond the payload");
  if (m.first_tick < 0 || static_cast<int64_t>(m.first_tick) + n > INT32_MAX)
    r.Fail("first tick " + std::to_string(m.first_tick) + " out of range");
  for (int16_t i = 0; i < n; ++i) {
    TTickItem t;
    t.tick = m.first_tick + i;
    t.text_length = r.U8();
    if (t.text_length > 0) {
      r.Read(t.text_bytes, t.text_length);
      t.id = r.I32();
      t.timestamp = r.I32();
    }
    m.ticks.push_back(t);
  }
  return m;
}

std::vector<TTickItem> SplitTickText(const TTickItem& entry) {
  std::vector<TTickItem> commands;
  const std::string_view text = entry.text();
  size_t end = text.find('\x01');
  commands.push_back(MakeTickItem(entry.tick, entry.id, text.substr(0, end), entry.timestamp));
  while (end != std::string_view::npos) {
    if (text.size() - end - 1 < 8)
      throw foundation::ELoadError("mtTicks payload: a joined command of tick " + std::to_string(entry.tick) +
                                   " without its id and timestamp");
    const int32_t id = LoadRaw32(text, end + 1);
    const int32_t timestamp = LoadRaw32(text, end + 5);
    const size_t start = end + 9;
    end = text.find('\x01', start);
    commands.push_back(MakeTickItem(entry.tick, id, text.substr(start, end == std::string_view::npos ? end : end - start),
                                    timestamp));
  }
  return commands;
}

std::string JoinTickText(std::string_view text, int32_t id, int32_t timestamp, std::string_view command) {
  std::string joined(text);
  joined.push_back('\x01');
  StoreRaw32(joined, id);
  StoreRaw32(joined, timestamp);
  joined.append(command);
  return joined;
}

void WriteMessage(TPacket& packet, const TMessageMessage& m) {
  TPacketWriter w(packet, mtMessage);
  w.I32(m.index).U8(m.record.kind).Zeros(3).I32(m.record.who).I32(0).FixedString(m.record.text, 127);
}

TMessageMessage ReadMessage(const TPacket& packet) {
  TPacketReader r(packet);
  TMessageMessage m;
  m.index = r.I32();
  m.record.kind = r.U8();
  r.Skip(3);
  m.record.who = r.I32();
  r.Skip(4);
  m.record.text = r.FixedString(127);
  return m;
}

void WriteWaitList(TPacket& packet, const TWaitListMessage& m) {
  TPacketWriter(packet, mtWaitList).U8(m.kind).Bytes(m.flags.data(), m.flags.size());
}

TWaitListMessage ReadWaitList(const TPacket& packet) {
  TPacketReader r(packet);
  TWaitListMessage m;
  m.kind = r.U8();
  r.Read(m.flags.data(), m.flags.size());
  return m;
}

void WriteLobbyChange(TPacket& packet, const TLobbyChangeMessage& m) {
  TPacketWriter(packet, mtLobbyChange).U8(m.kind).I32(m.sequence).I32(m.value).I32(m.b).I32(m.a).ShortText(m.text);
}

TLobbyChangeMessage ReadLobbyChange(const TPacket& packet) {
  TPacketReader r(packet);
  TLobbyChangeMessage m;
  m.kind = r.U8();
  m.sequence = r.I32();
  m.value = r.I32();
  m.b = r.I32();
  m.a = r.I32();
  m.text = r.ShortText();
  return m;
}

void WriteGameText(TPacket& packet, const TGameTextMessage& m) {
  TPacketWriter(packet, mtGameText).I32(m.index).FixedString(m.text, 127);
}

TGameTextMessage ReadGameText(const TPacket& packet) {
  TPacketReader r(packet);
  TGameTextMessage m;
  m.index = r.I32();
  m.text = r.FixedString(127);
  return m;
}

void WriteCommand(TPacket& packet, const TCommandMessage& m) {
  TPacketWriter(packet, mtCommand).I32(m.id).I32(m.timestamp).ShortText(m.text);
}

TCommandMessage ReadCommand(const TPacket& packet) {
  TPacketReader r(packet);
  TCommandMessage m;
  m.id = r.I32();
  m.timestamp = r.I32();
  m.text = r.ShortText();
  return m;
}

void WriteTakeoverReport(TPacket& packet, const TTakeoverReportMessage& m) {
  TPacketWriter(packet, mtTakeoverReport).I32(m.last_tick).I32(m.game_texts_received).I32(m.messages_held);
}

TTakeoverReportMessage ReadTakeoverReport(const TPacket& packet) {
  TPacketReader r(packet);
  TTakeoverReportMessage m;
  m.last_tick = r.I32();
  m.game_texts_received = r.I32();
  m.messages_held = r.I32();
  return m;
}

void WriteTakeoverStatus(TPacket& packet, const TTakeoverStatusMessage& m) {
  TPacketWriter(packet, mtTakeoverStatus).I32(m.own_index).I32(m.in_sync).I32(m.next_tick);
}

TTakeoverStatusMessage ReadTakeoverStatus(const TPacket& packet) {
  TPacketReader r(packet);
  TTakeoverStatusMessage m;
  m.own_index = r.I32();
  m.in_sync = r.I32();
  m.next_tick = r.I32();
  return m;
}

void WriteInt32Message(TPacket& packet, uint8_t type, int32_t value) { TPacketWriter(packet, type).I32(value); }

int32_t ReadInt32Message(const TPacket& packet) { return TPacketReader(packet).I32(); }

void WriteByteMessage(TPacket& packet, uint8_t type, uint8_t value) { TPacketWriter(packet, type).U8(value); }

uint8_t ReadByteMessage(const TPacket& packet) { return TPacketReader(packet).U8(); }

}  // namespace multiplayer
