// Command lines, the orders every peer and every replay hands the world: the
// input's lines (at most 64, each cut at 300 characters) decoded one by one over
// a small world, as a replay's lines (an even first byte) or as a multiplayer
// tick stream's lines from one sender (an odd first byte, whose bits pick the
// sender's player and side). A line dropped as damaged or refused as acting
// for another side must leave the world as it was.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_target.h"
#include "fuzz/targets/small_world.h"
#include "simulation/command_decoder.h"
#include "simulation/world_digest.h"

namespace {

constexpr size_t kMaxLines = 64;
constexpr size_t kMaxLineLength = 300;

// The world is made once first: what it sets up at its first making outlives
// the clean-up registered after it, which gives back the last input's world.
void Start() {
  fuzz_world::Define();
  fuzz_world::Populate();
  std::atexit([] {
    map::ClearFogObjects();
    simulation::ClearWorld();
  });
  // Each input makes its own world; this one goes now, so that a program that
  // starts other targets after this one (the seed writer) leaves none of it to
  // them.
  map::ClearFogObjects();
  simulation::ClearWorld();
}

void Run(std::span<const uint8_t> input) {
  if (input.empty()) return;
  const bool network = input[0] % 2 == 1;
  const int32_t player = 1 + (input[0] >> 1) % 12;
  const int32_t side = (input[0] >> 4) % 9;
  fuzz_world::Populate();
  simulation::ResetCommandDecoder();
  const std::string_view text(reinterpret_cast<const char*>(input.data() + 1), input.size() - 1);
  size_t lines = 0;
  for (size_t at = 0; at < text.size() && lines < kMaxLines; ++lines) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, std::min(end - at, kMaxLineLength));
    at = end + 1;
    const uint64_t before = simulation::WorldStateDigest();
    const int32_t dropped = simulation::CommandDecoderState.rejected_lines + simulation::CommandDecoderState.refused_lines;
    if (network) simulation::DecodeNetworkCommand(line, player, side);
    else simulation::DecodeCommand(line);
    if (simulation::CommandDecoderState.rejected_lines + simulation::CommandDecoderState.refused_lines != dropped &&
        simulation::WorldStateDigest() != before) {
      std::fprintf(stderr, "command lines: a dropped line changed the world: %.*s\n", static_cast<int>(line.size()),
                   line.data());
      std::abort();
    }
  }
}

fuzz::Bytes Of(uint8_t mode, const std::string& lines) {
  fuzz::Bytes bytes(lines.size() + 1, mode);
  std::copy(lines.begin(), lines.end(), bytes.begin() + 1);
  return bytes;
}

// Orders as the emitters write them over the small world's objects (people 1
// and 2 of sides 1 and 2, the vehicle 3, the depot 4): moves, a stop, an
// attack, an entering, the environment and player option lines; and the same
// from player 1 on side 1 in a tick stream.
std::vector<fuzz::Seed> Seeds() {
  const std::string orders =
      "000012>M0001 0001 to:0010,0008\n"
      "000012+M0002 0001 0002 to:0011,0009\n"
      "000013>S0001 0002\n"
      "000014>A0001 0001 unit:0002\n"
      "000015>E0001 0001 unit:0003\n"
      "000016&S5;\n"
      "000017P\n";
  return {{"orders", Of(0, orders)}, {"network", Of(static_cast<uint8_t>(1 | (1 << 4)), orders)},
          {"other_side", Of(static_cast<uint8_t>(1 | (2 << 4)), orders)}};
}

}  // namespace

QUEL_FUZZ_TARGET(command_lines, &Run, &Seeds, &Start);
