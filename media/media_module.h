// The media module's start, end and reset (a row of engine/engine_modules.cpp).
//
// The start creates the OpenAL player on the audio output (silent without a
// device) and the video manager, and sets the hooks through which the folders
// below reach sound: the engine start-up's sound archive step, the world's barks
// and detection sound (the sight's exclamations among them), the explosions'
// sounds, the vehicles' engine sounds, the toolkit's click sound and the script
// threads' wait for a sound. The end empties them and frees the players, the
// sound thread and the sound archives.
#pragma once

#include <memory>
#include <string>

#include "media/ascii_video.h"

namespace media {

class TOALSoundSystem;
class TOGL_Video_Manager;
class TVQZ_TheoraVideoManager;

// The module's players.
struct TMediaPlayers {
  std::unique_ptr<TOALSoundSystem> openAL;      // the one OpenAL player
  std::unique_ptr<TOGL_Video_Manager> videos;  // the one video manager
  TAsciiGlyphs asciiGlyphs;                    // the glyphs every text-mode video shares
  std::unique_ptr<TVQZ_TheoraVideoManager> theora;  // the Theora videos playing, made on first use
  std::string gameRoot;                        // the program folder, set by InitVideoPaths
};

void InitMediaModule();
void DoneMediaModule();
// What a new session starts without: the caption, the area and environment
// sounds, the exclamation switches.
void ResetMediaModule();

// The hooks alone (tests that play through the hooks without the players).
void SetMediaHooks();

}  // namespace media
