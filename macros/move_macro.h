// The move macro (kind 2): a group walks or drives along waypoints. Each member
// runs a small state machine (new, moving, at the last waypoint, waiting for the
// group, at an intermediate waypoint, finished); options keep the group
// together (parameter 1, the wait gap), make everyone wait at each waypoint (3),
// ask for the waypoint hex itself (2), and choose what a blocked member does:
// its obstacle is attacked (unless 4), an empty manual vehicle in the way is
// boarded by the first able person (unless 5), and a member stuck with nothing
// around it counts as arrived (unless 7). Members that reach the last waypoint
// leave one by one; the macro ends with McDone when none is left on its way.
// Orders are task nodes written straight into the members' task lists.
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace duza {
struct TDuzaVar;
}
namespace session {
class savestream;
}

namespace macros {

// McMove(importance, units, waypoints, params); waypoints are lists [x, y].
int32_t McMoveCreate(int32_t importance, const duza::TDuzaVar& units, const duza::TDuzaVar& waypoints,
                     const duza::TDuzaVar& params);
void McMoveSetWaypoints(int32_t index, const duza::TDuzaVar& waypoints);  // `McMoveSetWaypoints`
// `McMoveJoin`: the member state of an object that joined at unit-list place
// (1-based).
void McMoveJoin(int32_t index, int32_t place);
void McMoveTick(int32_t index);  // `McMoveTick`
// `McMoveBlocked`: a member of macro number mc is blocked by a standing object.
void McMoveBlocked(int32_t mc, simulation::PQMUnit member, simulation::PQMUnit blocker);
// The movement code found the object's steps blocked too long: the first such
// member of a move macro since its last tick is its stuck member.
void McMoveRecordStuck(int32_t mc, simulation::PQMUnit object);
void McMoveSave(session::savestream& s, int32_t index);
void McMoveLoad(session::savestream& s, int32_t index);
// Whether the slot has anything of its own to save.
bool McMoveHasSpecs(int32_t index);

}  // namespace macros
