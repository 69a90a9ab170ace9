/*
 * Provides bounded integer arrays, lists of object references, place tests, strength sums and
 * their stream forms. Numbers from scripts or a saved game become references through McRefOf, and
 * script values become places through McTargetFromValue, which McTargetContains later tests
 * against an object's hex. Strength starts from an object's properties, is scaled by its health,
 * and is added into a record by category; McStrengthRatio then weighs two such records and leaves
 * its weights in the shared Macros record. Each loader reads fields in the order its saver wrote
 * them, except the strength block, which is driven by keywords.
 */
#include "macros/macro_utilities.h"

#include <cmath>
#include <string>

#include "DUZA/script_values.h"
#include "foundation/pascal.h"
#include "macros/macro_slots.h"
#include "map/model/map_grid.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/object_parts.h"
#include "simulation/object_predicates.h"
#include "simulation/unit_properties.h"

namespace macros {

using session::kw;
using session::savestream;

// --- Counted arrays ---

void McIntArrayAdd(TMcIntArray& array, int32_t value) {
  // A full array drops the value silently, so a caller that must know whether it was stored has to
  // compare the count.
  if (array.count < kMcListCapacity) array.items[static_cast<size_t>(array.count++)] = value;
}

bool McIntArrayHas(int32_t value, const TMcIntArray& array) {
  // The search stops at count, because slots beyond it may still hold values left by deletions or
  // a clear.
  return std::find(array.items.begin(), array.items.begin() + array.count, value) != array.items.begin() + array.count;
}

bool McIntArrayDelete(int32_t position, TMcIntArray& array) {
  if (position < 1 || position > array.count) return false;
  // Positions are 1-based while items is 0-based, so items[position] is the entry after the
  // deleted one. With count 4 and position 2, items[2..3] move down to items[1..2] and the count
  // becomes 3.
  std::copy(array.items.begin() + position, array.items.begin() + array.count, array.items.begin() + position - 1);
  --array.count;
  return true;
}

bool McIntArrayRemove(int32_t value, TMcIntArray& array) {
  for (int32_t i = 1; i <= array.count; ++i)
    if (array.at(i) == value) return McIntArrayDelete(i, array);
  return false;
}

bool McIntArrayHasOrAdd(int32_t value, TMcIntArray& array) {
  if (McIntArrayHas(value, array)) return true;
  McIntArrayAdd(array, value);
  return false;
}

void McIntArrayClear(TMcIntArray& array) { array.count = 0; }

// --- Integer lists ---

TObjectRef McRefOf(int32_t number) {
  TObjectRef ref;
  // The live object supplies the whole reference. When there is none, only the number is filled
  // in, so it still survives McListNumbers and McSaveList.
  if (const PQMUnit o = simulation::object_by_number(number)) return TObjectRef(o);
  ref.number = number;
  return ref;
}

bool McListHas(int32_t number, const TMcList& list) {
  // Matching is by number alone, so an entry whose object is gone still counts as present.
  return std::any_of(list.begin(), list.end(), [number](const TObjectRef& r) { return r.number == number; });
}

bool McListRemove(int32_t number, TMcList& list) {
  const auto at = std::find_if(list.begin(), list.end(), [number](const TObjectRef& r) { return r.number == number; });
  if (at == list.end()) return false;
  list.erase(at);
  return true;
}

void McListPush(int32_t number, TMcList& list) { list.insert(list.begin(), McRefOf(number)); }

void McListCopy(const duza::TDuzaVar& script_list, TMcList& list) {
  list.clear();
  if (script_list.tag != duza::kVarList) return;
  for (const duza::TDuzaVar& v : script_list.Items()) list.push_back(McRefOf(duza::var_to_int(v)));
}

std::vector<int32_t> McListNumbers(const TMcList& list) {
  std::vector<int32_t> numbers;
  numbers.reserve(list.size());
  for (const TObjectRef& r : list) numbers.push_back(r.number);
  return numbers;
}

// --- Places ---

void McTargetFromValue(McTarget& place, const duza::TDuzaVar& value) {
  // The place is reset before the value is examined, so a list with fewer than three items leaves
  // kPlaceNone, which McTargetContains answers with false.
  place = McTarget{};
  if (value.tag == duza::kVarList) {
    const auto items = value.Items();
    if (items.size() < 3) return;
    place.kind = kPlaceCircle;
    place.x = duza::var_to_int(items[0]);
    place.y = duza::var_to_int(items[1]);
    place.radius = duza::var_to_int(items[2]);
    return;
  }
  place.kind = kPlaceArea;
  place.area = duza::var_to_int(value);
}

simulation::TPoint McStandingHex(PQMUnit object) {
  // A person inside something is located by the container's coordinates, so place tests follow the
  // vehicle or building.
  if (const simulation::TQMHuman* p = simulation::person_part(object))
    if (const PQMUnit c = p->inside.get()) return {c->x, c->y};
  return {object->x, object->y};
}

namespace {

// Bit 0 of area n's mask byte for the hex; false for a bad area or no mask.
bool area_has_hex(int32_t area, int32_t x, int32_t y) {
  // Area numbers start at 1 while the Areas array starts at 0, so number 0 or below is refused
  // before the subtraction.
  if (area < 1 || area > map::MapModel.AreaCount || area > map::kMaxAreas) return false;
  const auto& a = map::MapModel.Areas[static_cast<size_t>(area - 1)];
  const map::TAreaMask* m = a ? a->mask.get() : nullptr;
  if (!m) return false;
  // The subtraction is done in 64 bits so that extreme script coordinates cannot overflow. The
  // mask is stored row by row: with origin (10, 5) and width 8, hex (12, 6) gives cx 2, cy 1 and
  // index 10.
  const int64_t cx = static_cast<int64_t>(x) - m->x0, cy = static_cast<int64_t>(y) - m->y0;
  if (cx < 0 || cy < 0 || cx >= m->width || cy >= m->height) return false;
  const size_t at = static_cast<size_t>(cy * m->width + cx);
  return at < m->data.size() && (m->data[at] & 1) != 0;
}

}  // namespace

bool McTargetContains(PQMUnit object, const McTarget& place) {
  if (object == nullptr) return false;
  const simulation::TPoint h = McStandingHex(object);
  switch (place.kind) {
    case kPlaceArea: return area_has_hex(place.area, h.x, h.y);
    case kPlaceCircle: return simulation::hex_distance(h.x, h.y, place.x, place.y) <= place.radius;
    default: return false;
  }
}

// --- Strength ---

void McClearStrength(TMcStrength& record) { record = TMcStrength{}; }

int32_t McStrengthBase(PQMUnit object) {
  const simulation::TUnitProperties p = simulation::GetProperties(object);
  // The scripts' order: speed, armour, sight, range (p1..p4).
  const double a = std::max(p.sight, 5), b = std::max(p.speed, 5), c = std::max(p.range, 5);
  // The floor of 5 keeps a zero sight, speed or range from wiping out the product; armour has no
  // floor, so armour 0 gives base 0. Sight 10, speed 20, range 10 and armour 40 give a root of 1
  // and a base of 40.
  const double base = std::sqrt(std::sqrt(a / 10.0) * (b / 20.0) * c / 10.0) * p.armour;
  return static_cast<int32_t>(foundation::Round(base));
}

std::array<int32_t, 3> McUnitStrength(PQMUnit object) {
  const int32_t lives = object->health;
  if (lives <= 250) return {0, 0, 0};
  // The product is formed before the integer division, which truncates. Base 40 gives 20 at 590
  // lives (40 x 410 / 820) and the full 40 at 1000 lives.
  const int32_t r = McStrengthBase(object) * (lives - 180) / 820;
  const simulation::TUnitProperties p = simulation::GetProperties(object);
  return {r * p.values[0], r * p.values[1], r * p.values[2]};
}

namespace {

// The base value of the banner from a set of properties.
int32_t strength_base(const simulation::TUnitProperties& p) {
  const double a = std::max(p.sight, 5), b = std::max(p.speed, 5), c = std::max(p.range, 5);
  return static_cast<int32_t>(foundation::Round(std::sqrt(std::sqrt(a / 10.0) * (b / 20.0) * c / 10.0) * p.armour));
}

void add_components(TMcStrength& record, int32_t category, const std::array<int32_t, 3>& c) {
  // Categories outside 1..3 have no row in the matrix and add nothing. Otherwise the same amount
  // goes into the row, its total and the overall sum, which keeps the three consistent.
  if (category < 1 || category > 3) return;
  auto& row = record.matrix[static_cast<size_t>(category - 1)];
  const int32_t sum = c[0] + c[1] + c[2];
  for (size_t i = 0; i < 3; ++i) row[i] += c[i];
  record.totals[static_cast<size_t>(category - 1)] += sum;
  record.sum += sum;
}

}  // namespace

void McAddStrengthImagined(TMcStrength& record, PQMUnit place, PQMUnit person, int32_t class_) {
  if (place == nullptr) return;
  const int32_t lives = place->health;
  if (lives <= 250) return;
  // The properties are those the place would have with this person in the given class, but the
  // scaling below uses the place's own current health, so a damaged vehicle adds less.
  const simulation::TUnitProperties p = simulation::ImagineProperties(place, simulation::person_part(person), class_);
  const int32_t r = strength_base(p) * (lives - 180) / 820;
  add_components(record, simulation::object_category(place, 0), {r * p.values[0], r * p.values[1], r * p.values[2]});
}

void McAddStrength(TMcStrength& record, PQMUnit object) {
  const int32_t category = simulation::object_category(object, 0);
  // The category is checked first because it becomes the row index.
  if (category < 1 || category > 3) return;
  const std::array<int32_t, 3> c = McUnitStrength(object);
  auto& row = record.matrix[static_cast<size_t>(category - 1)];
  const int32_t sum = c[0] + c[1] + c[2];
  for (size_t i = 0; i < 3; ++i) row[i] += c[i];
  record.totals[static_cast<size_t>(category - 1)] += sum;
  record.sum += sum;
}

namespace {

using TVector = std::array<double, 3>;

// normalise(m x w): each element divided by the sum, all 0 when the sum is 0.
TVector normalised_product(const TMcStrength& m, const TVector& w) {
  TVector r{};
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j) r[i] += m.matrix[i][j] * w[j];
  const double sum = r[0] + r[1] + r[2];
  // A zero sum would divide by zero, so the vector becomes all zeros instead.
  for (double& e : r) e = sum == 0 ? 0.0 : e / sum;
  return r;
}

double column_sums_dot(const TMcStrength& m, const TVector& w) {
  double r = 0;
  for (size_t j = 0; j < 3; ++j) {
    double column = 0;
    for (size_t i = 0; i < 3; ++i) column += m.matrix[i][j];
    r += column * w[j];
  }
  return r;
}

}  // namespace

double McStrengthRatio(const TMcStrength& a, const TMcStrength& b) {
  // These exits settle empty groups before any weighting: two empty groups are equal, and 99999
  // stands in for an infinite ratio. They return without touching weight_u and weight_v, which
  // keep the values of an earlier call.
  if (a.sum == 0 && b.sum == 0) return 1.0;
  if (a.sum == 0) return 0.0;
  if (b.sum == 0) return 99999.0;
  TVector& u = Macros.weight_u;
  TVector& v = Macros.weight_v;
  u = {1.0 / 3, 1.0 / 3, 1.0 / 3};
  // Odd rounds derive v from b and the current u, even rounds derive u from a and the new v, so
  // each vector is refined three times. If a holds only 20 and b only 10, both in the first cell,
  // u and v settle at (1, 0, 0) and the ratio is 20 / 10 = 2.
  for (int round = 1; round <= 6; ++round) {
    if (round % 2 == 1) v = normalised_product(b, u);
    else u = normalised_product(a, v);
  }
  const double ra = column_sums_dot(a, v), rb = column_sums_dot(b, u);
  // rb can be 0 although b.sum is not, when b's strength lies only in columns that u weights with
  // 0.
  return rb == 0 ? 0.0 : ra / rb;
}

// --- Saved form ---

void McUnexpected(savestream& s, int keyword) {
  if (keyword == session::kKeywordEnd) s.sl_error("Unexpected end of the data");
  s.sl_error_foreign_keyword(keyword);
}

int32_t McReadObjectNumber(savestream& s) { return s.sl_read_int_in(0, simulation::kMaxObjects, "Object number"); }

int32_t McReadCount(savestream& s, int32_t capacity, std::string_view what) {
  return s.sl_read_int_in(0, capacity, std::string(what) + " count");
}

namespace {

template <class Values>
void save_counted(savestream& s, const Values& values, int32_t count) {
  s.sl_write_int(count);
  if (count > 4) s.sl_write_eoln();
  for (int32_t i = 1; i <= count; ++i) {
    // The break comes before entries 20, 40 and so on, so the first line holds 19 entries. A count
    // of 25 is written on its own line, followed by 19 entries and then 6.
    if (i % 20 == 0) s.sl_write_eoln();
    s.sl_write_int(values(i));
  }
  s.sl_write_eoln();
}

}  // namespace

void McSaveList(savestream& s, const TMcList& list) {
  save_counted(s, [&](int32_t i) { return list[static_cast<size_t>(i - 1)].number; }, McListLength(list));
}

void McLoadList(savestream& s, TMcList& list, int32_t capacity) {
  // Entries are appended, so anything already in the list would be mixed with the loaded ones.
  if (!list.empty()) s.sl_error("Assertion failure");
  const int32_t count = McReadCount(s, capacity, "List");
  list.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) list.push_back(McRefOf(McReadObjectNumber(s)));
}

void McSaveArray(savestream& s, const TMcIntArray& array) {
  save_counted(s, [&](int32_t i) { return array.at(i); }, array.count);
}

void McLoadArray(savestream& s, TMcIntArray& array) {
  array = TMcIntArray{};
  // The count is limited to the array's capacity, so McIntArrayAdd below never drops an entry.
  const int32_t count = McReadCount(s, kMcListCapacity, "Array");
  for (int32_t i = 0; i < count; ++i) McIntArrayAdd(array, McReadObjectNumber(s));
}

void McSaveOptShort(savestream& s, int32_t value) {
  // Every negative value collapses into the single flag 0: -7 is saved as 0 and comes back as -1.
  if (value < 0) {
    s.sl_write_int(0);
    return;
  }
  s.sl_write_int(1);
  s.sl_write_int(value);
}

int32_t McLoadOptShort(savestream& s) {
  const int32_t flag = s.sl_read_int();
  if (flag == 0) return -1;
  if (flag != 1) s.sl_error("Load error.");
  return s.sl_read_int_in(-32768, 32767, "Value");
}

void McSaveTarget(savestream& s, const McTarget& place) {
  s.sl_write_int(place.kind);
  if (place.kind == kPlaceArea) s.sl_write_int(place.area);
  if (place.kind == kPlaceCircle) {
    s.sl_write_int(place.x);
    s.sl_write_int(place.y);
    s.sl_write_int(place.radius);
  }
}

void McSaveTargetKw(savestream& s, kw keyword, const McTarget& place) {
  s.sl_write_keyword(keyword);
  McSaveTarget(s, place);
  s.sl_write_eoln();
}

void McLoadTarget(savestream& s, McTarget& place) {
  place = McTarget{};
  // The kind is range-checked before it is narrowed to a byte, and it decides how many numbers
  // follow, so it must be read first.
  place.kind = static_cast<uint8_t>(s.sl_read_int_in(kPlaceNone, kPlaceCircle, "Place kind"));
  if (place.kind == kPlaceArea) place.area = s.sl_read_int();
  if (place.kind == kPlaceCircle) {
    place.x = s.sl_read_int();
    place.y = s.sl_read_int();
    place.radius = s.sl_read_int();
  }
}

void McSaveStrength(savestream& s, const TMcStrength& record) {
  s.sl_write_keyword_ln(kw::STRENGTH);
  s.sl_indent();
  s.sl_write_keyword(kw::REFF);
  for (const auto& row : record.matrix) {
    for (const int32_t v : row) s.sl_write_int(v);
    s.sl_write_eoln();
  }
  s.sl_write_line(kw::CEFF, {record.totals[0], record.totals[1], record.totals[2]});
  s.sl_write_line(kw::SUM, {record.sum});
  s.sl_write_keyword_ln(kw::END_OF_DEFINITION);
  s.sl_unindent();
}

void McLoadStrength(savestream& s, TMcStrength& record) {
  // Starting from zeros means a keyword absent from the block leaves its fields at 0. Totals and
  // sum are taken as stored, not recomputed from the matrix.
  record = TMcStrength{};
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::REFF:
        for (auto& row : record.matrix)
          for (int32_t& v : row) v = s.sl_read_int();
        break;
      case kw::CEFF:
        for (int32_t& v : record.totals) v = s.sl_read_int();
        break;
      case kw::SUM: record.sum = s.sl_read_int(); break;
      case kw::END_OF_DEFINITION: return;
      // A block cut short ends the load as the other readers do.
      case kw::end_of_data: McUnexpected(s, k);
      default: break;  // other keywords are skipped
    }
  }
}

}  // namespace macros
