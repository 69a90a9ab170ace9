/*
 * Turns the settings of the unit panel into objects of the running world, and objects back into
 * settings. TUnitPanel keeps one set of values and the lists for their nation; CreateOne builds
 * the record for the current page, lets the simulation check it and then creates it.
 * LoadObjectIntoPanel parks the user's values in kept_ and fills the panel from an object; Modify
 * and UnitToolAt can then destroy that object and make it again under its old number, and
 * RestoreSettings brings the parked values back. The free functions fill the lists, keep choices
 * consistent and list the world's objects.
 */
#include "editor/core/unit_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/core/editor_core_hooks.h"
#include "editor/core/map_object_tools.h"
#include "editor/core/resource_sources.h"
#include "foundation/pascal.h"
#include "foundation/random_streams.h"
#include "map/drawers/explosions.h"
#include "map/model/map_grid.h"
#include "session/mission_folders.h"
#include "session/synchronised/session_values.h"
#include "simulation/activities.h"
#include "simulation/experience.h"
#include "simulation/creation_checks.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/bases.h"
#include "simulation/grass.h"
#include "simulation/grid_placement.h"
#include "simulation/human_attributes.h"
#include "simulation/object_creation.h"
#include "simulation/object_destruction.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/world_links.h"
#include "simulation/step_services.h"
#include "simulation/unit_attributes.h"
#include "simulation/unit_sight.h"
#include "simulation/upgrades.h"
#include "simulation/world_step.h"

namespace editor {

namespace {

using simulation::Definitions;
using simulation::PQMUnit;

constexpr int32_t kNationCount = 4;            // nature and the three nations
constexpr int32_t kBuildUpgrade = 6;           // the upgrade that speeds building
constexpr int32_t kBuildTicksPerTime = 20;     // ticks a unit of build time
constexpr uint8_t kNoModuleForMine = 255;      // the lab modules of mines
constexpr int32_t kHealthyBar = 500;           // above: green
constexpr int32_t kWoundedBar = 250;           // above: yellow, else red
constexpr int32_t kDirections = 6;

std::string Lower(std::string text) {
  // The cast to unsigned char matters: std::tolower is undefined for a negative char, which
  // letters outside ASCII can be.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

int32_t BuildingKind(int32_t type) {
  if (type < 1 || type > Definitions.def_max_buildings) return -1;
  return simulation::building_definition(type).kind;
}

// The nation's building of a kind; 0 when it has none.
int32_t NationBuildingOfKind(int32_t nation, int32_t kind) {
  for (int32_t t = 1; t <= Definitions.def_max_buildings; ++t) {
    const simulation::tdefbuilding& d = simulation::building_definition(t);
    if (!d.name.empty() && d.nation == nation && d.kind == kind) return t;
  }
  return 0;
}

// The first lab entry other than p; 0 when there is none.
int32_t FirstOtherLab(const std::vector<TPanelEntry>& labs, int32_t p) {
  for (const TPanelEntry& e : labs)
    if (e.number != p) return e.number;
  return 0;
}

bool InList(const std::vector<TPanelEntry>& list, int32_t number) {
  return std::any_of(list.begin(), list.end(), [&](const TPanelEntry& e) { return e.number == number; });
}

// Index + 1 of a part in its list (controls and engines are taken by index).
int32_t PartOfIndex(const std::vector<TPanelEntry>& list, int32_t index_plus_one) {
  if (index_plus_one < 1 || index_plus_one > static_cast<int32_t>(list.size())) return 0;
  return list[static_cast<size_t>(index_plus_one - 1)].number;
}

std::string NationText(int32_t nation) {
  switch (nation) {
    case simulation::kNationNature: return "Ape";
    case simulation::kNationAmerican: return "American";
    case simulation::kNationArabian: return "Arabian";
    case simulation::kNationRussian: return "Russian";
    default: return "unknown";
  }
}

// Row 0 is the chassis, 1 the engine, 2 the control and any other row the weapon. A number outside
// its table, such as weapon 0, leaves the name empty.
std::string VehiclePartName(int32_t row, int32_t number) {
  std::string name;
  switch (row) {
    case 0: if (number >= 1 && number <= Definitions.def_max_chassis) name = Definitions.def_vehicles.chassis[static_cast<size_t>(number)].name; break;
    case 1: if (number >= 1 && number <= Definitions.def_max_engines) name = Definitions.def_vehicles.engines[static_cast<size_t>(number)].name; break;
    case 2: if (number >= 1 && number <= Definitions.def_max_controls) name = Definitions.def_vehicles.controls[static_cast<size_t>(number)].name; break;
    default: if (number >= 1 && number <= Definitions.def_max_weapons) name = Definitions.def_vehicles.weapons[static_cast<size_t>(number)].name; break;
  }
  return simulation::definition_display_name(name);
}

std::string ClassName(int32_t class_) {
  if (class_ < 1 || class_ > Definitions.def_max_classes) return std::string();
  return simulation::definition_display_name(Definitions.def_people.classes[static_cast<size_t>(class_)].name);
}

}  // namespace

// --- Lists -----------------------------------------------------------------------

bool ChassisIsCombined(int32_t chassis) {
  return chassis >= 1 && chassis <= Definitions.def_max_chassis &&
         Definitions.def_vehicles.chassis[static_cast<size_t>(chassis)].vehicle_type == simulation::kVehicleCombined;
}

TUnitPanelLists FillUnitPanelLists(int32_t nation) {
  TUnitPanelLists l;
  for (int32_t s = 0; s <= Definitions.def_max_sides && s < 9; ++s)
    l.sides.push_back({simulation::definition_display_name(Definitions.def_sides.sides[static_cast<size_t>(s)].name), s});
  for (int32_t c = 1; c <= Definitions.def_max_classes; ++c) {
    const simulation::tdefclass& d = Definitions.def_people.classes[static_cast<size_t>(c)];
    // A class marked -1 belongs to no single nation: the three nations are offered it, nature sees
    // only its own classes.
    if (!(d.nation == nation || (nation != simulation::kNationNature && d.nation == -1))) continue;
    const std::string caption = simulation::definition_display_name(d.name);
    if (Lower(caption) == "frog") continue;
    l.classes.push_back({caption, c});
  }
  for (int32_t c = 1; c <= Definitions.def_max_chassis; ++c) {
    const simulation::tdefchassis& d = Definitions.def_vehicles.chassis[static_cast<size_t>(c)];
    if (d.nation == nation && !d.name.empty()) l.chassis.push_back({simulation::definition_display_name(d.name), c});
  }
  // Controls and engines are neither filtered nor skipped. Entry i therefore holds number i + 1,
  // and the settings can store a position that PartOfIndex turns back into a number.
  for (int32_t c = 1; c <= Definitions.def_max_controls; ++c) l.controls.push_back({VehiclePartName(2, c), c});
  for (int32_t e = 1; e <= Definitions.def_max_engines; ++e) l.engines.push_back({VehiclePartName(1, e), e});
  l.turret_weapons.push_back({"No weapon", 0});
  for (int32_t w = 1; w <= Definitions.def_max_weapons; ++w) {
    const simulation::tdefweapon& d = Definitions.def_vehicles.weapons[static_cast<size_t>(w)];
    if (d.nation != nation || d.name.empty()) continue;
    l.weapons.push_back({simulation::definition_display_name(d.name), w});
    // Turret weapons: those that attack and are never built into a vehicle, or
    // that the data marks as turret weapons.
    if (d.turretable != 0 || (d.has_attack != 0 && d.produced_in < 0)) l.turret_weapons.push_back(l.weapons.back());
  }
  for (int32_t t = 1; t <= Definitions.def_max_buildings; ++t) {
    const simulation::tdefbuilding& d = simulation::building_definition(t);
    if (d.name.empty() || d.nation != nation) continue;
    l.buildings.push_back({simulation::definition_display_name(d.name), t});
    if (d.kind >= simulation::kBuildingLabBasic && d.kind <= simulation::kBuildingLabOpto) l.labs.push_back(l.buildings.back());
  }
  return l;
}

// --- Person -------------------------------------------------------------------------

int32_t ExperienceStep() {
  return simulation::multiplayer_game() || simulation::skirmish_game() ? 10 : 30;
}

// What s.skill[i] means depends on set_experience. Without it the value is levels on top of the
// base: base 2 and value 3 show 5. With it the value counts experience steps: 4 steps of 30 are
// 120 points, which step_of_experience turns into the levels to add.
std::array<int32_t, 4> ShownSkillTotals(const TUnitCreateSettings& s) {
  std::array<int32_t, 4> out{};
  for (size_t i = 0; i < 4; ++i)
    out[i] = s.base_skill[i] + (s.set_experience ? simulation::step_of_experience(s.base_skill[i], s.skill[i] * ExperienceStep())
                                                 : s.skill[i]);
  return out;
}

// Changes the unit of the four values in place and does not look at the present flag. Call it only
// when the mode really changes; a second call with the same argument would convert values that are
// converted already.
void ConvertSkillValues(TUnitCreateSettings& s, bool to_experience) {
  for (size_t i = 0; i < 4; ++i) {
    if (to_experience) {
      // Rounded up to whole steps, so that the levels the experience reaches stay.
      const int32_t step = ExperienceStep();
      // For example 95 points with a step of 30 give (95 + 29) / 30 = 4, so 120 points. Plain
      // division would give 3, or 90 points, which may fall below the level.
      s.skill[i] = (simulation::random_experience_in_step(s.base_skill[i], s.skill[i]) + step - 1) / step;
    } else {
      s.skill[i] = simulation::step_of_experience(s.base_skill[i], s.skill[i] * ExperienceStep());
    }
  }
  s.set_experience = to_experience;
}

std::string RandomSpeaker(int32_t sex) {
  if (sex == 2) return std::string(1, static_cast<char>('A' + foundation::RandStream2(2)));
  return std::string(1, static_cast<char>('C' + foundation::RandStream2(3)));
}

THitPointBar HitPointBar(int32_t hit_points, int32_t client_width) {
  THitPointBar bar;
  // The product is taken in double, so it cannot overflow an integer; a full count of hit points
  // fills the whole width.
  bar.width = static_cast<int32_t>(foundation::Round(static_cast<double>(client_width) * hit_points / kPanelMaxHitPoints));
  // The limits belong to the lower colour: 501 is green, 500 yellow, 250 red.
  bar.colour = hit_points > kHealthyBar ? 0 : hit_points > kWoundedBar ? 1 : 2;
  return bar;
}

// The inverse of HitPointBar: the share of the width becomes the share of the full count. A press
// left of the bar gives 1, never 0, one past its right end the maximum, and a bar without width
// gives 1 instead of dividing by zero.
int32_t HitPointsAtPress(int32_t x, int32_t client_width) {
  if (client_width <= 0) return 1;
  const int32_t hp = static_cast<int32_t>(foundation::Round(static_cast<double>(x) / client_width * kPanelMaxHitPoints));
  return std::clamp(hp, 1, kPanelMaxHitPoints);
}

// --- Building ------------------------------------------------------------------------

TBuildingPanels BuildingTypePanels(int32_t type) {
  TBuildingPanels p;
  const int32_t kind = BuildingKind(type);
  if (kind < 0) return p;
  p.resources = kind == simulation::kBuildingDepot || kind == simulation::kBuildingWarehouse || kind == simulation::kBuildingFort;
  p.labs = kind >= simulation::kBuildingLab && kind <= simulation::kBuildingLabFull;
  p.turret = (kind == simulation::kBuildingBunker || kind == simulation::kBuildingTurret) &&
             simulation::building_definition(type).weapon == 0;
  p.level = !(kind >= simulation::kBuildingLabBasic && kind <= simulation::kBuildingLabOpto);
  return p;
}

// Makes the two slots fit the chosen type. The nation's basic lab stands for an empty slot: a
// plain lab has it in both, a half lab only in the second, a full lab in neither. An earlier
// choice that still fits stays; with labs 10 (basic), 11 and 12, going to a half lab with lab1 =
// 10 sets lab1 to 11.
void LabsForBuildingType(TUnitCreateSettings& s, const std::vector<TPanelEntry>& labs) {
  const int32_t kind = BuildingKind(s.building_type);
  const int32_t p = NationBuildingOfKind(s.nation, simulation::kBuildingLabBasic);
  if (kind == simulation::kBuildingLab) {
    s.lab1 = s.lab2 = p;
  } else if (kind == simulation::kBuildingLabHalf) {
    s.lab2 = p;
    if (s.lab1 == p || !InList(labs, s.lab1)) s.lab1 = FirstOtherLab(labs, p);
  } else if (kind == simulation::kBuildingLabFull) {
    if (s.lab1 == p || !InList(labs, s.lab1)) s.lab1 = FirstOtherLab(labs, p);
    if (s.lab2 == p || !InList(labs, s.lab2)) s.lab2 = FirstOtherLab(labs, p);
  }
}

// The other way round: the slots decide the type. With basic lab 10, slots 11 and 10 make a half
// lab, 11 and 12 a full one. Slots 10 and 12 count as a plain lab, and the second is then set back
// to 10, because a half lab has its choice in the first slot.
void BuildingTypeForLabs(TUnitCreateSettings& s, const std::vector<TPanelEntry>& labs) {
  (void)labs;
  const int32_t p = NationBuildingOfKind(s.nation, simulation::kBuildingLabBasic);
  const bool first = s.lab1 == p, second = s.lab2 == p;
  int32_t kind = simulation::kBuildingLabFull;
  if (first && second) {
    kind = simulation::kBuildingLab;
  } else if (second) {
    kind = simulation::kBuildingLabHalf;
  } else if (first) {
    kind = simulation::kBuildingLab;
    s.lab2 = p;
  }
  if (const int32_t type = NationBuildingOfKind(s.nation, kind)) s.building_type = type;
}

// --- Vehicle -------------------------------------------------------------------------

TVehicleCheck CheckVehicle(const TUnitCreateSettings& s, const TUnitPanelLists& lists) {
  TVehicleCheck c;
  const int32_t control = PartOfIndex(lists.controls, s.control), engine = PartOfIndex(lists.engines, s.engine);
  // Weapon 0 passes this test and is left to the combination check; chassis 0 does not. Outside
  // the tables the result stays the default and the check is not called.
  if (s.chassis < 1 || s.chassis > Definitions.def_max_chassis || s.weapon < 0 || s.weapon > Definitions.def_max_weapons)
    return c;
  c.valid = simulation::vehicle_combination_ok(s.chassis, engine, control, s.weapon, c.text);
  return c;
}

TVehicleParts VehiclePartsOfPanel(const TUnitCreateSettings& s, const TUnitPanelLists& lists) {
  return {s.chassis, PartOfIndex(lists.engines, s.engine), PartOfIndex(lists.controls, s.control), s.weapon};
}

TRangeUnit RangeUnitOfPanel(const TUnitCreateSettings& s) {
  TRangeUnit u;
  switch (s.page) {
    case TUnitPage::Human:
      if (s.class_ < 1 || s.class_ > Definitions.def_max_classes) break;
      u.kind = TRangeUnit::Person;
      u.sight = Definitions.def_people.sight + Definitions.def_people.classes[static_cast<size_t>(s.class_)].sight_bonus;
      u.max_range = Definitions.def_people.classes[static_cast<size_t>(s.class_)].attack[1].range;
      // A minimum of 0 in the data becomes 1, here and for vehicles; buildings keep the value as
      // it is.
      u.min_range = std::max(1, Definitions.def_people.classes[static_cast<size_t>(s.class_)].attack[1].min_range);
      break;
    case TUnitPage::Vehicle:
      if (s.weapon < 1 || s.weapon > Definitions.def_max_weapons) break;
      u.kind = TRangeUnit::Vehicle;
      u.sight = Definitions.def_vehicles.weapons[static_cast<size_t>(s.weapon)].sight;
      u.max_range = Definitions.def_vehicles.weapons[static_cast<size_t>(s.weapon)].attack.range;
      u.min_range = std::max(1, Definitions.def_vehicles.weapons[static_cast<size_t>(s.weapon)].attack.min_range);
      break;
    case TUnitPage::Building: {
      if (s.building_type < 1 || s.building_type > Definitions.def_max_buildings) break;
      const simulation::tdefbuilding& d = simulation::building_definition(s.building_type);
      u.kind = TRangeUnit::Building;
      u.building_kind = d.kind;
      u.sight = d.sight;
      // The weapon of the definition goes first; the panel's turret weapon counts only where there
      // is none.
      const int32_t weapon = d.weapon != 0 ? d.weapon : s.turret_weapon;
      u.has_weapon = weapon != 0;
      if (weapon >= 1 && weapon <= Definitions.def_max_weapons) {
        u.max_range = Definitions.def_vehicles.weapons[static_cast<size_t>(weapon)].attack.range;
        u.min_range = Definitions.def_vehicles.weapons[static_cast<size_t>(weapon)].attack.min_range;
      }
      u.base_inner = Definitions.game_constants.max_distance;
      u.base_extra = Definitions.game_constants.max_distance_bonus;
      break;
    }
    case TUnitPage::Sources: break;
  }
  return u;
}

int32_t CrateAmountForItem(int32_t item, bool serpent) {
  return serpent ? kSerpentCrates : std::clamp(item, 1, kCrateListItems);
}

// --- The panel ---------------------------------------------------------------------

TUnitPanel::TUnitPanel() {
  random = [](int32_t n) { return foundation::RandStream2(n); };
}

// Call it after each change of values.nation. It rebuilds the lists and replaces only the choices
// that do not fit the new ones. An empty list gives 0, which CreateOne refuses for a class or a
// building type.
void TUnitPanel::RefillLists() {
  lists = FillUnitPanelLists(values.nation);
  TUnitCreateSettings& s = values;
  if (!InList(lists.classes, s.class_)) {
    // Nature takes its fourth class; the nations their first.
    const size_t pick = s.nation == simulation::kNationNature ? 3 : 0;
    s.class_ = lists.classes.size() > pick ? lists.classes[pick].number : lists.classes.empty() ? 0 : lists.classes[0].number;
  }
  if (s.nation == simulation::kNationNature) s.gallery = false;
  if (!InList(lists.chassis, s.chassis)) s.chassis = lists.chassis.empty() ? 0 : lists.chassis[0].number;
  if (!InList(lists.weapons, s.weapon)) s.weapon = lists.weapons.size() > 1 ? lists.weapons[1].number
                                                 : lists.weapons.empty() ? 0 : lists.weapons[0].number;
  if (!InList(lists.buildings, s.building_type)) s.building_type = lists.buildings.empty() ? 0 : lists.buildings[0].number;
  if (!InList(lists.turret_weapons, s.turret_weapon)) s.turret_weapon = 0;
  // Sides are listed from 0 without gaps, so the number can be checked against the list's size.
  if (s.side < 0 || s.side >= static_cast<int32_t>(lists.sides.size())) s.side = lists.sides.size() > 1 ? 1 : 0;
}

// Makes one object from the values, or returns null when the page's settings or the simulation's
// check refuse it. Oil and siberium sources are not handed back as objects, so the result is null
// for them in any case.
PQMUnit TUnitPanel::CreateOne() {
  TUnitCreateSettings& s = values;
  simulation::TCreateHead head;
  // RestoreSettings leaves this at 0; Modify and the turn in UnitToolAt set the old object's
  // number, so that the new object asks for the same place in the object table.
  head.number = static_cast<int16_t>(number_);
  head.placed = true;
  head.ident = s.ident.substr(0, kPanelIdentLength);
  head.x = s.x;
  head.y = s.y;
  // Drawn once here, so that the log line and the record show the same direction.
  head.dir = s.random_direction ? random(kDirections) : s.direction;
  head.side = s.side;
  head.nation = s.nation;
  head.hp = s.hit_points;
  const auto log = [&](const std::string& line) {
    if (EditorCoreHooks.unit_panel.command_log) EditorCoreHooks.unit_panel.command_log(line);
  };
  PQMUnit made = nullptr;
  switch (s.page) {
    case TUnitPage::Human: {
      if (s.class_ == 0) return nullptr;
      simulation::thumancreate r;
      r.head = head;
      r.name = s.name;
      r.speaker = s.speaker.empty() ? 'A' : s.speaker[0];
      r.class_ = static_cast<uint8_t>(s.class_);
      r.sex = static_cast<uint8_t>(s.sex == 2 ? 2 : 1);
      r.importance = static_cast<uint8_t>(std::clamp(s.importance, 0, 255));
      r.aggressivity = s.nation == simulation::kNationNature ? s.aggressivity : 0;
      if (s.gallery) {
        r.face_kind = 1;
        r.galery = s.gallery_name;
        r.galery_number = s.portrait;
      }
      r.attr[1] = s.strength;
      r.attr[2] = s.speed;
      // The simulation's skill and attribute arrays are filled from index 1, the panel's from 0.
      for (size_t i = 0; i < 4; ++i) {
        r.base_skill[i + 1] = s.base_skill[i];
        r.skill_value[i + 1] = s.set_experience ? s.skill[i] * ExperienceStep() : s.skill[i];
      }
      r.explicit_experience = s.set_experience;
      r.last_mission = session::MissionFolders.mission_number;
      if (!simulation::can_create_human(r)) return nullptr;
      simulation::TQMHuman* p = simulation::create_human(r, false);
      if (p == nullptr) return nullptr;
      // A person with a target vehicle changes that vehicle's stats; grass is trampled only by one
      // who stands on the map.
      if (r.target_vehicle != nullptr) {
        simulation::UpdateVehicleStats(r.target_vehicle);
      } else if (p->placed) {
        simulation::TrampleGrass(p, p->x, p->y, p->dir);
      }
      simulation::UpdateHumanStats(p);
      if (!s.gallery) p->voice = static_cast<uint8_t>(std::clamp(s.voice, 0, 255));
      made = p;
      break;
    }
    case TUnitPage::Vehicle: {
      simulation::tvehiclecreate r;
      r.head = head;
      r.chassis = s.chassis;
      r.control = PartOfIndex(lists.controls, s.control);
      r.engine = PartOfIndex(lists.engines, s.engine);
      r.fuel = s.fuel;
      r.weapon = s.weapon;
      // Both lines are written before the check, so refused orders are in the log as well. The
      // second holds the translated part numbers, not the panel's positions.
      log(std::to_string(session::SessionValues.current_tick) + " CREATE_VEHICLE " + std::to_string(s.x) + " " +
          std::to_string(s.y) + " " + std::to_string(head.dir) + " " + std::to_string(s.side) + " " + std::to_string(s.nation));
      log(std::to_string(r.chassis) + " " + std::to_string(r.control) + " " + std::to_string(r.engine) + " " +
          std::to_string(r.weapon) + " 1");
      if (!simulation::can_create_vehicle(r)) return nullptr;
      simulation::TQMVehicle* v = simulation::create_vehicle(r);
      if (v == nullptr) return nullptr;
      simulation::UpdateVehicleStats(v);
      if (v->placed) simulation::TrampleGrass(v, v->x, v->y, v->dir);
      made = v;
      break;
    }
    case TUnitPage::Building: {
      if (s.building_type < 1 || s.building_type > Definitions.def_max_buildings) return nullptr;
      const int32_t kind = BuildingKind(s.building_type);
      simulation::tbuildingcreate r;
      r.head = head;
      r.level = static_cast<uint8_t>(std::clamp(s.level, 0, kPanelMaxLevel));
      r.type = s.building_type;
      const bool mine = kind == simulation::kBuildingOilMine || kind == simulation::kBuildingSiberiteMine;
      r.module1 = mine ? kNoModuleForMine : static_cast<uint8_t>(s.lab1);
      r.module2 = mine ? kNoModuleForMine : static_cast<uint8_t>(s.lab2);
      r.base = -1;
      // Goes ahead of the check, so that a mine is judged after the step for its source.
      CreateSourceForMine(kind, s.x, s.y);
      int32_t error = 0;
      if (!simulation::can_create_building(r, false, error, false)) return nullptr;
      simulation::TQMBuilding* b = simulation::create_building(r);
      if (b == nullptr) return nullptr;
      if ((kind == simulation::kBuildingBunker || kind == simulation::kBuildingTurret) && s.turret_weapon != 0 &&
          simulation::building_definition(s.building_type).weapon == 0) {
        // The building leaves the grid while its weapon and stats change, and Place_unit enters it
        // again with the new ones.
        simulation::RemoveFromGrid(b, false);
        b->turret_weapon = static_cast<uint8_t>(s.turret_weapon);
        simulation::UpdateBuildingStats(b);
        simulation::Place_unit(b, false);
      } else {
        simulation::UpdateBuildingStats(b);
      }
      if (s.build_stage) {
        // At least 1, because the duration is divided by it. The value acts as a percentage: build
        // time 30 takes 30 * 20 * 100 / 100 = 600 ticks at 100 and 400 at 150.
        const int32_t speed = std::max(1, simulation::upgrade_value(kBuildUpgrade, s.side));
        b->activity = simulation::act_construction;
        b->faze = 0;
        b->health = 1;
        b->activity_duration = simulation::building_definition(s.building_type).time * kBuildTicksPerTime * 100 / speed;
      }
      simulation::TrampleGrass(b, b->x, b->y, b->dir);
      simulation::RecomputeSight();
      if (BuildingTypePanels(s.building_type).resources && b->base > 0) {
        if (simulation::TResourcePool* pool = simulation::base_pool(b->base)) {
          // Added, not set: the pool belongs to the base and may already hold a stock.
          pool->resources[1] += s.cans;
          pool->resources[2] += s.oil;
          pool->resources[3] += s.siberium;
        }
      }
      // A new building can change the links and the power of others, so all nine sides and each
      // base are done again.
      for (int32_t side = 0; side < 9; ++side) simulation::LinkFactoryExtensions(side);
      for (int32_t base = 1; base <= simulation::BasesState.base_count; ++base) simulation::UpdateBasePower(base);
      made = b;
      break;
    }
    case TUnitPage::Sources: {
      if (s.source == TSourceKind::Crates) {
        simulation::tcratecreate r;
        r.head = head;
        r.head.number = -1;
        r.amount = s.crate_amount;
        r.crate_type = static_cast<uint8_t>(std::clamp(s.crate_type, 1, 4));
        r.delayed = s.materialize;
        if (!simulation::can_create_crates(r)) return nullptr;
        made = simulation::create_crates(r);
        if (made != nullptr && s.materialize) map::StartMaterialization(s.x, s.y, false);
      } else {
        CreateSource(s.x, s.y, s.source == TSourceKind::Oil ? kSourceOil : kSourceSiberium);
      }
      break;
    }
  }
  if (made != nullptr && !s.ident.empty() && EditorCoreHooks.unit_panel.identifiers_changed)
    EditorCoreHooks.unit_panel.identifiers_changed();
  return made;
}

// Makes what the panel describes. A building in all directions becomes six attempts: from x = 10
// with step 4 they go to 10, 14, 18, 22, 26 and 30 with directions 0 to 5. A refused one does not
// stop the rest, and the last one made is returned.
PQMUnit TUnitPanel::CreateFromPanel() {
  TUnitCreateSettings& s = values;
  PQMUnit made = nullptr;
  if (s.page == TUnitPage::Building && s.all_directions) {
    const int32_t x = s.x, dir = s.direction;
    const bool random_dir = s.random_direction;
    // With it left on, CreateOne would draw a direction and ignore the one set in the loop.
    s.random_direction = false;
    for (int32_t d = 0; d < kDirections; ++d) {
      s.direction = d;
      if (PQMUnit b = CreateOne()) made = b;
      s.x += s.step;
    }
    s.x = x;
    s.direction = dir;
    s.random_direction = random_dir;
  } else {
    made = CreateOne();
  }
  // Cleared even when nothing was made, so that the next object does not get the same identifier.
  s.ident.clear();
  return made;
}

void TUnitPanel::LoadObjectIntoPanel(PQMUnit object) {
  if (object == nullptr) return;
  // Only the first load parks the user's values: a second object loaded while editing would
  // otherwise put the first object's values in their place.
  if (!editing_) kept_ = values;
  editing_ = true;
  target_ = object;
  TUnitCreateSettings& s = values;
  s.nation = object->nation;
  // Needs the object's nation and has to come before the fields below: it may replace choices, and
  // the class, control and engine are looked up in its lists.
  RefillLists();
  s.x = object->x;
  s.y = object->y;
  s.direction = object->dir;
  s.hit_points = std::clamp(object->health, 1, kPanelMaxHitPoints);
  s.ident = object->ident;
  s.random_direction = false;
  s.side = object->side;
  if (const simulation::TQMHuman* p = simulation::person_part(object)) {
    s.page = TUnitPage::Human;
    s.class_ = InList(lists.classes, p->class_) ? p->class_ : 0;
    s.name = p->name;
    s.sex = p->sex == 2 ? 2 : 1;
    s.speaker = p->speaker != 0 ? std::string(1, p->speaker) : std::string("A");
    s.gallery = p->face_kind == 1;
    s.gallery_name = p->galery;
    s.portrait = std::max(1, p->face);
    s.voice = p->voice;
    s.strength = p->attr[1];
    s.speed = p->attr[2];
    // The person's experience is read as points, so the panel changes to whole steps of it: 95
    // points at 30 a step show as 3.
    s.set_experience = true;
    for (size_t i = 0; i < 4; ++i) {
      s.base_skill[i] = p->bskill[i + 1];
      s.skill[i] = p->experience[i + 1] / ExperienceStep();
    }
    s.importance = p->importance;
    if (s.nation == simulation::kNationNature) s.aggressivity = p->aggressivity;
  } else if (const simulation::TQMVehicle* v = simulation::vehicle_part(object)) {
    s.page = TUnitPage::Vehicle;
    s.chassis = v->chassis;
    s.weapon = v->weapon;
    // Fuel as a percentage: 2500 of 5000 is 2500 / 50 = 50. A maximum below 100 would make the
    // divisor 0, so it shows 0.
    s.fuel = v->fuel_max / 100 > 0 ? v->fuel / (v->fuel_max / 100) : 0;
    // The settings hold a position, so the number is searched for; without a match the earlier
    // setting stays.
    for (size_t i = 0; i < lists.controls.size(); ++i)
      if (lists.controls[i].number == v->control) s.control = static_cast<int32_t>(i) + 1;
    for (size_t i = 0; i < lists.engines.size(); ++i)
      if (lists.engines[i].number == v->motor) s.engine = static_cast<int32_t>(i) + 1;
  } else if (const simulation::TQMBuilding* b = simulation::building_part(object)) {
    s.page = TUnitPage::Building;
    s.building_type = b->druh;
    s.level = b->level;
    if (BuildingTypePanels(b->druh).labs) {
      s.lab1 = b->module1;
      s.lab2 = b->module2;
    }
    // Set to zero first, so that a building without a base or stores does not show the amounts
    // typed before.
    s.cans = s.oil = s.siberium = 0;
    if (BuildingTypePanels(b->druh).resources && b->base > 0) {
      if (const simulation::TResourcePool* pool = simulation::base_pool(b->base)) {
        s.cans = pool->resources[1];
        s.oil = pool->resources[2];
        s.siberium = pool->resources[3];
      }
    }
    s.turret_weapon = b->turret_weapon;
  } else if (simulation::is_crate(object)) {
    s.page = TUnitPage::Sources;
    s.source = TSourceKind::Crates;
    s.crate_amount = std::clamp(object->stav1, 1, kSerpentCrates);
  }
}

// Ends editing. The lists come last because the parked values may be of another nation; number_
// goes back to 0 so that the next object does not ask for the number of the old one.
void TUnitPanel::RestoreSettings() {
  values = kept_;
  editing_ = false;
  target_ = nullptr;
  number_ = 0;
  RefillLists();
}

// The target can be gone since it was loaded; then nothing is made and only the user's settings
// come back. Returns true when a replacement was made.
bool TUnitPanel::Modify() {
  if (!editing_) return false;
  bool made = false;
  if (const PQMUnit target = target_.get()) {
    if (EditorCoreHooks.unit_panel.command_log)
      EditorCoreHooks.unit_panel.command_log(std::to_string(session::SessionValues.current_tick) + " KILL " + std::to_string(target->x) + " " +
                         std::to_string(target->y));
    // The number is read while the object still exists, and the object goes first so that its
    // number and hexes are free for the new one.
    number_ = target->cislo > 0 ? target->cislo : 0;
    simulation::destroy_unit(target, false, true);
    made = CreateFromPanel() != nullptr;
  }
  RestoreSettings();
  return made;
}

void TUnitPanel::Cancel() {
  if (editing_) RestoreSettings();
}

// Returns true when the click was used. Button 1 with Shift turns the object on the hex. For other
// buttons Alt is tested before Shift, so both together delete: Alt removes the object or else the
// source, Shift creates from the panel at the hex, and a plain click loads the object there.
bool TUnitPanel::UnitToolAt(int32_t button, uint32_t shift, int32_t column, int32_t row) {
  constexpr uint32_t kShift = 1, kAlt = 2;
  if (column < 0 || row < 0 || map::MapModel.CurrentMap == nullptr || row >= map::MapModel.CurrentMap->height ||
      column >= map::MapModel.CurrentMap->width)
    return false;
  const PQMUnit occupant = map::Hex(column, row).occupant;
  if (button == 1) {
    if ((shift & kShift) == 0 || occupant == nullptr) return false;
    // The unit turns in place: reloaded, turned one step and made again.
    LoadObjectIntoPanel(occupant);
    values.direction = (values.direction + 1) % kDirections;
    values.random_direction = false;
    number_ = occupant->cislo > 0 ? occupant->cislo : 0;
    simulation::destroy_unit(occupant, false, true);
    const TUnitCreateSettings turned = values;
    values = turned;
    CreateFromPanel();
    // Brings the user's values back, also when an earlier load had parked them, and ends that
    // edit.
    RestoreSettings();
    return true;
  }
  if ((shift & kAlt) != 0) {
    if (occupant != nullptr) {
      simulation::destroy_unit(occupant, false, true);
    } else {
      DeleteSourceAt(column, row);
    }
    if (EditorCoreHooks.unit_panel.command_log)
      EditorCoreHooks.unit_panel.command_log(std::to_string(session::SessionValues.current_tick) + " KILL " + std::to_string(column) + " " +
                         std::to_string(row));
    return true;
  }
  if ((shift & kShift) != 0) {
    values.x = column;
    values.y = row;
    CreateFromPanel();
    return true;
  }
  if (occupant != nullptr) {
    LoadObjectIntoPanel(occupant);
    return true;
  }
  return false;
}

// --- The unit list --------------------------------------------------------------

std::vector<TUnitListRow> UnitListRows() {
  std::vector<TUnitListRow> rows;
  const int32_t count = simulation::WorldState.ObjectTableCount;
  // Object numbers start at 1. A free number still gets a row, with the status "-", so rows[n - 1]
  // is always number n.
  for (int32_t n = 1; n <= count; ++n) {
    TUnitListRow row;
    row.number = n;
    const PQMUnit o = simulation::object_by_number(n);
    if (o == nullptr) {
      row.status = "-";
      rows.push_back(row);
      continue;
    }
    row.status = o->placed ? "OK" : "hdn";
    row.x = o->x;
    row.y = o->y;
    if (const simulation::TQMHuman* p = simulation::person_part(o)) {
      row.type = "human";
      row.detail = ClassName(p->class_) + " " + (p->sex == 2 ? "F" : "M");
    } else if (const simulation::TQMVehicle* v = simulation::vehicle_part(o)) {
      row.type = "vehicle";
      row.detail = VehiclePartName(0, v->chassis) + ", " + VehiclePartName(2, v->control) + ", " +
                   VehiclePartName(1, v->motor) + ", " + VehiclePartName(3, v->weapon);
    } else if (const simulation::TQMBuilding* b = simulation::building_part(o)) {
      row.type = "building";
      row.detail = b->druh >= 1 && b->druh <= Definitions.def_max_buildings
                       ? simulation::definition_display_name(simulation::building_definition(b->druh).name)
                       : std::string();
    } else {
      row.type = "unknown";
    }
    row.ident = o->ident;
    row.side = o->side;
    row.nation = NationText(o->nation);
    rows.push_back(row);
  }
  // The side -1 makes UnitListText leave this placeholder out.
  if (rows.empty()) rows.push_back({0, "-", 0, 0, "", "", "", -1, ""});
  return rows;
}

std::string UnitListText() {
  std::string text;
  char head[32];
  for (const TUnitListRow& r : UnitListRows()) {
    if (r.side < 0) continue;
    // While the numbers fit their widths, the longest status makes 4 + 1 + 3 + 6 + 6 = 20
    // characters; snprintf cuts anything past the buffer's 31.
    std::snprintf(head, sizeof head, "%4d %s%6d%6d", r.number, r.status.c_str(), r.x, r.y);
    text += head;
    text += " " + r.type + " " + r.detail + " " + r.ident + " " + r.nation + "\r\n";
  }
  return text;
}

// Takes the object off the map but does not destroy it, so the unit list shows it as "hdn"; false
// when it is null or off the map already.
bool UnplaceObject(PQMUnit object) {
  if (object == nullptr || !object->placed) return false;
  simulation::RemoveFromGrid(object, true);
  object->placed = 0;
  return true;
}

// Unlike UnplaceObject this destroys the object; null is accepted and does nothing.
void RemoveObject(PQMUnit object) {
  if (object != nullptr) simulation::destroy_unit(object, false, true);
}

}  // namespace editor
