// Log channels, the fatal stop and the warning box.
#pragma once

#include <string_view>

namespace foundation {

// Appends one line to log channel 1..16 (callable from any thread).
void WriteLog(int channel, std::string_view text, bool flush = false);
// Writes out every channel's pending text.
void FlushLogs();
// Ends the process at once with the message (logs are flushed first).
[[noreturn]] void FatalError(std::string_view message);
// Shows "WARNING: " + message when show is set; returns show.
bool ShowWarning(bool show, std::string_view message);

}  // namespace foundation
