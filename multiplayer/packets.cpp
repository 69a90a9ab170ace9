#include "multiplayer/packets.h"

#include <algorithm>
#include <cstring>

#include "foundation/archive/data_chain.h"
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
  // Through the library: the compiler's string store for a fill of this size
  // holds back the loads of the seal that follows until it is done.
  ClearBlock(packet.bytes.data(), packet.bytes.size());
  packet.cursor = 0;
}

bool IsOpenType(uint8_t type) {
  switch (type) {
    case mtDiscover: case mtGameInfo: case mtJoin: case mtJoinReply: case mtNamesQuery: case mtNames:
    case mtInfoQuery: case mtInfo:
      return true;
    default:
      return false;
  }
}

namespace {

// The length and marker from the write cursor; the payload's length.
int32_t PrepareSeal(TPacket& packet) {
  QUEL_ASSERT(packet.cursor != 0, "", kListsUnit);
  QUEL_ASSERT(packet.cursor > 0, "", kListsUnit);
  QUEL_ASSERT(packet.cursor - kPacketHeaderSize <= kPacketPayloadLimit, "", kListsUnit);
  const int32_t length = packet.cursor - kPacketHeaderSize;
  QUEL_ASSERT(length >= 0, "", kListsUnit);
  StoreU16(&packet.bytes[4], static_cast<uint16_t>(length));
  packet.bytes[6] = 1;
  return length;
}

uint32_t KeyedSeal(const TSealKey& key, const uint8_t* bytes, size_t count) {
  return static_cast<uint32_t>(SipHash24(key, bytes, count));
}

uint32_t StoredSeal(const uint8_t* data) {
  return static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8) |
         (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24);
}

// LoadPacket's common part: the record cleared past the datagram; false, with
// what fits copied in, when the length or the header is wrong. kept: the bytes
// of the datagram the record keeps.
bool LoadHeader(TPacket& packet, const uint8_t* data, int64_t length, size_t& kept) {
  packet.cursor = 0;
  if (length < 0 || length > kPacketRecordSize) {
    ClearPacket(packet);
    return false;
  }
  // The record has room for 659 bytes; a longer datagram cannot pass the check
  // (its length field would exceed 651), so the rest need not be kept. Past
  // the datagram the record is cleared.
  kept = static_cast<size_t>(std::min<int64_t>(length, kPacketCursorLimit));
  std::memset(packet.bytes.data() + kept, 0, packet.bytes.size() - kept);
  // CheckPacket's conditions, read from the datagram: its length field (at
  // most 651) is what came after the header, its marker is 1.
  const bool header_fits =
      length >= kPacketHeaderSize && length <= kPacketHeaderSize + kPacketPayloadLimit + 1 && data[6] == 1 &&
      static_cast<int16_t>(static_cast<uint16_t>(data[4] | (data[5] << 8))) == length - kPacketHeaderSize;
  if (!header_fits) {
    if (kept > 0) std::memcpy(packet.bytes.data(), data, kept);
    return false;
  }
  return true;
}

}  // namespace

bool SealPacket(TPacket& packet) {
  const int32_t length = PrepareSeal(packet);
  StoreU32(&packet.bytes[0], foundation::StandardCrc32(&packet.bytes[4], static_cast<size_t>(length) + 4));
  // The check of the record just sealed passes by construction (its length,
  // marker and seal were written above), so the seal is not computed twice.
  return true;
}

bool SealPacket(TPacket& packet, const TSealKey& key) {
  const int32_t length = PrepareSeal(packet);
  StoreU32(&packet.bytes[0], KeyedSeal(key, &packet.bytes[4], static_cast<size_t>(length) + 4));
  return true;
}

int32_t DatagramType(const uint8_t* data, int64_t length) { return length >= kPacketHeaderSize ? data[7] : -1; }

bool CheckPacket(const TPacket& packet, int64_t received_length) {
  const int32_t length = packet.payload_length();
  if (length < 0 || length > kPacketPayloadLimit + 1) return false;
  if (received_length != static_cast<int64_t>(length) + kPacketHeaderSize) return false;
  if (packet.bytes[6] != 1) return false;
  const uint32_t seal = static_cast<uint32_t>(packet.bytes[0]) | (static_cast<uint32_t>(packet.bytes[1]) << 8) |
                        (static_cast<uint32_t>(packet.bytes[2]) << 16) | (static_cast<uint32_t>(packet.bytes[3]) << 24);
  return foundation::StandardCrc32(&packet.bytes[4], static_cast<size_t>(length) + 4) == seal;
}

bool LoadPacket(TPacket& packet, const uint8_t* data, int64_t length) {
  size_t kept = 0;
  if (!LoadHeader(packet, data, length, kept)) return false;
  std::memcpy(packet.bytes.data(), data, kept);
  if (foundation::StandardCrc32(packet.bytes.data() + 4, kept - 4) != StoredSeal(data)) return false;
  packet.cursor = static_cast<int32_t>(length);
  return true;
}

bool LoadPacket(TPacket& packet, const uint8_t* data, int64_t length, const TSealKey& key) {
  size_t kept = 0;
  if (!LoadHeader(packet, data, length, kept)) return false;
  std::memcpy(packet.bytes.data(), data, kept);
  if (KeyedSeal(key, packet.bytes.data() + 4, kept - 4) != StoredSeal(data)) return false;
  packet.cursor = static_cast<int32_t>(length);
  return true;
}

void TPacketReader::FailAt(int64_t payload_offset, std::string_view what) const {
  throw foundation::ELoadError(MessageTypeName(type_) + " payload: " + std::string(what) + " at offset " +
                               std::to_string(payload_offset));
}

void TPacketReader::Short(uint64_t count, const char* what) const {
  Fail(std::string(what) + ": " + std::to_string(count) + " bytes needed, " + std::to_string(size_ - position_) +
       " left");
}

std::string TPacketReader::Text(const uint8_t* bytes, size_t count) const {
  constexpr size_t kShort = 15;  // what a string holds without allocating
  const uint8_t* record_end = data_ - kPacketHeaderSize + kPacketCursorLimit;
  if (count <= kShort && record_end - bytes >= static_cast<std::ptrdiff_t>(kShort)) {
    std::string text(kShort, '\0');
    std::memcpy(text.data(), bytes, kShort);
    text.resize(count);
    return text;
  }
  return std::string(reinterpret_cast<const char*>(bytes), count);
}

void TPacketReader::TextTooLong(size_t room) {
  if (position_ >= size_) Short(1, "read");
  const uint8_t n = data_[position_];
  Fail("text length " + std::to_string(n) + " beyond its field of " + std::to_string(room));
}

}  // namespace multiplayer
