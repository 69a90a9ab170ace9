#include "media/window_media.h"
#include "media/media_state.h"

#include "graphics/graphics_hooks.h"
#include "media/media_module.h"
#include "media/openal_player.h"
#include "media/game_sounds.h"
#include "media/music_control.h"
#include "media/sound_player.h"
#include "media/video_players.h"

namespace media {

void SoundStartWithWindow(platform::HostWindow) { InitGameSound(); }

void SoundActivateWithVolumes() { StartGameSound(); }

void UpdateFrameMedia(double seconds) {
  if (Media.players.openAL) Media.players.openAL->Update(seconds);
  if (Media.players.videos) Media.players.videos->UpdateAll(seconds);
}

void InitWindowLinks() {
  graphics::TWindowSoundHooks& h = graphics::GraphicsHooks.window_sound;
  h.start_sound = SoundStartWithWindow;
  h.activate_with_volumes = SoundActivateWithVolumes;
  h.set_active = SoundSetActive;
  h.stop_all = SoundStopAll;
  h.update_music = update_music;
  h.update_frame_media = UpdateFrameMedia;
}

void DoneWindowLinks() { graphics::GraphicsHooks.window_sound = {}; }

}  // namespace media
