// Where scripts are, and how their run-time errors are reported.
//
// A run-time error names the module and line of the thread's position, found
// through the lines table of the compilation (every code position mapped to
// "module:line"). The editor and the script runner install a reporter that
// shows the message; the game installs none, so the message is built and
// dropped and the script goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace duza {

struct TDuzaThread;

// "[" + module + "]" + line of the current script thread, the line alone without
// a module, empty when no script thread runs.
std::string CurrentScriptPositionText();

// The mission module list's entry of the number (state character included), or
// the number in decimal (libraries, anything else).
std::string DuzaModuleName(int32_t module);
// The module number and line of a code position; false when none is known.
bool DuzaErrorLocation(int32_t pc, int32_t& module, std::string& line);
// "[" module name "]" line of a code position, or the bare position.
std::string DuzaCodeLocationText(int32_t pc);
// The same for the thread's position.
std::string DuzaThreadLocationText(const TDuzaThread* thread);
// "Module: <name>\rLine: <line>\r\rError", or "Runtime error at <pc>".
std::string DuzaLocationMessage(const TDuzaThread* thread);

// Shows the message at the thread's location through the reporter
// (DuzaHooks.report_error, DuzaHooks.ask_question).
void DuzaRuntimeError(const TDuzaThread* thread, std::string_view message);
// The same with Yes and No; returns 6 for Yes. Without a reporter: 7 (No).
int DuzaRuntimeErrorYesNo(const TDuzaThread* thread, std::string_view message);

// The module start: registers the error report's script hook (the module table's
// end empties it).
void InitScriptReport();

}  // namespace duza
