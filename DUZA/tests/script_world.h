// A small world for the tests of the built-ins that act on it: the world
// fixture's map and definitions, a few building kinds more (an armoury, a
// control tower, a barracks without room), scripts run against it and the
// command records they queue.
#pragma once

#include <string>
#include <vector>

#include "DUZA/tests/duza_test_support.h"
#include "map/model/areas.h"
#include "session/command_queue.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/tests/world_fixture.h"

namespace duza::test {

class ScriptWorld : public world_test::WorldFixture {
 protected:
  // Building types beyond the fixture's depot (1) and lab (2), all American.
  static constexpr int32_t kArmouryType = 3, kControlTowerType = 4;

  void SetUp() override {
    WorldFixture::SetUp();
    using namespace simulation;
    grow_building_table(kControlTowerType);
    Definitions.def_max_buildings = kControlTowerType;
    auto& types = Definitions.def_buildings.types;
    types[1].humans = 4;
    types[kArmouryType] = types[1];
    types[kArmouryType].kind = kBuildingArmoury;
    types[kControlTowerType] = types[1];
    types[kControlTowerType].kind = kBuildingControlTower;
    session::ClearCommandQueue();
  }
  void TearDown() override {
    session::ClearCommandQueue();
    map::DeleteAllAreas();
    WorldFixture::TearDown();
  }

  // A script area over the box (x0, y0, w, h) with the mask bytes (1: a hex of
  // the area); its number.
  static int32_t AddArea(const char* name, int32_t x0, int32_t y0, int32_t w, int32_t h, std::vector<uint8_t> bytes) {
    auto area = std::make_unique<map::tarea>();
    area->name = name;
    area->mask = std::make_unique<map::TAreaMask>(map::TAreaMask{x0, y0, w, h, std::move(bytes)});
    return map::AddArea(std::move(area));
  }

  // The person leaves the grid and sits in the container (an occupant of a
  // building, the driver of a vehicle); it stays placed at the container's hex.
  static void PutInside(simulation::TQMHuman* p, simulation::PQMUnit container) {
    using namespace simulation;
    if (map::Hex(p->x, p->y).occupant == p) map::Hex(p->x, p->y).occupant = nullptr;
    p->x = container->x;
    p->y = container->y;
    p->inside = container;
    if (container->kind == kKindBuilding) {
      auto* b = static_cast<TQMBuilding*>(container);
      b->occupants[++b->occupant_count] = p;
    } else {
      static_cast<TQMVehicle*>(container)->driver = p;
    }
  }

  // The queued command records, oldest first.
  static std::vector<std::string> Records() {
    std::vector<std::string> out;
    for (const session::tcmdline& l : session::CommandQueueState.lines) out.push_back(l.text);
    return out;
  }
};

}  // namespace duza::test
