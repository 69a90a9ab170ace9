// The "Remove units" window's work: the objects of chosen nations, side and
// kind destroyed (each leaving a dead unit, as the Remove button of the unit
// list does), and the oil and siberium sources removed.
#pragma once

#include <array>
#include <cstdint>

namespace editor {

// The window's choices.
struct TRemoveUnitsChoice {
  // "A&pes", "&American", "Ara&bian", "&Russian": nations 0..3 (nations above 3
  // need no box).
  std::array<bool, 4> nations{true, true, true, true};
  bool oil = false;       // "&Oil sources"
  bool siberium = false;  // "&Siberit sources"
  int32_t side_entry = 0; // `CBSide`: 0 all sides, n >= 1 side n - 1
  int32_t kind_entry = 0; // `CBTyp`: 0 all types, 1..4 person, vehicle, building, crate
};

// The side box's entry count: the highest side number + 2.
int32_t RemoveUnitsSideEntries(int32_t highest_side);
// "Remove selected": every object the choice matches destroyed, then the
// chosen kinds of sources removed. The counts of objects and sources removed.
struct TRemovedCount {
  int32_t objects = 0;
  int32_t sources = 0;
};
TRemovedCount RemoveChosenUnits(const TRemoveUnitsChoice& choice);
// "Remove ALL": every object destroyed; the count.
int32_t RemoveAllUnits();

}  // namespace editor
