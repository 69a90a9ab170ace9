// The script modules of the current mission: its own modules, each entry led by
// one state character ('+' enabled, '-' disabled), and the include modules.
#pragma once

#include <string>
#include <vector>

namespace duza {

struct TScriptModuleLists {
  std::vector<std::string> modules;
  std::vector<std::string> includes;
};
extern TScriptModuleLists ScriptModuleLists;

}  // namespace duza
