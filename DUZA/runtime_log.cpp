#include "DUZA/runtime_log.h"

#include "DUZA/builtin_state.h"
#include "DUZA/script_files.h"
#include "DUZA/script_report.h"
#include "foundation/pascal.h"
#include "session/synchronised/mission_state.h"

namespace duza {

std::string DuzaLogFile;
std::vector<std::string> DuzaLogLines;

namespace {
int32_t logTick = 0;
int32_t linesThisTick = 0;
int32_t droppedThisTick = 0;

void Put(const std::string& line) {
  DuzaLogLines.push_back(line);
  if (!DuzaLogFile.empty()) AppendFileText(DuzaLogFile, line + "\r\n");
}
}  // namespace

void DuzaLogLine(const TDuzaThread* thread, const std::string& text) {
  if (session::current_tick != logTick) {
    if (droppedThisTick > 0)
      Put(foundation::IntToStr(logTick) + ": " + foundation::IntToStr(droppedThisTick) + " lines dropped");
    logTick = session::current_tick;
    linesThisTick = droppedThisTick = 0;
  }
  if (linesThisTick >= kDuzaLogLinesPerTick) {
    ++droppedThisTick;
    return;
  }
  ++linesThisTick;
  Put(foundation::IntToStr(session::current_tick) + ":" + DuzaThreadLocationText(thread) + ": " + text);
}

void DuzaClearLog() {
  DuzaLogLines.clear();
  logTick = linesThisTick = droppedThisTick = 0;
  DuzaBuiltinState.enable_addtolog = false;
  if (!DuzaLogFile.empty()) WriteTextLines(DuzaLogFile, {});
}

}  // namespace duza
