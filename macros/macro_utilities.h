// The small library every kind of computer-player macro shares: counted integer
// arrays, integer lists, places (an area or a circle) a script hands to a macro,
// the strength record that weighs one group of objects against another, and the
// keyword-stream writers and readers of these pieces. It holds no state of its
// own except the strength ratio's two weight vectors (in the macros' owner
// record, macro_slots.h), which keep their values from one call to the next.
//
// Integer lists. The kinds keep member and candidate lists as lists of object
// references, newest first where the kind pushes; a script receives them as
// lists of numbers. Each entry keeps the object's serial beside its number, so
// an entry whose object was destroyed never names a newcomer that took the
// number over: such an entry simply names no object.
//
// Strength. An object's three strength components come from its derived
// properties in the scripts' order (speed, armour, sight, range, attack values
// 1..3 = p1..p7) and its lives L:
//   base = Round(sqrt(sqrt(max(p3,5) / 10) x (max(p1,5) / 20) x max(p4,5) / 10) x p2)
//   r    = base x (L - 180) div 820 when L > 250, else 0
//   components r x p5, r x p6, r x p7
// A record sums them per object category (1 people and mounts, 2 other
// vehicles, 3 buildings) in a 3 x 3 matrix, with row totals and an overall sum.
// The ratio of group A against group B alternates six normalised products of the
// two matrices with a weight vector (u from A, v from B) and compares the column
// sums weighted by them; the attack macro ranks its targets with v afterwards.
//
// Saved form: every routine writes through the keyword stream; a text line end is
// written only in text mode. A count read from a file is checked against its
// capacity and every object number against 0..20000 before it is used; a bad one
// is a load error naming the line.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_table.h"

namespace duza {
struct TDuzaVar;
}
namespace session {
class savestream;
enum class kw : uint8_t;
}  // namespace session

namespace macros {

using simulation::PQMUnit;
using simulation::TObjectRef;

// The capacity of a counted array and of a slot's lists.
constexpr int32_t kMcListCapacity = 200;
// The longest integer list a saved game may hold: one entry per object.
constexpr int32_t kMcLongestList = simulation::kMaxObjects;

// `TMcIntArray`: a count followed by 200 entries; entries 1..count are valid
// (items[0..count-1] here).
struct TMcIntArray {
  int32_t count = 0;
  std::array<int32_t, kMcListCapacity> items{};
  int32_t at(int32_t position) const { return items[static_cast<size_t>(position - 1)]; }
  bool operator==(const TMcIntArray& o) const {
    return count == o.count && std::equal(items.begin(), items.begin() + count, o.items.begin());
  }
};

// `McIntArrayAdd`: appends when the count is below 200.
void McIntArrayAdd(TMcIntArray& array, int32_t value);
// `McIntArrayHas`.
bool McIntArrayHas(int32_t value, const TMcIntArray& array);
// `McIntArrayRemove`: the first entry equal to value goes, the rest keep their
// order; false when absent.
bool McIntArrayRemove(int32_t value, TMcIntArray& array);
// `McIntArrayDelete`: the entry at position 1..count goes; false outside.
bool McIntArrayDelete(int32_t position, TMcIntArray& array);
// `McIntArrayHasOrAdd`: true when present, else appended (room permitting) and false.
bool McIntArrayHasOrAdd(int32_t value, TMcIntArray& array);
// `McIntArrayClear`.
void McIntArrayClear(TMcIntArray& array);

// An integer list of object references (see the banner), front first.
using TMcList = std::vector<TObjectRef>;

// A reference to object number n: its serial when the object exists, else one
// that names no object (the number is kept, so it is saved as it came).
TObjectRef McRefOf(int32_t number);
// The object an entry names; nil when it is 0, gone or another object now.
inline PQMUnit McObject(const TObjectRef& ref) { return ref.get(); }

// `McListLength`.
inline int32_t McListLength(const TMcList& list) { return static_cast<int32_t>(list.size()); }
// `McListFree`: the list becomes empty.
inline void McListFree(TMcList& list) { list.clear(); }
// `McListHas`: an entry with this number.
bool McListHas(int32_t number, const TMcList& list);
// Removes the first entry with this number; false when there is none.
bool McListRemove(int32_t number, TMcList& list);
// Pushes an entry in front.
void McListPush(int32_t number, TMcList& list);
// `McListCopy`: the list becomes var_to_int of each element of a script list, in
// order; a value that is no list gives an empty list.
void McListCopy(const duza::TDuzaVar& script_list, TMcList& list);
// The numbers of a list, in order.
std::vector<int32_t> McListNumbers(const TMcList& list);

// `McTarget`: a place a script hands to a macro.
struct McTarget {
  uint8_t kind = 0;    // 0 none, 1 area, 2 circle
  int32_t area = 0;    // kind 1: the map area's number
  int32_t x = 0, y = 0, radius = 0;  // kind 2: centre hex and distance in hexes
  bool operator==(const McTarget&) const = default;
};
constexpr uint8_t kPlaceNone = 0, kPlaceArea = 1, kPlaceCircle = 2;

// `McTargetFromValue`: a list of at least three values is a circle (x, y,
// radius), a shorter list no place, any other value the area of its number.
void McTargetFromValue(McTarget& place, const duza::TDuzaVar& value);
// `McTargetContains`: the object (a person inside: its container) stands in the place.
bool McTargetContains(PQMUnit object, const McTarget& place);
// The hex an object counts as standing on: its container's for a person inside.
simulation::TPoint McStandingHex(PQMUnit object);

// `TMcStrength`: a 3 x 3 matrix by category and component, the category
// totals and the overall sum.
struct TMcStrength {
  std::array<std::array<int32_t, 3>, 3> matrix{};
  std::array<int32_t, 3> totals{};
  int32_t sum = 0;
  bool operator==(const TMcStrength&) const = default;
};

// `McClearStrength`.
void McClearStrength(TMcStrength& record);
// `McStrengthBase`: the base value of an object before its three attack values.
int32_t McStrengthBase(PQMUnit object);
// `McUnitStrength`: the object's three components.
std::array<int32_t, 3> McUnitStrength(PQMUnit object);
// `McAddStrength`: adds the object's components into its category's row.
void McAddStrength(TMcStrength& record, PQMUnit object);
// The strength the place (a vehicle or building) would add with the person
// inside as class_ (0: its own class), from its imagined properties.
void McAddStrengthImagined(TMcStrength& record, PQMUnit place, PQMUnit person, int32_t class_);
// `McStrengthRatio`: how strong group a is against group b (see the banner); the
// weight vectors are left in the macros' owner record.
double McStrengthRatio(const TMcStrength& a, const TMcStrength& b);

// --- Saved form ---
// `McSaveList` / `McLoadList`: the count, then the numbers, twenty to a line.
// The loaded list must be empty; at most `capacity` entries are accepted.
void McSaveList(session::savestream& s, const TMcList& list);
void McLoadList(session::savestream& s, TMcList& list, int32_t capacity = kMcLongestList);
// `McSaveArray` / `McLoadArray`: the same layout for a counted array.
void McSaveArray(session::savestream& s, const TMcIntArray& array);
void McLoadArray(session::savestream& s, TMcIntArray& array);
// `McSaveOptShort` / `McLoadOptShort`: below 0 as 0, else 1 and the value.
void McSaveOptShort(session::savestream& s, int32_t value);
int32_t McLoadOptShort(session::savestream& s);
// `McSaveTarget`, `McSaveTargetKw` / `McLoadTarget`: the kind and its numbers.
void McSaveTarget(session::savestream& s, const McTarget& place);
void McSaveTargetKw(session::savestream& s, session::kw keyword, const McTarget& place);
void McLoadTarget(session::savestream& s, McTarget& place);
// `McSaveStrength` / `McLoadStrength`: the block STRENGTH .. END_OF_DEFINITION
// (the reader starts after STRENGTH).
void McSaveStrength(session::savestream& s, const TMcStrength& record);
void McLoadStrength(session::savestream& s, TMcStrength& record);

// The error of a keyword a macro reader does not take: the end of the data, an
// unknown word or a keyword of another place.
[[noreturn]] void McUnexpected(session::savestream& s, int keyword);
// An object number read from a saved macro: 0..20000, else a load error.
int32_t McReadObjectNumber(session::savestream& s);
// A count read from a saved macro: 0..capacity, else a load error naming what.
int32_t McReadCount(session::savestream& s, int32_t capacity, std::string_view what);

}  // namespace macros
