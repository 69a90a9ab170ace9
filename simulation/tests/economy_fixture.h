// Test support for bases and power: building types made on the spot with the
// kind, POWER and costs a test needs (the table shrinks back afterwards), and
// depots that found their bases.
#pragma once

#include <array>

#include "engine/engine_modules.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/bases.h"
#include "simulation/power.h"
#include "simulation/tests/rules_fixture.h"

namespace economy_test {

using namespace simulation;

class EconomyFixture : public rules_test::RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    map::FreeCurrentMap();
    map::CreateMap(80, 40);  // room for bases beyond the base radius
    engine::ResetEngineParts({"bases and pools"});
    types_before_ = Definitions.def_max_buildings;
  }
  void TearDown() override {
    engine::ResetEngineParts({"bases and pools"});
    Definitions.def_buildings.types.resize(static_cast<size_t>(types_before_) + 1);
    Definitions.def_max_buildings = types_before_;
    RulesFixture::TearDown();
  }

  // A new one-hex building type of the kind with the POWER and costs given.
  static int32_t Type(int32_t kind, int32_t power = 0, std::array<int32_t, 3> cost = {0, 0, 0}, int32_t nation = 1) {
    const int32_t type = Definitions.def_max_buildings + 1;
    grow_building_table(type);
    Definitions.def_max_buildings = type;
    tdefbuilding& def = Definitions.def_buildings.types[static_cast<size_t>(type)];
    def.kind = kind;
    def.power = power;
    def.cans = cost[0];
    def.oil = cost[1];
    def.siberium = cost[2];
    def.nation = static_cast<uint8_t>(nation);
    def.shape.items = {{0, 0}};  // one hex
    return type;
  }
  // A depot of the side at (x, y) that founds its base.
  TQMBuilding* Depot(int32_t side, int32_t x, int32_t y) {
    TQMBuilding* d = Building(rules_test::kDepot, side, x, y);
    FoundBase(d);
    return d;
  }
  // A building of the type that takes the base at its place.
  TQMBuilding* Joining(int32_t type, int32_t side, int32_t x, int32_t y) {
    TQMBuilding* b = Building(type, side, x, y);
    FoundBase(b);
    return b;
  }

 private:
  int32_t types_before_ = 0;
};

}  // namespace economy_test
