// The editor program's main block.
#pragma once

#include <functional>

namespace editor {

// The exit code when there is no display to show the editor's windows on.
inline constexpr int kEditorExitNoDisplay = 3;

// Runs the editor from its command line; returns the process exit code. The main
// window opens on the map start_map builds (TFEdMain::start_map).
int EditorMain(int argc, char** argv, std::function<bool()> start_map = {});

}  // namespace editor
