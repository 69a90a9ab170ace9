/*
 * Buffers log lines per channel and writes them to files that are created at the first accepted
 * line. InitLogs names the channels, WriteLog fills and writes their buffers, FlushLogs empties
 * them, and DoneLogs also saves the tick log, which is held in memory until then. The
 * process-ending calls flush first so that pending lines reach the files. One mutex guards the
 * channels and the tick log, while the switches are read without it.
 */
#include "foundation/log_channels.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "foundation/command_line.h"
#include "foundation/errors.h"
#include "foundation/hook_ledger.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/process_helpers.h"
#include "platform/host_files.h"
#include "platform/host_paths.h"
#include "platform/message_box.h"
#include "platform/platform_hooks.h"
#include "foundation/foundation_hooks.h"

namespace foundation {

TLogSwitches LogSwitches;

namespace {

constexpr const char* kMachineToken = "PC";
// Compared after the line is appended, so a buffer can pass it: 3890 bytes plus a 20-byte line and
// its line end make 3912, and all of it is written at once.
constexpr size_t kBufferLimit = 3900;

constexpr std::array<const char*, kLogChannelCount + 1> kChannelNames = {
    "",           "UsedFiles.txt", "DX.txt",       "TickStats.txt",  "Engine.txt", "Multi.txt",
    "Multi1.txt", "Multi2.txt",    "Micro.txt",    "prmem.txt",      "hal_mem.txt", "duza.txt",
    "times.txt",  "grerror.txt",   "torv_paint.txt", "kovlo.txt",    "Crash.txt"};

using Channel = TLogChannel;

// The channels and the tick log, in the logs' owner record.
std::mutex& logMutex = LogSwitches.lock;
std::array<Channel, kLogChannelCount + 1>& channels = LogSwitches.channels;
bool& tickLogExists = LogSwitches.tickLogExists;
std::vector<std::string>& tickLog = LogSwitches.tickLog;

bool NeverWritten(int channel) { return channel == 3 || channel == 5 || channel == 6 || channel == 8; }
bool WritesEveryLine(int channel) { return channel == 1 || channel == 2 || channel == 16; }

// The next free sync log name in the folder of channelName (see GetSyncLogName).
std::string SyncLogNameBeside(const std::string& channelName, int32_t number) {
  std::string prefix = std::string("LOG_") + kMachineToken + "_SyncLog_" + PadZeros(IntToStr(number), 2) + "_";
  if (const int32_t game = LogSwitches.gameNumber.load(); game != 0) prefix = IntToStr(game - 1) + "_" + prefix;
  const std::string folder = ExcludeTrailingBackslash(ExtractFilePath(channelName));
  platform::HostFolderEntries entries;
  bool found = false;
  int32_t highest = 0;
  if (!folder.empty() && platform::ListHostFolder(platform::ResolveEnginePath(folder), entries)) {
    for (const std::string& file : entries.files) {
      // The length test comes first so that the prefix and the extension cannot overlap in a short
      // name.
      if (file.size() < prefix.size() + 4 || !SameText(file.substr(0, prefix.size()), prefix) ||
          !SameText(file.substr(file.size() - 4), ".txt")) {
        continue;
      }
      // A tail that is no number counts as 0 but still marks a file as found, so the next counter
      // is then at least 1.
      const int32_t n = StrToIntDef(ChangeFileExt(file.substr(prefix.size()), ""), 0);
      highest = found ? imax(highest, n) : n;
      found = true;
    }
  }
  const int32_t counter = found ? highest + 1 : 0;
  return folder + "\\" + prefix + PadZeros(IntToStr(counter), 8) + ".txt";
}

// The file a channel opens; called with the mutex held.
std::string EngineFileNameFor(int channel) {
  const std::string& name = channels[static_cast<size_t>(channel)].name;
  if (name.empty()) return std::string();
  // The number goes after the full channel name, so number 4 gives a name ending in
  // "Multi2.txt_4_.txt".
  if (channel == 7) return name + "_" + IntToStr(LogSwitches.logNumber.load()) + "_.txt";
  if (channel == 11) return SyncLogNameBeside(name, LogSwitches.logNumber.load());
  return name;
}

// Writes the channel's buffer; called with the mutex held.
void WriteBuffer(Channel& c) {
  c.file.Write(c.buffer);
  c.buffer.clear();
}

std::string Utf8Of(std::string_view text) { return WideToUtf8(AnsiToWide(text)); }

}  // namespace

void WriteLog(int channel, std::string_view text, bool flush) {
  if (channel < 1 || channel > kLogChannelCount) return;
  if (!LogSwitches.logsOn.load() || NeverWritten(channel)) return;
  // Channels 11 and 16 are written even with the verbose switch off; the others need it.
  if (!LogSwitches.verboseLog.load() && channel != 11 && channel != 16) return;
  std::lock_guard<std::mutex> lock(logMutex);
  try {
    Channel& c = channels[static_cast<size_t>(channel)];
    // State 0 is not yet opened, 1 is open and -1 failed. A failed channel drops its lines without
    // trying again until ResetLogChannels sets it back to 0.
    if (c.state == -1) return;
    if (c.state == 0) {
      // The name is settled here once, so a later change of the log or game number does not rename
      // an open channel.
      const std::string name = EngineFileNameFor(channel);
      c.state = (!name.empty() && c.file.Create(platform::ResolveEnginePath(name))) ? 1 : -1;
      if (c.state == -1) return;
    }
    c.buffer.append(text);
    c.buffer.append("\r\n");
    if (WritesEveryLine(channel) || c.buffer.size() > kBufferLimit || flush || LogSwitches.flushAlways.load()) {
      WriteBuffer(c);
    }
  } catch (...) {
    // The log cannot report on itself: its own failures go to standard error.
    std::fprintf(stderr, "log channel %d: %s\n", channel, CurrentExceptionMessage().c_str());
  }
}

void FlushLogs() {
  if (!LogSwitches.logsOn.load()) return;
  // Pending text is written whatever the verbose switch says now: it was logged
  // while it was on.
  for (int ch = 1; ch <= kLogChannelCount; ++ch) {
    // Locked per channel, so other threads can log between two writes.
    std::lock_guard<std::mutex> lock(logMutex);
    try {
      Channel& c = channels[static_cast<size_t>(ch)];
      if (c.state != 1 || c.buffer.empty()) continue;
      // The buffered lines already end in a line break, so this one leaves a blank line after each
      // flushed block.
      c.buffer.append("\r\n");
      WriteBuffer(c);
    } catch (...) {
      std::fprintf(stderr, "log channel %d: %s\n", ch, CurrentExceptionMessage().c_str());
    }
  }
}

bool LogsEnabled() {
  for (const std::string& arg : CommandLineArgs()) {
    if (LowerCase(arg) == "nologs") return false;
  }
  return true;
}

std::string PadZeros(std::string_view text, int width) {
  std::string r(text);
  // Text already at or over the width stays whole: "7" at width 2 gives "07", "123" stays "123".
  if (static_cast<int>(r.size()) < width) r.insert(0, static_cast<size_t>(width) - r.size(), '0');
  return r;
}

std::string GetSyncLogName(int32_t number) {
  std::string channelName;
  {
    // Only the name is copied under the lock; the folder listing runs after it is released.
    std::lock_guard<std::mutex> lock(logMutex);
    channelName = channels[11].name;
  }
  return SyncLogNameBeside(channelName, number);
}

std::string LogChannelFileName(int channel) {
  if (channel < 1 || channel > kLogChannelCount) return std::string();
  std::lock_guard<std::mutex> lock(logMutex);
  return channels[static_cast<size_t>(channel)].name;
}

void TickLogAdd(std::string_view line) {
  std::lock_guard<std::mutex> lock(logMutex);
  // Lines that arrive before InitLogs or after DoneLogs are dropped.
  if (tickLogExists) tickLog.emplace_back(line);
}

void FatalError(std::string_view message) {
  FlushLogs();
  if (FoundationHooks.process_end) FoundationHooks.process_end(1, message);
  platform::MessageBoxRequest box;
  box.caption = ProcessState.applicationTitle.empty() ? "Error" : Utf8Of(ProcessState.applicationTitle);
  box.text = Utf8Of(message);
  box.icon = platform::MessageBoxIcon::Error;
  platform::ShowMessageBox(box);
  // _Exit runs no destructors or exit handlers, so open stdio streams are flushed by hand.
  std::fflush(nullptr);
  std::_Exit(1);
}

void EndProcess(int exitCode) {
  FlushLogs();
  if (FoundationHooks.process_end) FoundationHooks.process_end(exitCode, {});
  std::fflush(nullptr);
  // Unlike FatalError, this runs the exit handlers and the destructors of static objects.
  std::exit(exitCode);
}

bool ShowWarning(bool show, std::string_view message) {
  if (show) {
    platform::MessageBoxRequest box;
    box.caption = "Warning";
    box.text = "WARNING: " + Utf8Of(message);
    box.icon = platform::MessageBoxIcon::Warning;
    platform::ShowMessageBox(box);
  }
  // Returns the condition it was given, so a caller can test and warn in one expression.
  return show;
}

void InitLogs() {
  LogSwitches.logsOn = LogsEnabled();
  if (LogSwitches.logsOn.load()) {
    const std::string debugFolder = platform::ProgramFolderEngine() + "debug\\";
    platform::CreateHostFolders(platform::ResolveEnginePath(debugFolder));
    std::lock_guard<std::mutex> lock(logMutex);
    for (int ch = 1; ch <= kLogChannelCount; ++ch) {
      channels[static_cast<size_t>(ch)].name =
          debugFolder + "LOG_" + kMachineToken + "_" + kChannelNames[static_cast<size_t>(ch)];
    }
  }
  {
    // The tick log starts even when the logs are switched off.
    std::lock_guard<std::mutex> lock(logMutex);
    tickLog.clear();
    tickLogExists = true;
  }
  // A process whose display is lost ends at once: the line goes to the crash
  // channel and the pending text of every channel is written out first.
  foundation::SetHook(platform::PlatformHooks.display_lost, [](std::string_view line) {
    // Channel 16 passes the verbose test and writes each line at once.
    WriteLog(16, line);
    FlushLogs();
  });
}

void DoneLogs() {
  FlushLogs();
  std::vector<std::string> lines;
  {
    std::lock_guard<std::mutex> lock(logMutex);
    // A second call, or one without InitLogs, stops here and leaves the tick log file alone.
    if (!tickLogExists) return;
    // Swapping the lines out under the lock lets the file be built and written without holding it.
    lines.swap(tickLog);
    tickLogExists = false;
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  const std::string folder = platform::ResolveEnginePath(platform::ProgramFolderEngine() + "debug\\");
  if (platform::CreateHostFolders(folder)) {
    platform::WriteHostFileAtomic(folder + (folder.back() == '/' ? "" : "/") + "ticklog.txt", text);
  }
}

// Discards buffered text instead of writing it, so call FlushLogs first if it matters. The names
// go too, so InitLogs must run again before a channel can open.
void ResetLogChannels() {
  std::lock_guard<std::mutex> lock(logMutex);
  for (Channel& c : channels) {
    c.file.Close();
    c.state = 0;
    c.name.clear();
    c.buffer.clear();
  }
  tickLog.clear();
  tickLogExists = false;
  LogSwitches.logsOn = false;
  LogSwitches.verboseLog = false;
  LogSwitches.flushAlways = false;
  LogSwitches.logNumber = 0;
  LogSwitches.gameNumber = 0;
}

}  // namespace foundation
