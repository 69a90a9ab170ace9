// Starting another program without a shell.
//
// The program is named by an absolute path and gets a fixed argument list:
// nothing in a path or an argument is ever interpreted by a shell.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts the program (argv[0] is the path) and returns its process id, or -1
// when the path is not absolute or the start fails.
int StartProgram(const std::string& absolutePath, const std::vector<std::string>& arguments);

// Waits for a program started by StartProgram; its exit code, or -1 when it did
// not end normally.
int WaitForProgram(int processId);

}  // namespace platform
