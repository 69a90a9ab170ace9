// What the script editor's "&Run" does before game mode: run the mission's
// compiled code at once when it is current, compile the modules first when it
// is not and the scripts of this session have not started, or ask to restart
// the mission when they have (the running session keeps the old code).
#pragma once

#include <string>

namespace editor {

enum class TScriptRun {
  kRunNow,        // the code is loaded and no source is newer than code.bin
  kCompileFirst,  // compile every module, then run
  kRestartFirst,  // ask "Mission will be restarted before running", reset the map
};

// The compiled code is loaded and the mission's code.bin is no older than any
// of its modules and its map.txt (an unsaved mission has none).
bool ScriptCodeCurrent(const std::string& mission_name);
TScriptRun ScriptRunStep(bool code_current, bool scripts_started);

}  // namespace editor
