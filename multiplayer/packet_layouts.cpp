#include "multiplayer/packet_layouts.h"

#include <algorithm>
#include <climits>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <type_traits>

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

// --- The field lists --------------------------------------------------------------
//
// Each message's fields are listed once, in their wire order, by an overload of
// Fields over a field stream: FieldWriter stores them into a packet from a const
// message, FieldReader takes them out of a checked packet into a message. Both
// are thin inline layers over TPacketWriter and TPacketReader, so a list costs
// what the calls written out by hand cost, and the two directions cannot drift
// apart. The player list (one block of fixed entries) and the tick list (a count
// the reader bounds before the entries) add their checks around their lists.

class FieldWriter {
 public:
  explicit FieldWriter(TPacketWriter& w) : w_(w) {}
  FieldWriter& U8(uint8_t v) { return Next(w_.U8(v)); }
  FieldWriter& U16(uint16_t v) { return Next(w_.U16(v)); }
  FieldWriter& I32(int32_t v) { return Next(w_.I32(v)); }
  FieldWriter& U32(uint32_t v) { return Next(w_.U32(v)); }
  FieldWriter& F32(float v) { return Next(w_.F32(v)); }
  // string[room]: its length byte and its fixed room.
  FieldWriter& Text(const std::string& text, size_t room) { return Next(w_.FixedString(text, room)); }
  // A short text at the end of a payload: its length byte and its characters.
  FieldWriter& ShortText(const std::string& text) { return Next(w_.ShortText(text)); }
  // A whole array of bytes.
  template <class Byte, size_t N>
  FieldWriter& Bytes(const std::array<Byte, N>& bytes) {
    static_assert(sizeof(Byte) == 1);
    return Next(w_.Bytes(bytes.data(), N));
  }
  // count bytes of a buffer (the count travels before them).
  FieldWriter& Raw(const char* bytes, size_t count) { return Next(w_.Bytes(bytes, count)); }
  FieldWriter& Address(const TSockAddr& address) { return Next(w_.Address(address)); }
  // Bytes nobody reads: zero on the wire, skipped when read.
  FieldWriter& Unused(size_t count) { return Next(w_.Zeros(count)); }

 private:
  FieldWriter& Next(TPacketWriter&) { return *this; }
  TPacketWriter& w_;
};

class FieldReader {
 public:
  explicit FieldReader(TPacketReader& r) : r_(r) {}
  FieldReader& U8(uint8_t& v) { return Next(v = r_.U8()); }
  FieldReader& U16(uint16_t& v) { return Next(v = r_.U16()); }
  FieldReader& I32(int32_t& v) { return Next(v = r_.I32()); }
  FieldReader& U32(uint32_t& v) { return Next(v = r_.U32()); }
  FieldReader& F32(float& v) { return Next(v = r_.F32()); }
  FieldReader& Text(std::string& text, size_t room) { return Next(text = r_.FixedString(room)); }
  FieldReader& ShortText(std::string& text) { return Next(text = r_.ShortText()); }
  template <class Byte, size_t N>
  FieldReader& Bytes(std::array<Byte, N>& bytes) {
    static_assert(sizeof(Byte) == 1);
    r_.Read(bytes.data(), N);
    return *this;
  }
  FieldReader& Raw(char* bytes, size_t count) {
    r_.Read(bytes, count);
    return *this;
  }
  FieldReader& Address(TSockAddr& address) { return Next(address = r_.Address()); }
  FieldReader& Unused(size_t count) {
    r_.Skip(count);
    return *this;
  }

 private:
  template <class T>
  FieldReader& Next(const T&) {
    return *this;
  }
  TPacketReader& r_;
};

// A message of type Message, const or not (a field list serves both directions).
template <class M, class Message>
concept MessageOf = std::same_as<std::remove_const_t<M>, Message>;

template <class Io>
void Fields(Io& io, MessageOf<TGameSummary> auto& m) {
  io.I32(m.version).U8(m.players).U8(m.capacity).Text(m.server_name, 20).I32(m.game_seed);
  io.U8(m.has_password).Unused(1).Text(m.mod_name, 20).Text(m.mod_version_text, 10).I32(m.server_port);
  io.Text(m.map_name, 40).Text(m.host_name, 20);
}

template <class Io>
void Fields(Io& io, MessageOf<TInfoMessage> auto& m) {
  auto& g = m.summary;
  io.I32(g.version).U8(g.players).U8(g.capacity).Text(g.server_name, 20).I32(g.game_seed);
  io.U8(g.has_password).Unused(1).Text(g.mod_name, 20).Text(g.mod_version_text, 10);
  io.Text(g.map_name, 40).Text(g.host_name, 20).U32(m.query_tick);
}

template <class Io>
void Fields(Io& io, MessageOf<TPlayerIdsMessage> auto& m) {
  io.I32(m.version).Unused(1);
  for (auto& e : m.entries) io.Text(e.login, 32).I32(e.user_id);
}

template <class Io>
void Fields(Io& io, MessageOf<TAvatarsMessage> auto& m) {
  io.I32(m.version).Unused(1);
  for (auto& e : m.entries) io.Bytes(e);
}

template <class Io>
void Fields(Io& io, MessageOf<TStatusMessage> auto& m) {
  io.I32(m.player_list_version).I32(m.options_version).I32(m.checked_player_list_version);
  io.U8(m.loaded).U8(m.team_screen_done).U8(m.server_lost).I32(m.waiting_items);
}

template <class Io>
void Fields(Io& io, MessageOf<TStatusReplyMessage> auto& m) {
  io.U8(m.in_game).U8(m.state).I32(m.player_list_version).I32(m.options_version).I32(m.ms_per_tick);
  io.U16(m.active_mask).I32(m.last_lobby_change).I32(m.message_count).I32(m.game_texts_received);
  io.U8(m.paused).I32(m.match_number1).I32(m.match_number2);
}

template <class Io>
void Fields(Io& io, MessageOf<TJoinMessage> auto& m) {
  io.I32(m.version).Text(m.player_name, 20).Address(m.server_address).U8(m.host);
  io.Text(m.mod_name, 20).F32(m.mod_version).U32(m.mod_crc).U32(m.compatibility);
  io.Text(m.password, 25).U8(m.last_byte);
}

template <class Io>
void Fields(Io& io, MessageOf<TJoinReplyMessage> auto& m) {
  io.U8(m.code).Text(m.mod_name, 20).Bytes(m.key).Bytes(m.game_key);
}

// The player list's head; its entries follow as one block.
template <class Io>
void Fields(Io& io, MessageOf<TPlayerListMessage> auto& m) {
  io.I32(m.version).U8(m.count).U8(m.own_index);
}

template <class Io>
void Fields(Io& io, MessageOf<TOptionsMessage> auto& m) {
  io.I32(m.version).Text(m.map_name, 128).I32(m.game_seed).I32(m.constant_one).I32(m.zero_value);
  io.U8(m.locked).Unused(1).Bytes(m.values).Unused(1);
  io.Bytes(m.team_map_slots).U8(m.clan_match);
  io.Text(m.setup_a, 52).Text(m.setup_b, 52);
}

// One entry of mtTicks: its text's length and, only with a text, the text, the
// first command's id and its timestamp.
template <class Io>
void Fields(Io& io, MessageOf<TTickItem> auto& t) {
  io.U8(t.text_length);
  if (t.text_length == 0) return;
  io.Raw(t.text_bytes, t.text_length).I32(t.id).I32(t.timestamp);
}

template <class Io>
void Fields(Io& io, MessageOf<TMessageMessage> auto& m) {
  io.I32(m.index).U8(m.record.kind).Unused(3).I32(m.record.who).Unused(4).Text(m.record.text, 127);
}

template <class Io>
void Fields(Io& io, MessageOf<TWaitListMessage> auto& m) {
  io.U8(m.kind).Bytes(m.flags);
}

template <class Io>
void Fields(Io& io, MessageOf<TLobbyChangeMessage> auto& m) {
  io.U8(m.kind).I32(m.sequence).I32(m.value).I32(m.b).I32(m.a).ShortText(m.text);
}

template <class Io>
void Fields(Io& io, MessageOf<TGameTextMessage> auto& m) {
  io.I32(m.index).Text(m.text, 127);
}

template <class Io>
void Fields(Io& io, MessageOf<TCommandMessage> auto& m) {
  io.I32(m.id).I32(m.timestamp).ShortText(m.text);
}

template <class Io>
void Fields(Io& io, MessageOf<TTakeoverReportMessage> auto& m) {
  io.I32(m.last_tick).I32(m.game_texts_received).I32(m.messages_held).Bytes(m.key);
}

template <class Io>
void Fields(Io& io, MessageOf<TTakeoverStatusMessage> auto& m) {
  io.I32(m.own_index).I32(m.in_sync).I32(m.next_tick);
}

// A message of the type written through its field list.
template <class Message>
void Write(TPacket& packet, uint8_t type, const Message& m) {
  TPacketWriter w(packet, type);
  FieldWriter io(w);
  Fields(io, m);
}

// A message read through its field list.
template <class Message>
Message Read(const TPacket& packet) {
  TPacketReader r(packet);
  FieldReader io(r);
  Message m;
  Fields(io, m);
  return m;
}

}  // namespace

void WriteGameSummary(TPacket& packet, const TGameSummary& m) { Write(packet, mtGameInfo, m); }

TGameSummary ReadGameSummary(const TPacket& packet) { return Read<TGameSummary>(packet); }

void WriteInfo(TPacket& packet, const TInfoMessage& m) { Write(packet, mtInfo, m); }

TInfoMessage ReadInfo(const TPacket& packet) { return Read<TInfoMessage>(packet); }

void WriteInfoQuery(TPacket& packet, uint32_t tick) { TPacketWriter(packet, mtInfoQuery).U32(tick); }

uint32_t ReadInfoQuery(const TPacket& packet) {
  return packet.payload_length() >= 4 ? TPacketReader(packet).U32() : 0;
}

void WritePlayerIds(TPacket& packet, const TPlayerIdsMessage& m) { Write(packet, mtPlayerIds, m); }

TPlayerIdsMessage ReadPlayerIds(const TPacket& packet) { return Read<TPlayerIdsMessage>(packet); }

void WriteAvatars(TPacket& packet, const TAvatarsMessage& m) { Write(packet, mtAvatars, m); }

TAvatarsMessage ReadAvatars(const TPacket& packet) { return Read<TAvatarsMessage>(packet); }

void WriteStatus(TPacket& packet, const TStatusMessage& m) { Write(packet, mtStatus, m); }

TStatusMessage ReadStatus(const TPacket& packet) { return Read<TStatusMessage>(packet); }

void WriteStatusReply(TPacket& packet, const TStatusReplyMessage& m) { Write(packet, mtStatusReply, m); }

TStatusReplyMessage ReadStatusReply(const TPacket& packet) { return Read<TStatusReplyMessage>(packet); }

void WriteJoin(TPacket& packet, const TJoinMessage& m) { Write(packet, mtJoin, m); }

TJoinMessage ReadJoin(const TPacket& packet) { return Read<TJoinMessage>(packet); }

void WriteJoinReply(TPacket& packet, const TJoinReplyMessage& m) { Write(packet, mtJoinReply, m); }

TJoinReplyMessage ReadJoinReply(const TPacket& packet) { return Read<TJoinReplyMessage>(packet); }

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
  FieldWriter io(w);
  Fields(io, m);
  CopyBlock(w.Block(sizeof m.slots), m.slots.data(), sizeof m.slots);
}

TPlayerListMessage ReadPlayerList(const TPacket& packet) {
  TPacketReader r(packet);
  FieldReader io(r);
  TPlayerListMessage m;
  Fields(io, m);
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

void WriteOptions(TPacket& packet, const TOptionsMessage& m) { Write(packet, mtOptions, m); }

TOptionsMessage ReadOptions(const TPacket& packet) { return Read<TOptionsMessage>(packet); }

int32_t TickEntrySize(const TTickItem& item) { return item.text_length == 0 ? 1 : 1 + item.text_length + 8; }

void WriteTicks(TPacket& packet, const TTicksMessage& m) {
  TPacketWriter w(packet, mtTicks);
  w.I16(static_cast<int16_t>(m.ticks.size())).I32(m.first_tick).I64(m.clock);
  FieldWriter io(w);
  for (const TTickItem& t : m.ticks) Fields(io, t);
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
  FieldReader io(r);
  for (int16_t i = 0; i < n; ++i) {
    TTickItem t;
    t.tick = m.first_tick + i;
    Fields(io, t);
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

void WriteMessage(TPacket& packet, const TMessageMessage& m) { Write(packet, mtMessage, m); }

TMessageMessage ReadMessage(const TPacket& packet) { return Read<TMessageMessage>(packet); }

void WriteWaitList(TPacket& packet, const TWaitListMessage& m) { Write(packet, mtWaitList, m); }

TWaitListMessage ReadWaitList(const TPacket& packet) { return Read<TWaitListMessage>(packet); }

void WriteLobbyChange(TPacket& packet, const TLobbyChangeMessage& m) { Write(packet, mtLobbyChange, m); }

TLobbyChangeMessage ReadLobbyChange(const TPacket& packet) { return Read<TLobbyChangeMessage>(packet); }

void WriteGameText(TPacket& packet, const TGameTextMessage& m) { Write(packet, mtGameText, m); }

TGameTextMessage ReadGameText(const TPacket& packet) { return Read<TGameTextMessage>(packet); }

void WriteCommand(TPacket& packet, const TCommandMessage& m) { Write(packet, mtCommand, m); }

TCommandMessage ReadCommand(const TPacket& packet) { return Read<TCommandMessage>(packet); }

void WriteTakeoverReport(TPacket& packet, const TTakeoverReportMessage& m) { Write(packet, mtTakeoverReport, m); }

TTakeoverReportMessage ReadTakeoverReport(const TPacket& packet) { return Read<TTakeoverReportMessage>(packet); }

void WriteTakeoverStatus(TPacket& packet, const TTakeoverStatusMessage& m) { Write(packet, mtTakeoverStatus, m); }

TTakeoverStatusMessage ReadTakeoverStatus(const TPacket& packet) { return Read<TTakeoverStatusMessage>(packet); }

void WriteInt32Message(TPacket& packet, uint8_t type, int32_t value) { TPacketWriter(packet, type).I32(value); }

int32_t ReadInt32Message(const TPacket& packet) { return TPacketReader(packet).I32(); }

void WriteSpeed(TPacket& packet, const TSpeedMessage& m) {
  TPacketWriter(packet, mtSpeed).U8(static_cast<uint8_t>(m.step)).I32(m.counter);
}

TSpeedMessage ReadSpeed(const TPacket& packet) {
  TPacketReader r(packet);
  TSpeedMessage m;
  m.step = static_cast<int8_t>(r.U8());
  m.counter = r.I32();
  return m;
}

void WriteByteMessage(TPacket& packet, uint8_t type, uint8_t value) { TPacketWriter(packet, type).U8(value); }

uint8_t ReadByteMessage(const TPacket& packet) { return TPacketReader(packet).U8(); }

}  // namespace multiplayer
