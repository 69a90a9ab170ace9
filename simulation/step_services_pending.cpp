// Empty bodies of the step services whose modules are not written yet (see
// step_services.h). A module removes its functions from here when it arrives.
#include "simulation/step_services.h"
#include "simulation/activities.h"
#include "simulation/grass.h"
#include "simulation/idle_behaviour.h"
#include "simulation/idle_step.h"
#include "simulation/object_creation.h"
#include "simulation/step_start.h"
#include "simulation/task_interpreter.h"
#include "simulation/task_services.h"
#include "simulation/unit_services.h"
#include "simulation/wild_creatures.h"
#include "simulation/work_progress.h"

#include "simulation/activities.h"
#include "simulation/idle_step.h"
#include "simulation/step_start.h"
#include "simulation/task_services.h"
#include "simulation/unit_services.h"

namespace simulation {







// simulation/activities.h

// simulation/task_interpreter.h


// simulation/task_services.h

// simulation/unit_services.h

// simulation/grass.h

// simulation/wild_creatures.h




// simulation/object_creation.h
void refresh_face(PQMUnit) {}

// Called by the task interpreter (step_services.h): bases, specs, impacts, changes.

// simulation/task_services.h

// simulation/activities.h

// simulation/step_start.h

// simulation/idle_step.h

// simulation/unit_services.h


}  // namespace simulation
