// The editor program's main block.
#pragma once

namespace editor {

// Runs the editor from its command line; returns the process exit code.
int EditorMain(int argc, char** argv);

}  // namespace editor
