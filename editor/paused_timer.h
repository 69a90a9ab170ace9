// Pauses the editor's game timer for the life of a command, so that no tick
// runs while its windows are open.
#pragma once

#include "editor/core/game_loop.h"

namespace editor {

class TPausedScope {
 public:
  explicit TPausedScope(TEditorModeMachine& machine) : machine_(machine) { machine_.PauseGameTimer(); }
  ~TPausedScope() { machine_.ResumeGameTimer(); }
  TPausedScope(const TPausedScope&) = delete;
  TPausedScope& operator=(const TPausedScope&) = delete;

 private:
  TEditorModeMachine& machine_;
};

}  // namespace editor
