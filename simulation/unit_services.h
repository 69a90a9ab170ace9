// Small services on single units: changing side, getting into, capturing and out
// of vehicles, falling, kneeling mounts, turning and stepping back, recomputing
// objects after research, and the sight tests around a place.
//
// A vehicle with a driver has the driver's side. Entering or capturing moves the
// references, the selection and the tasks from the person to the vehicle; leaving
// moves them back. A unit that changes side keeps its record but gets a new
// number, so every reference to the old number is gone with it. What the session,
// the screens and the graphics show of these changes goes up through the hooks of
// simulation_hooks.h; the only random draw is the direction of a fall (stream 6).
//
// The dodge-request records live in dodge_requests.h.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// obj takes new_owner's side (and a new number); it is recoloured in every case.
void ChangeUnitSide(PQMUnit new_owner, PQMUnit obj);
// The person becomes the vehicle's driver; capturing also takes the vehicle over.
void EnterVehicle(PQMUnit person, PQMUnit vehicle);
void EnterAndCaptureVehicle(PQMUnit person, PQMUnit vehicle);  // The person drives the vehicle and takes it over.
// The driver gets out at hex (x, y).
void LeaveVehicle(PQMUnit person, int32_t x, int32_t y);
// Where a driver can get out: the cheapest of six hexes two steps away; false when
// none can be entered.
bool ChooseExitHex(PQMUnit vehicle, int32_t& x, int32_t& y);
// The nearest direction to the heading into which obj can step; false (dir left at
// heading + 3) when none.
bool FindFreeDirection(PQMUnit obj, int32_t& dir);
// A falling person takes a second hex (its class's fall offset, a random side).
void FallDown(PQMUnit person);
// The kneeling animation of a mount: down, and up again.
void StartKneel(PQMUnit mount);
void StopKneel(PQMUnit mount);  // Ends a kneeling mount's kneeling: it stands up.
// Starts a turn towards the target lasting duration ticks; true when the object
// already faces it.
bool TurnToFace(PQMUnit obj, PQMUnit target, int32_t duration);
// Starts a step backwards (a class-14 person too close to its target).
void StepBack(PQMUnit obj);
// Recomputes the objects of the side that the researched technology changes.
void RefreshAfterResearch(int32_t technology, int32_t side);
// The sight of the side's class-4 people taken off and put back (every side for 0).
void ResightScouts(int32_t side);
// Whether obj sees (x, y) with extra hexes of sight.
bool CanSeeHex(PQMUnit obj, int32_t x, int32_t y, int32_t extra);
// The objects that see the place (obj's hex, or (x, y) without obj) take their
// sight off (on false) or put it back.
void RefreshSightAround(PQMUnit obj, int32_t x, int32_t y, bool on, int32_t radius);
// The nearest person of the side that sees the hex, nil when none.
PQMUnit NearestWitness(int32_t x, int32_t y, int32_t side);
// The face bar's sort number: the current tick, less a person's importance.
void SetSortNum(PQMUnit obj);
// Whether the object's sight is on the map: a placed object not sitting inside
// another.
bool sight_on_map(const TQMUnit* obj);
// A person in the red gets up: taken off the grid, out of the dying state at
// activity 0 (faze 1, changed), its attributes updated, placed again and its
// tasks cleared. Its sight goes with it while it is lifted (the update changes
// its range: none in the red), so no old range stays on the hexes. The callers
// add what differs: the health step announces it, healing names the healer.
void get_up(PQMUnit person);

}  // namespace simulation
