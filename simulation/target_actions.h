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
constexpr uint8_t at_none = 0;
constexpr uint8_t at_move = 1;
constexpr uint8_t at_attack = 2;
constexpr uint8_t at_heal = 3;
constexpr uint8_t at_repair_vehicle = 4;
constexpr uint8_t at_build = 5;
constexpr uint8_t at_repair_building = 6;
constexpr uint8_t at_place = 7;
constexpr uint8_t at_place_flagged = 8;
constexpr uint8_t at_link = 9;
constexpr uint8_t at_unlink = 10;
constexpr uint8_t at_tame = 11;
constexpr uint8_t at_take_cans = 12;
constexpr uint8_t at_take_oil = 13;
constexpr uint8_t at_take_siberium = 14;
constexpr uint8_t at_take_any = 15;
constexpr uint8_t at_space_shift = 16;
constexpr uint8_t at_time_shift = 17;
constexpr uint8_t at_refuel = 18;
constexpr uint8_t at_push = 19;
constexpr uint8_t at_board = 20;
constexpr uint8_t at_help_build = 21;
constexpr uint8_t at_collect_crate = 22;
constexpr uint8_t at_enter_building = 23;
constexpr uint8_t at_unload = 24;
constexpr uint8_t at_tame_mount = 25;
constexpr uint8_t at_place_teleport_exit = 26;
constexpr uint8_t at_pick_teleport = 27;
constexpr uint8_t at_teleport = 28;
constexpr uint8_t at_hack = 29;
constexpr uint8_t at_move_unseen = 30;
constexpr uint8_t at_transport = 31;
constexpr uint8_t at_place_hidden_camera = 32;
constexpr uint8_t at_contaminate = 33;
constexpr uint8_t at_soporific = 34;
constexpr uint8_t at_refuelling = 35;
constexpr uint8_t at_dismantle = 37;
constexpr uint8_t at_recycle = 38;
constexpr uint8_t at_pick_exit_placer = 39;
constexpr uint8_t at_place_exit_from_teleport = 40;
constexpr uint8_t at_build_behemoth = 41;
constexpr uint8_t at_transfer = 42;
constexpr uint8_t at_attack_fog_building = 43;
constexpr uint8_t at_attack_fog_crate = 44;
constexpr uint8_t at_attack_place = 45;
constexpr uint8_t at_link_from_operator = 46;
constexpr uint8_t at_unlink_from_operator = 47;
constexpr uint8_t at_use_artifact = 48;
constexpr uint8_t at_join_base = 49;
constexpr uint8_t at_capture = 50;
constexpr uint8_t at_capture_fog_building = 51;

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
uint8_t default_action_on(PQMUnit actor, PQMUnit target, bool force);

}  // namespace simulation
