/*
 * Turns code positions into readable places and hands run-time errors to the installed hooks. The
 * location texts rest on DuzaErrorLocation, which looks the position up in the lines table; when
 * that finds nothing, the bare position is shown instead. Neither reporting function ends the
 * thread, so what happens after an error is up to its caller.
 */
#include "DUZA/script_report.h"

#include "DUZA/duza_hooks.h"
#include "DUZA/script_code.h"
#include "DUZA/script_modules.h"
#include "DUZA/script_threads.h"
#include "foundation/error_report.h"
#include "foundation/hook_ledger.h"
#include "foundation/pascal.h"
#include "foundation/foundation_hooks.h"

namespace duza {


std::string DuzaModuleName(int32_t module) {
  const auto& modules = DuzaMachine.ScriptModuleLists.modules;
  if (module >= 0 && module < static_cast<int32_t>(modules.size())) return modules[module];
  return foundation::IntToStr(module);
}

bool DuzaErrorLocation(int32_t pc, int32_t& module, std::string& line) {
  int32_t number = 0;
  if (!DuzaLineAt(pc, module, number)) return false;
  line = foundation::IntToStr(number);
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
  // No thread reads as position 0, so the message is built either way.
  const int32_t pc = thread ? thread->pc : 0;
  int32_t module = 0;
  std::string line;
  if (!DuzaErrorLocation(pc, module, line)) return "Runtime error at " + foundation::IntToStr(pc);
  return "Module: " + DuzaModuleName(module) + "\rLine: " + line + "\r\rError";
}

std::string CurrentScriptPositionText() {
  return DuzaMachine.DuzaCurrentThread ? DuzaThreadLocationText(DuzaMachine.DuzaCurrentThread) : "";
}

void DuzaRuntimeError(const TDuzaThread* thread, std::string_view message) {
  if (DuzaHooks.report_error) DuzaHooks.report_error(DuzaThreadLocationText(thread), std::string(message));
}

int DuzaRuntimeErrorYesNo(const TDuzaThread* thread, std::string_view message) {
  if (DuzaHooks.ask_question) return DuzaHooks.ask_question(DuzaThreadLocationText(thread), std::string(message));
  return 7;
}

void InitScriptReport() {
  // The lambda looks up the last position and the current thread when a report is made, not when
  // the hook is set, so the report shows where the script is at that moment.
  foundation::SetHook(foundation::FoundationHooks.report_script, [] {
    return foundation::TScriptReport{DuzaMachine.lastDuza, CurrentScriptPositionText()};
  });
}

}  // namespace duza
