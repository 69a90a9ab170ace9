// The nodes of an object's plan: the record of one task and the list's
// allocation. The list operations that keep the plan's rules are the task list's
// (simulation/task_list.h); the object record owns its list and frees it here when
// the record goes.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// One node of an object's task list: the task's code, place, target and parameters.
struct TQMTask {
  char code = ' ';  // a new node holds ' '
  int32_t x = 0;    // hex of the task's place; 0 when it has none
  int32_t y = 0;
  TObjectRef target;  // object the task is about
  int32_t param1 = 0;
  int32_t param2 = 0;
  TQMTask* next = nullptr;
  bool patrol = false;  // a finished task moves to the end instead of leaving
};

// A new zeroed node with code ' ', not linked.
TQMTask* NewTask();
// Frees every node of the object's list (nil: nothing); a vehicle's tree flag := 0.
void ClearTasks(PQMUnit object);

}  // namespace simulation
