// The filter built-ins (FilterAllUnits, FilterUnitsInArea, FilterUnitsExceptArea,
// UnitFilter), the nearest-unit queries and the sorts and picks of one list by
// the values of another, over the filter language of builtins_unit_filters.h.
#include "DUZA/builtins/builtins_unit_filters.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "DUZA/builtin_table.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/script_report.h"
#include "DUZA/script_threads.h"
#include "foundation/game_tables.h"
#include "map/model/areas.h"
#include "map/model/map_grid.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/world_links.h"

namespace duza {

namespace {

using simulation::PQMUnit;
using simulation::TQMBuilding;
using simulation::TQMHuman;
using simulation::TQMUnit;
using simulation::TQMVehicle;

// These words share one number range with the condition keys, so the first value of a list tells
// which it is. "Not" is no node of its own: Read turns it into a mark on the child that follows.
constexpr int32_t kFilterAnd = 1, kFilterOr = 2, kFilterNot = 3;

// A condition key, its name in warnings and its parameter counts.
struct TConditionKey {
  int32_t key;
  const char* name;
  // Both ends are inclusive. Only f_linked has different ends, which makes its parameter optional.
  int32_t fewest, most;
};
// Read checks parameter counts against this table, and ConditionHolds relies on that. A new key
// needs a row here and a case there, and at most three parameters, the size of the array that
// carries them.
constexpr TConditionKey kKeys[] = {
    {21, "f_type", 1, 1},     {22, "f_side", 1, 1},       {23, "f_nation", 1, 1},     {24, "f_lives", 1, 1},
    {25, "f_class", 1, 1},    {26, "f_sex", 1, 1},        {28, "f_minskill", 2, 2},   {29, "f_maxskill", 2, 2},
    {30, "f_btype", 1, 1},    {31, "f_chassis", 1, 1},    {32, "f_engine", 1, 1},     {33, "f_control", 1, 1},
    {34, "f_weapon", 1, 1},   {35, "f_bweapon", 1, 1},    {50, "f_ok", 0, 0},         {51, "f_alive", 0, 0},
    {52, "f_placed", 0, 0},   {53, "f_ready", 0, 0},      {54, "f_inside", 0, 0},     {55, "f_driving", 0, 0},
    {56, "f_outside", 0, 0},  {57, "f_constructed", 0, 0}, {58, "f_empty", 0, 0},     {59, "f_occupied", 0, 0},
    {60, "f_hastask", 0, 0},  {61, "f_linked", 0, 1},     {81, "f_enemy", 1, 1},      {82, "f_ally", 1, 1},
    {83, "f_neutral", 1, 1},  {91, "f_dist", 2, 2},       {92, "f_distxy", 3, 3},     {95, "f_inarea", 1, 1},
    {96, "f_exceptarea", 1, 1}, {101, "f_see", 1, 1},
};

const TConditionKey* FindKey(int32_t key) {
  for (const TConditionKey& k : kKeys)
    if (k.key == key) return &k;
  return nullptr;
}

bool ValidSide(int32_t side) { return side >= 0 && side < simulation::kSideCount; }

// The area's mask has the hex; false for an invalid area or one without a mask.
bool AreaHasHex(int32_t area, int32_t x, int32_t y) {
  // Area numbers start at 1 and are stored at area - 1. Both limits are tested before the lookup
  // because the number comes from a script.
  if (area < 1 || area > map::MapModel.AreaCount || area > map::kMaxAreas) return false;
  const auto& a = map::MapModel.Areas[static_cast<size_t>(area - 1)];
  const map::TAreaMask* m = a ? a->mask.get() : nullptr;
  if (!m) return false;
  // The hex is taken relative to the mask's corner, in 64 bits so that far-off coordinates cannot
  // overflow. With x0 = 10, y0 = 5 and width 20, hex (12, 7) gives cx = 2, cy = 2 and index 2 * 20
  // + 2 = 42.
  const int64_t cx = static_cast<int64_t>(x) - m->x0, cy = static_cast<int64_t>(y) - m->y0;
  if (cx < 0 || cy < 0 || cx >= m->width || cy >= m->height) return false;
  const size_t at = static_cast<size_t>(cy * m->width + cx);
  // Only the lowest bit marks the hex as part of the area. A mask with less data than width times
  // height reads as not having the hexes past its end.
  return at < m->data.size() && (m->data[at] & 1) != 0;
}

// Asks only that the area exists; one without a mask passes, so a caller that needs the mask must
// test it separately.
bool ValidArea(int32_t area) {
  return area >= 1 && area <= map::MapModel.AreaCount && area <= map::kMaxAreas &&
         map::MapModel.Areas[static_cast<size_t>(area - 1)] != nullptr;
}

// Tests one condition on one object, which must not be null. The part pointers are null when the
// object is of another kind, so a condition about persons is simply false for a vehicle and raises
// no warning.
bool ConditionHolds(int32_t key, const std::array<int32_t, 3>& p, int32_t count, PQMUnit o) {
  using namespace simulation;
  const TQMHuman* person = simulation::person_part(o);
  const TQMVehicle* vehicle = simulation::vehicle_part(o);
  const TQMBuilding* building = simulation::building_part(o);
  switch (key) {
    case 21: return o->kind == p[0];
    case 22: return o->side == p[0];
    case 23: return o->nation == p[0];
    case 24: return o->health >= p[0];
    case 25: return person && person->class_ == p[0];
    case 26: return person && person->sex == p[0];
    case 28:
    case 29: {
      if (!person || p[0] < 1 || p[0] > 4) return false;
      const int32_t level = person->skill[static_cast<size_t>(p[0])];
      // Both limits are inclusive: a level of 5 against a limit of 5 satisfies f_minskill and
      // f_maxskill alike.
      return key == 28 ? level >= p[1] : level <= p[1];
    }
    case 30: return building && building_kind_of(o) == p[0];
    case 31: return vehicle && vehicle->chassis == p[0];
    case 32: return vehicle && vehicle->motor == p[0];
    case 33: return vehicle && vehicle->control == p[0];
    case 34: return vehicle && vehicle->weapon == p[0];
    case 35: return building && building->turret_weapon == p[0];
    // A placed object with health 251 passes at once; at 250 or below, wounded_still_able decides.
    case 50: return o->placed && (o->health > 250 || wounded_still_able(o));
    case 51: return o->placed && o->health > 0;
    case 52: return o->placed != 0;
    case 53: return can_act_from_inside(o);
    case 54: return person && person->inside && person->inside->kind == kKindBuilding;
    case 55: return person && person->inside && person->inside->kind == kKindVehicle;
    // Holds while construction is the building's current activity.
    case 56: return person && !person->inside;
    case 57: return building && building->activity == simulation::act_construction;
    case 58:
      // A vehicle is settled here and does not reach the building test. Only a combined, manually
      // controlled one can count as empty; others are false even without a driver.
      if (vehicle) return vehicle->vehicle_type == kVehicleCombined && vehicle->control == kControlManual && !vehicle->driver;
      if (building) {
        const int32_t type = building->druh;
        // The type is range-checked before it indexes the definitions. A building whose type
        // admits no people is not empty, however few are in it.
        const bool admits = type >= 1 && type <= Definitions.def_max_buildings &&
                            Definitions.def_buildings.types[static_cast<size_t>(type)].humans > 0;
        return admits && building->occupant_count == 0;
      }
      return false;
    // Asks neither the vehicle type nor the control, so this is not the opposite of f_empty: a
    // driverless vehicle without manual control is neither empty nor occupied.
    case 59: return (vehicle && vehicle->driver) || (building && building->occupant_count >= 1);
    // A task list alone is not enough; plan_flag must be set as well.
    case 60: return o->tasks != nullptr && o->plan_flag;
    case 61:
      if (!vehicle || !vehicle->remote_driver) return false;
      // The count tells a bare f_linked, which any remote driver satisfies, from one with a
      // parameter, where the driver must have that number.
      return count == 0 || (object_by_number(p[0]) != nullptr && vehicle->remote_driver->cislo == p[0]);
    case 81:
    case 82:
    case 83: {
      if (!ValidSide(p[0]) || !ValidSide(o->side)) return false;
      // The row is the side named in the filter and the column the object's side, so this is how
      // the named side regards the object and not the reverse. Both are indexes, which is why both
      // were checked above.
      const uint8_t a = foundation::GameTables.AttitudeTable[static_cast<size_t>(p[0])][o->side];
      return key == 81 ? a == 2 : key == 82 ? a == 1 : a == 0;
    }
    case 91: {
      const PQMUnit u = object_by_number(p[0]);
      // The unit measured from must exist and be placed too, otherwise the condition is false. A
      // distance equal to the limit still passes.
      if (!u || !u->placed || !o->placed) return false;
      const TPoint a = StandingHex(o), b = StandingHex(u);
      return hex_distance(a.x, a.y, b.x, b.y) <= p[1];
    }
    case 92: {
      if (!o->placed) return false;
      const TPoint a = StandingHex(o);
      return hex_distance(a.x, a.y, p[0], p[1]) <= p[2];
    }
    case 95: return DuzaUnitInArea(o->cislo, p[0]);
    // DuzaUnitInArea is also false for an unplaced object or an invalid area, so f_exceptarea
    // holds in those cases.
    case 96: return !DuzaUnitInArea(o->cislo, p[0]);
    case 101: {
      const int32_t slot = VisionSlotOf(p[0]);
      // A side without a vision slot gives a negative slot, which must be caught before it is used
      // as an index.
      return slot >= 0 && o->seen[static_cast<size_t>(slot)] > 0;
    }
    // Read stores an unknown key as 0, which ends up here and is false.
    default: return false;
  }
}

// A filter is not given the calling thread, so the warning goes to the machine's current one.
void DuzaFilterError(const std::string& message) {
  DuzaRuntimeError(DuzaMachine.DuzaCurrentThread, "Filter error: " + message + "  Result set to false");
}

}  // namespace

// Reads the script's list into a tree of nodes once, so that the same filter can be tested on many
// objects without reading it again. Node 0 is the root, and each way through the constructor
// leaves one there for Holds to start from.
TDuzaFilter::TDuzaFilter(const TDuzaVar& filter) {
  if (filter.tag != kVarList) {
    nodes_.push_back(TNode{});  // no value: an empty and-combination
    return;
  }
  Read(filter, 1);
}

// Stores the mistake as a node instead of warning at once. The warning comes from Test when it
// reaches the node, so a mistake behind an already decided branch stays silent. Returns the node's
// index, like Read.
int32_t TDuzaFilter::Mistake(std::string text) {
  TNode n;
  n.kind = TNodeKind::kMistake;
  n.mistake = std::move(text);
  nodes_.push_back(std::move(n));
  return static_cast<int32_t>(nodes_.size() - 1);
}

// Adds the node for one list and, by recursion, those below it, and returns its index. The node is
// pushed before its children, which is what puts the outermost list at 0.
int32_t TDuzaFilter::Read(const TDuzaVar& list, int32_t depth) {
  // The outermost list has depth 1, so exactly kMaxFilterDepth nested lists are accepted. The
  // limit also bounds the recursion here and in Test.
  if (depth > kMaxFilterDepth) return Mistake("nested deeper than " + std::to_string(kMaxFilterDepth) + " lists");
  const auto items = list.Items();
  const int32_t at = static_cast<int32_t>(nodes_.size());
  nodes_.push_back(TNode{});
  // An empty list stays an and-combination without children, which Test takes as true.
  if (items.empty()) return at;
  size_t first = 0;
  TNodeKind kind = TNodeKind::kAnd;
  // A list that starts with another list has no word of its own and combines with "and": [[22, 1],
  // [51]] asks for a living object of side 1. A leading "not" also keeps "and", with first left at
  // 0 so that the loop below meets the "not" itself.
  if (items[0].tag != kVarList) {
    const int32_t head = var_to_int(items[0]);
    if (head == kFilterAnd || head == kFilterOr) {
      kind = head == kFilterAnd ? TNodeKind::kAnd : TNodeKind::kOr;
      first = 1;
    } else if (head != kFilterNot) {
      // A condition: its key and exactly its parameters.
      const TConditionKey* key = FindKey(head);
      const int32_t given = static_cast<int32_t>(items.size()) - 1;
      if (key && (given < key->fewest || given > key->most)) {
        // Removing the placeholder lets the mistake take the same index. Without this, a mistake
        // in the outermost list would sit at node 1 and the root would be an empty, true
        // combination.
        nodes_.pop_back();  // the mistake takes the condition's place
        return Mistake(std::string(given < key->fewest ? "parameters missing in " : "too many parameters in ") +
                       key->name);
      }
      // An unknown key is false without a warning.
      TNode& n = nodes_[static_cast<size_t>(at)];
      n.kind = TNodeKind::kCondition;
      // The key becomes 0 and its parameters are not read. As the condition is plain false, a
      // "not" in front of it makes it true.
      n.key = key ? head : 0;
      n.count = key ? given : 0;
      for (int32_t i = 0; i < n.count; ++i) n.params[static_cast<size_t>(i)] = var_to_int(items[static_cast<size_t>(i + 1)]);
      return at;
    }
  }
  nodes_[static_cast<size_t>(at)].kind = kind;
  bool negated = false;
  for (size_t i = first; i < items.size(); ++i) {
    const TDuzaVar& e = items[i];
    if (e.tag != kVarList && var_to_int(e) == kFilterNot) {
      // Flips instead of setting, so two in a row cancel out: [3, 3, [22, 1]] means the same as
      // [[22, 1]]. A "not" with nothing behind it has no effect.
      negated = !negated;
      continue;
    }
    const int32_t child = e.tag == kVarList ? Read(e, depth + 1) : Mistake("list or 'not' expected");
    // The parent is looked up again by index after the child is read, because reading adds nodes
    // and can move the ones already stored. A reference held across the call could dangle.
    nodes_[static_cast<size_t>(at)].children.push_back({child, negated});
    negated = false;
    // Elements after a mistake could not change the result: Test either decides before reaching it
    // or fails on it.
    if (e.tag != kVarList) break;  // the test stops at the mistake
  }
  return at;
}

// Evaluates one node and, as far as needed, its children. One failed flag is shared by the whole
// recursion and tells a false answer from a filter that could not be evaluated.
bool TDuzaFilter::Test(int32_t index, PQMUnit object, bool& failed) const {
  const TNode& n = nodes_[static_cast<size_t>(index)];
  switch (n.kind) {
    case TNodeKind::kCondition: return ConditionHolds(n.key, n.params, n.count, object);
    case TNodeKind::kMistake:
      DuzaFilterError(n.mistake);
      failed = true;
      return false;
    case TNodeKind::kAnd:
    case TNodeKind::kOr:
      for (const TChild& c : n.children) {
        const bool value = Test(c.node, object, failed) != c.negated;
        // Must come before the value is used. A mistake returns false, which a "not" has just
        // turned into true; without this test, an or-combination would accept the object.
        if (failed) return false;
        // The first child that settles the answer ends the loop: in [2, [22, 1], [22, 2]], an
        // object of side 1 passes without the second condition being asked.
        if (n.kind == TNodeKind::kAnd && !value) return false;
        if (n.kind == TNodeKind::kOr && value) return true;
      }
      // Reached when no child decided. An "and" is then true and an "or" false, also when they
      // have no children.
      return n.kind == TNodeKind::kAnd;
  }
  return false;
}

bool TDuzaFilter::Holds(PQMUnit object) const {
  bool failed = false;
  const bool value = Test(0, object, failed);
  return value && !failed;
}

// Reads the filter anew for this one object. For many objects, build one TDuzaFilter and call
// Holds, as DuzaFilterAllUnits does.
bool DuzaParseFilter(PQMUnit object, const TDuzaVar& filter) { return TDuzaFilter(filter).Holds(object); }

bool DuzaUnitInArea(int32_t number, int32_t area) {
  const PQMUnit o = simulation::object_by_number(number);
  if (!o || !o->placed) return false;
  const simulation::TPoint h = StandingHex(o);
  return AreaHasHex(area, h.x, h.y);
}

// Lists the numbers in the order the table is visited. Unplaced objects are dropped before the
// filter sees them, so f_placed adds nothing here.
std::vector<int32_t> DuzaFilterAllUnits(const TDuzaVar& filter) {
  const TDuzaFilter test(filter);
  std::vector<int32_t> found;
  simulation::for_each_table_object([&](PQMUnit o) {
    if (o->placed && test.Holds(o)) found.push_back(o->cislo);
  });
  return found;
}

// Calls f for each hex of the area, row by row. False means that the area is invalid or has no
// mask and f was not called; true says nothing about how many hexes there were.
bool DuzaForEachAreaHex(int32_t area, const std::function<void(int32_t x, int32_t y)>& f) {
  const map::TAreaMask* m = ValidArea(area) ? map::MapModel.Areas[static_cast<size_t>(area - 1)]->mask.get() : nullptr;
  if (!m) return false;
  for (int32_t row = 0; row < m->height; ++row) {
    for (int32_t col = 0; col < m->width; ++col) {
      const size_t at = static_cast<size_t>(row) * static_cast<size_t>(m->width) + static_cast<size_t>(col);
      const int32_t x = m->x0 + col, y = m->y0 + row;
      // Mask hexes outside the map are left out, so f may use its coordinates to index the map
      // directly, as DuzaFilterUnitsInArea does.
      if (at < m->data.size() && (m->data[at] & 1) && !simulation::hex_out_of_map(x, y)) f(x, y);
    }
  }
  return true;
}

std::vector<int32_t> DuzaFilterUnitsInArea(int32_t area, const TDuzaVar& filter) {
  std::vector<int32_t> found;
  const TDuzaFilter test(filter);
  // The return value is not needed: for an invalid area nothing is called and the list stays
  // empty. The numbers come in hex order, row by row, not in table order.
  DuzaForEachAreaHex(area, [&](int32_t x, int32_t y) {
    const PQMUnit o = map::Hex(x, y).occupant;
    // An object of several hexes counts at its own hex only; crates are no
    // table objects.
    if (o && o->cislo > 0 && o->placed && o->x == x && o->y == y && test.Holds(o)) found.push_back(o->cislo);
  });
  return found;
}

namespace {

// A result list of the numbers, within the value limits.
void SetNumberList(TDuzaVar& result, const std::vector<int32_t>& numbers) {
  result = TDuzaVar::EmptyList();
  auto& items = result.MutableItems();
  items.reserve(numbers.size());
  for (int32_t n : numbers) items.push_back(TDuzaVar::Int(n));
  DuzaCheckLimits(result);
}

void FilterAllUnits(TDuzaBuiltinCall& c) { SetNumberList(c.result, DuzaFilterAllUnits(c.List(1))); }

void FilterUnitsInArea(TDuzaBuiltinCall& c) {
  const int32_t area = c.Int(1);
  SetNumberList(c.result, DuzaFilterUnitsInArea(area, c.List(2)));
}

void FilterUnitsExceptArea(TDuzaBuiltinCall& c) {
  const int32_t area = c.Int(1);
  std::vector<int32_t> found;
  // An invalid area gives an empty list, and the filter is not even read. An area without a mask
  // has no hexes, so every placed object that meets the filter is listed.
  if (ValidArea(area)) {
    const TDuzaFilter filter(c.List(2));
    simulation::for_each_table_object([&](PQMUnit o) {
      if (o->placed && !AreaHasHex(area, o->x, o->y) && filter.Holds(o)) found.push_back(o->cislo);
    });
  }
  SetNumberList(c.result, found);
}

void UnitFilter(TDuzaBuiltinCall& c) {
  const TDuzaVar units = c.List(1);
  const TDuzaFilter filter(c.List(2));
  std::vector<int32_t> found;
  for (const TDuzaVar& v : units.Items()) {
    const PQMUnit o = simulation::object_by_number(var_to_int(v));
    // The object need not be placed, unlike in the other filter built-ins. The order of the list
    // is kept and so are repeats: [5, 5] stays [5, 5] if object 5 passes.
    if (o && filter.Holds(o)) found.push_back(o->cislo);
  }
  SetNumberList(c.result, found);
}

// The first listed object at the smallest distance from the hex; candidates
// exist and are placed, and persons inside count at their container only when
// withInside, else they are no candidates.
int32_t Nearest(const TDuzaVar& units, int32_t x, int32_t y, bool withInside) {
  int32_t best = 0;
  // Also an upper limit: an object at this distance or farther is not chosen, and the result stays
  // 0 as for an empty list.
  int64_t bestDistance = 100000;
  for (const TDuzaVar& v : units.Items()) {
    const PQMUnit o = simulation::object_by_number(var_to_int(v));
    if (!o || !o->placed || (!withInside && ContainerOf(o))) continue;
    const simulation::TPoint h = StandingHex(o);
    const int64_t d = simulation::hex_distance(h.x, h.y, x, y);
    // Strictly smaller, so with distances 4, 2, 2 the second object is taken and the third does
    // not replace it.
    if (d < bestDistance) {
      bestDistance = d;
      best = o->cislo;
    }
  }
  return best;
}

void NearestUnitToXY(TDuzaBuiltinCall& c) { set_var_int(c.result, Nearest(c.List(1), c.Int(2), c.Int(3), false)); }

void NearestToUnit(TDuzaBuiltinCall& c, bool withInside) {
  const PQMUnit u = simulation::object_by_number(c.Int(2));
  // The search starts from the unit's own x and y, so the unit must be placed and outside any
  // container; otherwise the result is 0.
  if (!u || !u->placed || ContainerOf(u)) {
    set_var_int(c.result, 0);
    return;
  }
  // The unit itself is not left out: if it is in the list, it can be the answer.
  set_var_int(c.result, Nearest(c.List(1), u->x, u->y, withInside));
}
void NearestUnitToUnit(TDuzaBuiltinCall& c) { NearestToUnit(c, false); }
void AllNearestUnitToUnit(TDuzaBuiltinCall& c) { NearestToUnit(c, true); }

// DuzaSortByKeys: the first n items (n the shorter length) keyed by their values,
// negated for descending order; keys are 64-bit, so every 32-bit value orders.
// A sort keeps the list order of equal keys; a pick takes the first smallest key.
void SortByKeys(TDuzaBuiltinCall& c, bool descending, bool pick) {
  const TDuzaVar items = c.List(1);
  const TDuzaVar values = c.List(2);
  // Surplus entries of the longer list are ignored: with five items and three values, only the
  // first three items can appear in the result.
  const size_t n = std::min(items.Items().size(), values.Items().size());
  if (n == 0) {
    // Nothing to order gives the number 0, for the sorts as well as the picks, and not an empty
    // list.
    set_var_int(c.result, 0);
    return;
  }
  std::vector<std::pair<int64_t, size_t>> keyed(n);
  for (size_t i = 0; i < n; ++i) {
    const int64_t v = var_to_int(values.Items()[i]);
    // The index travels with the key, so the sort moves small pairs and the items are copied once
    // at the end.
    keyed[i] = {descending ? -v : v, i};
  }
  if (pick) {
    const auto best = std::min_element(keyed.begin(), keyed.end(),
                                       [](const auto& a, const auto& b) { return a.first < b.first; });
    // The item is returned as it stood in the list, whatever its type.
    c.result = items.Items()[best->second];
    return;
  }
  // The sort must be stable to keep the order of equal keys. Items a, b, c with values 3, 7, 7 in
  // descending order get the keys -3, -7, -7 and come out as b, c, a.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  TDuzaVar sorted = TDuzaVar::EmptyList();
  auto& out = sorted.MutableItems();
  out.reserve(n);
  for (const auto& k : keyed) out.push_back(items.Items()[k.second]);
  DuzaCheckLimits(sorted);
  c.result = std::move(sorted);
}

void SortListByListAsc(TDuzaBuiltinCall& c) { SortByKeys(c, false, false); }
void SortListByListDesc(TDuzaBuiltinCall& c) { SortByKeys(c, true, false); }
// "Worst" takes the item with the smallest value and "best" the one with the largest; for equal
// values both take the earlier item.
void WorstFromListByList(TDuzaBuiltinCall& c) { SortByKeys(c, false, true); }
void BestFromListByList(TDuzaBuiltinCall& c) { SortByKeys(c, true, true); }

}  // namespace

// The numbers 69..79 are used without a gap, so a further filter built-in needs a number outside
// this run.
void RegisterUnitFilterBuiltins() {
  DuzaRegisterBuiltin(69, FilterAllUnits);
  DuzaRegisterBuiltin(70, FilterUnitsInArea);
  DuzaRegisterBuiltin(71, FilterUnitsExceptArea);
  DuzaRegisterBuiltin(72, UnitFilter);
  DuzaRegisterBuiltin(73, NearestUnitToXY);
  DuzaRegisterBuiltin(74, NearestUnitToUnit);
  DuzaRegisterBuiltin(75, AllNearestUnitToUnit);
  DuzaRegisterBuiltin(76, SortListByListAsc);
  DuzaRegisterBuiltin(77, SortListByListDesc);
  DuzaRegisterBuiltin(78, WorstFromListByList);
  DuzaRegisterBuiltin(79, BestFromListByList);
}

}  // namespace duza
