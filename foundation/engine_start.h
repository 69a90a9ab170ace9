// What the programs tell the engine before its modules start: which program runs
// and its command line. The modules themselves start and end through the engine's
// module table (engine/engine_modules.h).
#pragma once

namespace foundation {


// The program's command line as the engine sees it (argument 0 excluded).
void SetCommandLine(int argc, char** argv);

}  // namespace foundation
