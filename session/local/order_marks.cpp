/*
 * Owns LocalSession and sets or clears the marks drawn over the map.
 */
#include "session/local/order_marks.h"
#include "session/local/local_state.h"

namespace session {

TLocalSession LocalSession;

void StartInputEcho(std::string_view letters, int32_t frames) {
  LocalSession.InputEcho.letters = std::string(letters);
  // Negative counts get 20 as well.
  LocalSession.InputEcho.counter = frames > 0 ? frames : 20;
  // The point is copied, so the echo stays where it began when the mouse moves.
  LocalSession.InputEcho.x = LocalSession.InputMouseX;
  LocalSession.InputEcho.y = LocalSession.InputMouseY;
}

void ResetOrderMarks() {
  LocalSession.WaypointList = TWaypointList{};
  LocalSession.BuildingPlacement = TBuildingPlacement{};
  LocalSession.InputEcho = TInputEcho{};
  LocalSession.InputMouseX = LocalSession.InputMouseY = 0;
}

}  // namespace session
