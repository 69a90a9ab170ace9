// The BASES section: bases, pools, switches and depots read back in every form,
// files without POOL lines give each base its own pool, and broken sections are
// refused.
#include "engine/engine_modules.h"
#include "session/bases_section.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/game_state_file.h"
#include "session/synchronised/keyword_stream.h"
#include "session/tests/section_test_support.h"
#include "simulation/bases.h"

namespace session {
namespace {

using simulation::BasesState;

// Each base as side, pool number and depot number; each pool as side and amounts.
std::vector<std::vector<int32_t>> Tables() {
  std::vector<std::vector<int32_t>> out;
  for (int32_t b = 1; b <= BasesState.base_count; ++b) {
    const simulation::TBase& base = BasesState.bases[static_cast<size_t>(b)];
    // Pointers differ from one load to the next, so a pool is compared by its number, with 0 for a
    // base that has none.
    out.push_back({base.side, base.pool != nullptr ? simulation::PoolIndex(base.pool) : 0, base.main_depot.number});
  }
  for (int32_t p = 1; p <= BasesState.pool_count; ++p) {
    const simulation::TResourcePool& pool = *BasesState.pools[static_cast<size_t>(p)];
    out.push_back({pool.side, pool.resources[1], pool.resources[2], pool.resources[3]});
  }
  out.push_back({BasesState.pool_per_base, BasesState.base_per_depot});
  return out;
}

// Bases, pools and the noted references are global, so both are emptied before and after each
// test.
class BasesSectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngineParts({"bases and pools"});
    ClearReferences();
  }
  void TearDown() override {
    engine::ResetEngineParts({"bases and pools"});
    ClearReferences();
  }
  static void Read(bool binary, const char* name, std::vector<uint8_t> bytes) {
    section_test::ReadSection(ReadBasesSection, kw::BASES, binary, name, std::move(bytes));
  }
};

TEST_F(BasesSectionTest, EveryFormGivesBackBasesPoolsAndSwitches) {
  // Two bases of side 3 sharing pool 1, one of side 5 with pool 2 and no depot.
  for (int32_t p = 1; p <= 2; ++p) BasesState.pools[static_cast<size_t>(p)] = std::make_unique<simulation::TResourcePool>();
  BasesState.pool_count = 2;
  BasesState.pools[1]->side = 3;
  BasesState.pools[1]->resources = {0, 120, 0, 7};
  BasesState.pools[2]->side = 5;
  BasesState.pools[2]->resources = {0, 0, 45, 0};
  // A base holds a plain pointer while the pool table owns the pool. Bases 1 and 2 get the same
  // pointer, and that sharing must survive the file.
  BasesState.bases[1] = {3, BasesState.pools[1].get(), {}};
  BasesState.bases[1].main_depot.number = 14;
  BasesState.bases[2] = {3, BasesState.pools[1].get(), {}};
  BasesState.bases[2].main_depot.number = 9;
  BasesState.bases[3] = {5, BasesState.pools[2].get(), {}};
  BasesState.base_count = 3;
  // The test of a file without POOL lines expects true here, so false covers the other value.
  BasesState.pool_per_base = false;
  // The bases give 3 1 14, 3 1 9 and 5 2 0, the pools 3 120 0 7 and 5 0 45 0, and the two switches
  // come last.
  const auto before = Tables();
  for (const auto& [binary, name] : {std::pair{false, "map.txt"}, {true, "map.bin2"}}) {
    const std::vector<uint8_t> bytes = section_test::WriteSection(WriteBasesSection, binary, name);
    // Everything is emptied so that what Tables lists afterwards comes from the file, and so that
    // the second round does not find the references noted in the first.
    engine::ResetEngineParts({"bases and pools"});
    ClearReferences();
    Read(binary, name, bytes);
    // The depots are references waiting for their objects: their numbers are noted.
    std::vector<int32_t> depots;
    for (const TPendingReference& r : GameStateLoad.references) depots.push_back(r.number);
    // Base 3 has no depot and notes no reference, so only two numbers remain, in the order of the
    // bases.
    EXPECT_EQ(depots, (std::vector<int32_t>{14, 9})) << name;
    // No objects exist here to resolve the references, so the test enters the numbers itself;
    // otherwise the depots could not match the earlier listing.
    for (int32_t b = 1; b <= 2; ++b) BasesState.bases[static_cast<size_t>(b)].main_depot.number = depots[b - 1];
    EXPECT_EQ(Tables(), before) << name;
  }
}

TEST_F(BasesSectionTest, WithoutPoolLinesEachBaseHasThePoolOfItsNumber) {
  Read(false, "old.txt", section_test::Text("BASES BASE 1 SIDE 2 BASE 3 SIDE 4 END_OF_BASES"));
  // The count is the highest base number, not the number of BASE lines: the file names only bases
  // 1 and 3.
  ASSERT_EQ(BasesState.base_count, 3);
  EXPECT_EQ(simulation::PoolIndex(BasesState.bases[3].pool), 3);
  // The pool made for a base takes over the side of that base.
  EXPECT_EQ(BasesState.bases[3].pool->side, 4);
  EXPECT_EQ(simulation::PoolIndex(BasesState.bases[1].pool), 1);
  EXPECT_TRUE(BasesState.pool_per_base);
  EXPECT_TRUE(BasesState.base_per_depot);
}

TEST_F(BasesSectionTest, ABrokenSectionIsRefused) {
  // The texts cover numbers outside 1..50, lines that need a base or a pool before them, a
  // POOL_NUM without its pool, and a section that stops before END_OF_BASES.
  section_test::ExpectRefused(ReadBasesSection, kw::BASES,
                              {
                                  {"BASES BASE 51 END_OF_BASES", "BASE 51 out of 1..50"},
                                  {"BASES POOL 0 END_OF_BASES", "POOL 0 out of 1..50"},
                                  {"BASES SIDE 2 END_OF_BASES", "SIDE before any base"},
                                  {"BASES POOL 1 BASE 1 POOL_NUM 4 END_OF_BASES", "POOL_NUM 4 names no pool"},
                                  {"BASES CANS 5 END_OF_BASES", "Amount before any pool"},
                                  {"BASES BASE 1 SIDE 2", "line"},
                              });
}

}  // namespace
}  // namespace session
