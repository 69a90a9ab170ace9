// What the order code keeps for the map view to show: the waypoint list of the
// main selected unit, the building placement in progress and the input echo.
//
// The order code fills these; the animation layer only reads them (and counts
// the input echo down, one step a drawn frame). Positions are hexes; ids are
// object numbers, so an entry whose object is gone resolves to nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace session {

// Waypoint codes; a code of 0 or more is a hex (x, y).
constexpr int32_t kWaypointToObject = -1;     // a line to object `id`
constexpr int32_t kWaypointStartGreen = -2;   // a new chain at object `id`, green
constexpr int32_t kWaypointStartGrey = -3;    // a new chain at object `id`, grey

struct TWaypointEntry {
  int32_t code = 0;
  int32_t id = 0;
  int32_t x = 0, y = 0;
};

// Entries 1..top are entries[0..top-1]; entries 1..capacity are the main selected
// unit's remembered path, the rest other chains.
struct TWaypointList {
  std::vector<TWaypointEntry> entries;
  int32_t capacity = 0;
};

// One position of a placement: building type, direction 0..5, hex, and whether
// the building may stand there.
struct TPlacementPosition {
  int32_t type = 0;
  int32_t dir = 0;
  int32_t x = 0, y = 0;
  bool valid = true;
};
struct TPlacementMarker {
  int32_t x = 0, y = 0;
  bool tinted = false;
};

struct TBuildingPlacement {
  uint8_t state = 0;  // 0 off, 1 placing, 2 alternative placement
  uint8_t dir = 0;
  int32_t x = 30, y = 40;
  uint8_t second_part = 0;
  int32_t type = 0;
  bool valid = true;
  // The pair of a paired placement (second and third position), when active.
  bool pair_active = false;
  std::array<TPlacementPosition, 2> pair{};
  // The ring five hexes behind a KIND 2 building is not usable.
  bool ring_invalid = false;
  std::array<TPlacementMarker, 5> extra_markers{};
  int32_t extra_marker_count = 0;  // 0..5
};

// The letters of the pressed modifier keys and buttons shown rising from the mouse
// point for a number of frames.
struct TInputEcho {
  int32_t counter = 0;
  int32_t x = 0, y = 0;  // view pixels
  std::string letters;
};

// Starts the echo at the mouse point for frames frames (0 means 20).
void StartInputEcho(std::string_view letters, int32_t frames);

// Everything back to its start (a new session, tests).
void ResetOrderMarks();

}  // namespace session
