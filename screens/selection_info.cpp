/*
 * Copies the numbers, texts and help lines of one selected object into a shared record and works
 * out whether the info panel must be rebuilt or only redrawn. UpdateSelectionPanel picks the
 * object, settles the refresh flags and passes it to the taking function for a person, vehicle or
 * building, which compares fresh values with those kept in the record. SelectionChanged is raised
 * here but not lowered, so a rebuild request stands until the user of the flag clears it.
 * SmallChange starts anew with each call, and ForceRefresh is used up by it.
 */
#include "screens/selection_info.h"

#include <cmath>

#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "screens/command_icons.h"
#include "session/selection.h"
#include "simulation/attribute_texts.h"
#include "simulation/definitions/definitions.h"
#include "simulation/human_attributes.h"
#include "simulation/object_predicates.h"
#include "screens/screens_state.h"
#include "simulation/definitions/game_ids.h"

namespace screens {


namespace {

using simulation::PQMUnit;

std::u16string Wide(int32_t value) { return foundation::AnsiToWide(foundation::IntToStr(value)); }

// Ids count from 1, so 0 and ids beyond ObjectTableCount give null. A slot inside the range can be
// empty too, so callers must test the result.
PQMUnit ObjectOf(int32_t id) {
  const auto& world = simulation::WorldState;
  return id >= 1 && id <= world.ObjectTableCount ? world.ObjectTable[static_cast<size_t>(id)] : nullptr;
}

// One attribute or skill table of the panel from a cell builder of the world.
template <size_t Rows, class Build>
void FillHelp(std::array<std::array<THelpLine, kInfoHelpLines + 1>, Rows>& help, int32_t rows, Build build) {
  // Rows and lines count from 1 and leave entry 0 alone. A new cell for each line keeps the last
  // line's text out of one the builder leaves blank. Nothing is compared here, so the help is
  // fresh even when no flag is raised.
  for (int32_t i = 1; i <= rows; ++i) {
    for (int32_t j = 1; j <= kInfoHelpLines; ++j) {
      simulation::StatCell cell;
      build(i, j, cell);
      help[static_cast<size_t>(i)][static_cast<size_t>(j)] = {cell.caption, cell.value};
    }
  }
}

// The shown object without a main unit: the first selected object that is not
// a person, else the last selected person.
int32_t SelectedWithoutMain() {
  const auto& world = simulation::WorldState;
  int32_t lastPerson = 0;
  for (int32_t n = 1; n <= world.ObjectTableCount; ++n) {
    PQMUnit o = world.ObjectTable[static_cast<size_t>(n)];
    // An object that is not placed counts only when its health is zero or less. With persons 3 and
    // 9 and vehicle 7 selected the answer is 7; without the vehicle it is 9, and with nothing
    // selected 0.
    if (!o || o->selected == 0 || !(o->placed || o->health <= 0)) continue;
    if (o->kind != simulation::kKindPerson) return n;
    lastPerson = n;
  }
  return lastPerson;
}

// The derived values 1..5 of an object: speed, defence and the three attack values.
int32_t Derived(PQMUnit o, int32_t i) {
  if (i == 1) return o->speed;
  if (i == 2) return o->armour;
  // Columns 3..5 read attack_values 1..3.
  return o->attack_values[static_cast<size_t>(i - 2)];
}

// A health change: the kept fraction no longer gives the health.
bool HealthChanged(PQMUnit o, double& fraction) {
  // With maxhealth 300 and fraction 0.5 the kept health is 150. At health 149 the fraction becomes
  // 0.4967, which gives 149 again in the next call, so one hit is reported once. A changed
  // maxhealth shows up the same way.
  const double kept = std::nearbyint(o->maxhealth * fraction);  // rounds ties to even
  if (static_cast<int32_t>(kept) == o->health) return false;
  fraction = o->maxhealth > 0 ? static_cast<double>(o->health) / o->maxhealth : 0;
  return true;
}

void TakePerson(simulation::TQMHuman* p, bool force) {
  TSelectionInfoState& s = ScreensState.SelectionInfo;
  tinfo_panel& info = s.Info;
  FillHelp(info.SkillHelp, kInfoSkills, [p](int32_t i, int32_t j, simulation::StatCell& c) { simulation::SkillText(p, i, j, c); });
  for (int32_t i = 1; i <= kInfoSkills; ++i) info.Skills[static_cast<size_t>(i)] = p->skill[static_cast<size_t>(i)];
  info.ClassType = simulation::human_class_type(p);
  FillHelp(info.ParamHelp, kInfoValues,
           [p](int32_t i, int32_t j, simulation::StatCell& c) { simulation::HumanStatText(p, i, j, c); });
  for (int32_t i = 1; i <= 2; ++i) {
    const int32_t v = Derived(p, i);
    if (force || v != info.Values[static_cast<size_t>(i)]) {
      info.Values[static_cast<size_t>(i)] = v;
      info.ValueTexts[static_cast<size_t>(i)] = Wide(v);
      s.SelectionChanged = true;
    }
  }
  // The three values fill columns 3..5, behind speed and defence; they come from
  // HumanAttributeValue and not from Derived.
  for (int32_t i = 1; i <= 3; ++i) {
    const int32_t v = simulation::HumanAttributeValue(p, i);
    if (force || v != info.Values[static_cast<size_t>(2 + i)]) {
      info.Values[static_cast<size_t>(2 + i)] = v;
      info.ValueTexts[static_cast<size_t>(2 + i)] = Wide(v);
      s.SelectionChanged = true;
    }
  }
  if (HealthChanged(p, info.HealthFraction)) s.SelectionChanged = true;
  // The name is taken only on a forced call, which a change of the shown object always is.
  if (force) info.Desc[1] = simulation::HumanNameText(p);
  info.Desc[2] = simulation::HumanClassText(p);
}

// Attribute columns 3..5 of a vehicle or building: the display values with the
// side's upgrades, renewed when the derived values move.
void TakeAttributes(PQMUnit o, bool force) {
  TSelectionInfoState& s = ScreensState.SelectionInfo;
  tinfo_panel& info = s.Info;
  for (int32_t i = 1; i <= 3; ++i) {
    const auto slot = static_cast<size_t>(2 + i);
    // The derived value is compared with the shown one, which can include upgrades. With 20
    // derived and 22 shown this test passes in each call, and the comparison below then finds 22
    // again and raises no flag.
    if (!force && Derived(o, 2 + i) == info.Values[slot]) continue;
    const int32_t value = o->kind == simulation::kKindVehicle
                              ? simulation::VehicleAttributeValue(static_cast<simulation::TQMVehicle*>(o), i)
                              : simulation::TurretAttributeValue(static_cast<simulation::TQMBuilding*>(o), i);
    const std::u16string text = Wide(value);
    // The text is compared as well because a new record holds value 0 with an empty text: a real 0
    // must still be written as a text.
    if (value == info.Values[slot] && text == info.ValueTexts[slot]) continue;
    info.Values[slot] = value;
    info.ValueTexts[slot] = text;
    s.SelectionChanged = true;
  }
}

void TakeVehicle(simulation::TQMVehicle* v, bool force) {
  TSelectionInfoState& s = ScreensState.SelectionInfo;
  tinfo_panel& info = s.Info;
  FillHelp(info.ParamHelp, kInfoValues,
           [v](int32_t i, int32_t j, simulation::StatCell& c) { simulation::VehicleStatText(v, i, j, c); });
  for (int32_t i = 1; i <= 2; ++i) {
    const int32_t value = Derived(v, i);
    if (force || value != info.Values[static_cast<size_t>(i)]) {
      info.Values[static_cast<size_t>(i)] = value;
      info.ValueTexts[static_cast<size_t>(i)] = Wide(value);
      s.SelectionChanged = true;
    }
  }
  TakeAttributes(v, force);
  // Lost health asks a vehicle's panel only for a redraw; for persons and buildings it asks for a
  // rebuild.
  if (HealthChanged(v, info.HealthFraction)) s.SmallChange = true;
  info.CrewCount = v->passenger_count;
  // This must follow the value checks: a change they have just found, or a rebuild still waiting,
  // renews the description lines too.
  if (s.SelectionChanged) {
    info.Desc[1] = simulation::ChassisName(v);
    info.Desc[2] = simulation::EngineName(v);
    info.Desc[3] = simulation::WeaponNameText(v);
    info.Desc[4] = simulation::ControlText(v);
    info.Desc[5] = simulation::VehicleDriverText(v);
  }
}

void TakeBuilding(simulation::TQMBuilding* b, bool force) {
  TSelectionInfoState& s = ScreensState.SelectionInfo;
  tinfo_panel& info = s.Info;
  FillHelp(info.ParamHelp, kInfoValues,
           [b](int32_t i, int32_t j, simulation::StatCell& c) { simulation::BuildingStatText(b, i, j, c); });
  TakeAttributes(b, force);
  if (s.SelectionChanged) {
    info.Desc[1] = simulation::BuildingNameText(b);
    info.Desc[2] = simulation::TurretWeaponText(b);
    info.Desc[3] = simulation::BuildingCrewText(b);
    // A vehicle fills five lines and a building three, so the last two are emptied or a vehicle's
    // texts would stay.
    for (size_t i = 4; i <= 5; ++i) info.Desc[i].clear();
  }
  if (HealthChanged(b, info.HealthFraction)) s.SelectionChanged = true;
  // While the building has no activity the last work value is kept and asks for no redraw.
  if (b->faze != info.WorkValue && b->activity != simulation::act_none) {
    info.WorkValue = b->faze;
    s.SmallChange = true;
  }
  if (b->activity != info.LastActivity) {
    info.LastActivity = b->activity;
    s.SelectionChanged = true;
  }
}

}  // namespace

// The object is looked up by its id at each call, so an emptied table slot gives null and not an
// old pointer.
PQMUnit SelectionInfoObject() { return ObjectOf(ScreensState.SelectionInfo.Info.SelectedId); }

void UpdateSelectionPanel() {
  TSelectionInfoState& s = ScreensState.SelectionInfo;
  tinfo_panel& info = s.Info;
  int32_t a = 0;
  if (PQMUnit main = session::main_unit()) {
    a = main->cislo;
  } else {
    // The node stays 0 only when no object is found below; otherwise it is set again from that
    // object.
    s.InfoMenuNode = 0;
    a = SelectedWithoutMain();
  }
  PQMUnit object = a > 0 ? ObjectOf(a) : nullptr;
  if (!object) a = 0;
  const bool changed = a != info.SelectedId;
  const bool oldForce = s.ForceRefresh;
  // Another object forces a full taking, since the kept values belong to the one shown before.
  s.ForceRefresh = s.ForceRefresh || changed;
  // This is raised before the taking functions run, because those for vehicles and buildings read
  // it to decide on their description lines.
  s.SelectionChanged = s.SelectionChanged || changed || oldForce;
  s.SmallChange = false;
  // Only the id and kind are emptied. The last object's values and texts stay in the record, and
  // the next object overwrites them by force because its id differs from 0.
  if (a == 0) {
    info.SelectedId = 0;
    info.SelectedKind = 0;
  } else {
    info.SelectedId = a;
    info.SelectedKind = object->kind;
    s.InfoMenuNode = MenuNodeOfObject(object);
    switch (object->kind) {
      case simulation::kKindPerson: TakePerson(static_cast<simulation::TQMHuman*>(object), s.ForceRefresh); break;
      case simulation::kKindVehicle: TakeVehicle(static_cast<simulation::TQMVehicle*>(object), s.ForceRefresh); break;
      case simulation::kKindBuilding: TakeBuilding(static_cast<simulation::TQMBuilding*>(object), s.ForceRefresh); break;
      default: break;
    }
  }
  s.ForceRefresh = false;
}

// The new record has SelectedId 0, so the next object found counts as changed and is taken in
// full.
void ResetSelectionInfo() { ScreensState.SelectionInfo = TSelectionInfoState(); }

}  // namespace screens
