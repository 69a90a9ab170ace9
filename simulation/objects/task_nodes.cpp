#include "simulation/objects/task_nodes.h"

#include "simulation/objects/object_parts.h"

namespace simulation {

TQMTask* NewTask() { return new TQMTask; }

void ClearTasks(PQMUnit object) {
  if (object == nullptr) return;
  for (TQMTask* t = object->tasks; t != nullptr;) {
    TQMTask* next = t->next;
    delete t;
    t = next;
  }
  object->tasks = nullptr;
  // A vehicle's way round a tree is part of its plan.
  if (TQMVehicle* v = vehicle_part(object)) v->tree = false;
}

}  // namespace simulation
