// The editor's command line.
#include <gtest/gtest.h>

#include "editor/core/start_options.h"

namespace editor {
namespace {

// Runs a table of argument lists through ReadEditorCommandLine with 1600 by 900 as the fallback
// size. After one dash the characters are read left to right and the later one wins: "-21x" ends
// at 800 by 600 and "-fw" is windowed again. Without a dash, S and 1 do nothing, and the fps word
// must match in case.
TEST(EditorCommandLine, FlagsAndWords) {
  const struct {
    std::vector<std::string> parameters;
    int32_t width, height;
    bool windowed, sound_off, fps;
  } cases[] = {
      {{}, 1600, 900, true, false, false},
      {{"-1"}, 800, 600, true, false, false},
      {{"-2F"}, 1024, 768, false, false, false},
      {{"-fw", "-s"}, 1600, 900, true, true, false},
      {{"-21x"}, 800, 600, true, false, false},
      {{"enablefpscounter", "Map01", "multiquel"}, 1600, 900, true, false, true},
      {{"EnableFpsCounter", "S", "1"}, 1600, 900, true, false, false},
  };
  for (const auto& c : cases) {
    const TEditorStartOptions o = ReadEditorCommandLine(c.parameters, 1600, 900);
    const std::string what = c.parameters.empty() ? std::string("none") : c.parameters[0];
    EXPECT_EQ(o.window_width, c.width) << what;
    EXPECT_EQ(o.window_height, c.height) << what;
    EXPECT_EQ(o.windowed, c.windowed) << what;
    EXPECT_EQ(o.sound_off, c.sound_off) << what;
    EXPECT_EQ(o.fps_counter, c.fps) << what;
  }
}

}  // namespace
}  // namespace editor
