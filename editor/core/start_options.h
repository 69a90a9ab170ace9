// The editor's command line: letter flags after "-" in any case ("1" a game
// window of 800 x 600, "2" of 1024 x 768, "F" full screen, "W" windowed, "S" no
// sound; other letters are ignored) and "enablefpscounter" (exact case). Any
// other parameter (a map name, "multiquel") has no effect here: the editor always
// starts with an empty map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace editor {

struct TEditorStartOptions {
  int32_t window_width = 0;   // the game window's size; the screen's work area by default
  int32_t window_height = 0;
  bool windowed = true;
  bool sound_off = false;
  bool fps_counter = false;
};

// The options from the parameters (without the program name), the game window
// starting at the given work-area size.
TEditorStartOptions ReadEditorCommandLine(const std::vector<std::string>& parameters, int32_t work_width,
                                          int32_t work_height);
// Hands the options to the engine: the game window's size and mode, the sound
// switch and the frame counter.
void ApplyEditorStartOptions(const TEditorStartOptions& options);

}  // namespace editor
