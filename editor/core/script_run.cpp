/*
 * Decides how a script run has to begin, from whether the compiled code is current and whether
 * scripts have started.
 */
#include "editor/core/script_run.h"

#include "DUZA/script_compiler.h"
#include "DUZA/script_threads.h"
#include "session/mission_folders.h"

namespace editor {

bool ScriptCodeCurrent(const std::string& mission_name) {
  // The name is tested before a folder is derived from it.
  return duza::DuzaMachine.DuzaScriptsEnabled && !mission_name.empty() &&
         duza::DuzaCodeBinIsCurrent(session::MissionFolder(mission_name));
}

TScriptRun ScriptRunStep(bool code_current, bool scripts_started) {
  if (code_current) return TScriptRun::kRunNow;
  return scripts_started ? TScriptRun::kRestartFirst : TScriptRun::kCompileFirst;
}

}  // namespace editor
