/*
 * Holds the start-up hook for the sound archives, empty until installed.
 */
#include "media/sound_paks_hook.h"

namespace media {

std::function<void()> SoundSetupPaksHook;

}  // namespace media
