// An object's plan: a singly linked list of task nodes whose head is the task
// being carried out now. Each node belongs to one object's list; copies between
// lists are new nodes. A task is named by its code character ('M' move, 'A'
// attack, ...).
#pragma once

#include <cstdint>

#include "simulation/object_table.h"

namespace simulation {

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

}  // namespace simulation
