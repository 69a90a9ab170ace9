// Test support for the rules of the world: the demo definitions loaded once per
// suite (with a few building kinds and people classes the demo set lacks), a
// small map, and objects standing on it built from those definitions.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/data_chain.h"
#include "foundation/engine_start.h"
#include "foundation/game_tables.h"
#include "map/model/map_grid.h"
#include "platform/host_paths.h"
#include "session/game_init.h"
#include "session/synchronised/mission_state.h"
#include "session/local/view_state.h"
#include "simulation/definitions/definitions.h"
#include "simulation/task_list.h"
#include "simulation/upgrades.h"
#include "simulation/objects/world_links.h"
#include "simulation/object_destruction.h"
#include "simulation/object_predicates.h"
#include "simulation/step_services.h"
#include "simulation/world_step.h"
#include "simulation/objects/world_switches.h"
#include "test_objects.h"
#include "foundation/process_helpers.h"
#include "simulation/objects/object_table.h"
#include "session/synchronised/session_values.h"
#include "engine/engine_modules.h"
#include "session/local/local_state.h"

namespace rules_test {

using namespace simulation;

// Building types added after the demo set's four: their kinds, in type order from 5.
inline constexpr int32_t kBarracks = 5;   // kind 4, room for 6
inline constexpr int32_t kTower = 6;      // kind 36, room for 6
inline constexpr int32_t kKind37 = 7;     // kind 37
inline constexpr int32_t kKind38 = 8;     // kind 38
inline constexpr int32_t kTeleport = 9;   // kind 34
inline constexpr int32_t kTurret = 10;    // kind 33 (automatic turret)
inline constexpr int32_t kArmoury = 11;   // kind 5, room for 6
inline constexpr int32_t kWarehouse = 12;  // kind 30
// The demo set's own types.
inline constexpr int32_t kDepot = 1;    // kind 0, nation 1, room for 6
inline constexpr int32_t kFactory = 2;  // kind 3
inline constexpr int32_t kLab = 3;      // kind 6
inline constexpr int32_t kDepot2 = 4;   // kind 0, nation 2
// The demo set's weapons: 4 a cannon that can hit the environment, 12 a cargo bay.
inline constexpr int32_t kCannon = 4;
inline constexpr int32_t kCargoBay = 12;

class RulesFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::SetProgramFolder(QUEL_DEMO_DIR);
    foundation::InitPPak();
    foundation::DataChain.gamePak =
        std::make_unique<foundation::TPak>(foundation::TPakOptions{.label = "GamePak", .archiveName = "Data1"});
    session::game_init();
    const struct {
      int32_t type, kind, humans, nation;
    } extra[] = {{kBarracks, 4, 6, 1}, {kTower, 36, 6, 1}, {kKind37, 37, 0, 1}, {kKind38, 38, 0, 0},
                 {kTeleport, 34, 0, 3}, {kTurret, 33, 0, 1}, {kArmoury, 5, 6, 2},  {kWarehouse, 30, 0, 2}};
    for (const auto& e : extra) {
      Definitions.def_buildings.types[static_cast<size_t>(e.type)].kind = e.kind;
      Definitions.def_buildings.types[static_cast<size_t>(e.type)].humans = static_cast<uint8_t>(e.humans);
      Definitions.def_buildings.types[static_cast<size_t>(e.type)].nation = static_cast<uint8_t>(e.nation);
    }
    Definitions.def_max_buildings = kWarehouse;
    // Classes beyond the demo set's 1..4 and 12: soldiers, sappers, riders, apes.
    const struct {
      int32_t c, type;
    } classes[] = {{5, 1}, {7, 1}, {9, 4}, {11, 1}, {13, 6}, {14, 6}, {15, 6}, {16, 6}, {17, 6}};
    for (const auto& k : classes) Definitions.def_people.classes[static_cast<size_t>(k.c)].class_type = k.type;
  }
  static void TearDownTestSuite() {
    engine::ResetEngineModules();
    platform::SetProgramFolder("");
    reset_world_links();
  }

  void SetUp() override {
    engine::ResetEngineParts({"world objects"});
    reset_world_links();
    map::FreeCurrentMap();
    map::CreateMap(20, 16);
    for (auto& row : foundation::GameTables.AttitudeTable) row.fill(0);
    for (int32_t s = 1; s < foundation::kSides; ++s) SetAttitude(s, s, 1);  // every side is its own ally
    foundation::GameTables.PlayerSide = 0;
    foundation::ProcessState.isEditorProgram = false;
    session::LocalSession.ViewingSide = 0;
    session::SessionValues.current_tick = 1000;
    WorldState.holdfreemode.fill(false);
    WorldState.current_artifact.fill(0);
    for (auto& row : WorldState.artifact_use_table) row.fill(0);
    RulesState.SideStatus.fill(TSideStatus{});
    reset_tech_states();
  }
  void TearDown() override {
    reset_tech_states();
    engine::ResetEngineParts({"world objects"});
    map::FreeCurrentMap();
    for (auto& row : foundation::GameTables.AttitudeTable) row.fill(0);
    foundation::ProcessState.isEditorProgram = false;
    session::SessionValues.current_tick = 0;
  }

  static void Research(int32_t side, int32_t technology) {
    RulesState.tech_states[static_cast<size_t>(technology)][static_cast<size_t>(side)].researched = 1;
  }
  static void SetAttitude(int32_t a, int32_t b, uint8_t value) {
    foundation::GameTables.AttitudeTable[static_cast<size_t>(a)][static_cast<size_t>(b)] = value;
  }
  static void SetMutual(int32_t a, int32_t b, uint8_t value) {
    SetAttitude(a, b, value);
    SetAttitude(b, a, value);
  }

  // An object of the table standing on its hex at full health.
  template <class T>
  static T* Place(uint8_t kind, int32_t side, int32_t x, int32_t y) {
    T* o = simulation_test::AddObject<T>(kind, x, y);
    o->side = static_cast<uint8_t>(side);
    o->health = 1000;
    o->maxhealth = 1000;
    o->placed = 1;
    map::Hex(x, y).occupant = o;
    return o;
  }
  static TQMHuman* Person(int32_t cls, int32_t side, int32_t x, int32_t y, int32_t nation = 1) {
    TQMHuman* p = Place<TQMHuman>(kKindPerson, side, x, y);
    p->class_ = static_cast<uint8_t>(cls);
    p->nation = static_cast<uint8_t>(nation);
    p->sex = 1;
    return p;
  }
  static TQMVehicle* Vehicle(int32_t control, int32_t weapon, int32_t side, int32_t x, int32_t y) {
    TQMVehicle* v = Place<TQMVehicle>(kKindVehicle, side, x, y);
    v->chassis = 1;
    v->motor = 1;
    v->control = static_cast<uint8_t>(control);
    v->weapon = static_cast<uint8_t>(weapon);
    v->vehicle_type = 1;
    v->fuel = v->fuel_max = 10000;
    return v;
  }
  static TQMBuilding* Building(int32_t type, int32_t side, int32_t x, int32_t y) {
    TQMBuilding* b = Place<TQMBuilding>(kKindBuilding, side, x, y);
    b->druh = static_cast<uint16_t>(type);
    b->nation = building_definition(type).nation;
    return b;
  }
  static PQMUnit Crate(int32_t type, int32_t x, int32_t y, int32_t count = 1) {
    PQMUnit c = new_object_record(kKindCrate);
    enter_object(c, -1);
    c->x = x;
    c->y = y;
    c->CrateType = static_cast<uint8_t>(type);
    c->stav1 = count;
    c->health = 1000;
    c->placed = 1;
    map::Hex(x, y).occupant = c;
    return c;
  }
  // The person off the grid, inside the building (as an occupant) or driving the
  // vehicle; it stays placed, as people in containers do.
  static void PutInside(TQMHuman* p, PQMUnit container) {
    map::Hex(p->x, p->y).occupant = nullptr;
    p->x = container->x;
    p->y = container->y;
    WorldState.ObjectRegions.file(p);
    p->inside = container;
    if (container->kind == kKindBuilding) {
      auto* b = static_cast<TQMBuilding*>(container);
      b->occupants[++b->occupant_count] = p;
    } else {
      static_cast<TQMVehicle*>(container)->driver = p;
    }
  }
  static TQMTask* Task(PQMUnit o, char code, PQMUnit target = nullptr, int32_t x = 0, int32_t y = 0) {
    TQMTask* t = AppendTask(o, true);
    t->code = code;
    t->target = target;
    t->x = x;
    t->y = y;
    return t;
  }
};

}  // namespace rules_test
