// The input of the packet fuzz targets: a run of packets, each a sender byte
// (taken modulo the senders), a u16 payload length (cut to the payload limit
// and to what is left), the type and the payload, read into whole packets as
// a sealed datagram's check would leave them; and the seeds' writer of such a
// run from packets the protocol's own writers made.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_target.h"
#include "multiplayer/packet_layouts.h"

namespace fuzz {

// Hands each packet of the run, at most limit of them, to take (sender, packet).
template <class Take>
void ForEachPacket(std::span<const uint8_t> input, int senders, size_t limit, Take&& take) {
  using namespace multiplayer;
  size_t at = 0;
  for (size_t n = 0; n < limit && input.size() - at >= 4; ++n) {
    const int sender = input[at] % senders;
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
    take(sender, packet);
  }
}

// One record of a run: the sender and the packet a writer made.
inline void AppendPacket(Bytes& run, int sender, const multiplayer::TPacket& packet) {
  const int32_t length = packet.cursor - multiplayer::kPacketHeaderSize;
  run.insert(run.end(), {static_cast<uint8_t>(sender), static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                         packet.bytes[7]});
  run.insert(run.end(), packet.bytes.begin() + multiplayer::kPacketHeaderSize, packet.bytes.begin() + packet.cursor);
}

}  // namespace fuzz
