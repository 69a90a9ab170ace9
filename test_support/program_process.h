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

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "test_support/temp_folder.h"

namespace test_support {

struct ProgramResult {
  int exitCode = -1;  // -1: did not end normally
  std::string output;
};

// Runs the program to its end. With closeWhen, the program is asked to close once
// the condition holds (polled while it runs); one that has not ended 30 seconds
// later is killed and reported as not ending normally. Without offscreenVideo the
// child gets no video driver named either, as on a machine without a display.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& programFolder, const std::filesystem::path& registry,
                         const std::function<bool()>& closeWhen = {}, bool offscreenVideo = true);

// A test with its own temporary root: the program folder (root/program), the
// sources of its archives and the registry; Run starts the program on it.
class ProgramFolderProcess : public ::testing::Test {
 protected:
  ProgramFolderProcess(std::string program, const std::string& tag);
  void SetUp() override;
  void TearDown() override;

  // MakeProgramFolder on root/program with the sources under root/sources.
  bool MakeGoodFolder();
  ProgramResult Run(const std::vector<std::string>& args);
  // Runs the program until its window is up, then asks it to close: the window
  // is up once the window's surfaces are set up (the general log says so).
  ProgramResult RunUntilWindow(const std::vector<std::string>& args);
  // Runs the program with no display and no video driver named; one still
  // running after a minute is killed.
  ProgramResult RunWithoutDisplay(const std::vector<std::string>& args);
  // True when a log file of the program holds the text.
  bool LogHas(const std::string& text) const;
  // The host path of a name in the program folder, as the programs show it.
  std::string HostPath(const std::string& relative) const;

  std::string program_;
  std::string tag_;
  std::unique_ptr<TempFolder> temp_;
  std::filesystem::path root_;
};

}  // namespace test_support
