// Task services: what the task interpreter, the activities, the object step and
// the impacts share for a person inside a building, for moving an object in a
// special way and for putting a follow-up task in front of the current one.
//
// To push a task means PushTask (object, its own plan_flag): the new node becomes
// the head task and the interrupted one follows it. A service with a boolean
// answer leaves the world unchanged when it answers false, except that
// PushUnloadToDepot answers true without a task when nothing needs unloading,
// and StartTeleport, which lifts the object to try places, puts it back exactly.
//
// All of it runs inside the world step. Random numbers come only from the
// synchronised stream 6, except the move barks, which change nothing and use the
// unsynchronised stream 7. WeaponAttacksGround is declared with the other step
// services (step_services.h) because the task list's rules ask it.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// The sideways and forward factors of TeleportPush per direction 0..5: the
// sideways pair is the step of direction k + 1, the forward pair the step of
// direction k + 3, so a push (never a positive forward offset) goes in direction k.
struct TPushFactors {
  int32_t sideways = 0;
  int32_t forward = 0;
};
inline constexpr std::array<TPushFactors, 6> kPushColumnFactors{{{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}, {0, 1}}};
inline constexpr std::array<TPushFactors, 6> kPushRowFactors{{{0, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}}};

// What a person inside a building does with its head task (work, leave, change
// class, fire from inside, detonate its charge, link a vehicle, or get out first).
void InsideTaskStep(PQMUnit person);
// A factory lets out its finished vehicle, with a driver from its crew when the
// vehicle is driven by hand; true when the vehicle stands outside.
bool ReleaseProducedVehicle(PQMUnit factory);
// The end of a change of class: the person takes class n with its pictures and
// attributes.
void SetHumanClass(PQMUnit person, uint8_t n);
// Starts the teleport of an object to a free place at (x, y), scattered by
// scatter percent of the try number; true when the teleport started.
bool StartTeleport(PQMUnit object, int32_t x, int32_t y, int32_t scatter);
// Pushes an object about distance hexes in direction 0..5 by a teleport.
void TeleportPush(PQMUnit object, int32_t distance, int32_t direction);
// The driver of a vehicle gets out beside it.
void DriverLeaveVehicle(PQMUnit vehicle);
// Pushes an unload at the nearest depot for a carrier that carries something
// (or always with force); false when the object cannot carry or no depot exists.
bool PushUnloadToDepot(PQMUnit object, bool force);
// Pushes a move next to the head task's place when it lies more than 2 hexes
// away; true when a task was pushed.
bool PushApproach(PQMUnit object);
// The object and its allied free units within radius of (x, y) flee from it.
void PushFlee(PQMUnit object, int32_t x, int32_t y, int32_t radius);
// Now and then a moving unit with an order answers it with a voice bark.
void MoveBark(PQMUnit object);
// A selection leader that can no longer be commanded gives way to another.
void DropFocusIfUncommandable(PQMUnit object);
// A vehicle's weapon, a building's turret weapon, -1 for people and crates.
int32_t ObjectWeapon(PQMUnit object);
// Ticks a rocket weapon counts before it fires.
int32_t RocketIgnitionDelay(PQMUnit object);

}  // namespace simulation
