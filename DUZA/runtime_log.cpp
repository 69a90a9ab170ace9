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
int32_t logTick = 0;
int32_t linesThisTick = 0;
int32_t droppedThisTick = 0;

void Put(const std::string& line) {
  DuzaMachine.DuzaLogLines.push_back(line);
  if (!DuzaMachine.DuzaLogFile.empty()) AppendFileText(DuzaMachine.DuzaLogFile, line + "\r\n");
}
}  // namespace

void DuzaLogLine(const TDuzaThread* thread, const std::string& text) {
  if (session::SessionValues.current_tick != logTick) {
    if (droppedThisTick > 0)
      Put(foundation::IntToStr(logTick) + ": " + foundation::IntToStr(droppedThisTick) + " lines dropped");
    logTick = session::SessionValues.current_tick;
    linesThisTick = droppedThisTick = 0;
  }
  if (linesThisTick >= kDuzaLogLinesPerTick) {
    ++droppedThisTick;
    return;
  }
  ++linesThisTick;
  Put(foundation::IntToStr(session::SessionValues.current_tick) + ":" + DuzaThreadLocationText(thread) + ": " + text);
}

void DuzaClearLog() {
  DuzaMachine.DuzaLogLines.clear();
  logTick = linesThisTick = droppedThisTick = 0;
  DuzaBuiltinState.enable_addtolog = false;
  if (!DuzaMachine.DuzaLogFile.empty()) WriteTextLines(DuzaMachine.DuzaLogFile, {});
}

}  // namespace duza
