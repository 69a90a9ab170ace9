// The multiplayer packet: one datagram of the protocol, sealed.
//
// Wire form (little-endian): u32 seal, i16 payload length (0..650), u8 marker 1,
// u8 message type, then the payload. The seal covers the bytes from offset 4 to
// the end of the payload: for the open types, which travel before a player has
// joined (IsOpenType), it is their standard CRC-32; for every other type the
// keyed check of packet_seal.h under the key the two ends share. In memory a packet also keeps
// its write cursor, which never travels. A builder clears the record, sets the
// type and writes the payload (TPacketWriter); the socket thread seals it and
// sends length + 8 bytes.
//
// Trust boundary: every received datagram goes through LoadPacket (the length
// limit of 663 bytes, a cleared copy, CheckPacket) and every payload field is
// read through TPacketReader, a bounded reader over the payload alone, whose
// failures throw foundation::ELoadError naming the message and the offset. The
// handlers catch it and drop the packet with a log line; nothing from a peer is
// used before these two steps.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/byte_reader.h"
#include "foundation/errors.h"
#include "multiplayer/packet_seal.h"

namespace multiplayer {

inline constexpr int32_t kPacketRecordSize = 663;   // the longest datagram accepted
inline constexpr int32_t kPacketHeaderSize = 8;
inline constexpr int32_t kPacketPayloadLimit = 650;  // what SealPacket accepts
inline constexpr int32_t kPacketCursorLimit = 659;   // the record's room ends here
inline constexpr int32_t kProtocolVersion = 109;
inline constexpr uint16_t kDefaultServerPort = 27963;
inline constexpr int32_t kMaxPlayers = 12;

// The message types of the protocol.
enum TMessageType : uint8_t {
  mtDiscover = 0,  // a client's broadcast asking for servers
  mtGameInfo = 1,  // the game summary, the answer to mtDiscover
  mtStatus = 2,  // a client's status, every second
  mtStatusReply = 3,  // the server's answer to mtStatus
  mtJoin = 4,  // a client asks to join
  mtJoinReply = 5,  // the server's result code for a joiner
  mtNamesQuery = 6,  // a client asks for the players' names
  mtNames = 7,  // the players' names
  mtPlayerListQuery = 8,  // a client asks for the player list
  mtPlayerList = 9,  // the player list
  mtOptionsQuery = 10,  // a client asks for the game options
  mtOptions = 11,  // the game options
  mtResendTicks = 12,  // a client asks for the ticks after the last it holds
  mtTicks = 13,  // a tick packet for one player
  mtMessagesQuery = 14,  // a client asks for the messages after the ones it holds
  mtMessage = 15,  // one message of a player's queue
  mtWaitList = 16,  // the players still loading or lagging
  mtHostLeaving = 17,  // the host is leaving; players acknowledge
  mtLeave = 18,  // a client leaves
  mtStart = 19,  // the host starts the game
  mtDropWaiting = 20,  // a client asks to drop the players waited for
  mtLobbyChange = 22,  // a client's change of the lobby settings
  mtGameText = 24,  // a client's game text (chat line)
  mtCommand = 25,  // a client's game command
  mtSpeed = 26,  // the host sets the game speed
  mtTakeoverReport = 27,  // a client reports to a standby server
  mtTakeoverStatus = 28,  // a standby server's takeover progress
  mtHostLost = 32,  // a client tells the others the host is gone
  mtPause = 33,  // the game pauses or runs on
  mtPlayerIds = 34,  // the players' clan-league logins and ids
  mtPlayerIdsQuery = 35,  // a client asks for them
  mtAvatars = 36,  // the players' avatars
  mtAvatarsQuery = 37,  // a client asks for them
  mtInfoQuery = 38,  // any program asks a server for its summary
  mtInfo = 39,  // the summary for server lists
};

// The name of a message type for log lines ("type 23" for one the protocol lacks).
std::string MessageTypeName(uint8_t type);

// The 16-byte IPv4 socket address of the protocol: u16 family 2, u16 port in
// network byte order, 4 address bytes, 8 zero bytes.
using TSockAddr = std::array<uint8_t, 16>;

// The packet record. bytes[0..7] are the header, the payload starts at 8.
struct TPacket {
  std::array<uint8_t, kPacketCursorLimit> bytes{};
  int32_t cursor = 0;  // where the payload written so far ends (0: not set)

  uint8_t type() const { return bytes[7]; }  // The message type byte.
  int32_t payload_length() const;  // the stored i16 length
};

// The types that anyone may send and that travel before a key exists
// (discovery, game summary, join and its reply, names, info): sealed with the
// CRC-32. Every other type is sealed with a key.
bool IsOpenType(uint8_t type);

// Fills the record with zero (cursor unset).
void ClearPacket(TPacket& packet);
// Fills in length, marker and seal from the write cursor; asserts (unit
// PMultiDatStr) that the cursor is set and the payload at most 650 bytes.
// Returns CheckPacket of the sealed record.
bool SealPacket(TPacket& packet);
// The received length equals the stored length + 8, the marker is 1, the seal matches.
bool CheckPacket(const TPacket& packet, int64_t received_length);
// A received datagram into a cleared record: false when it is longer than 663
// bytes or fails CheckPacket.
bool LoadPacket(TPacket& packet, const uint8_t* data, int64_t length);
// The same with the keyed seal: SealPacket with a key seals the record under it
// (the low 32 bits of SipHash-2-4), LoadPacket with a key takes a datagram only
// when its seal is that key's.
bool SealPacket(TPacket& packet, const TSealKey& key);
bool LoadPacket(TPacket& packet, const uint8_t* data, int64_t length, const TSealKey& key);
// The type byte of a datagram long enough to hold a header, else -1 (read
// before the seal is checked, to choose its key).
int32_t DatagramType(const uint8_t* data, int64_t length);

// count bytes copied by the C library's copy, which moves wide blocks. The
// size is hidden from the compiler: it turns a copy whose size it knows to be
// a few hundred bytes into the processor's string move, which starts slowly
// (a packet's largest payload took three times as long).
inline void CopyBlock(void* out, const void* in, size_t count) {
  const volatile size_t hidden = count;
  std::memcpy(out, in, hidden);
}
inline void ClearBlock(void* out, size_t count) {
  const volatile size_t hidden = count;
  std::memset(out, 0, hidden);
}

// Writes a payload: clears the record and sets the type when made, then appends
// little-endian fields at the cursor. Writing past the record's room is a
// programming error (assertion, unit PMultiDatStr). The fields are written in
// place, inline: a packet is built for every tick list and status a peer sends.
class TPacketWriter {
 public:
  TPacketWriter(TPacket& packet, uint8_t type) : packet_(packet) {
    ClearPacket(packet_);
    packet_.bytes[7] = type;
    packet_.cursor = cursor_;
  }
  // For a payload of payload_size bytes that the caller writes whole: only the
  // header and the record's room past the payload are cleared, so the payload's
  // bytes are stored once before the seal reads them.
  TPacketWriter(TPacket& packet, uint8_t type, size_t payload_size) : packet_(packet) {
    constexpr size_t kRoom = kPacketCursorLimit - kPacketHeaderSize;
    QUEL_ASSERT(payload_size <= kRoom, "packet payload overflow", "PMultiDatStr");
    std::memset(packet_.bytes.data(), 0, kPacketHeaderSize);
    ClearBlock(packet_.bytes.data() + kPacketHeaderSize + payload_size, kRoom - payload_size);
    packet_.bytes[7] = type;
    packet_.cursor = cursor_;
  }

  TPacketWriter& U8(uint8_t v) {
    *Room(1) = v;
    return *this;
  }
  TPacketWriter& I8(int8_t v) { return U8(static_cast<uint8_t>(v)); }
  TPacketWriter& U16(uint16_t v) {
    foundation::StoreU16(Room(2), v);
    return *this;
  }
  TPacketWriter& I16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
  TPacketWriter& U32(uint32_t v) {
    foundation::StoreU32(Room(4), v);
    return *this;
  }
  TPacketWriter& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  TPacketWriter& I64(int64_t v) {
    const uint64_t u = static_cast<uint64_t>(v);
    return U32(static_cast<uint32_t>(u)).U32(static_cast<uint32_t>(u >> 32));
  }
  TPacketWriter& F32(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return U32(bits);
  }
  TPacketWriter& Bytes(const void* data, size_t count) {
    if (count > 0) std::memcpy(Room(count), data, count);
    return *this;
  }
  TPacketWriter& Zeros(size_t count) {
    Room(count);  // the record was cleared
    return *this;
  }
  TPacketWriter& Address(const TSockAddr& address) { return Bytes(address.data(), address.size()); }
  // string[N] in its fixed room: length byte (the text cut to N) and N bytes.
  TPacketWriter& FixedString(std::string_view text, size_t room) {
    const size_t n = std::min(text.size(), room);
    uint8_t* at = Room(room + 1);
    at[0] = static_cast<uint8_t>(n);
    if (n > 0) std::memcpy(at + 1, text.data(), n);
    return *this;
  }
  // A short text at the end of a payload: length byte (cut to 255) and the characters.
  TPacketWriter& ShortText(std::string_view text) {
    const size_t n = std::min<size_t>(text.size(), 255);
    return U8(static_cast<uint8_t>(n)).Bytes(text.data(), n);
  }

  // Room for count bytes at the cursor, still zero, for a fixed record the
  // caller writes in place (one check for the record instead of one per field).
  uint8_t* Block(size_t count) { return Room(count); }

  int32_t offset() const { return cursor_; }

 private:
  // The cursor is kept here as well as in the record: the record's copy is
  // written, never read back, so byte stores into the record do not make the
  // compiler load it again for every field.
  uint8_t* Room(size_t count) {
    QUEL_ASSERT(count <= static_cast<size_t>(kPacketCursorLimit - cursor_), "packet payload overflow",
                "PMultiDatStr");
    uint8_t* at = packet_.bytes.data() + cursor_;
    cursor_ += static_cast<int32_t>(count);
    packet_.cursor = cursor_;
    return at;
  }
  TPacket& packet_;
  int32_t cursor_ = kPacketHeaderSize;
};

// Reads a checked packet's payload: a bounded reader over the payload alone,
// one comparison per field, inline. A read past the payload throws
// foundation::ELoadError "<type> payload: <what> at offset <n>" (n counted from
// the payload's start); the text is made only then. offset() counts from the
// start of the packet (the payload begins at 8) so it matches the layout tables.
class TPacketReader {
 public:
  explicit TPacketReader(const TPacket& packet)
      : data_(packet.bytes.data() + kPacketHeaderSize),
        size_(static_cast<size_t>(std::clamp(packet.payload_length(), 0, kPacketPayloadLimit + 1))),
        type_(packet.type()) {}

  uint8_t U8() { return *Take(1, "read"); }
  int8_t I8() { return static_cast<int8_t>(U8()); }
  uint16_t U16() {
    const uint8_t* at = Take(2, "read");
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  uint32_t U32() {
    const uint8_t* at = Take(4, "read");
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  int64_t I64() {
    const uint64_t low = U32();
    return static_cast<int64_t>(low | (static_cast<uint64_t>(U32()) << 32));
  }
  float F32() {
    const uint32_t bits = U32();
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  void Skip(uint64_t count) { Take(count, "skip"); }
  void Read(void* destination, uint64_t count) {  // count raw bytes.
    const uint8_t* at = Take(count, "read");
    if (count > 0) std::memcpy(destination, at, static_cast<size_t>(count));
  }
  TSockAddr Address() {
    TSockAddr address;
    Read(address.data(), address.size());
    return address;
  }
  // string[N]: a length byte above N is an error.
  std::string FixedString(size_t room) {
    const uint8_t n = data_[position_ < size_ ? position_ : 0];
    if (position_ >= size_ || n > room) TextTooLong(room);
    return Text(Take(room + 1, "read") + 1, n);
  }
  // A short text at the end: its characters must be present.
  std::string ShortText() {
    const uint8_t n = U8();
    return Text(Take(n, "read"), n);
  }
  // The next count bytes, for a fixed record the caller decodes in place.
  const uint8_t* Block(size_t count) { return Take(count, "read"); }
  int32_t offset() const { return static_cast<int32_t>(position_) + kPacketHeaderSize; }
  int64_t remaining() const { return static_cast<int64_t>(size_ - position_); }
  [[noreturn]] void Fail(std::string_view what) const { FailAt(static_cast<int64_t>(position_), what); }
  // The same for a field at payload_offset (counted from the payload's start).
  [[noreturn]] void FailAt(int64_t payload_offset, std::string_view what) const;

 private:
  const uint8_t* Take(uint64_t count, const char* what) {
    if (count > size_ - position_) Short(count, what);
    const uint8_t* at = data_ + position_;
    position_ += static_cast<size_t>(count);
    return at;
  }
  [[noreturn]] void Short(uint64_t count, const char* what) const;
  // The length byte of a string[room] at the position is missing or too large.
  [[noreturn]] void TextTooLong(size_t room);
  // A text of the packet. A short one (a player's name) is copied into the
  // string's own room with a move of fixed size where the record has the bytes:
  // the compiler makes a copy of a size it only knows to be small into a string
  // move of the processor, which starts slowly.
  std::string Text(const uint8_t* bytes, size_t count) const;

  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
  uint8_t type_;
};

}  // namespace multiplayer
