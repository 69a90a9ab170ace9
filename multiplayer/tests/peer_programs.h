// Real mp_peer programs on 127.0.0.1 for the process tests: a host on a port
// the system chooses and its joiners, each program in its own folder (the
// runner keeps a program's output beside it) and thread, all on one protocol
// clock (the tests' unless given).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "multiplayer/tests/test_clock.h"
#include "platform/clock.h"
#include "test_support/program_process.h"
#include "test_support/temp_folder.h"

namespace multiplayer_test {

using Args = std::vector<std::string>;

// The lines of an output that start with a digit (ticks and digests).
inline std::vector<std::string> Lines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] >= '0' && line[0] <= '9') lines.push_back(line);
  return lines;
}

// The value of the line "<key> ..." of an output, without the key.
inline std::string Field(const std::string& output, const std::string& key) {
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
  return {};
}

class TPeerPrograms {
 public:
  explicit TPeerPrograms(multiplayer::TProtocolClock clock = kTestClock) : folder_("mp_peer"), clock_(clock) {}
  ~TPeerPrograms() { Wait(); }

  // Starts the host on a port the system chooses; false when it never named it.
  bool Host(const Args& args) {
    const std::filesystem::path port_file = folder_.Host("port.txt");
    Args all = {"host", "0", args[0], args[1], args[2], port_file.string()};
    all.insert(all.end(), args.begin() + 3, args.end());
    Start(all);
    // A sanitizer build on a loaded machine may take long to load the
    // program's data; the wait ends with the file or with the program.
    while (!std::filesystem::exists(port_file) && !done_[0]->load()) platform::SleepMilliseconds(10);
    std::ifstream(port_file) >> port_;
    return !port_.empty();
  }
  // Starts a joiner of the host: ticks, seed and options.
  size_t Join(const Args& args) {
    Args all = {"join", "127.0.0.1:" + port_};
    all.insert(all.end(), args.begin(), args.end());
    return Start(all);
  }
  void Wait() {
    for (std::thread& t : threads_)
      if (t.joinable()) t.join();
  }
  // A file a host waits for (--hold-until, --end-until); Signal makes it.
  std::string SignalFile(const std::string& name) const { return folder_.Host("signal_" + name).string(); }
  void Signal(const std::string& name) const { std::ofstream(SignalFile(name)) << "go\n"; }
  // Waits for one program.
  const test_support::ProgramResult& Result(size_t i) {
    if (threads_[i].joinable()) threads_[i].join();
    return *results_[i];
  }

 private:
  size_t Start(Args args) {
    args.insert(args.end(), {"--clock-divisor", std::to_string(clock_.divisor)});
    const size_t i = threads_.size();
    const std::filesystem::path path = folder_.Host("peer" + std::to_string(i) + "/program");
    std::filesystem::create_directories(path);
    results_.push_back(std::make_unique<test_support::ProgramResult>());
    done_.push_back(std::make_unique<std::atomic<bool>>(false));
    test_support::ProgramResult* result = results_.back().get();
    std::atomic<bool>* done = done_.back().get();
    const std::filesystem::path registry = folder_.Host("registry");
    threads_.emplace_back([result, done, args, path, registry] {
      *result = test_support::RunProgram(QUEL_MP_PEER, args, path, registry);
      *done = true;
    });
    return i;
  }

  test_support::TempFolder folder_;
  multiplayer::TProtocolClock clock_;
  std::string port_;
  std::vector<std::thread> threads_;
  std::vector<std::unique_ptr<test_support::ProgramResult>> results_;  // each written by its thread
  std::vector<std::unique_ptr<std::atomic<bool>>> done_;               // set by its thread at the end
};

}  // namespace multiplayer_test
