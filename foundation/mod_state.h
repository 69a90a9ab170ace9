// The active mod as the data chain and the mod ini set it; cleared at start-up.
#pragma once

#include <string>

namespace foundation {


// No mod: the state before the engine start-up reads the command line.
void ClearModState();

}  // namespace foundation
