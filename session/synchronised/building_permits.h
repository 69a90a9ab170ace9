// The mission's building permission table: per side, which building kinds the
// side may build. Every kind is permitted until the mission forbids it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace session {

inline constexpr int32_t kBuildingKinds = 256;
inline constexpr int32_t kPermitSides = 9;  // sides 0..8

// The table, part of the session's synchronised owner record (SessionValues).
struct TBuildingPermitsState {
  // [side][kind]: non-zero while the side may build the kind.
  std::array<std::array<uint8_t, kBuildingKinds>, kPermitSides> permitted;
  TBuildingPermitsState();
};

// Whether the side may build the kind; false for a side or kind outside the table.
bool building_permitted(int32_t side, int32_t kind);
// Sets a side's permission for a kind (nothing outside the table).
void set_building_permitted(int32_t side, int32_t kind, bool permitted);
// Every kind permitted for every side.
void ResetBuildingPermits();

}  // namespace session
