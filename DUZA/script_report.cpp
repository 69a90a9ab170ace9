#include "DUZA/script_report.h"

#include "DUZA/script_code.h"
#include "DUZA/script_modules.h"
#include "DUZA/script_threads.h"
#include "foundation/pascal.h"

namespace duza {

int32_t lastDuza = 0;
TDuzaErrorReporter DuzaErrorReporter;
bool DuzaListRangeIgnored = false;

std::string DuzaModuleName(int32_t module) {
  const auto& modules = ScriptModuleLists.modules;
  if (module >= 0 && module < static_cast<int32_t>(modules.size())) return modules[module];
  return foundation::IntToStr(module);
}

bool DuzaErrorLocation(int32_t pc, int32_t& module, std::string& line) {
  const auto& table = DuzaCode.lineTable;
  if (pc < 0 || pc >= static_cast<int32_t>(table.size())) return false;
  const std::string& entry = table[pc];
  const size_t colon = entry.find(':');
  if (entry.empty() || colon == std::string::npos) return false;
  if (!foundation::TryStrToInt(entry.substr(0, colon), module)) return false;
  line = entry.substr(colon + 1);
  return true;
}

std::string DuzaCodeLocationText(int32_t pc) {
  int32_t module = 0;
  std::string line;
  if (!DuzaErrorLocation(pc, module, line)) return foundation::IntToStr(pc);
  return "[" + DuzaModuleName(module) + "]" + line;
}

std::string DuzaThreadLocationText(const TDuzaThread* thread) {
  return thread ? DuzaCodeLocationText(thread->pc) : std::string();
}

std::string DuzaLocationMessage(const TDuzaThread* thread) {
  const int32_t pc = thread ? thread->pc : 0;
  int32_t module = 0;
  std::string line;
  if (!DuzaErrorLocation(pc, module, line)) return "Runtime error at " + foundation::IntToStr(pc);
  return "Module: " + DuzaModuleName(module) + "\rLine: " + line + "\r\rError";
}

std::string CurrentScriptPositionText() { return DuzaCurrentThread ? DuzaThreadLocationText(DuzaCurrentThread) : ""; }

void DuzaRuntimeError(const TDuzaThread* thread, std::string_view message) {
  if (DuzaErrorReporter.error) DuzaErrorReporter.error(DuzaThreadLocationText(thread), std::string(message));
}

int DuzaRuntimeErrorYesNo(const TDuzaThread* thread, std::string_view message) {
  if (DuzaErrorReporter.question) return DuzaErrorReporter.question(DuzaThreadLocationText(thread), std::string(message));
  return 7;
}

}  // namespace duza
