// The run-time log that scripts write through AddToLog: lines of the game tick,
// the thread's location and the text, appended to DUZALOG.txt in the mission's
// folder as they come. At most kDuzaLogLinesPerTick lines are kept per tick; the
// rest of that tick is counted and the count logged once, so a script that logs
// in a loop cannot flood the disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace duza {

struct TDuzaThread;

constexpr int kDuzaLogLinesPerTick = 100;

// A line of the script log, at most kDuzaLogLinesPerTick a tick (the rest counted).
void DuzaLogLine(const TDuzaThread* thread, const std::string& text);
void DuzaClearLog();  // Empties the log (and its file).

}  // namespace duza
