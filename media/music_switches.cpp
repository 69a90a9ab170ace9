#include "media/music_switches.h"
#include "media/window_media.h"

namespace media {

TMediaSwitches MediaSwitches;

}  // namespace media
