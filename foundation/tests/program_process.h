// Starting a program of the project as a child process on a temporary program
// folder, for the tests of both programs' main blocks.
//
// The child gets the program folder and the registry root through the
// environment (QUEL_PROGRAM_FOLDER, QUEL_REGISTRY_ROOT) and no display, so its
// message boxes go to standard error and its window is made by SDL's offscreen
// video driver; standard output and error are captured together. A program that
// runs until its window is closed is asked to close (SIGTERM, which the video
// layer turns into closing every window) once a test's condition says it is up.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/text/language_texts.h"
#include "foundation/text/texts_bin_writer.h"
#include "graphics/opengl/tga_pictures.h"
#include "graphics/pictures/picture_writer.h"
#include "platform/host_paths.h"
#include "toolkit/interface_skin_files.h"

extern char** environ;

namespace program_test {

struct ProgramResult {
  int exitCode = -1;  // -1: did not end normally
  std::string output;
};

// Runs the program to its end. With closeWhen, the program is asked to close once
// the condition holds (polled while it runs); one that has not ended 30 seconds
// later is killed and reported as not ending normally. Without offscreenVideo the
// child gets no video driver named either, as on a machine without a display.
inline ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::filesystem::path& programFolder, const std::filesystem::path& registry,
                                const std::function<bool()>& closeWhen = {}, bool offscreenVideo = true) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "XDG_RUNTIME_DIR" || name == "QUEL_PROGRAM_FOLDER" ||
        name == "QUEL_REGISTRY_ROOT" || name == "SDL_VIDEODRIVER") {
      continue;
    }
    env.push_back(entry);
  }
  if (offscreenVideo) env.push_back("SDL_VIDEODRIVER=offscreen");
  env.push_back("QUEL_PROGRAM_FOLDER=" + programFolder.string() + "/");
  env.push_back("QUEL_REGISTRY_ROOT=" + registry.string() + "/");
  std::vector<std::string> argvText = {program};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const std::string outputFile = (programFolder.parent_path() / "program_output.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  ProgramResult result;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return result;
  int status = 0;
  if (closeWhen) {
    using Clock = std::chrono::steady_clock;
    bool asked = false;
    auto deadline = Clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &status, WNOHANG) != pid) {
      if (!asked && closeWhen()) {
        kill(pid, SIGTERM);
        asked = true;
        deadline = Clock::now() + std::chrono::seconds(30);
      }
      if (Clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  } else if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  }
  std::ifstream in(outputFile, std::ios::binary);
  result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return result;
}

// A program folder as the demo's: Data1 with the texts start-up reads, a cursor
// set, the terrain texture masks, the shaders (the demo's) and the pictures the
// main window loads, Data3, data5, quel.ini and an eset.ini that turns the general
// log channels on, written with the project's archive, texts and picture writers.
// False when an archive could not be built.
inline bool MakeProgramFolder(const std::filesystem::path& folder, const std::filesystem::path& sources) {
  namespace fs = std::filesystem;
  auto write = [](const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  };
  std::vector<std::u16string> texts(1016);
  texts[418] = u"Commander";
  texts[491] = u"An archive is missing.";
  texts[995] = u"Shale";
  texts[996] = u"shale";
  const std::vector<uint8_t> bin = foundation::BuildTextsBin(foundation::kIdentListVersion, texts);
  write(sources / "data1" / "Texts" / "Texts.bin", std::string(bin.begin(), bin.end()));
  write(sources / "data1" / "Data" / "world.txt", "WORLD \"Test\" END_OF_WORLD");
  auto bytes = [](const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); };
  graphics::PictureRecord arrow;
  arrow.width = arrow.height = 2;
  arrow.data = graphics::EncodeX(2, 2, std::vector<int16_t>{1, -1, 1, 1});
  write(sources / "data1" / "cursors" / "default.gmx", bytes(graphics::WritePictureSet('X', {arrow})));
  write(sources / "data1" / "cursors" / "default.p16", bytes(graphics::WritePalette16(std::vector<uint16_t>(256, 0xFFFF))));
  write(sources / "data1" / "textures" / "dummy.dat",
        bytes(graphics::WriteTextureMasks(std::vector<graphics::TextureMaskRecord>(37, {1, 1, {1}}))));
  write(sources / "data3" / "Faces" / "faces.txt", "FACE_PARTS END_OF_FACE_PARTS");
  write(sources / "data5" / "Data" / "campaign.txt", "CAMPAIGN_LIST END_OF_CAMPAIGN_LIST");
  const std::string picture = bytes(graphics::WriteTga(64, 64, 24, std::vector<uint8_t>(64 * 64 * 3, 0)));
  for (const char* name : {"sipka2", "sipka_hodiny", "sipka_dead", "ScrollbarImage", "FaceIcons"})
    write(sources / "data1" / "Interface" / (std::string(name) + ".tga"), picture);
  for (auto [name, contents] : toolkit::MinimalInterfaceFiles()) {
    std::replace(name.begin(), name.end(), '\\', '/');
    write(sources / "data1" / name, contents);
  }
  if (const char* checkout = std::getenv("QUEL_TEST_SOURCE_DIR"))
    fs::copy(fs::path(checkout) / "data" / "demo" / "Data1" / "shaders", sources / "data1" / "shaders",
             fs::copy_options::recursive);
  write(folder / "quel.ini", "[Main]\nWindowed=1\n");
  write(folder / "eset.ini", "[General]\nLog=1\n");

  platform::SetProgramFolder(folder.string() + "/");
  foundation::InitPPak();
  bool ok = true;
  for (const char* name : {"data1", "data3", "data5"}) {
    const std::string archive = std::string(name) == "data5" ? "data5" : std::string("Data") + name[4];
    foundation::TPak pak({.label = "test build",
                          .deferOpen = true,
                          .quietBuild = true,
                          .archiveName = archive,
                          .sourceFolder = platform::HostToEngine((sources / name).string())});
    ok = pak.Build(0) && ok;
  }
  foundation::DonePPak();
  platform::SetProgramFolder("");
  return ok;
}

// A test with its own temporary root: the program folder (root/program), the
// sources of its archives and the registry; Run starts the program on it.
class ProgramFolderProcess : public ::testing::Test {
 protected:
  ProgramFolderProcess(std::string program, const std::string& tag)
      : program_(std::move(program)),
        root_(std::filesystem::temp_directory_path() / ("quel_" + tag + "_program_" + std::to_string(::getpid()))) {}
  void SetUp() override {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "program");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  bool MakeGoodFolder() { return MakeProgramFolder(root_ / "program", root_ / "sources"); }
  ProgramResult Run(const std::vector<std::string>& args) {
    return RunProgram(program_, args, root_ / "program", root_ / "registry");
  }
  // Runs a program that shows its main window until it is closed, and closes it
  // once the window's surfaces are set up (the general log says so).
  ProgramResult RunUntilWindow(const std::vector<std::string>& args) {
    return RunProgram(program_, args, root_ / "program", root_ / "registry",
                      [this] { return LogHas("(Re)initializing primary & back surfaces."); });
  }
  // Runs the program with no display and no video driver named; one still
  // running after a minute is killed.
  ProgramResult RunWithoutDisplay(const std::vector<std::string>& args) {
    return RunProgram(program_, args, root_ / "program", root_ / "registry", [] { return false; }, false);
  }
  // True when a log file of the program holds the text.
  bool LogHas(const std::string& text) const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root_ / "program" / "debug", ec)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (log.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // The host path of a name in the program folder, as the programs show it.
  std::string HostPath(const std::string& relative) const { return (root_ / "program" / relative).string(); }

  std::string program_;
  std::filesystem::path root_;
};

}  // namespace program_test
