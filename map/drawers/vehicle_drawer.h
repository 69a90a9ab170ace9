// The vehicle and weapon drawer: registers the pictures of a vehicle and of a
// weapon mounted on a vehicle or a building.
//
// A vehicle is assembled from parts, each a picture set of its own: shadow,
// wheels or tracks, the body in the side's colours, the driver's head, engine and
// control pieces, an optional flag and the weapon with its muzzle flashes. The body
// turns in 36 directions (frames 1..36) and tilts on slopes at the six main
// directions (frames 37..54 leaning forward, 55..72 back). The body picture's
// markers place the rest: after the offset pair nine (x, height, y) points, 1 not
// used, 2 the weapon mount, 3..8 the six wheel points, 9 the driver's head.
//
// The drawer writes the record's drawing fields only: the body direction in 36
// steps (draw_flag), the shown tilt (lean[2]), the hover counter (draw_state[1]),
// the screen point (draw_x, draw_y) and the projectile origin (missile_*). The
// movement's end points with the from and to tilts, the wheel jolt byte
// (anim_frame) and the step toggle (anim_flag) are the tick's movement set-up's
// (simulation/movement_setup.h); a frame drawn before the tick's set-up of a new
// activity shows the end points it will give without storing them.
//
// Every index taken from the object or a definition is checked, every frame is
// checked against its picture set, markers are read by a reader that gives 0 past
// the list, and every divisor is guarded. A vehicle that fails any of these is
// skipped for the frame (nothing registered) and logged once on channel 13.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "simulation/objects/object_table.h"

namespace graphics {
class TPicSet;
}

namespace map {

class TRegPic;

// --- Tables filled once (stream 17) ------------------------------------------------
struct TRecoil {
  int32_t dx = 0, dy = 0;
};
void InitVehicleDrawTables();
// The tables empty again and the logged-once memory forgotten (tests).
void ResetVehicleDrawer();

// --- The rules as pure functions -------------------------------------------------------
// The body direction (0..35) between the from and to headings after faze of duration.
int32_t VehicleBodyDirection(int32_t from_heading, int32_t to_heading, int32_t faze, int32_t duration);
// The body frame of a direction and tilt: direction + 1, or a tilt frame at the six
// main directions.
int32_t VehicleBodyFrame(int32_t direction, int32_t tilt);
// The tilt during an activity and the tilt shown for it.
int32_t VehicleTiltAt(int32_t from_tilt, int32_t to_tilt, int32_t faze, int32_t duration);
int32_t VehicleShownTilt(int32_t tilt, int32_t from_tilt);
// The wheel phase 0..2 of an activity; footprint is the chassis's footprint class.
int32_t VehicleWheelPhase(int32_t activity, int32_t faze, int32_t duration, int32_t footprint);
// The frame of a wheel kind's class (1 wheel, 2 track, 3 special, 4 hover); 0 for
// another class. moving: the vehicle moves or hovers.
int32_t VehicleWheelFrame(int32_t wheel_class, int32_t direction, int32_t phase, int32_t frame_b, int32_t frame_h,
                          bool moving, int32_t frame_counter);
// The muzzle-flash frame of flash type, shot counter s and aim a; 0 draws nothing.
int32_t WeaponFlashFrame(int32_t flash_type, int32_t s, int32_t aim, int32_t frame_counter);

// The weapon's direction and frame by its rotate type (-1: not drawn).
struct TWeaponPose {
  int32_t direction = -1;
  int32_t frame = -1;
};
TWeaponPose WeaponPose(int32_t rotate_type, bool building, int32_t body_direction, int32_t aim, int32_t offset,
                       int32_t body_frame, bool operable, int32_t tick);
// The DISCHARGE kind's frame step while the shot counter is not 0 (kind 3 fires
// the barrels in turn and adds nothing); another kind fails an assertion.
int32_t WeaponDischargeStep(int32_t discharge, int32_t frame_counter);

// Whether a mounted weapon has someone to work it.
bool WeaponOperable(simulation::PQMUnit object);

// --- Movement -----------------------------------------------------------------------------
// The current screen point interpolated between the end points the frame shows
// (duration 0 or less gives the from point).
void InterpolateVehiclePoint(simulation::TQMVehicle* vehicle);

// --- Drawers -----------------------------------------------------------------------------
// A combined vehicle: shadow, wheels, body, head, engine, control, flag, weapon.
void DrawVehicle(simulation::TQMVehicle* vehicle, TRegPic* list);
// A behemoth: its body and the weapons of its parts.
void DrawBehemoth(simulation::TQMVehicle* vehicle, TRegPic* list);
// A weapon at (x, y): for vehicles and for the building drawer's turrets.
void DrawWeapon(TRegPic* list, int32_t x, int32_t y, int32_t offset, const uint16_t* palette, int32_t body_frame,
                int32_t chassis, int32_t weapon, simulation::PQMUnit object, int32_t depth);


// --- Entry points of the object drawing dispatch -----------------------------------------
// The vehicle's frame: lists, screen point, on-screen test, the drawer of its type,
// comparison; palette mode 2 leaves the list empty after the comparison.
void DrawVehicleEntry(simulation::PQMUnit vehicle, uint8_t palette_mode);

}  // namespace map
