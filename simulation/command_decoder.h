// The command decoder: every order that changes the world arrives as one command
// line, and DecodeCommand turns it into task nodes on the listed objects or applies
// a state change directly.
//
// A line is at most 255 characters: the tick (a run of digits), a mode character
// ('+' append, '>' replace; 'P' player options and '&' environment lines instead),
// the command character, and for most commands a 4-digit unit count with that many
// 4-digit object numbers, each after one separator character, then the command's
// parameter fields behind labels of fixed length (" to:", " unit:", "  par:" ...)
// that are skipped by length, never read, so that script orders may write other
// labels of the same length.
//
// Failure contract: the line is read through one checked cursor before anything
// changes. Numeric fields must be digits, the unit count must fit the line,
// object numbers lie in 1..20000 and every side, option, type, class, technology,
// weapon, chassis, engine and control index lies inside its table. A line that
// breaks any of these is dropped whole with one line on log channel 7 naming the
// line and the field; nothing of the world changes and no script event is raised.
// Stale lines that name objects no longer there skip those objects, as the
// emitters expect.
//
// The synchronisation check records each player's world checksum per tick and
// decides about a desynchronisation once every active player has reported.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "simulation/objects/object_table.h"

namespace simulation {

struct TQMTask;

constexpr int kSyncSlots = 12;        // player slots 0..11
constexpr int kSideOptionCount = 14;  // option entries a side holds for the 'o' order

// One tick's checksums as they arrive from the players.
struct TSyncRecord {
  int32_t tick = 0;
  std::array<bool, kSyncSlots> reported{};
  std::array<uint32_t, kSyncSlots> checksum{};
};

// The decoder's state: the per-side game options it writes, the side option
// table of the 'o' order and the synchronisation check.
struct TCommandDecoderState {
  // Per side: the stand-ground switch lives in holdfreemode and the run-away
  // options in run_away_* (objects/world_switches.h); the 'o' order's table:
  std::array<std::array<uint8_t, kSideOptionCount>, kSideCount> side_options{};
  // Records of ticks not yet fully reported, newest first.
  std::vector<TSyncRecord> sync_records;
  bool desynchronised = false;
  TSyncRecord desync_record;  // the record that showed the desynchronisation
  int32_t last_full_tick = -1;
  bool last_full_mismatch = false;
  uint8_t consecutive_mismatches = 0;
  uint8_t total_mismatches = 0;
  bool desync_detection = true;
  // Lines dropped as damaged since the reset (diagnostics and tests).
  int32_t rejected_lines = 0;
  // Tick-stream lines refused as acting for another side than their sender's.
  int32_t refused_lines = 0;
};
extern TCommandDecoderState CommandDecoderState;

// Parses and applies one command line.
void DecodeCommand(std::string_view line);
// A line of a multiplayer game's tick stream, with the player number (1..12) the
// transport stamped on it and the side (1..8) that player plays, 0 when the
// sender plays no side. Decoded as DecodeCommand does, unless it acts for
// another side: an order that lists a unit of another side, an attitude row
// ('+' and 157 lines) whose acting side is another, or a side option line of
// another side is refused whole, with one line on log channel 7 naming the
// sender, and is not recorded. Every peer holds the same world before each line
// of a tick, so every peer refuses the same lines.
void DecodeNetworkCommand(std::string_view line, int32_t sender_player, int32_t sender_side);
// Records one player's checksum from a sync line at position pos (1-based) and
// decides about desynchronisation.
void CheckSyncLine(std::string_view line, int32_t pos);
// The voice acknowledgement of an order by a person (no node: would it speak);
// the chances come from the unsynchronised stream 7.
bool AcknowledgeOrder(PQMUnit object, const TQMTask* node, bool force);
// The same for a group move, without a task code.
bool AcknowledgeGroupOrder(PQMUnit object, bool force);
// Reads count characters at pos (1-based) as a decimal number and advances pos;
// -1 when one of them is no digit or the line ends first.
int32_t ReadDigits(std::string_view line, int32_t& pos, int32_t count);
// Reads digits at pos while there are any and advances; -1 when there is none.
int32_t ReadNumber(std::string_view line, int32_t& pos);
// A tick of variable length (fixed false) or six fixed characters; false when the
// field holds no number.
bool ReadTick(std::string_view line, int32_t& pos, int32_t& tick, bool fixed);

// Clears the decoder's state (every session reset).
void ResetCommandDecoder();

}  // namespace simulation
