// The macros' small library: places, strength and its ratio, counted arrays,
// and the saved layout of lists and places.
#include "macros/tests/macro_test_support.h"

#include "macros/macro_utilities.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/unit_properties.h"

namespace macros_test {
namespace {

using UtilitiesTest = MacroFixture;

// Runs the given writer on an in-memory stream in text form and returns what it wrote. The bytes
// are taken only after the stream is closed.
std::string TextOf(const std::function<void(session::savestream&)>& write) {
  session::savestream s;
  s.set_binary(false);
  s.sl_open_write_memory("list.txt");
  write(s);
  s.sl_close_write();
  const std::vector<uint8_t> bytes = s.take_written();
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(UtilitiesTest, PlacesFromScriptValues) {
  TQMHuman* p = Person(1, 1, 5, 5);
  TQMVehicle* v = Vehicle(kManualControl, rules_test::kCannon, 1, 9, 5);
  TQMHuman* driver = Person(1, 1, 10, 10);
  PutInside(driver, v);
  McTarget place;
  // These are p's own coordinates, so the failed containment below shows that the value was
  // refused, not that it named some other hex.
  McTargetFromValue(place, IntList({5, 5}));  // two numbers: no place at all
  EXPECT_EQ(place.kind, kPlaceNone);
  EXPECT_FALSE(McTargetContains(p, place));
  McTargetFromValue(place, IntList({9, 5, 1}));
  EXPECT_TRUE(McTargetContains(v, place));
  EXPECT_TRUE(McTargetContains(driver, place));  // a person inside counts where the vehicle is
  EXPECT_FALSE(McTargetContains(p, place));
  // A bare integer is read as an area number. The kind is set even though the area does not exist;
  // only the containment test notices that.
  McTargetFromValue(place, duza::TDuzaVar::Int(3));
  EXPECT_EQ(place.kind, kPlaceArea);
  EXPECT_FALSE(McTargetContains(p, place));  // no such area
}

TEST_F(UtilitiesTest, StrengthCountsOnlyObjectsAbove250Lives) {
  TQMVehicle* p = Vehicle(kManualControl, rules_test::kCannon, 1, 5, 5);
  PutInside(Person(1, 1, 6, 6), p);
  p->armour = 10;
  p->speed = 20;
  p->sight = 10;
  p->attack_range = 10;
  const TUnitProperties props = GetProperties(p);
  const int32_t base = McStrengthBase(p);
  // Both guards keep the cases below meaningful: with a zero base or all-zero properties every
  // expected strength would be 0.
  ASSERT_GT(base, 0);
  ASSERT_GT(props.values[0] + props.values[1] + props.values[2], 0);
  // The factor (lives - 180) / 820, dropping the fraction, from 251 lives on.
  const struct {
    // 251 lives give 251 - 180 = 71 and 1000 give 820, the whole base. 250 would give 70 by the
    // formula, but the threshold makes it 0.
    int32_t lives, factor;
  } cases[] = {{100, 0}, {250, 0}, {251, 71}, {1000, 820}};
  for (const auto& c : cases) {
    p->health = c.lives;
    // The division comes before the multiplication by each property, so the fraction is lost once:
    // a base of 100 at 251 lives gives 7100 / 820 = 8, and the properties multiply that 8.
    const int32_t r = base * c.factor / 820;
    EXPECT_EQ(McUnitStrength(p), (std::array<int32_t, 3>{r * props.values[0], r * props.values[1], r * props.values[2]}))
        << c.lives;
  }
  TMcStrength s;
  // The last case left p at 1000 lives, so its strength is the unscaled base and the sums below
  // need no factor.
  McAddStrength(s, p);
  const int32_t sum = base * (props.values[0] + props.values[1] + props.values[2]);
  EXPECT_EQ(s.matrix[1][1], base * props.values[1]);  // a vehicle: category 2
  EXPECT_EQ(s.totals[1], sum);
  EXPECT_EQ(s.sum, sum);
}

TEST_F(UtilitiesTest, StrengthRatioOfEmptyGroups) {
  TMcStrength empty, some;
  some.matrix[0] = {1, 2, 3};
  some.totals[0] = 6;
  some.sum = 6;
  EXPECT_EQ(McStrengthRatio(empty, empty), 1.0);
  EXPECT_EQ(McStrengthRatio(empty, some), 0.0);
  // A fixed large ratio stands for any strength against nothing, where a division would have a
  // zero divisor.
  EXPECT_EQ(McStrengthRatio(some, empty), 99999.0);
  // A group against itself is as strong as it: 1.
  EXPECT_DOUBLE_EQ(McStrengthRatio(some, some), 1.0);
  const double sum = Macros.weight_v[0] + Macros.weight_v[1] + Macros.weight_v[2];
  EXPECT_DOUBLE_EQ(sum, 1.0);
}

TEST_F(UtilitiesTest, CountedArraysKeepOrderAndCapacity) {
  TMcIntArray a;
  for (int32_t i = 1; i <= 205; ++i) McIntArrayAdd(a, i);
  // The array holds 200 numbers; 201 to 205 were dropped without disturbing the earlier ones.
  EXPECT_EQ(a.count, 200);
  EXPECT_TRUE(McIntArrayRemove(3, a));
  EXPECT_EQ(a.at(3), 4);
  // Delete takes a position counted from 1: 199 entries remain, so position 200 is refused
  // although the value 200 is still stored, at position 199.
  EXPECT_FALSE(McIntArrayDelete(200, a));
  EXPECT_TRUE(McIntArrayDelete(199, a));
  EXPECT_EQ(a.count, 198);
  EXPECT_TRUE(McIntArrayHasOrAdd(4, a));
  // A missing number returns false but is appended, so 999 becomes the last entry.
  EXPECT_FALSE(McIntArrayHasOrAdd(999, a));
  EXPECT_EQ(a.at(a.count), 999);
}

TEST_F(UtilitiesTest, ListsAreWrittenTwentyToALine) {
  TMcList list;
  for (int32_t i = 1; i <= 45; ++i) list.push_back(McRefOf(i));
  const std::string text = TextOf([&](session::savestream& s) { McSaveList(s, list); });
  // The count's line, then the numbers' lines: 1..19, 20..39, 40..45.
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), 4u) << text;
  EXPECT_EQ(lines[0].substr(lines[0].find_first_not_of(' ')), "45");
  // The leading space in the compared ending makes sure that the whole last number is 19, not the
  // tail of a longer one.
  EXPECT_EQ(lines[1].substr(lines[1].size() - 3), " 19");
  EXPECT_EQ(lines[2].substr(lines[2].size() - 3), " 39");
  EXPECT_EQ(lines[3].substr(lines[3].size() - 3), " 45");
  // Four or fewer on the count's line.
  TMcList few = {McRefOf(7), McRefOf(8)};
  const std::string short_text = TextOf([&](session::savestream& s) { McSaveList(s, few); });
  EXPECT_EQ(std::count(short_text.begin(), short_text.end(), '\n'), 1) << short_text;
}

}  // namespace
}  // namespace macros_test
