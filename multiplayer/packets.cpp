#include "multiplayer/packets.h"

#include <algorithm>
#include <cstring>

#include <libdeflate.h>

#include "foundation/byte_reader.h"
#include "foundation/errors.h"

namespace multiplayer {

using foundation::StoreU16;
using foundation::StoreU32;

namespace {

constexpr const char* kListsUnit = "PMultiDatStr";

const char* KnownTypeName(uint8_t type) {
  switch (type) {
    case mtDiscover: return "mtDiscover";
    case mtGameInfo: return "mtGameInfo";
    case mtStatus: return "mtStatus";
    case mtStatusReply: return "mtStatusReply";
    case mtJoin: return "mtJoin";
    case mtJoinReply: return "mtJoinReply";
    case mtNamesQuery: return "mtNamesQuery";
    case mtNames: return "mtNames";
    case mtPlayerListQuery: return "mtPlayerListQuery";
    case mtPlayerList: return "mtPlayerList";
    case mtOptionsQuery: return "mtOptionsQuery";
    case mtOptions: return "mtOptions";
    case mtResendTicks: return "mtResendTicks";
    case mtTicks: return "mtTicks";
    case mtMessagesQuery: return "mtMessagesQuery";
    case mtMessage: return "mtMessage";
    case mtWaitList: return "mtWaitList";
    case mtHostLeaving: return "mtHostLeaving";
    case mtLeave: return "mtLeave";
    case mtStart: return "mtStart";
    case mtDropWaiting: return "mtDropWaiting";
    case mtLobbyChange: return "mtLobbyChange";
    case mtGameText: return "mtGameText";
    case mtCommand: return "mtCommand";
    case mtSpeed: return "mtSpeed";
    case mtTakeoverReport: return "mtTakeoverReport";
    case mtTakeoverStatus: return "mtTakeoverStatus";
    case mtHostLost: return "mtHostLost";
    case mtPause: return "mtPause";
    case mtPlayerIds: return "mtPlayerIds";
    case mtPlayerIdsQuery: return "mtPlayerIdsQuery";
    case mtAvatars: return "mtAvatars";
    case mtAvatarsQuery: return "mtAvatarsQuery";
    case mtInfoQuery: return "mtInfoQuery";
    case mtInfo: return "mtInfo";
    default: return nullptr;
  }
}

}  // namespace

std::string MessageTypeName(uint8_t type) {
  const char* name = KnownTypeName(type);
  return name != nullptr ? std::string(name) : "type " + std::to_string(type);
}

int32_t TPacket::payload_length() const {
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[4] | (bytes[5] << 8)));
}

void ClearPacket(TPacket& packet) {
  packet.bytes.fill(0);
  packet.cursor = 0;
}

// libdeflate's CRC-32 folds with the processor's carry-less multiply where it
// has one, several times faster than a table over a packet's 650 bytes; it
// inverts on entry and on exit as the standard CRC does.
uint32_t Crc32Update(const void* bytes, uint32_t running, size_t count) {
  return ~libdeflate_crc32(~running, bytes, count);
}

uint32_t Crc32(const void* bytes, size_t count) { return libdeflate_crc32(0, bytes, count); }

bool SealPacket(TPacket& packet) {
  QUEL_ASSERT(packet.cursor != 0, "", kListsUnit);
  QUEL_ASSERT(packet.cursor > 0, "", kListsUnit);
  QUEL_ASSERT(packet.cursor - kPacketHeaderSize <= kPacketPayloadLimit, "", kListsUnit);
  const int32_t length = packet.cursor - kPacketHeaderSize;
  QUEL_ASSERT(length >= 0, "", kListsUnit);
  StoreU16(&packet.bytes[4], static_cast<uint16_t>(length));
  packet.bytes[6] = 1;
  StoreU32(&packet.bytes[0], Crc32(&packet.bytes[4], static_cast<size_t>(length) + 4));
  // The check of the record just sealed passes by construction (its length,
  // marker and seal were written above), so the seal is not computed twice.
  return true;
}

bool CheckPacket(const TPacket& packet, int64_t received_length) {
  const int32_t length = packet.payload_length();
  if (length < 0 || length > kPacketPayloadLimit + 1) return false;
  if (received_length != static_cast<int64_t>(length) + kPacketHeaderSize) return false;
  if (packet.bytes[6] != 1) return false;
  const uint32_t seal = static_cast<uint32_t>(packet.bytes[0]) | (static_cast<uint32_t>(packet.bytes[1]) << 8) |
                        (static_cast<uint32_t>(packet.bytes[2]) << 16) | (static_cast<uint32_t>(packet.bytes[3]) << 24);
  return Crc32(&packet.bytes[4], static_cast<size_t>(length) + 4) == seal;
}

bool LoadPacket(TPacket& packet, const uint8_t* data, int64_t length) {
  ClearPacket(packet);
  if (length < 0 || length > kPacketRecordSize) return false;
  // The record has room for 659 bytes; a longer datagram cannot pass the check
  // (its length field would exceed 651), so the rest need not be kept.
  const int64_t kept = std::min<int64_t>(length, kPacketCursorLimit);
  if (kept > 0) std::memcpy(packet.bytes.data(), data, static_cast<size_t>(kept));
  if (!CheckPacket(packet, length)) return false;
  packet.cursor = static_cast<int32_t>(length);
  return true;
}

TPacketWriter::TPacketWriter(TPacket& packet, uint8_t type) : packet_(packet) {
  ClearPacket(packet_);
  packet_.bytes[7] = type;
  packet_.cursor = kPacketHeaderSize;
}

uint8_t* TPacketWriter::Room(size_t count) {
  QUEL_ASSERT(static_cast<size_t>(packet_.cursor) + count <= static_cast<size_t>(kPacketCursorLimit),
              "packet payload overflow", kListsUnit);
  uint8_t* at = &packet_.bytes[static_cast<size_t>(packet_.cursor)];
  packet_.cursor += static_cast<int32_t>(count);
  return at;
}

TPacketWriter& TPacketWriter::U8(uint8_t v) {
  *Room(1) = v;
  return *this;
}
TPacketWriter& TPacketWriter::U16(uint16_t v) {
  StoreU16(Room(2), v);
  return *this;
}
TPacketWriter& TPacketWriter::U32(uint32_t v) {
  StoreU32(Room(4), v);
  return *this;
}
TPacketWriter& TPacketWriter::I64(int64_t v) {
  const uint64_t u = static_cast<uint64_t>(v);
  StoreU32(Room(4), static_cast<uint32_t>(u));
  return U32(static_cast<uint32_t>(u >> 32));
}
TPacketWriter& TPacketWriter::F32(float v) {
  uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return U32(bits);
}
TPacketWriter& TPacketWriter::Bytes(const void* data, size_t count) {
  if (count > 0) std::memcpy(Room(count), data, count);
  return *this;
}
TPacketWriter& TPacketWriter::Zeros(size_t count) {
  Room(count);  // the record was cleared
  return *this;
}
TPacketWriter& TPacketWriter::FixedString(std::string_view text, size_t room) {
  const size_t n = std::min(text.size(), room);
  uint8_t* at = Room(room + 1);
  at[0] = static_cast<uint8_t>(n);
  std::memcpy(at + 1, text.data(), n);
  return *this;
}
TPacketWriter& TPacketWriter::ShortText(std::string_view text) {
  const size_t n = std::min<size_t>(text.size(), 255);
  U8(static_cast<uint8_t>(n));
  return Bytes(text.data(), n);
}

TPacketReader::TPacketReader(const TPacket& packet)
    : reader_(packet.bytes.data() + kPacketHeaderSize,
              static_cast<size_t>(std::clamp(packet.payload_length(), 0, kPacketPayloadLimit + 1)),
              MessageTypeName(packet.type()) + " payload") {}

TSockAddr TPacketReader::Address() {
  TSockAddr address{};
  reader_.Read(address.data(), address.size());
  return address;
}

std::string TPacketReader::FixedString(size_t room) {
  const uint64_t at = reader_.position();
  const uint8_t n = reader_.U8();
  if (n > room) {
    reader_.Seek(at);
    reader_.Fail("text length " + std::to_string(n) + " beyond its field of " + std::to_string(room));
  }
  const auto bytes = reader_.Bytes(room);
  return std::string(reinterpret_cast<const char*>(bytes.data()), n);
}

std::string TPacketReader::ShortText() {
  const uint8_t n = reader_.U8();
  const auto bytes = reader_.Bytes(n);
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace multiplayer
