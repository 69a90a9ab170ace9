// Replays: every command line the world executed in a session, with its tick,
// and the state the simulation needs to repeat the session exactly.
//
// The recorder TReplaySystem lives from program start to program end. A session
// start either plays a chosen replay back or starts recording: the random
// stream seeds, the game speed and the difficulty go first as environment lines
// ("E&R", "E&S", "E&D"); then the decoder hands over each line it executes.
// EndGameSession saves the recording (or ends the playback).
//
// File form: a zlib stream (level 9) of the lines run together, each a 16-bit
// little-endian length and that many bytes. The file is outside data, so the
// reader trusts nothing: inflation stops at kMaxReplayBytes, every length is
// checked against the bytes left, a line over kMaxCommandLine characters or one
// that no command line could be is refused, and state lines ('&' after the
// tick) are taken only as "&R" and "&S"; the difficulty comes only from the
// replay's own environment line. A refused file raises ELoadError naming the
// file and the line before anything is queued.
//
// Playback: the environment lines are applied at once, every other line is
// queued at its leading tick, then the replay playing back flag is set; from
// then on the command queue takes nothing else.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace session {

// The inflated size at which a replay file is refused.
constexpr size_t kMaxReplayBytes = 64u << 20;

// A growable list of replay lines (TReplayStringList).
struct TReplayStringList {
  std::vector<std::string> lines;
  // Empties the list and reserves room for capacity lines.
  void Clear(size_t capacity);
  // Appends a line; the room grows by 100 lines whenever it is full.
  void Add(std::string line);
};

// The recorder (TReplaySystem).
struct TReplaySystem {
  bool recording = false;  // lines are collected only while set
  TReplayStringList lines;  // the collected lines
  std::string folder;       // the replay's subfolder, normally the mission name
  double start_time = 0;    // local date and time the recording started (days since 1899-12-30)

  // Starts a session's recording (or none): the flag, the folder, no lines, now.
  void Start(bool record, std::string_view replayFolder);
  // Appends a line when recording, with the current tick (6 digits) in front
  // when withTick is set.
  void AddLine(std::string_view line, bool withTick);
  // "&R" and the 22 seeds: an environment line ("E" in front) or with the tick.
  // Nothing while a replay plays back.
  void AddRandomState(bool environment);
  // "&S" n ";" the same way.
  void AddSpeed(int32_t n, bool environment);
};

// The replays' owner record.
struct TReplayState {
  TReplaySystem ReplaySystem;
  // A replay file chosen for the next session's playback (under Replays\).
  std::string chosen_replay;
  // Set while PlayReplay applies the environment lines: the decoder takes state
  // lines only from a replay.
  bool applying_environment = false;
};
extern TReplayState ReplayState;

// The replay playing back flag: the command queue takes no new line while set.
bool ReplayPlayingBack();
void SetReplayPlayingBack(bool on);

// The file's bytes for the lines (lengths and bytes, deflated at level 9).
std::vector<uint8_t> ReplayFileBytes(const std::vector<std::string>& lines);
// The lines of a replay file's bytes; ELoadError naming where (the file) and
// the line when the bytes are no replay.
std::vector<std::string> ReadReplayLines(std::span<const uint8_t> bytes, std::string_view where);
// The same over the bytes once inflated: each line its u16 length and its bytes.
std::vector<std::string> ParseReplayText(std::span<const uint8_t> raw, std::string_view where);

// The file name of a recording started at the time: "yy mm dd hh nn ss - n".
std::string ReplayFileName(double startTime, int32_t n);

// Writes the recording under the program's Replays\<folder>\ with the first
// free number; nothing when not recording. The host path written, or empty.
std::string SaveReplay();
// Writes the recorded lines to a host file (the tools' --record).
void SaveReplayTo(const std::string& hostPath);
// Plays Replays\<name> of the program folder back into the running session.
void PlayReplay(std::string_view name);
// Plays the bytes of a replay file back: ELoadError before anything is queued
// when they are no replay; afterwards the playing back flag is set.
void PlayReplayBytes(std::span<const uint8_t> bytes, std::string_view where);

// A session starts: plays the chosen replay back, or starts recording (when
// record is set) with the seeds, the speed and the difficulty.
void StartSessionReplay(bool record, std::string_view missionName);
// A session ends: a playback ends; otherwise the recording is saved.
void EndSessionReplay();

// Module start: the decoder records executed lines here and asks whether a
// replay plays. Module end: those links are removed.
void InitReplays();
void DoneReplays();
// Module reset: no recording, no playback.
void ResetReplays();

}  // namespace session
