// The process generator and the 22 reproducible random streams.
//
// One linear congruential generator (seed := seed * 134775813 + 1 mod 2^32, draw
// = upper 32 bits of seed * n) serves the whole program. The simulation, drawing,
// sounds and tools each draw from their own stream: a draw on stream k swaps the
// stream's seed into the generator, draws, and stores it back, so a visual effect
// never disturbs the sequence the simulation sees. Streams 1, 3, 4, 5, 6, 11, 12,
// 14, 15, 16 and 22 are synchronised: every machine of a multiplayer game and every
// replay must draw on them identically, and only from inside the tick or the map
// set-up. Saved games and replays keep all 22 seeds.
#pragma once

#include <array>
#include <cstdint>

namespace foundation {

constexpr int kRandomStreamCount = 22;

// Steps the generator and returns a number 0..n-1 (n taken as unsigned 32-bit;
// 0 for n = 0).
int32_t Random(int32_t n);
// RandSeed from the UTC time of day in milliseconds.
void Randomize();

// The random streams' owner record: the process generator's seed and the
// streams' seeds.
struct TRandomState {
  // The process generator's seed.
  uint32_t RandSeed = 0;
  // The stream seeds, indexed 1..22 (slot 0 unused). Saved games, replays, the
  // multiplayer start, the sync log, scripts and the editor read and write it.
  std::array<int32_t, kRandomStreamCount + 1> RandomStreams{};
  // The stream selected (1..22) whose seed the process generator holds.
  int CurrentStream = 1;
};
extern TRandomState RandomState;

// True for the streams whose seeds must agree on every machine.
bool IsSynchronisedStream(int stream);

// Reseeds all 22 streams from one seed; the current stream becomes 1.
void InitRandomStreams(uint32_t seed);
// Stores the generator's seed into the current stream's slot.
void SaveRandomStream();
// Loads the current stream's slot into the generator.
void RestoreRandomStream();
// The current stream number (always 1 after seeding).
int CurrentRandomStream();

// A draw of Random(n) on stream 1..22.
int32_t RandStream(int stream, int32_t n);

// RandStreamK (n): RandStream (k, n), on the stream's synchronised or local side.
inline int32_t RandStream1(int32_t n) { return RandStream(1, n); }    // synchronised
inline int32_t RandStream2(int32_t n) { return RandStream(2, n); }    // local
inline int32_t RandStream3(int32_t n) { return RandStream(3, n); }    // synchronised
inline int32_t RandStream4(int32_t n) { return RandStream(4, n); }    // synchronised
inline int32_t RandStream5(int32_t n) { return RandStream(5, n); }    // synchronised
inline int32_t RandStream6(int32_t n) { return RandStream(6, n); }    // synchronised
inline int32_t RandStream7(int32_t n) { return RandStream(7, n); }    // local
inline int32_t RandStream8(int32_t n) { return RandStream(8, n); }    // local
inline int32_t RandStream9(int32_t n) { return RandStream(9, n); }    // local
inline int32_t RandStream10(int32_t n) { return RandStream(10, n); }  // local
inline int32_t RandStream11(int32_t n) { return RandStream(11, n); }  // synchronised
inline int32_t RandStream12(int32_t n) { return RandStream(12, n); }  // synchronised
inline int32_t RandStream13(int32_t n) { return RandStream(13, n); }  // local
inline int32_t RandStream14(int32_t n) { return RandStream(14, n); }  // synchronised
inline int32_t RandStream15(int32_t n) { return RandStream(15, n); }  // synchronised
inline int32_t RandStream16(int32_t n) { return RandStream(16, n); }  // synchronised
inline int32_t RandStream17(int32_t n) { return RandStream(17, n); }  // local
inline int32_t RandStream18(int32_t n) { return RandStream(18, n); }  // local
inline int32_t RandStream19(int32_t n) { return RandStream(19, n); }  // local
inline int32_t RandStream21(int32_t n) { return RandStream(21, n); }  // local

}  // namespace foundation
