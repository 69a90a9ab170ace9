// Process start and end of the engine.
//
// EngineModuleInit runs, in module order, what the engine's module
// initialisations do before either program's main block: logs, the process
// helpers' values, the game-wide tables and the random streams. EngineModuleDone
// runs the finalisations in reverse order.
#pragma once

namespace foundation {

// The program's command line as the engine sees it (argument 0 excluded).
void SetCommandLine(int argc, char** argv);

void EngineModuleInit(int argc, char** argv);
void EngineModuleDone();

}  // namespace foundation
