#include "session/game_state_file.h"

#include "foundation/byte_reader.h"
#include "foundation/data_chain.h"
#include "foundation/errors.h"
#include "map/model/map_grid.h"
#include "session/synchronised/keyword_stream.h"

namespace session {

TGameStateLoad GameStateLoad;

namespace {

// The first capacity of the fix-up list.
constexpr size_t kReferenceRoom = 10000;

}  // namespace

std::vector<uint8_t> NodesFileBytes() {
  const map::TMapGrid* grid = map::MapModel.CurrentMap;
  QUEL_ASSERT(grid != nullptr, "No map to save", "ULoad");
  std::vector<uint8_t> out;
  out.reserve(kNodesHeaderBytes + static_cast<size_t>(map::MapNodeCount()) * kNodeRecordBytes);
  foundation::AppendU16(out, static_cast<uint16_t>(kNodesFileTag.size()));
  foundation::AppendBytes(out, kNodesFileTag);
  foundation::AppendU16(out, grid->first_node_row);
  foundation::AppendU16(out, grid->last_node_row);
  for (int32_t row = grid->first_node_row; row <= grid->last_node_row; ++row) {
    for (int32_t col = grid->first_node_column[row]; col <= grid->last_node_column[row]; ++col) {
      const map::TNodeCell& n = map::Node(col, row);
      const uint8_t bytes[kNodeRecordBytes] = {n.height,
                                               static_cast<uint8_t>(n.slope),
                                               static_cast<uint8_t>(n.roughness),
                                               n.grass_amount,
                                               n.grass_variant,
                                               n.grass_kind,
                                               n.editor_byte,
                                               static_cast<uint8_t>(n.ground_picture)};
      out.insert(out.end(), bytes, bytes + kNodeRecordBytes);
    }
  }
  return out;
}

void SaveNodesFile(std::string_view folder) {
  write_file_replacing(data_write_path(std::string(folder) + "nodes.bin"), NodesFileBytes());
}

bool LoadNodesFile(std::string_view name) {
  foundation::PakBuffer buffer = foundation::DataReadBuffer(name);
  if (!buffer) return false;
  return LoadNodesBytes(*buffer, name);
}

bool LoadNodesBytes(const std::vector<uint8_t>& bytes, std::string_view name) {
  map::TMapGrid* grid = map::MapModel.CurrentMap;
  QUEL_ASSERT(grid != nullptr, "No map for nodes.bin", "ULoad");
  foundation::ByteReader in(bytes, std::string(name));
  if (!in.Has(2 + kNodesFileTag.size()) || in.U16() != kNodesFileTag.size()) return false;
  const auto tag = in.Bytes(kNodesFileTag.size());
  if (!std::equal(tag.begin(), tag.end(), kNodesFileTag.begin())) return false;
  const uint16_t first = in.U16(), last = in.U16();
  QUEL_ASSERT(first == grid->first_node_row && last == grid->last_node_row, "Nodes.bin has a different size to map",
              "ULoad");
  const uint64_t expected = kNodesHeaderBytes + static_cast<uint64_t>(map::MapNodeCount()) * kNodeRecordBytes;
  if (bytes.size() != expected) {
    throw foundation::ELoadError(std::string(name) + ": " + std::to_string(bytes.size()) + " bytes where the map's " +
                                 std::to_string(map::MapNodeCount()) + " nodes need " + std::to_string(expected));
  }
  for (int32_t row = first; row <= last; ++row) {
    for (int32_t col = grid->first_node_column[row]; col <= grid->last_node_column[row]; ++col) {
      const auto b = in.Bytes(kNodeRecordBytes);
      map::TNodeCell& n = map::Node(col, row);
      n.height = b[0];
      n.slope = static_cast<int8_t>(b[1]);
      n.roughness = static_cast<int8_t>(b[2]);
      n.grass_amount = b[3];
      n.grass_variant = b[4];
      n.grass_kind = static_cast<uint8_t>(b[5] & ~1);
      n.editor_byte = b[6];
      n.ground_picture = static_cast<int16_t>((n.ground_picture & ~0xFF) | b[7]);
      n.drawn_grass_amount = n.grass_amount;
      n.drawn_grass_variant = n.grass_variant;
      n.drawn_grass_kind = n.grass_kind;
    }
  }
  return true;
}

void ClearReferences() {
  GameStateLoad.references.clear();
  GameStateLoad.references.reserve(kReferenceRoom);
}

void AddReference(int32_t number, simulation::PQMUnit* field) {
  GameStateLoad.references.push_back({number, field, nullptr});
}

void AddReference(int32_t number, simulation::TObjectRef* field) {
  GameStateLoad.references.push_back({number, nullptr, field});
}

void ResolveReferences() {
  for (const TPendingReference& r : GameStateLoad.references) {
    const simulation::PQMUnit object = r.number > 0 ? simulation::object_by_number(r.number) : nullptr;
    if (r.object) *r.object = object;
    if (r.reference) *r.reference = object;
  }
  GameStateLoad.references.clear();
}

}  // namespace session
