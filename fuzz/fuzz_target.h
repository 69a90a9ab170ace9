// Fuzz targets of the loaders of outside bytes.
//
// A target is one file under fuzz/targets/ that registers a name, the entry
// point that takes one input, the seeds (made with the project's own writers)
// and, when needed, a start run once per process. The same entry point serves
// three programs: the libFuzzer program of the clang build (fuzz_<name>), the
// replay of every seed and regression input in the normal suite (fuzz_replay),
// and the seed generator (make_fuzz_seeds).
//
// An input is handled when the entry returns or raises one of the project's
// errors (EQuelError: a clear load error) or a fatal stop, which the runner
// turns into an exception; anything else that escapes (another exception, a
// crash, a sanitizer report, a hang) is a finding.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fuzz {

using Bytes = std::vector<uint8_t>;

struct Seed {
  std::string name;  // file name in the corpus
  Bytes bytes;
};

struct Target {
  const char* name = "";
  void (*run)(std::span<const uint8_t> input) = nullptr;
  std::vector<Seed> (*seeds)() = nullptr;
  void (*start)() = nullptr;  // optional, once per process before the first input
};

// Registers a target (at static initialisation); returns true.
bool Register(const Target& target);
const std::vector<Target>& Targets();
const Target* FindTarget(std::string_view name);

// Starts the target once, then runs one input through it as described above.
// Returns the text of the error or fatal stop that refused the input, empty when
// the entry returned.
std::string RunOne(const Target& target, std::span<const uint8_t> input);

}  // namespace fuzz

// QUEL_FUZZ_TARGET(name, run, seeds [, start]) in a target's file.
#define QUEL_FUZZ_TARGET(name, ...) \
  [[maybe_unused]] static const bool quel_fuzz_target_##name = ::fuzz::Register({#name, __VA_ARGS__})
