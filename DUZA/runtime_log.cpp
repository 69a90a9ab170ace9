/*
 * Writes script log lines to memory and, when a file is set, to that file, limiting them by tick.
 * The tick and both counters live in DuzaMachine and start again when a line arrives in another
 * tick.
 */
#include "DUZA/runtime_log.h"

#include "DUZA/builtin_state.h"
#include "DUZA/script_files.h"
#include "DUZA/script_report.h"
#include "foundation/pascal.h"
#include "session/synchronised/mission_state.h"
#include "DUZA/script_threads.h"
#include "session/synchronised/session_values.h"

namespace duza {

namespace {
void Put(const std::string& line) {
  DuzaMachine.DuzaLogLines.push_back(line);
  if (!DuzaMachine.DuzaLogFile.empty()) AppendFileText(DuzaMachine.DuzaLogFile, line + "\r\n");
}
}  // namespace

void DuzaLogLine(const TDuzaThread* thread, const std::string& text) {
  TDuzaMachine& m = DuzaMachine;
  // The dropped count is written by the first call of a later tick: 130 calls in tick 7 give 100
  // lines, and the next tick that logs opens with "7: 30 lines dropped".
  if (session::SessionValues.current_tick != m.logTick) {
    if (m.logDroppedThisTick > 0)
      Put(foundation::IntToStr(m.logTick) + ": " + foundation::IntToStr(m.logDroppedThisTick) + " lines dropped");
    m.logTick = session::SessionValues.current_tick;
    m.logLinesThisTick = m.logDroppedThisTick = 0;
  }
  if (m.logLinesThisTick >= kDuzaLogLinesPerTick) {
    ++m.logDroppedThisTick;
    return;
  }
  ++m.logLinesThisTick;
  Put(foundation::IntToStr(session::SessionValues.current_tick) + ":" + DuzaThreadLocationText(thread) + ": " + text);
}

void DuzaClearLog() {
  DuzaMachine.DuzaLogLines.clear();
  DuzaMachine.logTick = DuzaMachine.logLinesThisTick = DuzaMachine.logDroppedThisTick = 0;
  DuzaBuiltinState.enable_addtolog = false;
  if (!DuzaMachine.DuzaLogFile.empty()) WriteTextLines(DuzaMachine.DuzaLogFile, {});
}

}  // namespace duza
