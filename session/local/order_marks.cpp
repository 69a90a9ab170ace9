#include "session/local/order_marks.h"

namespace session {

TWaypointList WaypointList;
TBuildingPlacement BuildingPlacement;
TInputEcho InputEcho;
int32_t InputMouseX = 0, InputMouseY = 0;

void StartInputEcho(std::string_view letters, int32_t frames) {
  InputEcho.letters = std::string(letters);
  InputEcho.counter = frames > 0 ? frames : 20;
  InputEcho.x = InputMouseX;
  InputEcho.y = InputMouseY;
}

void ResetOrderMarks() {
  WaypointList = TWaypointList{};
  BuildingPlacement = TBuildingPlacement{};
  InputEcho = TInputEcho{};
  InputMouseX = InputMouseY = 0;
}

}  // namespace session
