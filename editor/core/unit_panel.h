// The unit property panel and the unit list, without the window.
//
// The panel gathers the fields of one object to create: the common ones (hex,
// heading, hit points, side, nation, identifier) and those of the page chosen
// (person, vehicle, building, crates or a resource source). The unit tool
// creates from it at a Shift click; a plain click picks the object under the
// pointer into the panel for editing, after keeping the user's own creation
// settings, which Modify and Cancel bring back. Modify replaces the edited
// object by a new one made from the panel under the same number.
//
// The lists the panel offers (sides, classes, chassis, parts, buildings, lab
// modules, turret weapons) come from the game data of the chosen nation; every
// entry keeps the definition number it stands for. Objects are made through the
// engine's creation records and checks: a refused check creates nothing and
// leaves its message in CreationError.
//
// The unit list shows one row per object number 1..highest in use.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/core/mouse_tools.h"
#include "simulation/objects/object_table.h"

namespace editor {

// The panel's pages (`PCVlastnosti`).
enum class TUnitPage : int32_t { Human = 0, Vehicle = 1, Building = 2, Sources = 3 };
// What the sources page creates.
enum class TSourceKind : int32_t { Crates = 0, Oil = 1, Siberium = 2 };

// Ranges and defaults of the panel's fields.
constexpr int32_t kPanelMaxCoordinate = 600;
constexpr int32_t kPanelMaxHitPoints = 1000;
constexpr int32_t kPanelIdentLength = 12;
constexpr int32_t kPanelMaxLevel = 20;
constexpr int32_t kPanelDefaultStep = 12;
constexpr int32_t kCrateListItems = 5;
constexpr int32_t kSerpentCrates = 6;
// The colour of an invalid vehicle check and of "Not constructable".
constexpr int32_t kWarningColour = 4210943;

// `TUnitCreateSettings`: every value of the panel.
struct TUnitCreateSettings {
  int32_t nation = 1;
  int32_t side = 1;
  int32_t x = 20, y = 20;
  int32_t hit_points = kPanelMaxHitPoints;
  int32_t direction = 0;
  bool random_direction = true;
  TUnitPage page = TUnitPage::Human;
  std::string ident;  // `EdIdent`
  // Person.
  int32_t class_ = 0;  // 0: no class chosen
  std::string name;
  std::string speaker = "A";
  int32_t sex = 1;  // 1 male, 2 female
  int32_t importance = 0;
  int32_t strength = 10, speed = 10;
  std::array<int32_t, 4> base_skill{};  // combat, engineering, mechanical, science
  std::array<int32_t, 4> skill{};       // bonus levels, or experience in steps
  bool set_experience = false;          // `ChBSetExperience`
  int32_t aggressivity = 0;
  bool gallery = false;  // `ChBFaceGalery`
  std::string gallery_name;
  int32_t portrait = 1;
  int32_t voice = 0;
  // Vehicle.
  int32_t chassis = 0;
  int32_t control = 1;  // list index + 1
  int32_t engine = 1;   // list index + 1
  int32_t weapon = 0;
  int32_t fuel = 80;
  // Building.
  int32_t building_type = 0;
  int32_t level = 1;
  int32_t lab1 = 0, lab2 = 0;  // building types of the two lab modules
  int32_t turret_weapon = 0;
  int32_t cans = 0, oil = 0, siberium = 0;
  bool build_stage = false;
  bool all_directions = false;
  int32_t step = kPanelDefaultStep;
  // Sources.
  TSourceKind source = TSourceKind::Crates;
  int32_t crate_type = 1;  // 1 crates, 2 oil, 3 siberium, 4 artefacts
  int32_t crate_amount = 5;
  bool serpent = false;
  bool materialize = false;
};

// One entry of a list: its caption and the definition number it stands for.
struct TPanelEntry {
  std::string caption;
  int32_t number = 0;
};
struct TUnitPanelLists {
  std::vector<TPanelEntry> sides, classes, chassis, controls, engines, weapons, buildings, labs, turret_weapons;
};
// The lists of a nation (`Filling the lists`).
TUnitPanelLists FillUnitPanelLists(int32_t nation);
// Whether the chassis is a combined one: its control, engine and weapon are chosen.
bool ChassisIsCombined(int32_t chassis);

// The experience step: 10 points a level outside a campaign or in a
// multiplayer or skirmish game, else 30.
int32_t ExperienceStep();
// The shown totals of the four skills.
std::array<int32_t, 4> ShownSkillTotals(const TUnitCreateSettings& s);
// `ChBSetExperience` toggled: the four values converted to experience steps or
// back to levels. random_points(base, levels) gives the experience for levels.
void ConvertSkillValues(TUnitCreateSettings& s, bool to_experience);
// A speaker letter for the sex: "C".."E" for men, "A".."B" for women (stream 2).
std::string RandomSpeaker(int32_t sex);

// The hit point bar: its width and colour (0 green, 1 yellow, 2 red).
struct THitPointBar {
  int32_t width = 0;
  int32_t colour = 0;
};
THitPointBar HitPointBar(int32_t hit_points, int32_t client_width);
// Hit points from a press on the bar at x, held to 1..1000.
int32_t HitPointsAtPress(int32_t x, int32_t client_width);

// Which parts of the building page a type shows.
struct TBuildingPanels {
  bool resources = false;
  bool labs = false;
  bool turret = false;
  bool level = true;  // false: "Not constructable"
};
TBuildingPanels BuildingTypePanels(int32_t type);
// The lab choices after the building type changed (for KIND 6..8); the nation's
// KIND 9 module stands for "no module".
void LabsForBuildingType(TUnitCreateSettings& s, const std::vector<TPanelEntry>& labs);
// The building type after a choice in a lab list.
void BuildingTypeForLabs(TUnitCreateSettings& s, const std::vector<TPanelEntry>& labs);

// The vehicle check: the language text number and whether it passed.
struct TVehicleCheck {
  int32_t text = 0;
  bool valid = false;
};
TVehicleCheck CheckVehicle(const TUnitCreateSettings& s, const TUnitPanelLists& lists);
// The part numbers of the panel's vehicle (its control and engine are list
// indexes).
struct TVehicleParts {
  int32_t chassis = 0, engine = 0, control = 0, weapon = 0;
};
TVehicleParts VehiclePartsOfPanel(const TUnitCreateSettings& s, const TUnitPanelLists& lists);

// The unit of the active page whose ranges the unit tool marks: sight and
// weapon ranges from the game data, the base radii for depots.
TRangeUnit RangeUnitOfPanel(const TUnitCreateSettings& s);

// The crate list's item n (1..5) as the amount.
int32_t CrateAmountForItem(int32_t item, bool serpent);

// The panel's state: the values, the edit target and the kept creation settings.
class TUnitPanel {
 public:
  TUnitCreateSettings values;
  TUnitPanelLists lists;
  // 0..n-1 from random stream 2; tests may replace it.
  std::function<int32_t(int32_t n)> random;

  TUnitPanel();
  // The lists for the values' nation, keeping choices that stay in them.
  void RefillLists();

  // `CreateFromPanel`: one object (or six with "All directions"); nil when a
  // check refused it (its message in simulation::RulesState.CreationError) or
  // the page creates no object (a source).
  simulation::PQMUnit CreateFromPanel();
  // `LoadObjectIntoPanel`: the creation settings kept, the panel filled from the
  // object, which becomes the edit target.
  void LoadObjectIntoPanel(simulation::PQMUnit object);
  // `ButOkClick`: the edit target replaced by an object made from the panel
  // under its number; then the creation settings come back. False when the
  // replacement was refused (the target is gone all the same).
  bool Modify();
  // `ButCancelClick`: the edit target forgotten, the creation settings back.
  void Cancel();
  bool Editing() const { return editing_; }
  simulation::PQMUnit EditTarget() const { return target_.get(); }

  // The unit tool at a hex (button 0 left, 1 right; shift bit 0 Shift, 1 Alt).
  // Returns whether the units changed.
  bool UnitToolAt(int32_t button, uint32_t shift, int32_t column, int32_t row);

 private:
  void RestoreSettings();
  simulation::PQMUnit CreateOne();

  TUnitCreateSettings kept_;
  simulation::TObjectRef target_;
  bool editing_ = false;
  int32_t number_ = 0;  // the number for the next object; 0 the next free
};

// --- The unit list ---------------------------------------------------------------

struct TUnitListRow {
  int32_t number = 0;
  std::string status;  // "OK", "hdn" or "-"
  int32_t x = 0, y = 0;
  std::string type, detail, ident;
  int32_t side = -1;  // -1: an empty number
  std::string nation;
};
// One row per number 1..highest in use.
std::vector<TUnitListRow> UnitListRows();
// The rows as the text "Write" puts in its file.
std::string UnitListText();
// "Place" / "Unplace": a placed object taken off the grid and marked unplaced.
// Returns whether it was.
bool UnplaceObject(simulation::PQMUnit object);
// "Remove": the object destroyed.
void RemoveObject(simulation::PQMUnit object);

}  // namespace editor
