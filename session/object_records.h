// The objects of the game-state file: NEW_UNITS, one record per object of the
// object table (by number) and of the arrival list (in list order).
//
//   NEW_UNITS
//     UNIT <number>
//       HUMAN | VEHICLE | BUILDING | CRATE
//       DEFINITION ... END_OF_DEFINITION     how the object is created
//       GAME_STATE ... END_OF_GAME_STATE     its running state, set afterwards
//   END_OF_NEW_UNITS
//
// The DEFINITION block fills a creation request, and the object is made by the
// world's own creation check and create routine, as a script or the editor
// would make it; the GAME_STATE block then overwrites the running fields. An
// object named by another (driver, container, task target, passengers) is
// written as its number and filled in after the whole file was read. Every
// value is checked against the width of its field; counts (smoke puffs,
// passengers, linked parts, request hexes) against their capacity. Making the
// objects draws no random number: the streams are as RANDOMS left them.
//
// A unit may own several dodge requests: each is one REQUEST line, oldest
// first. The exact tick after which a vehicle takes a driver again is kept in
// the second value of IS_DRIVER's line as the tick itself, not as a flag.
// Scripts' values of an object go in lines of our own: a building's GAME_STATE
// part holds NAME with the name a script gave it, and the WORKING line ends
// with the object's mark byte and display number.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace session {

class savestream;

void WriteNewUnitsSection(savestream& s);
// Reads after the NEW_UNITS keyword, up to END_OF_NEW_UNITS; the object table
// and the arrival list are emptied first.
void ReadNewUnitsSection(savestream& s);

// One object record: the kind line, DEFINITION and GAME_STATE.
void WriteUnitRecord(savestream& s, simulation::PQMUnit object);
// Reads the record of an object after its kind keyword (kind 1..4).
void LoadUnitRecord(savestream& s, int32_t number, uint8_t kind);

// After the references are resolved: each unit read with SERVE_FOR serves its
// request owner's newest request, or a request of its own when it named none.
void LinkServedRequests();

}  // namespace session
