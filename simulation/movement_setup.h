// The movement set-up: the end points of the movement that the map shows for a
// person's or vehicle's current activity.
//
// When an object starts a new activity the simulation sets its recalculation flag
// (activity_changed). The set-up turns the activity into a from and a to hex with
// their headings and screen points (for a vehicle also its tilt at both ends);
// the drawers move the object's pictures between the two points by the activity's
// elapsed ticks.
//
// The set-up is a synchronised step of the tick: TickMovementSetUp runs it for
// every placed person and vehicle once per tick, in ascending object number,
// before the animation layer's effects step. Only the step stores the end points
// in the record, flips the step toggle of a step, draws the random look (a
// person's animation variant, a vehicle's wheel jolt byte) from the synchronised
// stream 4, moves a carried person onto its carrier's hex and clears the flag. What
// it does depends on the world alone.
//
// A frame drawn while a new activity still waits for the tick shows the end points
// the step will give (PersonMoveEnds, VehicleMoveEnds, pure functions of the
// record and the map) without storing them: drawing or skipping a frame never
// changes the record's end points, toggles, looks or the stream.
#pragma once

#include <cstdint>

#include "map/model/hex_geometry.h"
#include "simulation/objects/object_table.h"

namespace simulation {

// The end points of one movement: hexes, headings 0..5, screen points, the
// vehicle's tilts -3..3 (0 for people) and the activity they were made for.
struct TMoveEnds {
  int32_t from_x = 0, from_y = 0;  // the start hex
  int32_t to_x = 0, to_y = 0;  // the end hex
  int32_t from_dir = 0, to_dir = 0;  // the start and end headings
  TPoint from_point, to_point;
  int32_t from_tilt = 0, to_tilt = 0;
  int32_t activity = 0;
};

// The end points the last set-up stored in the record.
TMoveEnds StoredMoveEnds(const TQMUnit& object);
// The end points of the person's current activity (from its carrier's hex when it
// is carried). A negative animation variant is the error "obj_typanim<0!", an
// activity without a movement an assertion failure, a hex beyond 16 bits a range
// error.
TMoveEnds PersonMoveEnds(const TQMHuman& person);
// The end points of the vehicle's current activity; an activity without a movement
// is an assertion failure reporting "draw_autonewcin " and the activity.
TMoveEnds VehicleMoveEnds(const TQMVehicle& vehicle);
// The screen point after elapsed of duration ticks: from + (to - from) x elapsed
// div duration; a duration of 0 or below gives the from point.
TPoint MoveEndsPoint(const TMoveEnds& ends, int64_t elapsed, int64_t duration);
// The tilt (-3..3) of the vehicle standing on the hex with the heading, from the
// heights of the hexes around it.
int32_t VehicleTilt(const TQMVehicle& vehicle, int32_t column, int32_t row, int32_t heading);

// The tick's set-up of a person: with the flag clear only its hex's screen point is
// set; else the end points are stored, a step flips the step toggle and an activity
// with a look of its own draws the animation variant 0..3 from stream 4.
void PreparePersonMove(TQMHuman* person);
// The tick's set-up of a vehicle with the flag set: the end points and tilts are
// stored, a path step flips the step toggle and a step or a turn draws the wheel
// jolt byte 0..255 from stream 4.
void PrepareVehicleMove(TQMVehicle* vehicle);
// The tick's set-up of one object (people and vehicles; other kinds have none). An
// object whose set-up fails has its flag cleared and is logged once on channel 13.
void PrepareObjectMove(PQMUnit object);
// Once per tick: the set-up of every placed person and vehicle, in ascending object
// number.
void TickMovementSetUp();
// Forgets which objects' failures were logged (their serials start again).
void ResetMovementSetUpLog();

}  // namespace simulation
