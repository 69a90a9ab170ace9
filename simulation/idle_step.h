// What an object does around and between its tasks.
//
// PreTaskStep runs at the start of every call of the task interpreter (and of the
// head-task step of a person inside a container). In this order it lets an idle
// object look for work, makes a unit asked to step aside take the task '>', drops
// head tasks that lost their meaning, sends units that strayed from home back, and
// every fourth tick of the object (current tick mod 4 = number mod 4) starts the
// idle behaviour of people, creatures and mounts.
//
// An object in free mode looks for targets itself: every 20th idle tick it takes
// the task '~', whose goal-map search picks its work. Any other object (not in free
// mode, a person inside a container, a person being healed) only looks at what
// stands next to it: every 15th idle tick the automatic jobs of its class act on a
// neighbour. The neighbour finders look at one hex in each direction 0..5 and take
// the last match, so the highest direction wins. Nothing here draws a random number.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/objects/object_table.h"

namespace simulation {

// One job of the class job list: a task code and its goal value.
struct TClassJob {
  char code = 0;
  int32_t value = -1;
};
constexpr int kMaxClassJobs = 5;
constexpr int kMaxClassTypes = 10;
// The class job list by class type 1..10 (entry 0 unused), jobs in order; the
// behaviour goals use the values, the automatic jobs the codes.
extern const std::array<std::array<TClassJob, kMaxClassJobs>, kMaxClassTypes + 1> class_job_list;

// The start of every interpreter call; may give the object a task or an activity.
void PreTaskStep(PQMUnit object);
// An idle object looks for work; always false.
bool idle_step(PQMUnit object);
// A free-mode unit too far from its home position (or container) goes back.
void homesickness_step(PQMUnit object);
// The automatic jobs of a person, a cargo vehicle or an armed building.
void auto_job(PQMUnit object);
void auto_job_human(PQMUnit person);       // A person's automatic jobs.
void auto_job_vehicle(PQMUnit vehicle);    // A cargo vehicle's.
void auto_job_building(PQMUnit building);  // An armed building's.
// Turns the job the last goal-map search found into a task or an activity.
void act_on_found_target(PQMUnit object);
void act_on_found_target_human(PQMUnit person, char code, PQMUnit found);  // A person's job on what its search found.
void act_on_found_target_vehicle(PQMUnit vehicle, char code, PQMUnit found);  // A vehicle's.

// The neighbour finders (nil when nothing matches).
PQMUnit FindPatientNear(PQMUnit object);
PQMUnit FindRepairVehicleNear(PQMUnit object);   // A vehicle that needs repair.
PQMUnit FindRepairBuildingNear(PQMUnit object);  // A building that needs repair.
PQMUnit FindSiteNear(PQMUnit object);            // A building site to work on.
PQMUnit FindCrateNear(PQMUnit object);           // A crate to collect.
PQMUnit FindDepotNear(PQMUnit object);           // A depot to unload at.

}  // namespace simulation
