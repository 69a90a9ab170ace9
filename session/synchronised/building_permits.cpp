/*
 * Holds the permission bytes in the session's synchronised record, where one range check guards
 * both the lookup and the update.
 */
#include "session/synchronised/building_permits.h"

#include "session/synchronised/session_values.h"

namespace session {

// std::array leaves its bytes uninitialised, so the constructor must fill them; the reset relies
// on this by assigning a fresh table.
TBuildingPermitsState::TBuildingPermitsState() {
  for (auto& side : permitted) side.fill(1);
}

namespace {
bool InTable(int32_t side, int32_t kind) {
  return side >= 0 && side < kPermitSides && kind >= 0 && kind < kBuildingKinds;
}
}  // namespace

bool building_permitted(int32_t side, int32_t kind) {
  return InTable(side, kind) &&
         SessionValues.building_permits.permitted[static_cast<size_t>(side)][static_cast<size_t>(kind)] != 0;
}

void set_building_permitted(int32_t side, int32_t kind, bool permitted) {
  if (InTable(side, kind))
    SessionValues.building_permits.permitted[static_cast<size_t>(side)][static_cast<size_t>(kind)] = permitted ? 1 : 0;
}

void ResetBuildingPermits() { SessionValues.building_permits = TBuildingPermitsState(); }

}  // namespace session
