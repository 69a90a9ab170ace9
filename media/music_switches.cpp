#include "media/music_switches.h"

namespace media {

TMediaSwitches MediaSwitches;

}  // namespace media
