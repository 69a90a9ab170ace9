// The game-state file: the first byte picks the form (text, .bin or .bin2) and,
// from 3 on, that a nodes.bin comes along: then four bytes give its length
// (little-endian) and it follows; the rest is read as the whole file, with that
// nodes.bin beside it, over a small world. A refused file must leave
// the world as it was before (the same world-state digest and the same bytes
// written for it); an accepted one is
// written again in its form, read back and written once more, and the two
// writings must be the same bytes.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "DUZA/builtin_state.h"
#include "engine/engine_modules.h"
#include "foundation/errors.h"
#include "foundation/random_streams.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/targets/small_world.h"
#include "map/model/areas.h"
#include "map/model/map_grid.h"
#include "map/view/fog_objects.h"
#include "session/command_queue.h"
#include "session/game_state_file.h"
#include "session/statistics.h"
#include "session/synchronised/building_permits.h"
#include "simulation/impacts.h"
#include "simulation/creation_checks.h"
#include "simulation/world_step.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/definitions.h"
#include "simulation/object_creation.h"
#include "simulation/object_destruction.h"
#include "simulation/unit_attributes.h"
#include "simulation/world_digest.h"

namespace {

using namespace simulation;

constexpr const char* kNames[3] = {"fuzz.txt", "fuzz.bin", "fuzz.bin2"};

// Populate takes down whatever world is there first (another target's map too).
void Start() {
  fuzz_world::Define();
  fuzz_world::Populate();
  // Read back once, the world is as a load leaves it (a load marks the hexes
  // of placed units explored, for one), so that a refusal's check compares a
  // read-back world with a read-back world.
  session::RestoreGameState(session::CaptureGameState("start.bin2"));
  // The last input's world goes before the program's tables do: its dead units
  // are owned by a list that the tables' end would drop, and its remembered
  // buildings hold pictures that only clearing the fog objects gives back.
  std::atexit([] {
    map::ClearFogObjects();
    ClearWorld();
  });
}

// The state file and nodes.bin of an input (see the top of the file).
session::TGameStateImage ImageOf(std::span<const uint8_t> input) {
  session::TGameStateImage image;
  image.name = kNames[input[0] % 3];
  std::span<const uint8_t> rest = input.subspan(1);
  if (input[0] >= 3 && rest.size() >= 4) {
    const size_t length = std::min<size_t>(rest[0] | rest[1] << 8 | rest[2] << 16 | size_t{rest[3]} << 24, rest.size() - 4);
    image.nodes.assign(rest.begin() + 4, rest.begin() + 4 + static_cast<std::ptrdiff_t>(length));
    rest = rest.subspan(4 + length);
  }
  image.bytes.assign(rest.begin(), rest.end());
  return image;
}

void Run(std::span<const uint8_t> input) {
  if (input.empty()) return;
  const session::TGameStateImage image = ImageOf(input);
  const char* name = kNames[input[0] % 3];
  // The world the input replaces, as the writer leaves it.
  const std::vector<uint8_t> written = session::CaptureGameState(name).bytes;
  const uint64_t before = WorldStateDigest();
  try {
    session::RestoreGameState(image);
  } catch (const foundation::EQuelError&) {
    if (WorldStateDigest() != before) std::abort();
    // Beyond the digest: whatever the file holds (sight marks, objectives,
    // interface) is as it was too.
    if (session::CaptureGameState(name).bytes != written) std::abort();
    throw;
  }
  const session::TGameStateImage first = session::CaptureGameState(name);
  session::RestoreGameState(first);
  if (session::CaptureGameState(name).bytes != first.bytes) std::abort();
}

std::vector<fuzz::Seed> Seeds() {
  Start();
  std::vector<fuzz::Seed> seeds;
  for (int form = 0; form < 3; ++form) {
    session::TGameStateImage image = session::CaptureGameState(kNames[form]);
    const std::string suffix = form == 0 ? ".txt" : form == 1 ? ".bin" : ".bin2";
    fuzz::Bytes alone = {static_cast<uint8_t>(form)};
    alone.insert(alone.end(), image.bytes.begin(), image.bytes.end());
    seeds.push_back({"world" + suffix, alone});
    // The same with its nodes.bin.
    const uint32_t length = static_cast<uint32_t>(image.nodes.size());
    fuzz::Bytes with = {static_cast<uint8_t>(form + 3), static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                        static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    with.insert(with.end(), image.nodes.begin(), image.nodes.end());
    with.insert(with.end(), image.bytes.begin(), image.bytes.end());
    seeds.push_back({"world_with_nodes" + suffix, with});
  }
  // The world goes with the seeds made: nothing of it outlives the writer.
  map::ClearFogObjects();
  ClearWorld();
  return seeds;
}

}  // namespace

QUEL_FUZZ_TARGET(game_state, &Run, &Seeds, &Start);
