/*
 * Records a session's command lines with the tick they ran on, writes them as a compressed file,
 * and plays such a file back through the command queue. The hook set by InitReplays feeds running
 * lines into the recorder, and StartSessionReplay chooses between recording and playback. On
 * playback the file is inflated, split into lines and checked; environment lines then go straight
 * to the decoder and the others into the queue. Both directions share ReplayState and the playback
 * flag in CommandQueueState, which keeps the seed and speed recorders silent while it is on.
 */
#include "session/replay.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/archive/compression.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/hook_ledger.h"
#include "foundation/path_names.h"
#include "foundation/random_streams.h"
#include "platform/clock.h"
#include "platform/host_paths.h"
#include "session/command_queue.h"
#include "session/order_input.h"
#include "session/synchronised/session_values.h"
#include "simulation/command_decoder.h"
#include "simulation/simulation_hooks.h"

namespace session {

TReplayState ReplayState;

namespace {

[[noreturn]] void refuse(std::string_view where, size_t line, const std::string& why) {
  throw foundation::ELoadError(std::string(where) + ": replay line " + std::to_string(line) + ": " + why);
}

// Inflates a whole zlib stream, refusing one that grows past kMaxReplayBytes.
std::vector<uint8_t> inflate_capped(std::span<const uint8_t> bytes, std::string_view where) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw foundation::ELoadError(std::string(where) + ": cannot start inflating");
  std::vector<uint8_t> out;
  z.next_in = const_cast<Bytef*>(bytes.data());
  z.avail_in = static_cast<uInt>(bytes.size());
  int rc = Z_OK;
  uint8_t chunk[65536];
  while (rc != Z_STREAM_END) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    // Z_OK with a full chunk may leave output pending, so only unused room in the chunk, or
    // Z_BUF_ERROR, shows that the input ran out before the stream's end.
    const bool starved = z.avail_in == 0 && (rc == Z_BUF_ERROR || (rc == Z_OK && z.avail_out != 0));
    if (starved) {
      inflateEnd(&z);
      throw foundation::ELoadError(std::string(where) + ": replay data ends early");
    }
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&z);
      throw foundation::ELoadError(std::string(where) + ": damaged compressed replay data");
    }
    const size_t produced = sizeof chunk - z.avail_out;
    // Checked before the chunk is appended, so out never exceeds the cap even when a small input
    // inflates enormously.
    if (out.size() + produced > kMaxReplayBytes) {
      inflateEnd(&z);
      throw foundation::ELoadError(std::string(where) + ": replay data larger than 64 MiB");
    }
    out.insert(out.end(), chunk, chunk + produced);
  }
  inflateEnd(&z);
  return out;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "n;n;...;" with exactly count signed decimal numbers (count 0: any number of them).
bool numbers_only(std::string_view text, size_t count) {
  // Each number needs its own closing semicolon: "5;-3;" passes with count 2, while "5;-3" and
  // "-;" fail. Twelve digits in a row fail too, and so does empty text, even with count 0.
  size_t found = 0;
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '-') ++at;
    const size_t start = at;
    while (at < text.size() && is_digit(text[at]) && at - start < 11) ++at;
    if (at == start || at >= text.size() || text[at] != ';') return false;
    ++at;
    ++found;
  }
  return found > 0 && (count == 0 || found == count);
}

// Why a line is no replay line; empty when it is one.
std::string line_fault(std::string_view line) {
  if (line.empty()) return "empty line";
  for (const char c : line)
    if (static_cast<unsigned char>(c) < 32) return "control character";
  if (line[0] == 'E') {
    if (line.size() < 3 || line[1] != '&') return "bad environment line";
    const std::string_view rest = line.substr(3);
    switch (line[2]) {
      case 'R': return numbers_only(rest, foundation::kRandomStreamCount) ? "" : "bad seeds";
      case 'S': return numbers_only(rest, 1) ? "" : "bad game speed";
      case 'D': return numbers_only(rest, 1) ? "" : "bad difficulty";
      default: return "unknown environment line";
    }
  }
  size_t digits = 0;
  while (digits < line.size() && is_digit(line[digits])) ++digits;
  // tick_text pads to six digits, so a recorded tick has at least six. In "000123&S2;" digits is
  // 6, the mode is '&', the letter 'S' picks the speed and "2;" is left for numbers_only.
  if (digits < 6 || digits > 9) return "no tick in front";
  if (digits == line.size()) return "nothing after the tick";
  const char mode = line[digits];
  if (mode == '&') {
    // Only the seeds and the speed change during a session.
    if (line.size() < digits + 2) return "bad state line";
    const std::string_view rest = line.substr(digits + 2);
    if (line[digits + 1] == 'R') return numbers_only(rest, foundation::kRandomStreamCount) ? "" : "bad seeds";
    if (line[digits + 1] == 'S') return numbers_only(rest, 1) ? "" : "bad game speed";
    return "state line not allowed after the start";
  }
  if (mode != '+' && mode != '>' && mode != 'P') return "bad mode";
  return "";
}

std::string seeds_text() {
  std::string s = "&R";
  for (int i = 1; i <= foundation::kRandomStreamCount; ++i)
    s += std::to_string(foundation::RandomState.RandomStreams[static_cast<size_t>(i)]) + ";";
  return s;
}

std::string tick_text() {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%06d", SessionValues.current_tick);
  return buffer;
}

std::string replays_folder() {
  return foundation::IncludeTrailingBackslash(platform::ProgramFolderEngine()) + "Replays\\";
}

std::vector<uint8_t> read_host(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw foundation::ELoadError("Cannot open the replay " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_host(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw foundation::EQuelError("Cannot write the replay " + path);
}

}  // namespace

void TReplayStringList::Clear(size_t capacity) {
  lines.clear();
  lines.shrink_to_fit();
  lines.reserve(capacity);
}

void TReplayStringList::Add(std::string line) {
  if (lines.size() == lines.capacity()) lines.reserve(lines.capacity() + 100);
  lines.push_back(std::move(line));
}

// Discards earlier lines, so a recording that is to be kept must be saved before this. The time
// taken here later names the file.
void TReplaySystem::Start(bool record, std::string_view replayFolder) {
  recording = record;
  folder = replayFolder;
  lines.Clear(1000);
  start_time = platform::LocalDateTime();
}

void TReplaySystem::AddLine(std::string_view line, bool withTick) {
  if (!recording) return;
  lines.Add(withTick ? tick_text() + std::string(line) : std::string(line));
}

// The seeds text starts at "&R": with environment it becomes "E&R...", applied as soon as a replay
// is loaded, otherwise "000123&R...", queued with its tick.
void TReplaySystem::AddRandomState(bool environment) {
  if (!recording || ReplayPlayingBack()) return;
  if (environment) {
    AddLine("E" + seeds_text(), false);
  } else {
    AddLine(seeds_text(), true);
  }
}

void TReplaySystem::AddSpeed(int32_t n, bool environment) {
  if (!recording || ReplayPlayingBack()) return;
  const std::string text = "&S" + std::to_string(n) + ";";
  if (environment) {
    AddLine("E" + text, false);
  } else {
    AddLine(text, true);
  }
}

bool ReplayPlayingBack() { return CommandQueueState.replay_playback; }

// The queue and the order input each hold a copy of the flag; setting only one of them would let
// the two disagree.
void SetReplayPlayingBack(bool on) {
  CommandQueueState.replay_playback = on;
  OrderInput.ReplayPlaying = on ? 1 : 0;
}

std::vector<uint8_t> ReplayFileBytes(const std::vector<std::string>& lines) {
  std::vector<uint8_t> raw;
  for (const std::string& line : lines) {
    const size_t n = std::min<size_t>(line.size(), 0xFFFF);
    // The length goes low byte first: 300 characters are stored as 44, 1. The cut at 65535 above
    // keeps it within two bytes.
    raw.push_back(static_cast<uint8_t>(n & 0xFF));
    raw.push_back(static_cast<uint8_t>(n >> 8));
    raw.insert(raw.end(), line.begin(), line.begin() + static_cast<std::ptrdiff_t>(n));
  }
  return foundation::PakCompress(raw.data(), raw.size());
}

std::vector<std::string> ReadReplayLines(std::span<const uint8_t> bytes, std::string_view where) {
  return ParseReplayText(inflate_capped(bytes, where), where);
}

std::vector<std::string> ParseReplayText(std::span<const uint8_t> raw, std::string_view where) {
  std::vector<std::string> lines;
  size_t at = 0;
  // The unsigned subtraction cannot wrap, since length is checked against the remaining bytes
  // before it is added to at. A single byte left over ends the loop and is refused below; no data
  // at all gives an empty list.
  while (raw.size() - at >= 2) {
    const size_t number = lines.size() + 1;
    const size_t length = raw[at] | (static_cast<size_t>(raw[at + 1]) << 8);
    at += 2;
    if (length > raw.size() - at) refuse(where, number, "length " + std::to_string(length) + " beyond the data");
    if (length > kMaxCommandLine) refuse(where, number, "longer than " + std::to_string(kMaxCommandLine) + " characters");
    std::string line(reinterpret_cast<const char*>(raw.data() + at), length);
    at += length;
    const std::string fault = line_fault(line);
    if (!fault.empty()) refuse(where, number, fault);
    lines.push_back(std::move(line));
  }
  if (at != raw.size()) refuse(where, lines.size() + 1, "a stray byte after the last line");
  return lines;
}

// 25569 is the day number of 1970-01-01, so 25569.5 becomes 43200 seconds and, with n 0, the name
// "70 01 01 12 00 00 - 0". gmtime_r adds no time-zone shift to a value that is already local.
std::string ReplayFileName(double startTime, int32_t n) {
  // Days since 1899-12-30 in local time, split as a UTC time would be.
  const auto seconds = static_cast<std::time_t>(std::llround((startTime - 25569.0) * 86400.0));
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%02d %02d %02d %02d %02d %02d - %d", parts.tm_year % 100, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, n);
  return buffer;
}

std::string SaveReplay() {
  const TReplaySystem& r = ReplayState.ReplaySystem;
  if (!r.recording) return {};
  std::string folder = replays_folder();
  if (!r.folder.empty()) folder += foundation::IncludeTrailingBackslash(foundation::NormaliseDataName(r.folder, "replay folder"));
  const std::string host_folder = platform::EngineToHost(folder);
  std::filesystem::create_directories(host_folder);
  // Counts n up to the first free name, so two recordings started in the same second get separate
  // files.
  for (int32_t n = 0;; ++n) {
    const std::filesystem::path path = std::filesystem::path(host_folder) / ReplayFileName(r.start_time, n);
    if (std::filesystem::exists(path)) continue;
    write_host(path.string(), ReplayFileBytes(r.lines.lines));
    return path.string();
  }
}

void SaveReplayTo(const std::string& hostPath) { write_host(hostPath, ReplayFileBytes(ReplayState.ReplaySystem.lines.lines)); }

void PlayReplayBytes(std::span<const uint8_t> bytes, std::string_view where) {
  // Everything is parsed first, so a damaged file throws before a seed, the speed or the queue has
  // been touched.
  const std::vector<std::string> lines = ReadReplayLines(bytes, where);
  SetReplayPlayingBack(false);
  for (const std::string& line : lines) {
    if (line[0] == 'E') {
      // The decoder's state-line handler, fed as a line of the current tick.
      ReplayState.applying_environment = true;
      // Dropping the E turns "E&S2;" into "000000&S2;" at tick 0, the form of an ordinary state
      // line. Meanwhile applying_environment makes the replay_playing hook answer true, as the
      // playback flag is still off.
      simulation::DecodeCommand(tick_text() + line.substr(1));
      ReplayState.applying_environment = false;
    } else {
      QueueCommandLine(line, true);
    }
  }
  SetReplayPlayingBack(true);
}

void PlayReplay(std::string_view name) {
  std::string engine = replays_folder() + foundation::NormaliseDataName(name, "replay");
  const std::string host = platform::EngineToHost(engine);
  PlayReplayBytes(read_host(host), engine);
}

void StartSessionReplay(bool record, std::string_view missionName) {
  TReplayState& st = ReplayState;
  if (!st.chosen_replay.empty()) {
    // The choice is used up before playing, so the next session does not repeat it, and a replay
    // that fails to load is not tried again.
    const std::string name = std::move(st.chosen_replay);
    st.chosen_replay.clear();
    PlayReplay(name);
    st.ReplaySystem.Start(false, "");
    return;
  }
  // Must come before the lines below: AddRandomState and AddSpeed write nothing while the flag is
  // on. Start must precede them too, since it empties the list and sets recording.
  SetReplayPlayingBack(false);
  st.ReplaySystem.Start(record, missionName);
  st.ReplaySystem.AddRandomState(true);
  st.ReplaySystem.AddSpeed(SessionValues.game_speed, true);
  st.ReplaySystem.AddLine("E&D" + std::to_string(SessionValues.game_difficulty) + ";", false);
}

// A session that was played back is not saved again. Otherwise SaveReplay must run before
// recording is cleared, as it returns at once when that is off.
void EndSessionReplay() {
  if (ReplayPlayingBack()) {
    SetReplayPlayingBack(false);
    return;
  }
  SaveReplay();
  ReplayState.ReplaySystem.recording = false;
}

void InitReplays() {
  foundation::SetHook(simulation::SimulationHooks.record_command_line, [](std::string_view line) {
    // Sync records belong to the peers' comparison, not to the orders.
    size_t digits = 0;
    while (digits < line.size() && is_digit(line[digits])) ++digits;
    // Tests the second character after the digits, so a line such as "000123+:" is left out of the
    // recording.
    if (line.size() > digits + 1 && line[digits + 1] == ':') return;
    // Stamped with the tick that ran it: a line held back behind the queue's head
    // must replay where it ran, and the tick stream's lines carry no tick.
    ReplayState.ReplaySystem.AddLine(line.substr(digits), true);
  });
  foundation::SetHook(simulation::SimulationHooks.replay_playing,
                      [] { return ReplayPlayingBack() || ReplayState.applying_environment; });
}

void DoneReplays() { ResetReplays(); }

// Lines not yet written are lost here, so a recording has to be saved first.
void ResetReplays() {
  ReplayState.ReplaySystem = {};
  ReplayState.chosen_replay.clear();
  ReplayState.applying_environment = false;
}

}  // namespace session
