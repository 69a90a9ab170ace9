// The active mod as the data chain and the mod ini set it; cleared at start-up.
#pragma once

#include <string>

namespace foundation {

// The chains ask the mod's pak first.
extern bool modActive;
// The mod's folder name under mods\ (empty without a mod).
extern std::string modName;
// The mod's display name ([Main] Mod of its ini) and its version text and number.
extern std::string modDisplayName;
extern std::string modVersionText;
extern double modVersionNumber;
// The mod pak carries the official flag (false for a folder mod or no mod).
extern bool officialMod;

// No mod: the state before the engine start-up reads the command line.
void ClearModState();

}  // namespace foundation
