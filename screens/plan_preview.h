// The plan preview: while Shift is held, the markers of where the selected unit
// and the player's other units will go and what they will act on, and the
// working copies of the command icon rules played forward through the queued
// tasks, so that the command panel offers the commands the unit will have once
// its queue is done.
//
// A marker is a pair (A, B): A = -1 marks the object with id B; A = -2 or -3
// starts the plan of the object at table position B (-2 selected, -3 not);
// otherwise (A, B) is a hex.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/objects/object_table.h"

namespace screens {

constexpr int32_t kMostPlanMarkers = 100;

struct TPlanMarker {
  int32_t A = 0, B = 0;
};

struct TPlanPreviewState {
  int32_t PlanMarkerCount = 0;  // entries in use, 0..100
  int32_t OwnPlanCount = 0;     // the leading entries that are the subject's own plan
  TPlanMarker PlanHead;         // (-1, the subject's id): where its plan starts
  std::array<TPlanMarker, kMostPlanMarkers> PlanMarkers{};  // hexes, objects and plan starts in plan order
};

// Empties the list; with a subject the head names it.
void ResetPlanMarkers();
// Appends the marker of a world object (never a crate or a working copy).
void AddObjectMarker(simulation::PQMUnit object);
// Appends a hex marker for a hex inside the map other than (0, 0).
void AddPositionMarker(int32_t x, int32_t y);
// Appends a plan separator while there is room for a marker behind it.
void AddPlanSeparator(int32_t a, int32_t b);
// Drops a separator left last in the list.
void DropTrailingSeparator();
// Plays the subject's queued tasks forward on the copies and marks every plan.
void PredictPlan();
// The list back at its start.
void ResetPlanPreview();

}  // namespace screens
