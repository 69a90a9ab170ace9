// The hover pass: what a click would do with what lies under the mouse.
//
// It sets the cursor kind (1..85, one picture set each), its colour variant (by
// the side relation of the target) and whether it animates; records the action a
// click in move mode would give (the cursor action); and keeps the building
// placement under the cursor current. The tick and the frame step run it, never
// closer than 50 ms of wall clock whichever calls it (session/game_tick.h keeps
// that interval). Everything it decides is local: it reads the world and writes
// only the order input and the placement preview.
//
// draw_mouse_cursor paints the chosen cursor into the 64 x 64 mouse layer that
// the software cursor shows; the lookups below find the hex and the object under
// a map-pixel position for the order code and the selection.
#pragma once

#include <cstdint>
#include <vector>

#include "session/selection.h"
#include "simulation/objects/object_table.h"

namespace session {

using simulation::PQMUnit;

// Cursor kinds the hover pass chooses.
namespace cursor_kind {
inline constexpr uint8_t Arrow = 1;
inline constexpr uint8_t AttackPending = 2;
inline constexpr uint8_t MovePending = 3;
inline constexpr uint8_t HealPending = 4;
inline constexpr uint8_t RepairVehiclePending = 5;
inline constexpr uint8_t Placement = 7;
inline constexpr uint8_t PlaceAllowed = 8;
inline constexpr uint8_t RepairBuildingPending = 9;
inline constexpr uint8_t TamePending = 10;
inline constexpr uint8_t FogAction = 12;
inline constexpr uint8_t HackPending = 14;
inline constexpr uint8_t TameMountPending = 15;
inline constexpr uint8_t MarkedPending = 16;
inline constexpr uint8_t NotAllowed = 19;
inline constexpr uint8_t TeleportExit = 21;  // placing a teleport's exit
inline constexpr uint8_t MoveOverOwn = 23;
inline constexpr uint8_t Contaminate = 24;   // contaminating a siberium deposit
inline constexpr uint8_t HiddenCamera = 25;  // placing a hidden camera
inline constexpr uint8_t TargetAccepted = 26;
inline constexpr uint8_t BuildingRefused = 27;
inline constexpr uint8_t VehicleRefused = 28;
inline constexpr uint8_t PersonRefused = 29;
inline constexpr uint8_t Attack = 52;
inline constexpr uint8_t Move = 53;
inline constexpr uint8_t Heal = 54;
inline constexpr uint8_t RepairVehicle = 55;
inline constexpr uint8_t HelpBuild = 57;
inline constexpr uint8_t RepairBuilding = 59;
inline constexpr uint8_t Tame = 60;
inline constexpr uint8_t Refuel = 61;
inline constexpr uint8_t Enter = 62;  // getting into a vehicle or a building
inline constexpr uint8_t TameMount = 65;
inline constexpr uint8_t Marked = 66;
inline constexpr uint8_t Push = 67;
inline constexpr uint8_t Collect = 68;
inline constexpr uint8_t Teleport = 72;
inline constexpr uint8_t OtherUnit = 73;
inline constexpr uint8_t OwnFace = 74;
inline constexpr uint8_t Unload = 82;
inline constexpr uint8_t Carry = 83;  // carrying resources to the partner depot
inline constexpr uint8_t MoveImpossible = 84;
inline constexpr uint8_t ReviewScreen = 85;
}  // namespace cursor_kind

// Looks at what lies under the mouse and chooses the cursor (see the banner).
void hover_pass();
// Paints the cursor into the mouse layer (nothing without one).
void draw_mouse_cursor();
// Clears the mouse layer and draws the default arrow centred at (31, 31).
void reset_mouse_cursor();
// The animation layer's input marks: the rubber band and the formation preview.
void draw_input_marks();
// One unit's point of the formation preview, in map pixels.
struct TPreviewPoint {
  simulation::TObjectRef unit;
  int32_t x = 0, y = 0;
};
// Where the formation's units would stand with the main unit at the hex, each
// point lifted by the height of its hex against the main unit's (3 pixels a level).
std::vector<TPreviewPoint> formation_preview(int32_t x, int32_t y);

// The hex under a map-pixel position; false (row one past the map's last, column
// 0) when there is none.
bool hex_at_screen(int32_t px, int32_t py, int32_t& x, int32_t& y);
// The object under a map-pixel position whose hex is (x, y); may move the hex to
// a crate it finds below it. Nil when none.
PQMUnit object_at_screen(int32_t px, int32_t py, int32_t& x, int32_t& y);
// The hex and the object under the mouse as orders take them: an object the
// player may not see counts as none. False when the mouse is off the map.
bool target_under_mouse(int32_t& x, int32_t& y, PQMUnit& object);
// The cursor's colour row for an actor and a target.
uint8_t relation_cursor_variant(PQMUnit actor, PQMUnit target);
// For the face panels: 0 no pending order, 1 the object is no target of it, 2 it is.
int32_t pending_target_state(PQMUnit object);

// The unit that gives the orders: the main unit, or for a person inside a
// building the building (but not for the remote-link actions 46 and 47).
PQMUnit command_unit(uint8_t action);

}  // namespace session
