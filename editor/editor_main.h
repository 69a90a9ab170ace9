// The editor program's main block.
#pragma once

namespace editor {

// The exit code when there is no display to show the editor's windows on.
inline constexpr int kEditorExitNoDisplay = 3;

// Runs the editor from its command line; returns the process exit code.
int EditorMain(int argc, char** argv);

}  // namespace editor
