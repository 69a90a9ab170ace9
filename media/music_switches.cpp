#include "media/music_switches.h"

namespace media {

int16_t music_nat = 0;
int16_t music_class = 0;
bool PauseMusic = false;

}  // namespace media
