// Replay files: the bytes read as a replay is read before playback (inflated
// within its cap, every line measured and checked). A file that reads is
// written again and must read back the same lines.
#include <cstdio>
#include <cstdlib>

#include "foundation/errors.h"
#include "fuzz/fuzz_target.h"
#include "session/replay.h"

namespace {

void Run(std::span<const uint8_t> input) {
  std::vector<std::string> lines;
  try {
    lines = session::ReadReplayLines(input, "fuzz replay");
  } catch (const foundation::ELoadError&) {
    return;
  }
  if (session::ReadReplayLines(session::ReplayFileBytes(lines), "again") != lines) {
    std::fprintf(stderr, "replay: the lines written again read back differently\n");
    std::abort();
  }
}

fuzz::Bytes Of(const std::vector<std::string>& lines) {
  const std::vector<uint8_t> bytes = session::ReplayFileBytes(lines);
  return fuzz::Bytes(bytes.begin(), bytes.end());
}

// A recording's start and a few orders, a speed change and a reseeding, and an
// empty recording.
std::vector<fuzz::Seed> Seeds() {
  std::string seeds;
  for (int i = 1; i <= 22; ++i) seeds += std::to_string(i * 7919) + ";";
  return {{"orders", Of({"E&R" + seeds, "E&S4;", "E&D2;", "000012>M0001 0003 to:0010,0004",
                         "000020+M0002 0003 0004 to:0011,0005", "000500&S7;", "000700&R" + seeds})},
          {"empty", Of({})}};
}

}  // namespace

QUEL_FUZZ_TARGET(replay_file, &Run, &Seeds);
