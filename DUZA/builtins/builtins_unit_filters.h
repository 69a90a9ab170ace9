// The filter language of the scripts: a list that describes units by kind, side,
// class, state, position and relations, combined with f_and, f_or and f_not.
//
// A filter list is read once into a tree (TDuzaFilter) and then tested against
// any number of objects, so a query over the whole object table costs one
// reading of the list. Mistakes in the list (an element that is neither a list
// nor f_not, missing or extra parameters, nesting deeper than
// kMaxFilterDepth) are kept in the tree where they stand: the test that reaches
// one reports "Filter error: <what>  Result set to false" at the running script
// and the whole filter is false for that object, so the warning comes once per
// object tested, as the filter is evaluated in order and stops early.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DUZA/script_values.h"
#include "DUZA/builtins/script_objects.h"
#include "simulation/objects/object_table.h"

namespace duza {

// Levels of lists inside a filter list that are read; a deeper one is a mistake.
constexpr int32_t kMaxFilterDepth = 64;

class TDuzaFilter {
 public:
  // Reads the filter list; an empty list (or no value) holds for every object.
  explicit TDuzaFilter(const TDuzaVar& filter);
  // Whether the object passes; reports a mistake the test reaches.
  bool Holds(simulation::PQMUnit object) const;

 private:
  enum class TNodeKind : uint8_t { kAnd, kOr, kCondition, kMistake };
  struct TChild {
    int32_t node;
    bool negated;
  };
  struct TNode {
    TNodeKind kind = TNodeKind::kAnd;
    int32_t key = 0;
    int32_t count = 0;  // parameters given to a condition
    std::array<int32_t, 3> params{};
    std::string mistake;
    std::vector<TChild> children;
  };
  int32_t Read(const TDuzaVar& list, int32_t depth);  // Reads a filter list into nodes; the node's index.
  int32_t Mistake(std::string text);                  // Notes the first mistake; -1.
  // Whether the object passes the node's filter.
  bool Test(int32_t node, simulation::PQMUnit object, bool& failed) const;
  std::vector<TNode> nodes_;
};

// DuzaParseFilter: whether the object passes the filter list.
bool DuzaParseFilter(simulation::PQMUnit object, const TDuzaVar& filter);
// Calls f(x, y) for the hexes of script area 1..count: the hexes of its box that
// lie on the map and are set in its mask, row by row from the top, each row from
// the left. False (and no call) for an invalid area or one without a mask.
bool DuzaForEachAreaHex(int32_t area, const std::function<void(int32_t x, int32_t y)>& f);

// The numbers FilterAllUnits and FilterUnitsInArea give for the filter list.
std::vector<int32_t> DuzaFilterAllUnits(const TDuzaVar& filter);
std::vector<int32_t> DuzaFilterUnitsInArea(int32_t area, const TDuzaVar& filter);
// DuzaUnitInArea: the object (a person inside: its container) stands on a hex of
// script area 1..count; false for a missing or unplaced object or another area.
bool DuzaUnitInArea(int32_t number, int32_t area);

}  // namespace duza
