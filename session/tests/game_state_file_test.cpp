// nodes.bin (round trip, each record's fields, the redraw request dropped,
// another tag ignored, another row range or size refused before a node changes)
// and the reference fix-up.
#include "engine/engine_modules.h"
#include "session/game_state_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/errors.h"
#include "map/model/map_grid.h"

namespace session {
namespace {

// Gives each test a new map of 12 by 9, since the node file functions work on the current map.
class NodesFileTest : public ::testing::Test {
 protected:
  void SetUp() override { map::CreateMap(12, 9); }
  void TearDown() override { map::FreeCurrentMap(); }
  // Every node gets values from its place, so a misplaced byte shows.
  static void Paint() {
    const map::TMapGrid& g = *map::MapModel.CurrentMap;
    // Each row has its own first and last column, so the walk takes the bounds from the grid and
    // not from a fixed width.
    for (int32_t r = g.first_node_row; r <= g.last_node_row; ++r)
      for (int32_t c = g.first_node_column[r]; c <= g.last_node_column[r]; ++c) {
        map::TNodeCell& n = map::Node(c, r);
        n.height = static_cast<uint8_t>(r * 7 + c);
        // Slopes run from -3 to 3 and roughness from 0 down to -3, so signed values pass through
        // the file's bytes too.
        n.slope = static_cast<int8_t>(c % 7 - 3);
        n.roughness = static_cast<int8_t>(-(r % 4));
        n.grass_amount = static_cast<uint8_t>(c * 3);
        n.grass_variant = static_cast<uint8_t>(r * 5);
        // Bit 0 is the redraw request. Setting it on every node, so that column 4 gives 5, lets
        // the round trip show that a load drops it.
        n.grass_kind = static_cast<uint8_t>(c | 1);
        n.editor_byte = static_cast<uint8_t>(r + c);
        n.ground_picture = static_cast<int16_t>(c + 2);
      }
  }
  // Holds only what the file stores; fields outside the record, such as the drawn grass, are not
  // compared by it.
  static std::vector<uint8_t> Snapshot() { return NodesFileBytes(); }
};

TEST_F(NodesFileTest, TheNodeGridRoundTripsWithoutItsRedrawRequests) {
  Paint();
  const std::vector<uint8_t> bytes = NodesFileBytes();
  EXPECT_EQ(bytes.size(), kNodesHeaderBytes + static_cast<size_t>(map::MapNodeCount()) * kNodeRecordBytes);
  // The tag takes bytes 2 to 13 of the header, after two leading bytes.
  EXPECT_EQ(std::string(bytes.begin() + 2, bytes.begin() + 14), "VySvOdT1T2Oj");
  // A newly made map ensures that the values found after the load came from the bytes and not from
  // Paint.
  map::FreeCurrentMap();
  map::CreateMap(12, 9);
  ASSERT_TRUE(LoadNodesBytes(bytes, "nodes.bin"));
  std::vector<uint8_t> expected = bytes;
  // Byte 5 of a record is the grass kind, after height, slope, roughness, grass amount and grass
  // variant. Only its lowest bit may differ after a load: a saved 5 comes back as 4.
  for (size_t at = kNodesHeaderBytes + 5; at < expected.size(); at += kNodeRecordBytes) expected[at] &= ~1;
  EXPECT_EQ(NodesFileBytes(), expected);
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  const map::TNodeCell& n = map::Node(g.first_node_column[3], 3);
  // The drawn grass is not in the file, so the load has to copy it from the loaded grass; the byte
  // comparison above cannot see this.
  EXPECT_EQ(n.drawn_grass_amount, n.grass_amount);
  EXPECT_EQ(n.drawn_grass_variant, n.grass_variant);
  EXPECT_EQ(n.drawn_grass_kind, n.grass_kind);
  EXPECT_EQ(n.grass_kind & 1, 0);
}

// A buffer left by a larger map, one left by a smaller, and one of the same size
// with stale bytes: the nodes written over each are the fresh file's bytes.
TEST_F(NodesFileTest, NodesWrittenOverAKeptBufferAreTheFreshBytes) {
  Paint();
  const std::vector<uint8_t> fresh = NodesFileBytes();
  for (const size_t size : {fresh.size() * 2, size_t{3}, fresh.size()}) {
    // The filler makes any byte that the writer skips differ from the fresh file.
    std::vector<uint8_t> kept(size, 0xA5);
    WriteNodesFileBytes(kept);
    EXPECT_EQ(kept, fresh) << "a buffer of " << size << " bytes";
  }
}

// Each record holds its node's fields in order, the ground picture's low byte
// last, whatever the node's other fields and the picture's high byte hold.
TEST_F(NodesFileTest, EachRecordHoldsItsNodesFieldsInOrder) {
  Paint();
  const map::TMapGrid& g = *map::MapModel.CurrentMap;
  std::vector<uint8_t> plain;
  for (int32_t r = g.first_node_row; r <= g.last_node_row; ++r)
    for (int32_t c = g.first_node_column[r]; c <= g.last_node_column[r]; ++c) {
      map::TNodeCell& n = map::Node(c, r);
      // Fills the high byte and keeps the low one. In column 2 of row 1 the picture 4 becomes 75 *
      // 256 + 4 = 19204, of which the record must hold 4.
      n.ground_picture = static_cast<int16_t>(n.ground_picture | (c * 37 + r) << 8);
      // This and the next three fields are not saved. Their new values would show up in the bytes
      // if a record took one of them by mistake.
      n.shade = static_cast<uint8_t>(c * 11);
      n.kind = static_cast<uint8_t>(r);
      n.fog_shape = c - r;
      n.drawn_grass_amount = static_cast<uint8_t>(r * 13);
      for (const int v : {int{n.height}, int{n.slope}, int{n.roughness}, int{n.grass_amount}, int{n.grass_variant},
                          int{n.grass_kind}, int{n.editor_byte}, int{n.ground_picture}})
        plain.push_back(static_cast<uint8_t>(v));
    }
  const std::vector<uint8_t> bytes = NodesFileBytes();
  // The sizes must match before std::equal runs, as it reads as many file bytes as plain holds.
  ASSERT_EQ(bytes.size(), kNodesHeaderBytes + plain.size());
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), bytes.begin() + kNodesHeaderBytes));
}

TEST_F(NodesFileTest, AnotherTagIsIgnoredAndABrokenFileChangesNoNode) {
  Paint();
  const std::vector<uint8_t> good = NodesFileBytes();
  const std::vector<uint8_t> before = Snapshot();
  std::vector<uint8_t> other_tag = good;
  // Byte 5 lies within the tag. A wrong tag, or a file too short to hold one, returns false,
  // whereas a wrong size under the right tag throws.
  other_tag[5] = 'x';
  EXPECT_FALSE(LoadNodesBytes(other_tag, "nodes.bin"));
  EXPECT_FALSE(LoadNodesBytes({1, 0}, "nodes.bin"));
  std::vector<uint8_t> rows = good;
  rows[16] = static_cast<uint8_t>(rows[16] + 2);
  try {
    LoadNodesBytes(rows, "nodes.bin");
    ADD_FAILURE() << "another row range was taken";
  } catch (const foundation::ELoadError& e) {
    EXPECT_NE(std::string(e.what()).find("nodes.bin: Nodes.bin has a different size to map"), std::string::npos)
        << e.what();
  }
  std::vector<uint8_t> cut(good.begin(), good.end() - 1);
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  for (const auto& bytes : {cut, longer}) {
    std::vector<uint8_t> zeroed = bytes;
    // Zeroed records make an early write visible. With the painted values a load that wrote nodes
    // before checking the size would put back nearly the same bytes and go unnoticed.
    for (size_t i = kNodesHeaderBytes; i < zeroed.size(); ++i) zeroed[i] = 0;
    EXPECT_THROW(LoadNodesBytes(zeroed, "nodes.bin"), foundation::ELoadError);
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST(References, NumbersBecomeTheirObjectsAfterTheLastSection) {
  engine::ResetEngineParts({"world objects"});
  simulation::PQMUnit a = simulation::new_object_record(1);
  simulation::enter_object(a, 7);
  simulation::PQMUnit fields[5];
  simulation::TObjectRef ref;
  ClearReferences();
  const int32_t numbers[5] = {7, 8, 0, -3, 20001};
  for (int i = 0; i < 5; ++i) {
    // Every field starts out pointing at the object, so a null afterwards proves that the fix-up
    // wrote it. Of the five numbers only 7 names an object.
    fields[i] = a;
    AddReference(numbers[i], &fields[i]);
  }
  // The same number is asked for twice, once for a plain pointer and once for a TObjectRef, and
  // both must receive the object.
  AddReference(7, &ref);
  ResolveReferences();
  EXPECT_EQ(fields[0], a);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(fields[i], nullptr) << numbers[i];
  EXPECT_EQ(ref.get(), a);
  // The list holds addresses of fields, here locals of this test, so none may remain for a later
  // fix-up to write through.
  EXPECT_TRUE(GameStateLoad.references.empty());
  engine::ResetEngineParts({"world objects"});
}

}  // namespace
}  // namespace session
