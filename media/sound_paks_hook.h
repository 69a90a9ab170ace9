// The sound archives' step of the engine start-up.
#pragma once

#include <functional>

namespace media {

// SoundSetupPaks: creates the sound paks (the game's sound set over Data2, the
// mod's, community-map and language sound archives) of the sound chain. Installed
// by the sound module; while it is empty the start-up skips the step.
extern std::function<void()> SoundSetupPaksHook;

}  // namespace media
