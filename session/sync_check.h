// The multiplayer sync check: every peer runs the same ticks on the same
// command stream, so their states must stay equal; this finds when they part.
//
// Every 20 ticks (in ticks 5, 25, 45, ...) each peer sends a sync record, a
// command line ">:" with the tick, its player position and ComputeSyncChecksum,
// through the command queue into the tick stream. The decoder collects the
// records of all positions in play per tick (simulation/command_decoder.h);
// a complete tick whose checksums differ counts as a mismatch, and a mismatch
// after four counted in a row (or a position silent for 2100 ticks) becomes the
// pending mismatch: the state ring is dumped to the sync log. 100 ticks later
// ResolveSyncMismatch votes: the checksum most positions reported wins (the
// first position to reach that count decides ties); a peer whose own checksum
// lost ends its mission with code 10, a multiplayer loss.
//
// Trust: a record's position is the one the transport stamped on its line
// (BindSyncRecordToSender), never the one in its text, so a peer cannot report
// or vote for another position.
//
// The checksum is a weighted sum in signed 32-bit arithmetic that wraps: the
// weights run 1, 2, ..., 20, 1, 2, ... over the values in this order:
//   1. the seeds of the synchronised streams 1, 3, 4, 5, 6, 11, 12, 14, 15, 16, 22;
//   2. the world step's round-robin start, the number of specs and of bases;
//   3. after tick 99, for the shown sides 1..8: each side's number, then per side
//      7/13 (stand ground on/off), 5/3 (run away wounded), 17/23 (run away when
//      no fighter), 19/1 (run away in vehicles);
//   4. every object in play in table order: a person 1, number, class, the sum
//      of its four skills, side, nation, then its container and health when
//      inside, else the movement values; a vehicle 2, number, fuel, weapon,
//      side, nation, movement values; a building 3, number, type, turret
//      weapon, side, nation, movement values; each then the activity values;
//      anything else 4, number, column, row. Movement values: column, row,
//      heading, health, state. Activity values: the activity, its second and
//      first parameter when above 0, the plan when nonzero, each task's code
//      head first, the no-stop counter.
//
// The state ring keeps the last 10000 per-tick state lines (only while logging
// is on) for the dump.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace session {

constexpr int32_t kSyncRingLines = 10000;
constexpr int32_t kSyncInterval = 20;     // ticks between two sync records
constexpr int32_t kSyncSendPhase = 5;     // a record goes out when tick % 20 is this
constexpr int32_t kSyncVoteDelay = 100;   // ticks after the pending record before the vote
constexpr int32_t kSyncLostCode = 10;     // the mission end code of a peer voted out
constexpr int kSyncLogChannel = 11;
constexpr int32_t kSyncPositions = 12;    // player positions 0..11

// The sync check's owner record (the pending mismatch and the counters are the
// decoder's, which collects the records).
struct TSyncCheckState {
  std::array<std::string, kSyncRingLines> ring;  // the state lines, oldest at ring_position
  int32_t ring_position = 0;                     // where the next line goes
  bool dumped = false;                           // the ring went to the log for the pending mismatch
  int32_t dumps = 0;                             // dumps written in this process
};
extern TSyncCheckState SyncCheckState;

// The signed 32-bit checksum of the synchronised state now.
int32_t ComputeSyncChecksum();
// The sync record of this peer for the current tick and checksum.
std::string SyncRecordLine(int32_t tick, int32_t position, int32_t checksum);
// Sends this peer's sync record through the command queue.
void SendSyncCheck();
// The end of every tick in multiplayer: the record in ticks 5, 25, ...; then the
// state lines.
void SyncTick();
// Appends this tick's state lines to the ring (only while logging is on).
void LogSyncState();
// Writes the ring to the sync log, oldest line first, and empties it; the number
// of ring lines written.
int32_t DumpSyncLog();
// The end of every tick in multiplayer: dumps and votes on a pending mismatch.
void ResolveSyncMismatch();
// The position the vote chose among the positions in play, or -1 when none
// voted: the checksum most positions share, the first to reach it on ties.
int32_t SyncVoteWinner(const std::array<bool, kSyncPositions>& reported,
                       const std::array<uint32_t, kSyncPositions>& checksums);
// Adds a line to the ring, over the oldest.
void sync_log_add(std::string_view line);
// Empties the ring.
void sync_log_clear();
// A multiplayer game starts: no pending mismatch, counters 0, no records, not
// dumped.
void ResetSyncState();

// The transport's side: a sync record fetched from the tick stream carries the
// position of the player the transport names (1..12), whatever its text says.
// A line that is no sync record is left alone.
void BindSyncRecordToSender(std::string& line, int32_t player);

// Module start: the decoder asks here which positions are in play and dumps
// through here. Module end: those links are removed. Reset: an empty ring.
void InitSyncCheck();
void DoneSyncCheck();
void ResetSyncCheck();

}  // namespace session
