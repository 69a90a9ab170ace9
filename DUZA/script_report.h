// What the script engine tells diagnostics about where scripts are.
#pragma once

#include <cstdint>
#include <string>

namespace duza {

// The code position of the last script instruction executed.
extern int32_t lastDuza;

// "[" + module + "]" + line of the current script thread, the line alone without
// a module, empty when no script thread runs.
std::string CurrentScriptPositionText();

// The module start and end: register and withdraw the error report's script hook.
void InitScriptReport();
void DoneScriptReport();

}  // namespace duza
