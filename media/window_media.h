// What the main window asks of sound, music and video.
//
// The main window hands its handle to the sound system when it is created (the
// device opens unless the command line holds NOSOUND), stops the sound when it
// shuts down and on Ctrl+F11, and every frame lets the music controller run and
// advances OpenAL streaming and the video players. InitWindowLinks makes the
// media's functions the main window's sound hooks (graphics::GraphicsHooks.window_sound);
// the module table's end empties them.
#pragma once

#include "platform/host_window.h"

namespace media {

// Unless the command line holds NOSOUND (any case), opens the sound device; the
// window handle is not needed on this platform.
void SoundStartWithWindow(platform::HostWindow window);
// Starts the sound thread and reads the volumes.
void SoundActivateWithVolumes();
// Advances OpenAL streaming, then every video player, by the frame's seconds.
void UpdateFrameMedia(double seconds);

void InitWindowLinks();

}  // namespace media
