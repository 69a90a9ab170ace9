#include "tools/demo_scene.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/engine_modules.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/sets/side_palettes.h"
#include "graphics/opengl/surfaces.h"
#include "simulation/unit_sight.h"
#include "map/view/ground_layer.h"
#include "map/model/map_grid.h"
#include "map/view/terrain_sections.h"
#include "map/view/visibility_mode.h"
#include "map/view/fog_objects.h"
#include "map/view/map_view.h"
#include "map/view/screen_sectors.h"
#include "platform/host_paths.h"
#include "session/game_init.h"
#include "session/synchronised/mission_state.h"
#include "session/local/view_state.h"
#include "simulation/creation_checks.h"
#include "simulation/definitions/definitions.h"
#include "simulation/grid_placement.h"
#include "simulation/hex_marks.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/object_creation.h"
#include "simulation/object_destruction.h"
#include "tools/demo_map.h"
#include "tools/session_runner.h"
#include "simulation/objects/object_table.h"
#include "simulation/world_step.h"
#include "graphics/opengl/game_window.h"
#include "map/view/view_frame.h"
#include "graphics/layers/graphics_state.h"
#include "session/local/local_state.h"

namespace demo {

namespace {

using simulation::PQMUnit;

// Demo definition numbers the scenes use.
constexpr int32_t kValemen = 1, kKorrians = 2;
constexpr uint8_t kAnimalClass = 12;
constexpr int32_t kBuggy = 1, kHauler = 2, kCrawler = 3;
constexpr int32_t kAutocannon = 4, kCargoBay = 12;
constexpr int32_t kDepot = 1, kWorkshop = 2, kLab = 3, kStockade = 4;
// The other building types of the bases: a power plant of each nation, the
// Korrians' factory and laboratory.
constexpr int32_t kPowerPlant = 5, kForge = 6, kStudyHall = 7, kPowerHouse = 8;
constexpr int32_t kOilDerrick = 11, kOilWell = 12;
constexpr uint8_t kPine = 1, kBoulder = 2;
// How far around a wanted hex a free one is searched.
constexpr int32_t kSearchRings = 6;

bool world_open = false;
std::vector<std::string> warnings;

// Runs one preparation of pictures or palettes; a set the demo data lacks is
// noted (the drawers skip what is not loaded) and the scene goes on.
void Prepare(const char* what, const std::function<void()>& step) {
  try {
    step();
  } catch (const foundation::EQuelError& e) {
    const std::string warning = std::string(what) + ": " + e.what();
    for (const std::string& seen : warnings)
      if (seen == warning) return;
    warnings.push_back(warning);
  }
}

// Calls try_at for the hexes around (column, row), nearest rows and columns first,
// until it accepts one; false when none did.
bool NearestAccepted(int32_t column, int32_t row, const std::function<bool(int32_t, int32_t)>& try_at) {
  for (int32_t ring = 0; ring <= kSearchRings; ++ring) {
    for (int32_t dy = -ring; dy <= ring; ++dy) {
      for (int32_t dx = -ring; dx <= ring; ++dx) {
        if (std::max(std::abs(dx), std::abs(dy)) != ring) continue;
        const int32_t x = column + dx, y = row + dy;
        if (simulation::invalid_hex(x, y)) continue;
        if (try_at(x, y)) return true;
      }
    }
  }
  return false;
}

// --- One object of each kind, checked, created and given its pictures -------------------------------

struct TPersonPlan {
  int32_t side = 1, nation = kValemen;
  uint8_t class_ = 1, sex = 1;
  int32_t dir = 0, hp = 1000;
};

// The sprite colour code comes from the person's face portrait, which the game
// screens make; until a portrait gives one, the scene takes face kind 1's.
void GiveColourCode(simulation::TQMHuman* person) {
  if (person == nullptr || !person->color_code.empty()) return;
  person->color_code = "1";
  person->color_digit = 1;
}

// The picture sets and palettes of a new person, vehicle or building, as the game
// prepares them when it creates one; nothing for nil.
void PrepareObjectPictures(PQMUnit object) {
  if (object == nullptr) return;
  if (object->kind == simulation::kKindPerson) {
    auto* person = static_cast<simulation::TQMHuman*>(object);
    GiveColourCode(person);
    Prepare("priprav_grafiku_cloveka", [&] { graphics::priprav_grafiku_cloveka(person); });
    Prepare("priprav_paletu_pro_cloveka", [&] { graphics::priprav_paletu_pro_cloveka(person); });
  } else if (object->kind == simulation::kKindVehicle) {
    auto* vehicle = static_cast<simulation::TQMVehicle*>(object);
    Prepare("priprav_grafiku_vozidla", [&] { graphics::priprav_grafiku_vozidla(vehicle); });
    Prepare("priprav_paletu_pro_vozidlo", [&] { graphics::priprav_paletu_pro_vozidlo(vehicle); });
    Prepare("priprav_paletu_pro_zbran_auta", [&] { graphics::priprav_paletu_pro_zbran_auta(vehicle); });
  } else if (object->kind == simulation::kKindBuilding) {
    auto* building = static_cast<simulation::TQMBuilding*>(object);
    Prepare("priprav_grafiku_budovy", [&] { graphics::priprav_grafiku_budovy(building); });
    Prepare("priprav_paletu_pro_budovu", [&] { graphics::priprav_paletu_pro_budovu(building); });
    Prepare("priprav_paletu_pro_zbran_budovy", [&] { graphics::priprav_paletu_pro_zbran_budovy(building); });
  }
}

// A person of the plan at (x, y) after its check; in_vehicle: only into the
// vehicle standing there, else only onto a hex of its own.
simulation::TQMHuman* CreatePerson(int32_t x, int32_t y, const TPersonPlan& plan, bool in_vehicle) {
  simulation::thumancreate r;
  r.head = {0, true, "", x, y, plan.dir, plan.side, plan.nation, plan.hp};
  r.class_ = plan.class_;
  r.sex = plan.sex;
  r.face_kind = 1;
  // The attributes a script's person-creation fields start with: without a speed
  // attribute a person would need 175 ticks for a step on open ground.
  r.attr[1] = 10;
  r.attr[2] = 10;
  if (!simulation::can_create_human(r) || (r.target_vehicle != nullptr) != in_vehicle) return nullptr;
  simulation::TQMHuman* made = simulation::create_human(r, false);
  PrepareObjectPictures(made);
  return made;
}

simulation::TQMHuman* AddPerson(int32_t column, int32_t row, const TPersonPlan& plan) {
  simulation::TQMHuman* made = nullptr;
  NearestAccepted(column, row, [&](int32_t x, int32_t y) {
    return simulation::HumanCanStand(x, y) && (made = CreatePerson(x, y, plan, false)) != nullptr;
  });
  return made;
}

// A driver for the vehicle: a person created on the vehicle's hex sits in it.
simulation::TQMHuman* AddDriver(simulation::TQMVehicle* vehicle, TPersonPlan plan) {
  plan.dir = vehicle->dir;
  return CreatePerson(vehicle->x, vehicle->y, plan, true);
}

struct TVehiclePlan {
  int32_t side = 1, nation = kValemen;
  int32_t chassis = kBuggy, weapon = kCargoBay;
  int32_t dir = 0, hp = 1000;
};

simulation::TQMVehicle* AddVehicle(int32_t column, int32_t row, const TVehiclePlan& plan) {
  simulation::TQMVehicle* made = nullptr;
  NearestAccepted(column, row, [&](int32_t x, int32_t y) {
    if (!simulation::HumanCanStand(x, y)) return false;
    simulation::tvehiclecreate r;
    r.head = {0, true, "", x, y, plan.dir, plan.side, plan.nation, plan.hp};
    r.chassis = plan.chassis;
    r.engine = 1;
    r.control = 1;
    r.weapon = plan.weapon;
    // A person next to the site would get in as its driver: drivers are placed on purpose.
    if (!simulation::can_create_vehicle(r) || r.driver != nullptr) return false;
    made = simulation::create_vehicle(r);
    return made != nullptr;
  });
  PrepareObjectPictures(made);
  return made;
}

struct TBuildingPlan {
  int32_t side = 1, nation = kValemen;
  int32_t type = kDepot;
  int32_t dir = 0, hp = 1000;
};

// Whether the building of the plan may stand at (x, y) with nothing on its site
// (the creation would destroy what stands there); r is the checked request.
bool BuildingFits(int32_t x, int32_t y, const TBuildingPlan& plan, simulation::tbuildingcreate& r) {
  r.head = {0, true, "", x, y, plan.dir, plan.side, plan.nation, plan.hp};
  r.type = plan.type;
  r.base = -1;
  int32_t error_code = 0;
  if (!simulation::can_create_building(r, true, error_code, false)) return false;
  for (const simulation::THexOffset& item : r.shape.items) {
    const int32_t hx = x + item.dx, hy = y + item.dy;
    if (simulation::invalid_hex(hx, hy) || !simulation::hex_free_for_object(hx, hy)) return false;
  }
  return true;
}

simulation::TQMBuilding* AddBuilding(int32_t column, int32_t row, const TBuildingPlan& plan) {
  simulation::TQMBuilding* made = nullptr;
  NearestAccepted(column, row, [&](int32_t x, int32_t y) {
    simulation::tbuildingcreate r;
    if (!BuildingFits(x, y, plan, r)) return false;
    made = simulation::create_building(r);
    return made != nullptr;
  });
  PrepareObjectPictures(made);
  return made;
}

// A building site: the building stands in construction (activity 18), its work
// done to step `done` of `steps`.
void MakeConstructionSite(simulation::TQMBuilding* building, int32_t done, int32_t steps) {
  if (building == nullptr) return;
  building->activity = 18;
  building->activity_duration = steps;
  building->faze = done;
  building->force_redraw = true;
}

PQMUnit AddCrates(int32_t column, int32_t row, int32_t amount, uint8_t type) {
  PQMUnit made = nullptr;
  NearestAccepted(column, row, [&](int32_t x, int32_t y) {
    simulation::tcratecreate r;
    r.head = {-1, true, "", x, y, 0, 0, 0, 200};
    r.amount = amount;
    r.crate_type = type;
    if (!simulation::can_create_crates(r)) return false;
    made = simulation::create_crates(r);
    return made != nullptr;
  });
  return made;
}

bool AddEnvironment(int32_t column, int32_t row, uint8_t type, uint8_t variant) {
  bool made = false;
  NearestAccepted(column, row, [&](int32_t x, int32_t y) {
    if (!simulation::HumanCanStand(x, y)) return false;
    simulation::tenvcreate r;
    r.x = x;
    r.y = y;
    r.type = type;
    r.variant = variant;
    if (!simulation::can_create_enviroment(r)) return false;
    made = simulation::create_enviroment(r) != nullptr;
    return made;
  });
  if (made) Prepare("priprav_grafiku_prostredi", [&] { graphics::priprav_grafiku_prostredi(type); });
  return made;
}

bool AddFlag(int32_t column, int32_t row, int32_t side) {
  bool made = false;
  NearestAccepted(column, row, [&](int32_t x, int32_t y) {
    if (!simulation::HumanCanStand(x, y)) return false;
    if (simulation::add_battle_flag(side, x, y) == 0) return true;  // the table is full: stop looking
    Prepare("init_battle_flag", [] { simulation::init_battle_flag(simulation::WorldState.BattleFlagCount); });
    made = true;
    return true;
  });
  return made;
}

// A fallen person or a wreck: the object is created, leaves its corpse and is
// destroyed, as when it falls in a fight.
bool AddCorpse(simulation::PQMUnit fallen) {
  if (fallen == nullptr) return false;
  simulation::TCorpse* corpse = fallen->kind == simulation::kKindPerson
                                    ? simulation::corpse_of_person(static_cast<simulation::TQMHuman*>(fallen))
                                    : simulation::corpse_of_vehicle(static_cast<simulation::TQMVehicle*>(fallen));
  if (fallen->kind == simulation::kKindPerson) {
    graphics::uvolni_palety_cloveka(static_cast<simulation::TQMHuman*>(fallen));
  } else {
    graphics::uvolni_palety_vozidla(static_cast<simulation::TQMVehicle*>(fallen));
  }
  simulation::destroy_unit(fallen, false, true);
  Prepare("priprav_grafiku_mrtvoly", [&] { graphics::priprav_grafiku_mrtvoly(corpse); });
  Prepare("priprav_paletu_pro_mrtvolu", [&] { graphics::priprav_paletu_pro_mrtvolu(corpse); });
  return true;
}

}  // namespace

// --- The world ----------------------------------------------------------------------------------------

void OpenDemoWorld(const std::string& program_folder) {
  tools::StartHeadlessEngine(program_folder, "map_view_snapshot");
  world_open = true;
  tools::LoadHeadlessData();
  BuildDemoMap();
  // The game screen's text colour, which the interface definitions give the game.
  graphics::DisplayState.UIColorTable.Put("GameScreen Vypisy text", graphics::tuicolor{});
}

void ReleaseObjectPalettes() {
  const int32_t last = std::min<int32_t>(simulation::WorldState.ObjectTableCount, simulation::kMaxObjects);
  for (int32_t id = 1; id <= last; ++id) {
    const PQMUnit object = simulation::WorldState.ObjectTable[static_cast<size_t>(id)];
    if (object == nullptr) continue;
    if (object->kind == simulation::kKindPerson) graphics::uvolni_palety_cloveka(static_cast<simulation::TQMHuman*>(object));
    if (object->kind == simulation::kKindVehicle) graphics::uvolni_palety_vozidla(static_cast<simulation::TQMVehicle*>(object));
    if (object->kind == simulation::kKindBuilding) graphics::uvolni_palety_budovy(static_cast<simulation::TQMBuilding*>(object));
  }
  for (simulation::TCorpse* corpse : simulation::RulesState.CorpseList) graphics::uvolni_paletu_mrtvoly(corpse);
}

namespace {

// The world, the view and the grass palettes taken down; the engine stays.
void ClearDemoWorldParts() {
  map::DoneMapView();
  ReleaseObjectPalettes();
  simulation::ClearWorld();
  // Taking the objects off the grid takes their sight away, which leaves what they
  // saw (crates, buildings) remembered under fog.
  map::ClearFogObjects();
  map::FreeSectors();
  graphics::uvolni_palety_travy();
}

}  // namespace

void CloseDemoWorld() {
  if (!world_open) return;
  world_open = false;
  warnings.clear();
  ClearDemoWorldParts();
  graphics::DisplayState.UIColorTable.Clear();
  graphics::free_all_graphics();
  session::game_done();
  foundation::DonePPak();
  engine::EngineModuleDone();
  engine::ResetEngineModules();
  map::MapViewData.SeeAll = 0;
  session::LocalSession.ViewingSide = 0;
  foundation::GameTables.PlayerSide = 0;
  foundation::GameTables.MapView = {};
  platform::SetProgramFolder("");
}

void BuildDemoWorldInStartedEngine() { BuildDemoMap(); }

void CloseDemoWorldOfStartedEngine() {
  warnings.clear();
  ClearDemoWorldParts();
}

void StartDemoView(int32_t x, int32_t y, int32_t width, int32_t height, int32_t viewing_side) {
  foundation::TMapViewRecord& v = foundation::GameTables.MapView;
  v.x = x;
  v.y = y;
  v.width = v.scaledWidth = static_cast<uint16_t>(width);
  v.height = v.scaledHeight = static_cast<uint16_t>(height);
  map::MapViewData.SeeAll = viewing_side == 0 ? 1 : 0;
  session::LocalSession.ViewingSide = static_cast<uint8_t>(viewing_side);
  foundation::GameTables.PlayerSide = static_cast<uint8_t>(viewing_side);
  map::InitMapView();
  map::SetTerrainSections(kDemoSectionsFile);
  if (!map::TerrainSectionsLoaded()) throw foundation::EQuelError(map::TerrainSectionsError());
  map::MapViewSessionStart();
  // The sectors keep the hexes' fog for the view; a session builds them with its map.
  if (!map::SectorsExist()) map::BuildSectors();
}

void RefreshDemoSight() { simulation::RecomputeSight(); }

const std::vector<std::string>& DemoSceneWarnings() { return warnings; }

// --- Scenes -------------------------------------------------------------------------------------------

// The fight: five soldiers and an armed crawler a side, the sides a few hexes
// apart around (column, row), facing each other.
constexpr int32_t kFightRows = 9, kFightGap = 2, kFightSoldiers = 5, kFightGuns = 3;
constexpr int32_t kTwinGun = 5;
constexpr uint8_t kSoldierClass = 1;

// The west group of side_west (nation 1) faces the east group of side_east
// (nation 2) across kFightGap hexes each side of column.
void PlaceFightOfSides(int32_t column, int32_t row, int32_t side_west, int32_t side_east, TDemoSceneCount& n) {
  const auto count = [](int32_t& counter, bool made) { counter += made ? 1 : 0; };
  for (int32_t i = 0; i < kFightSoldiers; ++i) {
    const int32_t r = row - kFightSoldiers + 2 * i;
    count(n.people, AddPerson(column - kFightGap, r, {side_west, kValemen, kSoldierClass, static_cast<uint8_t>(1 + i % 2), 1, 1000}) != nullptr);
    count(n.people, AddPerson(column + kFightGap, r, {side_east, kKorrians, kSoldierClass, static_cast<uint8_t>(2 - i % 2), 4, 1000}) != nullptr);
  }
  for (const bool is_west : {true, false}) {
    const int32_t side = is_west ? side_west : side_east;
    const int32_t nation = is_west ? kValemen : kKorrians, dir = is_west ? 1 : 4;
    const int32_t weapon = is_west ? kTwinGun : kAutocannon;
    for (int32_t i = 0; i < kFightGuns; ++i) {
      const int32_t c = is_west ? column - kFightGap - 2 : column + kFightGap + 2;
      simulation::TQMVehicle* gun = AddVehicle(c, row - kFightGuns + 1 + 2 * i, {side, nation, kCrawler, weapon, dir, 1000});
      count(n.vehicles, gun != nullptr);
      if (gun != nullptr) count(n.people, AddDriver(gun, {side, nation, 3, 1, dir, 1000}) != nullptr);
    }
  }
}

void PlaceFight(int32_t column, int32_t row, TDemoSceneCount& n) { PlaceFightOfSides(column, row, 1, 2, n); }

TDemoSceneCount PlaceDemoFight(int32_t column, int32_t row, int32_t side_west, int32_t side_east) {
  TDemoSceneCount n;
  PlaceFightOfSides(column, row, side_west, side_east, n);
  return n;
}

TDemoSceneCount PlaceDemoScene(int32_t column, int32_t row, uint32_t kinds) {
  TDemoSceneCount n;
  const auto count = [](int32_t& counter, bool made) { counter += made ? 1 : 0; };
  if ((kinds & kSceneBuildings) != 0) {
    // The player's depot and a workshop half built; the other side's stockade, damaged.
    simulation::TQMBuilding* depot = AddBuilding(column - 8, row - 6, {1, kValemen, kDepot, 0, 1000});
    count(n.buildings, depot != nullptr);
    if (depot != nullptr) depot->selected = 1;
    simulation::TQMBuilding* site = AddBuilding(column + 2, row - 8, {1, kValemen, kWorkshop, 1, 1000});
    MakeConstructionSite(site, 6, 10);
    count(n.buildings, site != nullptr);
    count(n.buildings, AddBuilding(column - 9, row + 4, {1, kValemen, kLab, 2, 700}) != nullptr);
    count(n.buildings, AddBuilding(column + 15, row - 2, {2, kKorrians, kStockade, 3, 400}) != nullptr);
  }
  if ((kinds & kScenePeople) != 0) {
    // Side 1: the four classes of both sexes, two selected, one damaged; side 2 at
    // the edge of their sight; the animal between.
    for (int32_t i = 0; i < 6; ++i) {
      TPersonPlan plan{1, kValemen, static_cast<uint8_t>(1 + i % 4), static_cast<uint8_t>(1 + i % 2), i % 6, 1000};
      if (i == 3) plan.hp = 250;
      simulation::TQMHuman* p = AddPerson(column - 2 + 2 * (i % 3), row - 1 + 2 * (i / 3), plan);
      count(n.people, p != nullptr);
      if (p != nullptr && i < 2) p->selected = 1;
    }
    for (int32_t i = 0; i < 4; ++i) {
      const TPersonPlan plan{2, kKorrians, static_cast<uint8_t>(1 + i), static_cast<uint8_t>(2 - i % 2), 3, 1000};
      count(n.people, AddPerson(column + 10 + 2 * i, row + 3 + (i % 2), plan) != nullptr);
    }
    count(n.animals, AddPerson(column + 5, row + 6, {0, 0, kAnimalClass, 1, 4, 1000}) != nullptr);
  }
  if ((kinds & kSceneVehicles) != 0) {
    simulation::TQMVehicle* buggy = AddVehicle(column + 3, row + 1, {1, kValemen, kBuggy, kCargoBay, 1, 1000});
    count(n.vehicles, buggy != nullptr);
    if (buggy != nullptr) {
      buggy->selected = 1;
      count(n.people, AddDriver(buggy, {1, kValemen, 2, 1, 1, 1000}) != nullptr);
    }
    count(n.vehicles, AddVehicle(column - 5, row + 3, {1, kValemen, kHauler, kCargoBay, 5, 450}) != nullptr);
    count(n.vehicles, AddVehicle(column + 12, row + 7, {2, kKorrians, kCrawler, kAutocannon, 3, 1000}) != nullptr);
  }
  if ((kinds & kSceneSmallThings) != 0) {
    for (int32_t i = 0; i < 3; ++i)
      count(n.crates, AddCrates(column - 4 + 3 * i, row + 6, 1 + 2 * i, static_cast<uint8_t>(1 + i)) != nullptr);
    count(n.flags, AddFlag(column - 1, row - 4, 1));
    count(n.flags, AddFlag(column + 9, row - 1, 2));
    count(n.corpses, AddCorpse(AddPerson(column + 1, row + 4, {2, kKorrians, 1, 1, 2, 1000})));
    count(n.corpses, AddCorpse(AddVehicle(column + 7, row + 9, {2, kKorrians, kCrawler, kAutocannon, 0, 1000})));
    for (int32_t i = 0; i < 5; ++i) {
      const uint8_t type = i < 4 ? kPine : kBoulder;
      count(n.environment, AddEnvironment(column - 10 + 3 * i, row + 9 - (i % 2) * 2, type,
                                          static_cast<uint8_t>(1 + i % 2)));
    }
  }
  if ((kinds & kSceneFight) != 0) PlaceFight(column, row + kFightRows, n);
  return n;
}

void MakeSidesHostile(int32_t a, int32_t b) {
  foundation::GameTables.AttitudeTable[static_cast<size_t>(a)][static_cast<size_t>(b)] = 2;
  foundation::GameTables.AttitudeTable[static_cast<size_t>(b)][static_cast<size_t>(a)] = 2;
}

void MakeFightSidesHostile() { MakeSidesHostile(1, 2); }

TDemoBase PlaceDemoBase(int32_t column, int32_t row, int32_t side, int32_t nation) {
  const bool valemen = nation == kValemen;
  const auto number = [](const simulation::TQMBuilding* b) { return b != nullptr ? b->cislo : 0; };
  TDemoBase base;
  // The depot first: the others join the base it founds.
  base.depot = number(AddBuilding(column, row, {side, nation, valemen ? kDepot : kStockade, 0, 1000}));
  base.power_plant = number(AddBuilding(column + 4, row - 4, {side, nation, valemen ? kPowerPlant : kPowerHouse, 0, 1000}));
  // The factory faces away from the depot: its vehicles leave towards open ground.
  base.factory = number(AddBuilding(column + 5, row + 3, {side, nation, valemen ? kWorkshop : kForge, 2, 1000}));
  base.lab = number(AddBuilding(column - 5, row + 1, {side, nation, valemen ? kLab : kStudyHall, 0, 1000}));
  // The site of one more power plant, north-west of the depot, left free.
  NearestAccepted(column - 2, row - 6, [&](int32_t x, int32_t y) {
    simulation::tbuildingcreate r;
    if (!BuildingFits(x, y, {side, nation, valemen ? kPowerPlant : kPowerHouse, 0, 1000}, r)) return false;
    base.site_x = x;
    base.site_y = y;
    return true;
  });
  return base;
}

bool PlaceDemoOilDeposit(int32_t column, int32_t row, int32_t nation, int32_t& x, int32_t& y) {
  const TBuildingPlan mine{1, nation, nation == kValemen ? kOilDerrick : kOilWell, 0, 1000};
  return NearestAccepted(column, row, [&](int32_t hx, int32_t hy) {
    if (!simulation::hex_free_for_object(hx, hy) || !simulation::AddSpec(hx, hy, simulation::kSpecOil, -1)) return false;
    simulation::tbuildingcreate r;
    if (!BuildingFits(hx, hy, mine, r)) {
      simulation::RemoveSpec(hx, hy, simulation::kSpecOil);
      return false;
    }
    x = hx;
    y = hy;
    return true;
  });
}

TDemoSceneCount PlaceDemoCrowd(int32_t count, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t kinds) {
  // The hexes whose centre lies in the rectangle, row by row.
  std::vector<std::pair<int32_t, int32_t>> hexes;
  const map::TMapGrid& grid = *map::MapModel.CurrentMap;
  for (int32_t r = grid.first_row; r <= grid.last_row; ++r) {
    for (int32_t c = grid.first_column[r]; c <= grid.last_column[r]; ++c) {
      const int32_t px = 28 * c - 14 * r, py = 18 * r;
      if (px >= x && px < x + width && py >= y && py < y + height) hexes.emplace_back(c, r);
    }
  }
  TDemoSceneCount n;
  if (hexes.empty() || count <= 0) return n;
  const size_t stride = std::max<size_t>(1, hexes.size() / static_cast<size_t>(count));
  // An object that finds no room is tried again at the next hex, so the crowd
  // reaches its count while the map has room.
  int32_t placed = 0;
  for (size_t attempt = 0; placed < count && attempt < 2 * static_cast<size_t>(count); ++attempt) {
    const auto [c, r] = hexes[(attempt * stride) % hexes.size()];
    const int32_t i = placed;
    const int32_t side = 1 + i % 2, nation = side == 1 ? kValemen : kKorrians;
    bool made = false;
    // A turn of a kind the crowd leaves out places a person instead.
    int32_t turn = i % 10;
    const uint32_t kind_of_turn = turn < 4    ? kScenePeople
                                  : turn < 6  ? kSceneVehicles
                                  : turn == 6 ? kSceneBuildings
                                              : kSceneSmallThings;
    if ((kinds & kind_of_turn) == 0) turn = 0;
    switch (turn) {
      case 0:
      case 1:
      case 2:
      case 3:
        made = AddPerson(c, r, {side, nation, static_cast<uint8_t>(1 + i % 4), static_cast<uint8_t>(1 + i % 2), i % 6,
                                1000}) != nullptr;
        n.people += made;
        break;
      case 4:
      case 5:
        made = AddVehicle(c, r, {side, nation, side == 1 ? kBuggy : kCrawler, side == 1 ? kCargoBay : kAutocannon,
                                 i % 6, 1000}) != nullptr;
        n.vehicles += made;
        break;
      case 6:
        made = AddBuilding(c, r, {side, nation, side == 1 ? kDepot : kStockade, i % 6, 1000}) != nullptr;
        n.buildings += made;
        break;
      case 7:
        made = AddCrates(c, r, 1 + i % 5, static_cast<uint8_t>(1 + i % 3)) != nullptr;
        n.crates += made;
        break;
      default:
        made = AddEnvironment(c, r, i % 3 == 0 ? kBoulder : kPine, static_cast<uint8_t>(1 + i % 2));
        n.environment += made;
        break;
    }
    placed += made;
  }
  return n;
}

}  // namespace demo
