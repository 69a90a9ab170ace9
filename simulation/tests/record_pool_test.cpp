// The storage of the object records: every record on its own lines, intact
// beside its neighbours, freed storage handed out again lowest first.
#include "simulation/objects/record_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "simulation/objects/object_table.h"

using namespace simulation;

namespace {

std::size_t record_size(uint8_t kind) {
  switch (kind) {
    case kKindPerson: return sizeof(TQMHuman);
    case kKindVehicle: return sizeof(TQMVehicle);
    case kKindBuilding: return sizeof(TQMBuilding);
    default: return sizeof(TQMUnit);
  }
}

// The kinds of the records a test makes, in the order it makes them: runs of one
// kind and kinds by turns.
std::vector<uint8_t> kind_sequence(int32_t count) {
  std::vector<uint8_t> kinds;
  for (int32_t i = 0; i < count; ++i) {
    kinds.push_back(i % 40 < 10 ? kKindPerson : static_cast<uint8_t>(kKindPerson + i % 4));
  }
  return kinds;
}

uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Every record starts on a line and no two overlap.
void expect_apart(const std::vector<PQMUnit>& records) {
  std::vector<PQMUnit> by_address = records;
  std::sort(by_address.begin(), by_address.end(), [](PQMUnit a, PQMUnit b) { return address(a) < address(b); });
  for (size_t i = 0; i < by_address.size(); ++i) {
    EXPECT_EQ(address(by_address[i]) % 64, 0u) << i;
    if (i + 1 < by_address.size()) {
      EXPECT_LE(address(by_address[i]) + record_size(by_address[i]->kind), address(by_address[i + 1])) << i;
    }
  }
}

// Fills every field the test checks with values of the record's place.
void mark(const std::vector<PQMUnit>& records) {
  for (size_t i = 0; i < records.size(); ++i) {
    PQMUnit o = records[i];
    o->x = static_cast<int32_t>(i);
    o->display_number = static_cast<int16_t>(i);
    if (o->kind == kKindPerson) static_cast<TQMHuman*>(o)->dummy_palette = reinterpret_cast<uint16_t*>(i + 1);
    if (o->kind == kKindVehicle) static_cast<TQMVehicle*>(o)->control_palette = reinterpret_cast<uint16_t*>(i + 1);
    if (o->kind == kKindBuilding) static_cast<TQMBuilding*>(o)->look_palettes[1] = reinterpret_cast<uint16_t*>(i + 1);
  }
}

void expect_marked(const std::vector<PQMUnit>& records) {
  for (size_t i = 0; i < records.size(); ++i) {
    const PQMUnit o = records[i];
    EXPECT_EQ(o->x, static_cast<int32_t>(i));
    EXPECT_EQ(o->display_number, static_cast<int16_t>(i));
    // The last field of each kind's part.
    const void* last = o->kind == kKindPerson     ? static_cast<void*>(static_cast<TQMHuman*>(o)->dummy_palette)
                       : o->kind == kKindVehicle  ? static_cast<void*>(static_cast<TQMVehicle*>(o)->control_palette)
                       : o->kind == kKindBuilding ? static_cast<void*>(static_cast<TQMBuilding*>(o)->look_palettes[1])
                                                  : reinterpret_cast<void*>(i + 1);
    EXPECT_EQ(last, reinterpret_cast<void*>(i + 1));
  }
}

void unmark(const std::vector<PQMUnit>& records) {
  for (const PQMUnit o : records) {
    if (o->kind == kKindPerson) static_cast<TQMHuman*>(o)->dummy_palette = nullptr;
    if (o->kind == kKindVehicle) static_cast<TQMVehicle*>(o)->control_palette = nullptr;
    if (o->kind == kKindBuilding) static_cast<TQMBuilding*>(o)->look_palettes[1] = nullptr;
  }
}

std::vector<PQMUnit> make_records(const std::vector<uint8_t>& kinds) {
  std::vector<PQMUnit> records;
  for (const uint8_t kind : kinds) records.push_back(new_object_record(kind));
  return records;
}

void free_records(std::vector<PQMUnit>& records) {
  unmark(records);
  for (const PQMUnit o : records) free_object_record(o);
  records.clear();
}

TEST(RecordPool, RecordsOfEveryKindLieOnTheirOwnLinesAndStartZeroed) {
  const int64_t before = object_records_in_use();
  // More than one block holds, so that records are cut from several.
  std::vector<PQMUnit> records = make_records(kind_sequence(6000));
  EXPECT_EQ(object_records_in_use(), before + 6000);
  for (const PQMUnit o : records) {
    EXPECT_EQ(o->x, 0);
    EXPECT_EQ(o->cislo, 0);
    EXPECT_EQ(o->sound_slots[0], -1);
  }
  expect_apart(records);
  mark(records);
  expect_marked(records);
  free_records(records);
  EXPECT_EQ(object_records_in_use(), before);
}

TEST(RecordPool, FreedRecordsAreHandedOutAgainLowestFirst) {
  if (!object_records_pooled()) GTEST_SKIP() << "records come from the general heap in this build";
  const std::vector<uint8_t> kinds = kind_sequence(800);
  std::vector<PQMUnit> records = make_records(kinds);
  mark(records);
  // Free every third record, in descending order of number: the freed storage of
  // each size, lowest address first, is what the next records of that size get.
  std::map<uint8_t, std::vector<uintptr_t>> freed;
  std::vector<PQMUnit> kept;
  for (size_t i = records.size(); i-- > 0;) {
    if (i % 3 != 1) continue;
    freed[records[i]->kind].push_back(address(records[i]));
    unmark({records[i]});
    free_object_record(records[i]);
    records[i] = nullptr;
  }
  for (const PQMUnit o : records)
    if (o != nullptr) kept.push_back(o);
  for (auto& [kind, list] : freed) std::sort(list.begin(), list.end());
  std::vector<PQMUnit> again;
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (i % 3 != 1) continue;
    const PQMUnit o = new_object_record(kinds[i]);
    std::vector<uintptr_t>& list = freed[kinds[i]];
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(address(o), list.front()) << i;
    list.erase(list.begin());
    EXPECT_EQ(o->x, 0);
    again.push_back(o);
  }
  // The records that stayed are untouched by their neighbours' reuse.
  std::vector<PQMUnit> all = kept;
  all.insert(all.end(), again.begin(), again.end());
  expect_apart(all);
  unmark(kept);
  mark(all);
  expect_marked(all);
  free_records(all);
}

TEST(RecordPool, AWorldMadeAgainLiesInTheOrderOfItsMaking) {
  if (!object_records_pooled()) GTEST_SKIP() << "records come from the general heap in this build";
  const std::vector<uint8_t> kinds = kind_sequence(3000);
  for (int round = 0; round < 3; ++round) {
    std::vector<PQMUnit> records = make_records(kinds);
    // Each kind's records lie in ascending order of making, whether they were
    // cut afresh or taken back from the freed ones.
    std::map<uint8_t, uintptr_t> last;
    for (const PQMUnit o : records) {
      EXPECT_GT(address(o), last[o->kind]) << "round " << round;
      last[o->kind] = address(o);
    }
    expect_apart(records);
    // Freed in an order of their own: from the middle outwards.
    std::vector<PQMUnit> scrambled;
    for (size_t k = 0; k < records.size(); ++k) {
      const size_t half = records.size() / 2;
      scrambled.push_back(records[k % 2 == 0 ? half + k / 2 : half - 1 - k / 2]);
    }
    free_records(scrambled);
  }
}

}  // namespace
