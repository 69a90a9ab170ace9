// nodes.bin, the node grid beside a game state: the first two bytes pick the
// map's size (1..40 hexes each way), the rest is the file. The check a saved
// game's load runs first (against the game state's SIZE line) and the reader
// must agree: what the check passes reads, what it refuses the reader refuses
// too and leaves every node as it was. A file that reads is written again as
// it was read (the redraw bit of each node cleared).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/errors.h"
#include "fuzz/fuzz_target.h"
#include "map/model/map_grid.h"
#include "session/game_state_file.h"
#include "session/synchronised/keyword_stream.h"

namespace {

// The head of a game state of a map of that size, as the check reads it.
std::vector<uint8_t> StateHead(int32_t width, int32_t height) {
  session::savestream s;
  s.set_binary(true);
  s.sl_open_write_memory("map.bin2");
  s.sl_write_keyword_ln(session::kw::MAIN_DEFINITIONS);
  s.sl_write_line(session::kw::SIZE, {width, height});
  s.sl_write_keyword_ln(session::kw::END_OF_MAIN_DEFINITIONS);
  s.sl_close_write();
  return s.take_written();
}

void Run(std::span<const uint8_t> input) {
  if (input.size() < 2) return;
  const int32_t width = 1 + input[0] % 40, height = 1 + input[1] % 40;
  const std::vector<uint8_t> nodes(input.begin() + 2, input.end());
  map::FreeCurrentMap();
  map::CreateMap(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  const std::vector<uint8_t> before = session::NodesFileBytes();
  bool checked = true;
  try {
    session::CheckGameStateHead(StateHead(width, height), "map.bin2", &nodes, "nodes.bin");
  } catch (const foundation::ELoadError&) {
    checked = false;
  }
  bool read = false;
  try {
    read = session::LoadNodesBytes(nodes, "nodes.bin");
  } catch (const foundation::ELoadError&) {
    if (checked) {
      std::fprintf(stderr, "nodes.bin: the check passed a file the reader refuses\n");
      std::abort();
    }
    if (session::NodesFileBytes() != before) {
      std::fprintf(stderr, "nodes.bin: a refused file changed the nodes\n");
      std::abort();
    }
    return;
  }
  if (!checked) {
    std::fprintf(stderr, "nodes.bin: the reader took a file the check refuses\n");
    std::abort();
  }
  if (!read) return;  // another tag: not this map's node grid
  std::vector<uint8_t> expected = nodes;
  for (size_t at = session::kNodesHeaderBytes + 5; at < expected.size(); at += session::kNodeRecordBytes)
    expected[at] &= static_cast<uint8_t>(~1);
  if (session::NodesFileBytes() != expected) {
    std::fprintf(stderr, "nodes.bin: the nodes written again differ from those read\n");
    std::abort();
  }
}

// The nodes of small maps as the writer makes them (heights and grass set), a
// file of another tag and one of the wrong size.
std::vector<fuzz::Seed> Seeds() {
  std::vector<fuzz::Seed> seeds;
  for (const auto& [w, h] : {std::pair{3, 2}, {12, 9}, {40, 40}}) {
    map::FreeCurrentMap();
    map::CreateMap(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
    int32_t n = 0;
    const map::TMapGrid& g = *map::MapModel.CurrentMap;
    for (int32_t y = g.first_node_row; y <= g.last_node_row; ++y)
      for (int32_t x = g.first_node_column[static_cast<size_t>(y)]; x <= g.last_node_column[static_cast<size_t>(y)]; ++x) {
        map::TNodeCell& c = map::Node(x, y);
        c.height = static_cast<uint8_t>(n * 7);
        c.grass_amount = static_cast<uint8_t>(n % 5);
        c.grass_kind = static_cast<uint8_t>((n % 3) << 1);
        ++n;
      }
    fuzz::Bytes bytes = {static_cast<uint8_t>(w - 1), static_cast<uint8_t>(h - 1)};
    const std::vector<uint8_t> file = session::NodesFileBytes();
    bytes.insert(bytes.end(), file.begin(), file.end());
    seeds.push_back({"map" + std::to_string(w) + "x" + std::to_string(h), bytes});
    if (w == 12) {
      fuzz::Bytes cut(bytes.begin(), bytes.end() - 3);
      seeds.push_back({"cut", cut});
      fuzz::Bytes tag = bytes;
      tag[2 + 3] ^= 0x20;
      seeds.push_back({"other_tag", tag});
      fuzz::Bytes rows = bytes;
      rows[2 + 16] ^= 1;
      seeds.push_back({"other_rows", rows});
    }
  }
  map::FreeCurrentMap();
  return seeds;
}

}  // namespace

QUEL_FUZZ_TARGET(nodes_file, &Run, &Seeds);
