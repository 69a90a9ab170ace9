// Actions on targets: which orders an object can give to another object or a
// hex, and what a plain right click on a target means.
//
// Every order is one of 52 action types. can_do_action decides whether an actor
// can take an action on a target object or, without one, on a hex; the order
// input uses it for the cursor and the command panel's order modes, the task
// interpreter to re-check an order before it starts it. default_action picks the
// action of a right click: a fixed list of helpful actions first (refuel, push,
// heal, transfer, board, repair, help build, collect, tame, unload, refuel
// from, transport, repair a building, enter, teleport), then attack or hack for
// an enemy, then entering, attacking a neutral or repairing an enemy's empty
// vehicle, else a move. Nothing is reported: an impossible action is false, no
// default action is 0.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// The action types (order modes).
constexpr uint8_t at_none = 0;                       // no action
constexpr uint8_t at_move = 1;                       // move to a hex or an object (a crate: collect it)
constexpr uint8_t at_attack = 2;                     // attack an object or a hex
constexpr uint8_t at_heal = 3;                       // heal a person
constexpr uint8_t at_repair_vehicle = 4;             // repair a vehicle
constexpr uint8_t at_build = 5;                      // build (placed from the build menu)
constexpr uint8_t at_repair_building = 6;            // repair a building
constexpr uint8_t at_place = 7;                      // place (a charge, a mine)
constexpr uint8_t at_place_flagged = 8;              // place, flagged
constexpr uint8_t at_link = 9;                       // link a remote vehicle
constexpr uint8_t at_unlink = 10;                    // unlink the actor from its remote driver
constexpr uint8_t at_tame = 11;                      // tame an ape
constexpr uint8_t at_take_cans = 12;                 // take cans from a crate or a building
constexpr uint8_t at_take_oil = 13;                  // take oil
constexpr uint8_t at_take_siberium = 14;             // take siberium
constexpr uint8_t at_take_any = 15;                  // take any resource
constexpr uint8_t at_space_shift = 16;               // space-shift a person or vehicle
constexpr uint8_t at_time_shift = 17;                // time-shift a person or vehicle
constexpr uint8_t at_refuel = 18;                    // refuel a vehicle with carried oil
constexpr uint8_t at_push = 19;                      // push a vehicle out of fuel
constexpr uint8_t at_board = 20;                     // get into a vehicle as its driver
constexpr uint8_t at_help_build = 21;                // work on a building site
constexpr uint8_t at_collect_crate = 22;             // collect a crate
constexpr uint8_t at_enter_building = 23;            // enter a building
constexpr uint8_t at_unload = 24;                    // unload cargo at a depot
constexpr uint8_t at_tame_mount = 25;                // tame a mount (mastodont or tiger)
constexpr uint8_t at_place_teleport_exit = 26;       // place a teleport exit (after at_pick_teleport)
constexpr uint8_t at_pick_teleport = 27;             // pick the teleport whose exit is placed
constexpr uint8_t at_teleport = 28;                  // go through a teleport
constexpr uint8_t at_hack = 29;                      // hack a computer vehicle
constexpr uint8_t at_move_unseen = 30;               // move (chosen only by default_action)
constexpr uint8_t at_transport = 31;                 // carry resources to the partner depot
constexpr uint8_t at_place_hidden_camera = 32;       // place a hidden camera
constexpr uint8_t at_contaminate = 33;               // contaminate a siberium deposit
constexpr uint8_t at_soporific = 34;                 // put a person or a driver to sleep
constexpr uint8_t at_refuelling = 35;                // fetch fuel for a vehicle
constexpr uint8_t at_dismantle = 37;                 // dismantle a building
constexpr uint8_t at_recycle = 38;                   // drive into a factory to be recycled
constexpr uint8_t at_pick_exit_placer = 39;          // pick the scientist who places the exit
constexpr uint8_t at_place_exit_from_teleport = 40;  // place the exit (after at_pick_exit_placer)
constexpr uint8_t at_build_behemoth = 41;            // build a behemoth (from the build menu)
constexpr uint8_t at_transfer = 42;                  // hand cargo to another unit
constexpr uint8_t at_attack_fog_building = 43;       // attack a building remembered in the fog
constexpr uint8_t at_attack_fog_crate = 44;          // attack a crate remembered in the fog
constexpr uint8_t at_attack_place = 45;              // attack an explored hex
constexpr uint8_t at_link_from_operator = 46;        // link a remote vehicle to the actor's operator
constexpr uint8_t at_unlink_from_operator = 47;      // unlink a remote vehicle from its operator
constexpr uint8_t at_use_artifact = 48;              // use the side's artifact
constexpr uint8_t at_join_base = 49;                 // join a building to another base
constexpr uint8_t at_capture = 50;                   // capture an empty building
constexpr uint8_t at_capture_fog_building = 51;      // capture a building remembered in the fog

// The environment element carries the DESTROY flag (weapons and tree cutters may remove it).
bool env_destroyable(const tenvelement* e);

// Whether actor can take the action on target, or on the hex (x, y) when target
// is nil. ally_test switches the ally tests on; force allows attacking a person
// inside a building or vehicle.
bool can_do_action(PQMUnit actor, PQMUnit target, int32_t x, int32_t y, uint8_t action, bool ally_test, bool force);
// can_do_action on an object (the hex -1, -1).
bool can_do_action_on(PQMUnit actor, PQMUnit target, uint8_t action, bool ally_test, bool force);
// The action of a right click on target, or on the hex (x, y) when target is nil;
// 0 for none.
uint8_t default_action(PQMUnit actor, PQMUnit target, int32_t x, int32_t y, bool force);
uint8_t default_action_on(PQMUnit actor, PQMUnit target, bool force);  // default_action on an object (the hex -1, -1).

}  // namespace simulation
