// An object's plan: a singly linked list of task nodes whose head is the task
// being carried out now. A task is named by its code character ('M' move, 'A'
// attack, ...; TaskCodeName has the table).
//
// Each node is allocated on its own (all fields zero, code ' ') and freed when it
// leaves its list; a list belongs to one object (its `tasks` field) and nodes are
// never shared: copies between lists are new nodes, and freeing an object's
// record frees its list. Callers fill the node that ReplaceTasks, AppendTask or
// PushTask return right after the call.
//
// The list operations also keep the plan's fields of the object: `plan_flag`
// (the plan came from an order that may be acknowledged), `nostop`, `plan`,
// `state`, the attack activity and its fire target, a vehicle's `tree` flag, and
// the path-search state that ending a task resets. The patrol flag turns a plan
// into a loop: a patrol task that ends normally moves to the end of the list.
// No operation fails; one that needs a head does nothing on an empty list. The
// node record and its allocation are simulation/objects/task_nodes.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "simulation/objects/object_table.h"
#include "simulation/objects/task_nodes.h"

namespace simulation {

// The list becomes one new node, which is returned; a lying-down or standing-up
// head stays in front of it.
TQMTask* ReplaceTasks(PQMUnit object, bool plan_flag);
// A new node at the end of the list.
TQMTask* AppendTask(PQMUnit object, bool plan_flag);
// A new node in front of the head.
TQMTask* PushTask(PQMUnit object, bool plan_flag);
// Ends the head task: removed, or (a patrol task ending normally) moved to the end.
void FinishHeadTask(PQMUnit object, bool force);
// Unlinks a node of the object's own list and frees it.
void RemoveTask(PQMUnit object, TQMTask* node);
// Removes the first node with this target and code, if any.
void RemoveTaskFor(PQMUnit object, PQMUnit target, char code);
bool HasTask(PQMUnit object, PQMUnit target, char code);  // Whether a node of the list has this target and code.
// Appends copies of every source node (without their patrol flags) to the
// destination, cleared first when clear_first is set.
void CopyTaskList(PQMUnit source, PQMUnit destination, bool clear_first);
// Moves every source node, as an unflagged copy, to the end of the destination.
void MoveTasksTo(PQMUnit source, PQMUnit destination);
// Sets the patrol flag of every node (not for a person inside a building).
void SetPatrolFlags(PQMUnit object);
void ClearPatrolFlags(PQMUnit object);  // Clears the patrol flag of every node.
// After the decoder appended a waypoint: turns a repeated waypoint into a patrol
// loop of aggressive moves, or opens a loop again; true when a loop was set.
bool CloseWaypointLoop(PQMUnit object, int32_t target_number, int32_t x, int32_t y, bool ignore_last, char code);
// Whether the object may perform its head task (true for an empty list). May
// note the stand task's start tick and the collect task's progress in the head.
bool HeadTaskAllowed(PQMUnit object);
// The name of a task code; "unknown" for a code without one.
std::string_view TaskCodeName(char code);

}  // namespace simulation
