/*
 * Connects the main window to the media: InitWindowLinks puts the functions here, and some from
 * the sound and music code, into the window's sound hooks. From then on the window reaches them
 * only through those hooks.
 */
#include "media/window_media.h"
#include "foundation/hook_ledger.h"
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
  // Either player may be absent, and each is tested by itself, so the videos advance without
  // OpenAL too.
  if (Media.players.openAL) Media.players.openAL->Update(seconds);
  if (Media.players.videos) Media.players.videos->UpdateAll(seconds);
}

void InitWindowLinks() {
  graphics::TWindowSoundHooks& h = graphics::GraphicsHooks.window_sound;
  foundation::SetHook(h.start_sound, SoundStartWithWindow);
  foundation::SetHook(h.activate_with_volumes, SoundActivateWithVolumes);
  foundation::SetHook(h.set_active, SoundSetActive);
  foundation::SetHook(h.stop_all, SoundStopAll);
  foundation::SetHook(h.update_music, update_music);
  foundation::SetHook(h.update_frame_media, UpdateFrameMedia);
}

}  // namespace media
