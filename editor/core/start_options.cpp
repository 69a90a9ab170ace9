/*
 * Parses the command line into a plain options record, then copies that record into the engine's
 * global settings. Reading touches no global state, so nothing takes effect until
 * ApplyEditorStartOptions is called.
 */
#include "editor/core/start_options.h"

#include "foundation/settings_files.h"
#include "graphics/opengl/game_window.h"
#include "media/media_state.h"
#include "media/game_sounds.h"

namespace editor {

TEditorStartOptions ReadEditorCommandLine(const std::vector<std::string>& parameters, int32_t work_width,
                                          int32_t work_height) {
  TEditorStartOptions options;
  options.window_width = work_width;
  options.window_height = work_height;
  for (const std::string& p : parameters) {
    if (p == "enablefpscounter") {
      options.fps_counter = true;
      continue;
    }
    if (p.empty() || p[0] != '-') continue;
    // One parameter may hold several letters, and a later one wins over an earlier one: "-1w2"
    // ends as 1024 x 768, windowed.
    for (size_t i = 1; i < p.size(); ++i) {
      switch (p[i]) {
        case '1':
          options.window_width = 800;
          options.window_height = 600;
          break;
        case '2':
          options.window_width = 1024;
          options.window_height = 768;
          break;
        case 'f':
        case 'F': options.windowed = false; break;
        case 'w':
        case 'W': options.windowed = true; break;
        case 's':
        case 'S': options.sound_off = true; break;
        default: break;
      }
    }
  }
  return options;
}

void ApplyEditorStartOptions(const TEditorStartOptions& options) {
  graphics::DisplayState.DisplaySettings.windowed = options.windowed;
  graphics::DisplayState.VirtualScreenWidth = options.window_width;
  graphics::DisplayState.VirtualScreenHeight = options.window_height;
  // The sound switch and the frame counter are only ever turned on here; without the option the
  // engine's current value stays.
  if (options.sound_off) media::Media.sounds.noSound = true;
  if (options.fps_counter) foundation::IniSettings.EnableFPSCounter = true;
}

}  // namespace editor
