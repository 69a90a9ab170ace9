// The script modules of the current mission: its own modules, each entry led by
// one state character ('+' enabled, '-' disabled), and the include modules. A
// mission module's file lies in the mission's folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace duza {

struct TScriptModuleLists {
  std::vector<std::string> modules;
  std::vector<std::string> includes;
  // The folder of the mission's own module files ("Missions\<name>\"; empty:
  // the names are whole paths).
  std::string folder;
};

// The source file of script module index (own modules first, in the mission
// folder and without their state character, then includes) + ".src"; an index outside both raises ERangeError.
std::string GetScriptFileName(int32_t index);

}  // namespace duza
