// Multiplayer map descriptions (MultiDesc*.wri) as a map folder holds them: the
// reader, then the side composition over what it read, for a few lobby states
// (the lobby runs it on every change of the game's set-up).
#include "foundation/errors.h"
#include "fuzz/fuzz_target.h"
#include "multiplayer/multi_desc.h"
#include "multiplayer/side_composition.h"
#include "tools/demo_multi_maps.h"

namespace {

using namespace multiplayer;

void Run(std::span<const uint8_t> input) {
  const TMultiMap map = ReadMultiDesc(input, "MultiDesc.wri");
  // Two sides of no team, then sides of each team the map names, one player with
  // a chosen position and nation.
  TSideSetup setup;
  setup.seed = 7;
  for (int32_t i = 0; i < 4; ++i) {
    TSidePlayer p;
    p.name = "p" + std::to_string(i);
    p.team = i < 2 ? 0 : (i - 1) % (kMultiTeams + 1);
    p.slot = i;
    p.ready = true;
    if (i == 3) {
      p.position = 1 + i;
      p.nation = 2;
    }
    setup.players.push_back(p);
  }
  for (bool random : {false, true}) {
    setup.random_positions = setup.random_colours = random;
    ComposeSides(setup, map);
  }
}

// The demo maps' descriptions, written as the demo data writes them.
std::vector<fuzz::Seed> Seeds() {
  std::vector<fuzz::Seed> seeds;
  for (const demo::TDemoMultiDesc& d : demo::DemoMultiDescs())
    seeds.push_back({d.folder + "_" + (d.game_type.empty() ? "plain" : d.game_type) + ".wri",
                     MultiDescFileBytes(d.text)});
  return seeds;
}

}  // namespace

QUEL_FUZZ_TARGET(multi_desc, &Run, &Seeds);
