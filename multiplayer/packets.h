// The multiplayer packet: one datagram of the protocol, sealed with a CRC-32.
//
// Wire form (little-endian): u32 seal, i16 payload length (0..650), u8 marker 1,
// u8 message type, then the payload. The seal is the standard CRC-32 of the
// bytes from offset 4 to the end of the payload. In memory a packet also keeps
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

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/byte_reader.h"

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
  mtDiscover = 0,
  mtGameInfo = 1,
  mtStatus = 2,
  mtStatusReply = 3,
  mtJoin = 4,
  mtJoinReply = 5,
  mtNamesQuery = 6,
  mtNames = 7,
  mtPlayerListQuery = 8,
  mtPlayerList = 9,
  mtOptionsQuery = 10,
  mtOptions = 11,
  mtResendTicks = 12,
  mtTicks = 13,
  mtMessagesQuery = 14,
  mtMessage = 15,
  mtWaitList = 16,
  mtHostLeaving = 17,
  mtLeave = 18,
  mtStart = 19,
  mtDropWaiting = 20,
  mtLobbyChange = 22,
  mtGameText = 24,
  mtCommand = 25,
  mtSpeed = 26,
  mtTakeoverReport = 27,
  mtTakeoverStatus = 28,
  mtHostLost = 32,
  mtPause = 33,
  mtPlayerIds = 34,
  mtPlayerIdsQuery = 35,
  mtAvatars = 36,
  mtAvatarsQuery = 37,
  mtInfoQuery = 38,
  mtInfo = 39,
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

  uint8_t type() const { return bytes[7]; }
  int32_t payload_length() const;  // the stored i16 length
};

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

// The standard CRC-32, and its table step without the inversions.
uint32_t Crc32(const void* bytes, size_t count);
uint32_t Crc32Update(const void* bytes, uint32_t running, size_t count);

// Writes a payload: clears the record and sets the type when made, then appends
// little-endian fields at the cursor. Writing past the record's room is a
// programming error (assertion, unit PMultiDatStr).
class TPacketWriter {
 public:
  TPacketWriter(TPacket& packet, uint8_t type);

  TPacketWriter& U8(uint8_t v);
  TPacketWriter& I8(int8_t v) { return U8(static_cast<uint8_t>(v)); }
  TPacketWriter& U16(uint16_t v);
  TPacketWriter& I16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
  TPacketWriter& U32(uint32_t v);
  TPacketWriter& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  TPacketWriter& I64(int64_t v);
  TPacketWriter& F32(float v);
  TPacketWriter& Bytes(const void* data, size_t count);
  TPacketWriter& Zeros(size_t count);
  TPacketWriter& Address(const TSockAddr& address) { return Bytes(address.data(), address.size()); }
  // string[N] in its fixed room: length byte (the text cut to N) and N bytes.
  TPacketWriter& FixedString(std::string_view text, size_t room);
  // A short text at the end of a payload: length byte (cut to 255) and the characters.
  TPacketWriter& ShortText(std::string_view text);

  int32_t offset() const { return packet_.cursor; }

 private:
  uint8_t* Room(size_t count);
  TPacket& packet_;
};

// Reads a checked packet's payload; offsets count from the start of the packet
// (the payload begins at 8) so they match the layout tables.
class TPacketReader {
 public:
  explicit TPacketReader(const TPacket& packet);

  uint8_t U8() { return reader_.U8(); }
  int8_t I8() { return reader_.I8(); }
  uint16_t U16() { return reader_.U16(); }
  int16_t I16() { return reader_.I16(); }
  uint32_t U32() { return reader_.U32(); }
  int32_t I32() { return reader_.I32(); }
  int64_t I64() { return reader_.I64(); }
  float F32() { return reader_.F32(); }
  void Skip(uint64_t count) { reader_.Skip(count); }
  void Read(void* destination, uint64_t count) { reader_.Read(destination, count); }
  TSockAddr Address();
  // string[N]: a length byte above N is an error.
  std::string FixedString(size_t room);
  // A short text at the end: its characters must be present.
  std::string ShortText();
  int32_t offset() const { return static_cast<int32_t>(reader_.position()) + kPacketHeaderSize; }
  int64_t remaining() const { return static_cast<int64_t>(reader_.remaining()); }
  [[noreturn]] void Fail(std::string_view what) const { reader_.Fail(what); }

 private:
  foundation::ByteReader reader_;
};

}  // namespace multiplayer
