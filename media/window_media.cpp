#include "media/window_media.h"

#include "graphics/opengl/window_hooks.h"
#include "media/media_module.h"
#include "media/openal/openal_player.h"
#include "media/sound/game_sounds.h"
#include "media/sound/music_control.h"
#include "media/sound/sound_player.h"
#include "media/video/video_players.h"

namespace media {

void SoundStartWithWindow(platform::HostWindow) { InitGameSound(); }

void SoundActivateWithVolumes() { StartGameSound(); }

void UpdateFrameMedia(double seconds) {
  if (MediaPlayers.openAL) MediaPlayers.openAL->Update(seconds);
  if (MediaPlayers.videos) MediaPlayers.videos->UpdateAll(seconds);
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
