#include "media/window_media.h"

#include "foundation/command_line.h"
#include "foundation/pascal.h"
#include "graphics/opengl/window_hooks.h"

namespace media {

TWindowMediaHooks WindowMediaHooks;

void SoundStartWithWindow(platform::HostWindow window) {
  for (int i = 1; i <= foundation::ParamCount(); ++i) {
    if (foundation::SameText(foundation::ParamStr(i), "NOSOUND")) {
      MediaSwitches.noSound = true;
      return;
    }
  }
  if (WindowMediaHooks.startSound) WindowMediaHooks.startSound(window);
}

void SoundActivateWithVolumes() {
  if (WindowMediaHooks.activateWithVolumes) WindowMediaHooks.activateWithVolumes();
}

void SoundSetActive(bool active) {
  if (WindowMediaHooks.setActive) WindowMediaHooks.setActive(active);
}

void SoundStopAll() {
  if (WindowMediaHooks.stopAll) WindowMediaHooks.stopAll();
}

void update_music(bool force) {
  if (WindowMediaHooks.updateMusic) WindowMediaHooks.updateMusic(force);
}

void UpdateFrameMedia(double seconds) {
  if (WindowMediaHooks.updateOpenAL) WindowMediaHooks.updateOpenAL(seconds);
  if (WindowMediaHooks.updateVideos) WindowMediaHooks.updateVideos(seconds);
}

void InitWindowLinks() {
  graphics::TWindowSoundHooks& h = graphics::WindowSoundHooks;
  h.startSound = SoundStartWithWindow;
  h.activateWithVolumes = SoundActivateWithVolumes;
  h.setActive = SoundSetActive;
  h.stopAll = SoundStopAll;
  h.updateMusic = update_music;
  h.updateFrameMedia = UpdateFrameMedia;
}

void DoneWindowLinks() { graphics::WindowSoundHooks = {}; }

}  // namespace media
