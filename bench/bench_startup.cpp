// The game program's start-up: QuelOGL started as a child process on a copy of
// the demo folder (windowed, SDL's offscreen video) with our switches that start
// the skirmish from the menu and quit after its first frame. The program logs
// when the main menu is first drawn and when the first game-screen frame of the
// demo mission is drawn (milliseconds since its main block began); five runs,
// medians printed against the goals: 0.5 s to the menu, 1.0 s from the menu to
// the first frame. The baseline, run as often in the same run, is a program that
// only starts the video system and shows one cleared frame of a window with an
// OpenGL context: the part of the start no code of the game can shorten.
//
// Then the engine's headless tools, five runs each, medians against their
// goals: duza_run on an empty script (the whole run, from its start to its
// exit: 10 ms) and session_run playing one tick of the demo mission (the
// whole run, its first tick and its end among it: 60 ms).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "bench/bench_ratios.h"
#include "test_support/program_process.h"
#include "test_support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The number of milliseconds after the text in the output; -1 when it is missing.
double MillisecondsAfter(const std::string& output, const std::string& text) {
  const std::regex pattern(text + " at ([0-9]+) ms");
  std::smatch m;
  return std::regex_search(output, m, pattern) ? std::stod(m[1].str()) : -1.0;
}

}  // namespace

int main() {
  test_support::TempFolder temp("bench_startup");
  const fs::path program = temp.Host("program");
  fs::create_directories(program);
  for (const char* archive : {"Data1.QMP", "Data2.QMP", "Data3.QMP", "data5.QMP"})
    if (fs::exists(fs::path(QUEL_DEMO_DIR) / archive)) fs::copy_file(fs::path(QUEL_DEMO_DIR) / archive, program / archive);
  // The skirmish starts the demo mission from its loose folder.
  if (fs::exists(fs::path(QUEL_DEMO_DIR) / "Missions"))
    fs::copy(fs::path(QUEL_DEMO_DIR) / "Missions", program / "Missions", fs::copy_options::recursive);
  std::ofstream(program / "quel.ini") << "[Main]\nWindowed=1\n";
  std::vector<double> toMenu, toFrame;
  for (int run = 0; run < 5; ++run) {
    const test_support::ProgramResult r = test_support::RunProgram(
        QUEL_GAME_PROGRAM, {"SKIRMISHATSTART", "QUITAFTERFIRSTFRAME"}, program, temp.Host("registry"));
    const double menu = MillisecondsAfter(r.output, "main menu drawn");
    const double frame = MillisecondsAfter(r.output, "first game frame drawn");
    if (r.exitCode != 0 || menu < 0 || frame < 0) {
      std::fprintf(stderr, "bench_startup: the game did not reach its first frame (exit %d):\n%s\n", r.exitCode,
                   r.output.c_str());
      return 1;
    }
    toMenu.push_back(menu / 1000.0);
    toFrame.push_back((frame - menu) / 1000.0);
  }
  std::vector<double> bare;
  for (int run = 0; run < 5; ++run) {
    const test_support::ProgramResult r =
        test_support::RunProgram(QUEL_BARE_WINDOW_PROGRAM, {}, program, temp.Host("registry"));
    const double shown = MillisecondsAfter(r.output, "bare window drawn");
    if (r.exitCode != 0 || shown < 0) {
      std::fprintf(stderr, "bench_startup: the baseline did not show its window (exit %d):\n%s\n", r.exitCode,
                   r.output.c_str());
      return 1;
    }
    bare.push_back(shown / 1000.0);
  }
  std::sort(bare.begin(), bare.end());
  std::printf("time  %-28s p50 %9.3f ms  (baseline: video system, window, GL context, one frame)\n",
              "platform start alone", bare[bare.size() / 2] * 1e3);
  bench::PrintPercentile("start to main menu", toMenu, 0.5, 0.5);
  bench::PrintPercentile("main menu to first frame", toFrame, 0.5, 1.0);
  const fs::path empty = temp.Host("empty.src");
  std::ofstream(empty) << "";
  // The seconds one run of the tool takes, spawn to exit; -1 when it fails.
  auto timed = [&](const char* tool, const std::vector<std::string>& args) {
    const auto began = std::chrono::steady_clock::now();
    const test_support::ProgramResult r = test_support::RunProgram(tool, args, program, temp.Host("registry"));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (r.exitCode != 0) {
      std::fprintf(stderr, "bench_startup: %s failed (exit %d):\n%s\n", tool, r.exitCode, r.output.c_str());
      return -1.0;
    }
    return seconds;
  };
  std::vector<double> duzaRun, sessionRun;
  for (int run = 0; run < 5; ++run) {
    const double d = timed(QUEL_DUZA_RUN_PROGRAM, {empty.string()});
    const double t =
        timed(QUEL_SESSION_RUN_PROGRAM, {"--mission", "DemoValley", "--ticks", "1", "--program", program.string()});
    if (d < 0 || t < 0) return 1;
    duzaRun.push_back(d);
    sessionRun.push_back(t);
  }
  bench::PrintPercentile("duza_run on an empty script", duzaRun, 0.5, 0.010);
  bench::PrintPercentile("session_run, one tick", sessionRun, 0.5, 0.060);
  return 0;
}
