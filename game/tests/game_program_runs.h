// Runs of the QuelOGL program for the real-window tests that start it as a
// process: its own program folder made from the demo folder's archives and
// mission, and the program started on it with its output in a file.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace game::testing {

// A program folder under root/name/program with the demo's archives and its
// Demo Valley mission, a quel.ini (windowed, then the lines given) and a
// registry (root/name/registry) that asks for 800 x 600 and shows the missions'
// objectives only when asked (GO_AutoMissionObjectives off). QUEL_DEMO_DIR of the
// environment names the demo folder, else the build's own is taken; false when
// that folder holds no demo archives.
bool MakeDemoProgramFolder(const std::filesystem::path& root, const std::string& name, const std::string& iniLines);
// Starts QuelOGL on that folder with the arguments and the environment lines
// added to this process's own (in place of its entries of the same names); its
// standard output and error go to output.
// The process id, or 0 when it did not start.
pid_t StartGameProgram(const std::filesystem::path& root, const std::string& name,
                       const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                       const std::filesystem::path& output);

}  // namespace game::testing
