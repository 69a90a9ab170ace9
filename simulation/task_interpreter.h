// The task interpreter: one call carries out the head task of one object.
//
// The object step calls ExecuteHeadTask for an object without a running
// activity. One call does at most one piece of work: it starts one activity, or
// changes the task list, or changes a few fields of the object, and returns; the
// started activity runs over the following ticks without the interpreter.
//
// A call has three layers:
//   1. the entry drops head tasks the object may no longer perform, hands people
//      inside a building to their own routine, runs the per-tick preamble of the
//      idle step and stops while an activity runs;
//   2. a first dispatch rewrites or serves a few codes ('6' '<' '\' 's' '{' '}'
//      and 131), then a second one runs the immediate tasks that need no
//      movement (orders to buildings, modes, turns, waits, getting out, lying
//      down, research, production, upgrades and rebuilds);
//   3. every other code is a movement task (task_movement.h): path search, one
//      step per call and the task's action on arrival.
// The interpreter keeps no state of its own and draws no random numbers.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "simulation/objects/object_table.h"
#include "simulation/definitions/game_ids.h"

namespace simulation {

// The task code that empties a building of its people (above the printable codes).
constexpr char kTaskEverybodyOut = static_cast<char>(131);

// Carries out the head task of the object's list. The object is read through the
// caller's variable again at every step.
void ExecuteHeadTask(PQMUnit& object);

// The duration in ticks of animation 1..33 (activity 11); 1 outside the table.
int32_t AnimationDuration(int32_t animation);

// The refusal of a unit-count limit for the player's side: texts 413/414
// (remote control) or 411/412 (computer control) with the limit's size, as a
// hint and as a side message.
void TellUnitLimit(PQMUnit object, int32_t control);
// Hands a script event of the interpreter (objects by number) to the scripts.
void RaiseTaskEvent(std::string_view name, const std::vector<int32_t>& args);
// Asks the game screens to refresh a display (TInterfaceRefresh) for the object.
void RefreshInterface(int32_t what, PQMUnit object);
// A side message of language text `text` for `ms` milliseconds.
void TellSide(int32_t side, int32_t text, int32_t ms);

// Starts activity `activity` for `duration` ticks at progress `faze`; `changed`
// tells the drawers that a new activity began.
void StartTaskActivity(PQMUnit object, int32_t activity, int32_t duration, int32_t faze, bool changed);

}  // namespace simulation
