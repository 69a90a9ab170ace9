// Process start and end of the engine.
//
// EngineModuleInit runs, in module order, what the engine's module
// initialisations do before either program's main block: the process helpers'
// values, the main registry tree, the log channels, the game-wide tables with the
// random streams, and the settings' defaults (GlobalInit reads the ini files).
// EngineModuleDone runs the finalisations in reverse order, the start-up's first.
#pragma once

namespace foundation {

// Set by the editor's main block before EngineModuleInit: the few start-up
// differences between the two programs depend on it.
extern bool isEditorProgram;

// The program's command line as the engine sees it (argument 0 excluded).
void SetCommandLine(int argc, char** argv);

void EngineModuleInit(int argc, char** argv);
void EngineModuleDone();

}  // namespace foundation
