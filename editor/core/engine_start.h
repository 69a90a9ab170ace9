// The editor's engine start-up, shared by qm_zudiveDIZ and the tests that open
// its windows: the engine's start-up proper, the fixed graphics in the edit
// view's 5-6-5 pixels, the definitions of a session, and the profile's gamma
// and brightness for the frames of the game-mode window. Errors throw as the
// start-up's own do; the caller decides how to show them.
#pragma once

namespace editor {

// Runs after the engine's modules have started (`EngineModuleInit`).
void StartEditorEngine();

}  // namespace editor
