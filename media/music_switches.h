// The music choices that scripts set. They live here until the music player is
// built around them.
#pragma once

#include <cstdint>

namespace media {

extern int16_t music_nat;    // the nation whose music plays
extern int16_t music_class;  // the kind of music
extern bool PauseMusic;

}  // namespace media
