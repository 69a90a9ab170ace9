// Multiplayer packets and the tick stream: building, sealing and checking a
// packet against a plain copy of the same bytes, the keyed seal's cost, and the time from a command
// given to its release in the tick stream of a server on loopback at the
// default speed (150 ms per release of 5 ticks).
#include <chrono>
#include <cstring>
#include <vector>

#include "bench_ratios.h"
#include "multiplayer/multi_session.h"
#include "multiplayer/packet_layouts.h"
#include "platform/clock.h"

namespace {

using namespace multiplayer;

TPlayerListMessage FullPlayerList() {
  TPlayerListMessage list;
  list.version = 7;
  for (int i = 0; i < kMaxPlayers; ++i) {
    TPlayerListEntry& e = list.Add();
    e.set_name("Player " + std::to_string(i));
    e.set_player_id(static_cast<uint16_t>(i + 1));
    e.address = MakeInetAddress(0xC0A80000 + static_cast<uint32_t>(i), 27963);
  }
  return list;
}

// Written, sealed, received into a cleared record, checked and read back.
void BM_PacketBuildAndCheck(benchmark::State& state) {
  const TPlayerListMessage list = FullPlayerList();
  TPacket sent, received;
  size_t bytes = 0;
  for (auto _ : state) {
    WritePlayerList(sent, list);
    SealPacket(sent);
    const int64_t length = sent.payload_length() + kPacketHeaderSize;
    if (!LoadPacket(received, sent.bytes.data(), length)) state.SkipWithError("check failed");
    benchmark::DoNotOptimize(ReadPlayerList(received).count);
    bytes += static_cast<size_t>(length);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// The seal and the check alone, on a packet built once: the sender's CRC-32
// run and the receiver's copy into its record with the CRC folded on the way.
// This bounds what the whole build and check can reach.
void BM_PacketSealAndCheckOnly(benchmark::State& state) {
  TPacket sent, received;
  WritePlayerList(sent, FullPlayerList());
  size_t bytes = 0;
  for (auto _ : state) {
    SealPacket(sent);
    const int64_t length = sent.payload_length() + kPacketHeaderSize;
    if (!LoadPacket(received, sent.bytes.data(), length)) state.SkipWithError("check failed");
    benchmark::DoNotOptimize(received.bytes.data());
    benchmark::ClobberMemory();
    bytes += static_cast<size_t>(length);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// The keyed seal of the packets of a game (SipHash-2-4 under the players'
// keys): the sender's seal and the receiver's copy and check.
void BM_PacketKeyedSealAndCheck(benchmark::State& state) {
  TPacket sent, received;
  WritePlayerList(sent, FullPlayerList());
  const TSealKey key = RandomSealKey();
  size_t bytes = 0;
  for (auto _ : state) {
    SealPacket(sent, key);
    const int64_t length = sent.payload_length() + kPacketHeaderSize;
    if (!LoadPacket(received, sent.bytes.data(), length, key)) state.SkipWithError("check failed");
    benchmark::DoNotOptimize(received.bytes.data());
    benchmark::ClobberMemory();
    bytes += static_cast<size_t>(length);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// The build, the copy into the receiving record and the read without the seal
// and its check: what the whole build and check would cost with a seal that
// cost nothing.
void BM_PacketBuildAndReadOnly(benchmark::State& state) {
  const TPlayerListMessage list = FullPlayerList();
  TPacket sent, received;
  size_t bytes = 0;
  for (auto _ : state) {
    WritePlayerList(sent, list);
    // The length and marker as the seal writes them, without its CRC.
    const int32_t payload = sent.cursor - kPacketHeaderSize;
    sent.bytes[4] = static_cast<uint8_t>(payload & 0xFF);
    sent.bytes[5] = static_cast<uint8_t>(payload >> 8);
    sent.bytes[6] = 1;
    const int64_t length = payload + kPacketHeaderSize;
    std::memcpy(received.bytes.data(), sent.bytes.data(), static_cast<size_t>(length));
    received.cursor = static_cast<int32_t>(length);
    benchmark::DoNotOptimize(ReadPlayerList(received).count);
    bytes += static_cast<size_t>(length);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// The same bytes copied in and out once each.
void BM_MemcpyPacketBytes(benchmark::State& state) {
  TPacket packet;
  WritePlayerList(packet, FullPlayerList());
  SealPacket(packet);
  const size_t length = static_cast<size_t>(packet.payload_length() + kPacketHeaderSize);
  std::vector<uint8_t> wire(length), copy(length);
  size_t bytes = 0;
  for (auto _ : state) {
    std::memcpy(wire.data(), packet.bytes.data(), length);
    std::memcpy(copy.data(), wire.data(), length);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
    bytes += length;
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// A command given by the host's own session until it comes back released.
void BM_CommandToRelease(benchmark::State& state) {
  TMultiSettings settings;
  settings.player_name = "Bench";
  settings.server_port = 0;
  settings.discovery_address = MakeInetAddress(kLoopbackIpv4, 9);
  TMulti host(settings);
  host.StartSearch();
  host.HostGame();
  host.RequestStart(1);
  while (host.GameState != Game) {
    host.MarkSetupChecked();  // once the player list has arrived, the start passes
    platform::SleepMilliseconds(5);
  }
  int32_t number = 0;
  for (auto _ : state) {
    const std::string text = "bench order " + std::to_string(++number);
    const auto began = std::chrono::steady_clock::now();
    host.SendGameString(text);
    bool released = false;
    while (!released) {
      platform::SleepMilliseconds(1);
      foundation::TMutexLock lock(host.commands_mutex);
      for (int32_t i = 0; i < host.Commands.count() && !released; ++i) released = host.Commands.Get(i).text() == text;
      host.Commands.Clear();  // the game takes them
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
  }
  host.Close();
}

BENCHMARK(BM_PacketBuildAndCheck);
BENCHMARK(BM_PacketSealAndCheckOnly);
BENCHMARK(BM_PacketKeyedSealAndCheck);
BENCHMARK(BM_PacketBuildAndReadOnly);
BENCHMARK(BM_MemcpyPacketBytes);
BENCHMARK(BM_CommandToRelease)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Two server periods of the default speed: 2 x 150 ms.
  return bench::RunWithRatios(argc, argv,
                              {{"BM_PacketBuildAndCheck", "BM_MemcpyPacketBytes", 0.2},
                               {"BM_PacketSealAndCheckOnly", "BM_MemcpyPacketBytes", 0.2},
                               {"BM_PacketBuildAndReadOnly", "BM_MemcpyPacketBytes", 0.2}},
                              // The keyed seal and check of the largest packet, a
                              // player list of 650 bytes: well under what one
                              // release period of the fastest speed (50 ms) holds.
                              {{"BM_CommandToRelease", 0.3}, {"BM_PacketKeyedSealAndCheck", 4e-6}});
}
