// The music choices that scripts set: the nation and kind of music and the pause.
#pragma once

#include <cstdint>

namespace media {

// The media's owner record of the scripts' music switches.
struct TMediaSwitches {
  int16_t music_nat = 0;    // the nation whose music plays
  int16_t music_class = 0;  // the kind of music
  bool PauseMusic = false;
};
extern TMediaSwitches MediaSwitches;

}  // namespace media
