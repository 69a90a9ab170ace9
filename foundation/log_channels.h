// Log channels, the fatal stop and the warning box.
//
// Sixteen numbered channels, each a text file debug\LOG_PC_<name> beside the
// program, opened on its first line and written in blocks of about 4 KB (channels
// 1, 2 and 16 write every line). Nothing is written unless logging is on for the
// process (it is, unless the command line holds "nologs"); the sync log (11) and
// the crash channel (16) then always write, the others only with verbose logging
// (eset.ini [General] Log). Channels 3, 5, 6 and 8 are never written. One mutex
// serialises all channels, so WriteLog may be called from any thread.
//
// The machine part of the file names is the fixed token "PC": logs carry no
// computer or user name. Sync logs of different players differ by logNumber.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_files.h"

namespace foundation {

constexpr int kLogChannelCount = 16;

// One channel: its file's name, the text not yet written and the file.
struct TLogChannel {
  int state = 0;  // 0 not opened yet, 1 open, -1 opening failed (silent from then on)
  std::string name;
  std::string buffer;
  platform::HostFileWriter file;
};

// The log channels' owner record: the switches every thread reads, and behind one
// lock the channels and the tick log.
struct TLogSwitches {
  // Logging is on for the process (set by InitLogs).
  std::atomic<bool> logsOn{false};
  // The general channels write; other Parts may switch it around a dump.
  std::atomic<bool> verboseLog{false};
  // Every line is written at once.
  std::atomic<bool> flushAlways{false};
  // The number in the names of channels 7 and 11 (the multiplayer player index).
  std::atomic<int32_t> logNumber{0};
  // When not 0, sync log names start with gameNumber - 1.
  std::atomic<int32_t> gameNumber{0};
  // The lock of the channels and the tick log.
  std::mutex lock;
  std::array<TLogChannel, kLogChannelCount + 1> channels;  // 1..16
  // The tick log's lines, kept until the module's end writes them (while it exists).
  bool tickLogExists = false;
  std::vector<std::string> tickLog;
};
extern TLogSwitches LogSwitches;

// Appends one line to log channel 1..16 (callable from any thread).
void WriteLog(int channel, std::string_view text, bool flush = false);
// Writes out every channel's pending text, each followed by an empty line.
void FlushLogs();
// False when any command-line argument, in lower case, is "nologs".
bool LogsEnabled();
// The next free sync log file name (engine path) for the number.
std::string GetSyncLogName(int32_t number);
// text with "0" put in front until it is width characters long.
std::string PadZeros(std::string_view text, int width);
// The file name (engine path) of a channel as InitLogs formed it.
std::string LogChannelFileName(int channel);

// Adds a line to the tick log, saved as debug\ticklog.txt at process end.
void TickLogAdd(std::string_view line);

// Ends the process at once: the logs are flushed, the message is shown in a box
// (standard error without a display), and the exit code is 1. No finalisation runs.
[[noreturn]] void FatalError(std::string_view message);
// Ends the process with the exit code after flushing the logs, as the build
// commands and the start-up's refusals do. No module finalisation runs.
[[noreturn]] void EndProcess(int exitCode);
// Shows "WARNING: " + message when show is set; returns show.
bool ShowWarning(bool show, std::string_view message);

// Module start and end.
void InitLogs();
// Closes the channels at the module's end.
void DoneLogs();
// Closes every channel and forgets all state (tests, and a new start).
void ResetLogChannels();

}  // namespace foundation
