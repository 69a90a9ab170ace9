// The state of every command icon for the current selection.
//
// Each frame UpdateCommandIcons works out, for the main unit of the selection,
// which icons the command panel offers and how: hidden, enabled, shown disabled
// with the reason, or done (a research the side already has). It also decides
// which command menu the panel follows. The rules read the world and never
// change it: they work on copies of the subject (the person, vehicle or
// building whose commands are offered), which the plan preview plays forward
// through the queued tasks while Shift is held.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "screens/command_icons.h"
#include "simulation/objects/object_table.h"

namespace screens {

constexpr int32_t kTechnologyCopies = 201;

// The technology working copy of one technology for the subject's side.
struct TTechnologyCopy {
  bool allowed = false;
  bool researched = false;
};

// The working copies and what the rules decided.
struct TIconStatesState {
  uint8_t CommandMenuNode = 0;  // the command menu the panel follows
  // The working copies of a person, a vehicle and a building.
  simulation::TQMHuman PersonCopy;
  simulation::TQMVehicle VehicleCopy;
  simulation::TQMBuilding BuildingCopy;
  // What holds the person copy (a copy or a world object), nil for none.
  simulation::PQMUnit PersonHolder = nullptr;
  // The vehicle copy's driver (a copy or a world object), nil for none.
  simulation::PQMUnit VehicleDriver = nullptr;
  // The building copy holds the person copy as its only occupant.
  bool PersonIsOnlyOccupant = false;
  std::array<TTechnologyCopy, kTechnologyCopies> Technologies{};
  // The subject and its flags during a computation.
  simulation::PQMUnit Subject = nullptr;
  bool IsPerson = false, IsVehicle = false, IsBuilding = false;
  bool CanAct = false, Armed = false;
  bool ShiftHeld = false;
};

// Recomputes every icon state, the command menu and the plan markers; shiftHeld
// previews the queued plans.
void UpdateCommandIcons(bool shiftHeld);
// Copies a person, vehicle or building into its working copy; nil otherwise.
simulation::PQMUnit CopySubjectToTemplate(simulation::PQMUnit object);
// The occupant in place i (1-based) of the building copy, seen through the copies.
simulation::PQMUnit CopyOccupant(int32_t place);
int32_t CopyOccupantCount();

// The state constructors of the rules (a text below 1 gives no reason).
TIconState ThreeWay(bool offered, bool usable, int32_t text);
// The research state of technology t for the subject's side and nation.
TIconState ResearchIconState(int32_t technology);
// The state from technology t: hidden unless offered and allowed.
TIconState IconStateFromTechnology(int32_t technology, bool offered);

// The copies and states back at their start.
void ResetIconStates();

}  // namespace screens
