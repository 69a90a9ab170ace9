// Goal maps of vehicles: the head task turned into goals per hex and heading.
//
// A vehicle's goal cell holds seven values, headings 0..5 and slot 6 for the
// heading-free states of the far range, so a goal says where the vehicle should
// stand and which way it should face: a cargo carrier stops with its rear to the
// entrance, a teleport is entered driving forward, a construction vehicle backs up
// to its site. Facing away from a hex means the goal heading is the direction from
// that hex to the goal hex. Unless a routine says otherwise it writes a value into
// one heading and the same value into slot 6.
//
// PrepareVehicleSearch and PrepareTwoModeSearch reset the family's grids (except
// for the behaviour tasks '^' and '~'), copy a target object's hex into the head
// task, lay the goals of the task code and push the vehicle's hex with its heading
// (a two-mode vehicle in mode movement_type - 4) as the start. Several routines
// switch the search to exact headings throughout when their target is near
// (IsNearTarget). Shapes are placed with a heading: item (a, b) at anchor (x, y)
// with heading h lies at (x, y) + a step(h + 1) + b step(h + 3).
//
// The building-site goals (GoalBuildingSite) serve people too: the ring k hexes
// around the planned footprint (k = 1 for people, 2 for vehicles of footprint
// class 3, 3 for larger ones); a vehicle stands there backing up to the site, its
// rear k hexes from it, in a heading in which its body (SHAPES 4 or 5, placed with
// its heading at the time of the search) does not touch the site.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/path/search_work.h"

namespace simulation {

// The most rings of a vehicle's flight (values 250 - 20 r stay above 0).
constexpr int32_t kMaxVehicleFlightRings = 12;

void PrepareVehicleSearch(TSearchWork& w, PQMUnit vehicle);  // Readies the search work for the vehicle.
void PrepareTwoModeSearch(TSearchWork& w, PQMUnit vehicle);  // The same for a two-mode vehicle.

// --- Goal routines -------------------------------------------------------------------
// The hex (the target object's hex when given) in all seven values, with
// substitute rings when the vehicle cannot stand there.
void VehicleGoalHexWithSubstitutes(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, PQMUnit target = nullptr);
void VehicleGoalMapArea(TSearchWork& w, int32_t area);  // Every hex of a map area, in every heading.
// The hexes two steps from the object's footprint, where the vehicle's own ring
// just touches it, in every heading.
void VehicleGoalNextToFootprint(TSearchWork& w, PQMUnit object, int32_t value);
// One or two hexes off each usable entrance of a building, facing away from it.
void VehicleGoalAtEntrances(TSearchWork& w, PQMUnit searcher, PQMUnit building);
// The six hexes one or two steps (by footprint) from the hex, facing it.
void VehicleGoalAroundHex(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, int32_t value);
// Picking up at a hex: its rear over it, straight (value) or beside (value + 10).
void VehicleGoalPickup(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, int32_t value);
// Two hexes off a teleport, facing it.
void VehicleGoalTeleport(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, int32_t value);
// Refuelling, helping to build and repairing from a vehicle.
void VehicleGoalServe(TSearchWork& w, PQMUnit searcher, PQMUnit target, int32_t value);
// Driving into a recycling building, facing it or backing in.
void VehicleGoalRecycle(TSearchWork& w, PQMUnit searcher, PQMUnit building, int32_t value);
// (x, y) 250, rings 250 - 20 r where lower, in the heading of the ring's side.
void VehicleGoalFleeFromHex(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, int32_t rings);
// The planned building of a 'B' or 'f' task: its shape from the creation check,
// then priprav_cil_zacouvej_k_shape.
void GoalBuildingSite(TSearchWork& w, PQMUnit searcher, const TQMTask& head);
// `priprav_cil_zacouvej_k_shape`: the goals for reaching a shape placed at (x, y)
// (see the banner); an assertion for a searcher that is neither person nor vehicle.
void priprav_cil_zacouvej_k_shape(TSearchWork& w, PQMUnit searcher, int32_t x, int32_t y, int32_t value,
                                  const tshape& shape);

}  // namespace simulation
