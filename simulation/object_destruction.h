// Destroying objects: the one way an object leaves the world.
//
// destroy_unit runs a fixed order: dead-unit record, cargo to drop, links to
// partners, selection, dodge requests, then every reference to the object held
// by other objects is redirected or cleared (RedirectReferences), its container,
// passengers, occupants and builder let go of it or are put back on the map, it
// leaves the grid, its owned lists are freed, and only then the record. After it
// returns no object's target, task node, tamer, driver, occupant, passenger,
// mason, transport or healer names the freed record; the references are
// TObjectRef values as well, so even a missed one would read nil.
//
// Also here: the corpses that fallen people and wrecks leave for the map view,
// the dead-unit records of the player's fallen people, the removal of
// environment elements and the clearing of the whole world at a session's end
// and before a load.
#pragma once

#include <cstdint>
#include <forward_list>
#include <string>

#include "simulation/objects/object_table.h"

namespace simulation {

// The task codes that RedirectReferences leaves pointing at the old object.
using TTaskCodeSet = std::string;

// Destroys the object: its corpse or wreck, the references to it, its record; a fallen person
// of the player's side leaves a dead-unit record with CreateDeadUnit. Force is not read.
void destroy_unit(PQMUnit object, bool CreateDeadUnit, bool Force);
// Frees the record itself (after taking it out of the table).
void destroy_unit_structure(PQMUnit object);
// Every reference to old held by other objects (the table, then the arrival
// list) becomes new, or is cleared when
// new is nil; with nil, task nodes whose code is in keep end the task passes.
void RedirectReferences(PQMUnit old_object, PQMUnit new_object, const TTaskCodeSet& keep = {});

PQMUnit new_dead_unit(TQMHuman& person);                // The dead-unit record of a fallen person of the player's side.
TCorpse* corpse_of_vehicle(const TQMVehicle* vehicle);  // A wreck in the corpse list.
TCorpse* corpse_of_person(const TQMHuman* person);      // A dead body in the corpse list.
void remove_corpse(TCorpse* corpse);                    // Takes a corpse out of its list and frees it.

void remove_from_map(PQMUnit object);  // Takes the object out of what holds it and off the grid.
void remove_crate(PQMUnit crate);      // Removes a crate from the world and frees it.
void free_unit_tasks(PQMUnit object);  // Clears the object's tasks (and a footprint-less object's shape).

void destroy_enviroment(tenvelement* element);  // Removes an environment element from the world and frees it.
// The whole-world clear (world_clear.cpp): every corpse, object, environment
// element and battle flag goes at once; the object table, the specs and the
// bases are empty and the map is freed, as in a fresh world. Destroying every
// object one by one would redirect references, leave containers and bases and
// recount who sits where, a pass over the table per object, none of it needed
// when nothing stays: the records are freed with the hooks that tell the view
// and the graphics, and no dead-unit record, dropped crate or script event
// comes of it.
void ClearWorld();

}  // namespace simulation
