// Test support of the order code: the world fixture's small map with its screen
// sectors, the player on side 1, everything seen, the order code's hooks set and
// its state fresh, and helpers that read the queued command lines.
#pragma once

#include <string>
#include <vector>

#include "engine/engine_modules.h"
#include "map/model/hex_geometry.h"
#include "map/view/screen_sectors.h"
#include "session/command_queue.h"
#include "session/order_input.h"
#include "session/order_issuing.h"
#include "session/selection.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/objects/object_parts.h"
#include "simulation/tests/world_fixture.h"

namespace session::testing {

class OrderFixture : public world_test::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    map::BuildSectors();
    engine::ResetEngineParts({"order code"});
    engine::StartEngineModule("order code");
    simulation::SimulationObjectsHooks.fog_off = [] { return true; };
    foundation::GameTables.PlayerSide = 1;
    foundation::GameTables.MapView = {0, 0, 640, 480, 640, 480};
    SessionValues.current_tick = 100;
    engine::ResetEngineParts({"command queue"});
  }
  void TearDown() override {
    engine::EndEngineModule("order code");
    engine::ResetEngineParts({"order code", "command queue"});
    map::FreeSectors();
    SessionValues.current_tick = 0;
    foundation::GameTables.MapView = {};
    WorldFixture::TearDown();
  }
  // A person of the side standing on the hex, its screen anchor at the hex centre.
  static simulation::PQMUnit Soldier(int32_t x, int32_t y, int32_t side = 1) {
    simulation::PQMUnit p = Person(x, y, side);
    Anchor(p);
    return p;
  }
  static void Anchor(simulation::PQMUnit o) {
    const simulation::TPoint at = map::hex_screen_point(o->x, o->y);
    o->draw_x = at.x;
    o->draw_y = at.y;
  }
  static std::vector<std::string> Queued() {
    std::vector<std::string> out;
    for (const tcmdline& l : CommandQueueState.lines) out.push_back(l.text);
    return out;
  }
  // A mouse event at the hex centre in view pixels with the shift flags.
  static void MouseAtHex(int32_t x, int32_t y, uint8_t shift) {
    const simulation::TPoint at = map::hex_screen_point(x, y);
    mouse_event(at.x - foundation::GameTables.MapView.x, at.y - foundation::GameTables.MapView.y, shift, 0);
  }
  // A press and release of a button at the hex.
  static void ClickHex(int32_t x, int32_t y, uint8_t button, uint8_t keys = 0) {
    MouseAtHex(x, y, static_cast<uint8_t>(keys | button));
    MouseAtHex(x, y, keys);
  }
};

}  // namespace session::testing
