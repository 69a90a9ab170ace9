// What the main window asks of sound, music and video.
//
// The main window hands its handle to the sound system when it is created, stops
// the sound when it shuts down and on Ctrl+F11, and every frame lets the music
// controller run and advances OpenAL streaming and the video players. The players
// themselves install the hooks below; until they do, each call is skipped.
#pragma once

#include <functional>

#include "media/music_switches.h"
#include "platform/host_window.h"

namespace media {

struct TWindowMediaHooks {
  std::function<void(platform::HostWindow)> startSound;  // gives the window to the sound system
  std::function<void()> activateWithVolumes;               // SoundActivateWithVolumes
  std::function<void(bool)> setActive;                     // SoundSetActive
  std::function<void()> stopAll;                           // SoundStopAll
  std::function<void(bool)> updateMusic;                   // update_music (force)
  std::function<void(double)> updateOpenAL;                // streams, by the frame's seconds
  std::function<void(double)> updateVideos;                // video players, by the frame's seconds
};
extern TWindowMediaHooks WindowMediaHooks;

// The media's owner record: the sound switch and the music's nation, kind and
// pause.
struct TMediaSwitches {
  int16_t music_nat = 0;  // the nation whose music plays
  int16_t music_class = 0;  // the kind of music
  bool PauseMusic = false;
  // Set when the command line holds NOSOUND: no sound device is opened.
  bool noSound = false;
};
extern TMediaSwitches MediaSwitches;

// Unless the command line holds NOSOUND (any case), gives the window to the sound
// system and starts it; with NOSOUND only sets noSound.
void SoundStartWithWindow(platform::HostWindow window);
void SoundActivateWithVolumes();
void SoundSetActive(bool active);
void SoundStopAll();
void update_music(bool force);
// Advances OpenAL streaming, then every video player, by the frame's seconds.
void UpdateFrameMedia(double seconds);

// The module start: the functions above become the main window's sound hooks
// (graphics::WindowSoundHooks); the end empties them.
void InitWindowLinks();
void DoneWindowLinks();

}  // namespace media
