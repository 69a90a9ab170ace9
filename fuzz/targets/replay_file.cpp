// Replay files: the bytes read as a replay is read before playback (inflated
// within its cap, every line measured and checked). An odd first byte gives the
// rest as the text once inflated, so that the line reader meets hostile lines
// without the deflate stream in between; an even one the rest as the file. A
// replay that reads is written again and must read back the same lines.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "foundation/errors.h"
#include "fuzz/fuzz_target.h"
#include "session/replay.h"

namespace {

void Run(std::span<const uint8_t> input) {
  if (input.empty()) return;
  const std::span<const uint8_t> rest = input.subspan(1);
  std::vector<std::string> lines;
  try {
    lines = input[0] % 2 == 1 ? session::ParseReplayText(rest, "fuzz replay text")
                              : session::ReadReplayLines(rest, "fuzz replay");
  } catch (const foundation::ELoadError&) {
    return;
  }
  if (session::ReadReplayLines(session::ReplayFileBytes(lines), "again") != lines) {
    std::fprintf(stderr, "replay: the lines written again read back differently\n");
    std::abort();
  }
}

// The file of the lines after a first byte of 0, and their text after a 1.
fuzz::Bytes Of(const std::vector<std::string>& lines) {
  const std::vector<uint8_t> bytes = session::ReplayFileBytes(lines);
  fuzz::Bytes file(bytes.size() + 1, 0);
  std::copy(bytes.begin(), bytes.end(), file.begin() + 1);
  return file;
}
fuzz::Bytes TextOf(const std::vector<std::string>& lines) {
  fuzz::Bytes text = {1};
  for (const std::string& line : lines) {
    text.push_back(static_cast<uint8_t>(line.size()));
    text.push_back(static_cast<uint8_t>(line.size() >> 8));
    text.insert(text.end(), line.begin(), line.end());
  }
  return text;
}

// A recording's start and a few orders, a speed change and a reseeding, and an
// empty recording.
std::vector<fuzz::Seed> Seeds() {
  std::string seeds;
  for (int i = 1; i <= 22; ++i) seeds += std::to_string(i * 7919) + ";";
  const std::vector<std::string> orders = {"E&R" + seeds, "E&S4;", "E&D2;", "000012>M0001 0003 to:0010,0004",
                                           "000020+M0002 0003 0004 to:0011,0005", "000500&S7;", "000700&R" + seeds};
  return {{"orders", Of(orders)}, {"orders_text", TextOf(orders)}, {"empty", Of({})}};
}

}  // namespace

QUEL_FUZZ_TARGET(replay_file, &Run, &Seeds);
