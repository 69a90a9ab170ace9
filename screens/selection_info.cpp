#include "screens/selection_info.h"

#include <cmath>

#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "screens/command_icons.h"
#include "session/selection.h"
#include "simulation/definitions/definitions.h"
#include "simulation/human_attributes.h"
#include "simulation/object_predicates.h"

namespace screens {

TSelectionInfoState SelectionInfoState;

namespace {

using simulation::PQMUnit;

std::u16string Wide(int32_t value) { return foundation::AnsiToWide(foundation::IntToStr(value)); }

PQMUnit ObjectOf(int32_t id) {
  const auto& world = simulation::WorldState;
  return id >= 1 && id <= world.ObjectTableCount ? world.ObjectTable[static_cast<size_t>(id)] : nullptr;
}

// Language texts of a person's lines: the name of a person without one, the
// word between the class name and the level of the class's main skill.
constexpr int32_t kNamelessText = 353, kClassLevelText = 354;

// A person's name; text 353 for a person without one.
std::u16string NameText(const simulation::TQMHuman* p) {
  return p->name.empty() ? foundation::GetText(kNamelessText) : foundation::AnsiToWide(p->name);
}

// A person's class name and, unless it is an animal, the level of its class's
// main skill (as stored, not doubled).
std::u16string ClassText(simulation::TQMHuman* p) {
  const auto& names = simulation::Definitions.people_names;
  std::u16string text = p->class_ < names.size() ? names[p->class_] : std::u16string();
  if (!simulation::is_animal(p)) {
    const int32_t type = simulation::human_class_type(p);
    const bool skill = type >= 1 && static_cast<size_t>(type) < p->skill.size();
    const int32_t level = skill ? p->skill[static_cast<size_t>(type)] : 0;
    text += u" " + foundation::GetText(kClassLevelText) + u" " + Wide(level);
  }
  return text;
}

// The shown object without a main unit: the first selected object that is not
// a person, else the last selected person.
int32_t SelectedWithoutMain() {
  const auto& world = simulation::WorldState;
  int32_t lastPerson = 0;
  for (int32_t n = 1; n <= world.ObjectTableCount; ++n) {
    PQMUnit o = world.ObjectTable[static_cast<size_t>(n)];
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
  return o->attack_values[static_cast<size_t>(i - 2)];
}

// A health change: the kept fraction no longer gives the health.
bool HealthChanged(PQMUnit o, double& fraction) {
  const double kept = std::nearbyint(o->maxhealth * fraction);  // rounds ties to even
  if (static_cast<int32_t>(kept) == o->health) return false;
  fraction = o->maxhealth > 0 ? static_cast<double>(o->health) / o->maxhealth : 0;
  return true;
}

void TakePerson(simulation::TQMHuman* p, bool force) {
  TSelectionInfoState& s = SelectionInfoState;
  tinfo_panel& info = s.Info;
  for (int32_t i = 1; i <= kInfoSkills; ++i) info.Skills[static_cast<size_t>(i)] = p->skill[static_cast<size_t>(i)];
  info.ClassType = simulation::human_class_type(p);
  for (int32_t i = 1; i <= 2; ++i) {
    const int32_t v = Derived(p, i);
    if (force || v != info.Values[static_cast<size_t>(i)]) {
      info.Values[static_cast<size_t>(i)] = v;
      info.ValueTexts[static_cast<size_t>(i)] = Wide(v);
      s.SelectionChanged = true;
    }
  }
  for (int32_t i = 1; i <= 3; ++i) {
    const int32_t v = simulation::HumanAttributeValue(p, i);
    if (force || v != info.Values[static_cast<size_t>(2 + i)]) {
      info.Values[static_cast<size_t>(2 + i)] = v;
      info.ValueTexts[static_cast<size_t>(2 + i)] = Wide(v);
      s.SelectionChanged = true;
    }
  }
  if (HealthChanged(p, info.HealthFraction)) s.SelectionChanged = true;
  if (force) info.Desc[1] = NameText(p);
  info.Desc[2] = ClassText(p);
}

// Attribute columns 3..5 of a vehicle or building, from its derived values.
void TakeAttributes(PQMUnit o, bool force) {
  TSelectionInfoState& s = SelectionInfoState;
  tinfo_panel& info = s.Info;
  for (int32_t i = 1; i <= 3; ++i) {
    const auto slot = static_cast<size_t>(2 + i);
    const int32_t derived = Derived(o, 2 + i);
    if (!force && derived == info.Values[slot]) continue;
    const std::u16string text = Wide(derived);
    if (derived == info.Values[slot] && text == info.ValueTexts[slot]) continue;
    info.Values[slot] = derived;
    info.ValueTexts[slot] = text;
    s.SelectionChanged = true;
  }
}

void TakeVehicle(simulation::TQMVehicle* v, bool force) {
  TSelectionInfoState& s = SelectionInfoState;
  tinfo_panel& info = s.Info;
  for (int32_t i = 1; i <= 2; ++i) {
    const int32_t value = Derived(v, i);
    if (force || value != info.Values[static_cast<size_t>(i)]) {
      info.Values[static_cast<size_t>(i)] = value;
      info.ValueTexts[static_cast<size_t>(i)] = Wide(value);
      s.SelectionChanged = true;
    }
  }
  TakeAttributes(v, force);
  if (HealthChanged(v, info.HealthFraction)) s.SmallChange = true;
  info.CrewCount = v->passenger_count;
}

void TakeBuilding(simulation::TQMBuilding* b, bool force) {
  TSelectionInfoState& s = SelectionInfoState;
  tinfo_panel& info = s.Info;
  TakeAttributes(b, force);
  if (s.SelectionChanged) {
    for (size_t i = 4; i <= 5; ++i) info.Desc[i].clear();
  }
  if (HealthChanged(b, info.HealthFraction)) s.SelectionChanged = true;
  if (b->faze != info.WorkValue && b->activity != 0) {
    info.WorkValue = b->faze;
    s.SmallChange = true;
  }
  if (b->activity != info.LastActivity) {
    info.LastActivity = b->activity;
    s.SelectionChanged = true;
  }
}

}  // namespace

PQMUnit SelectionInfoObject() { return ObjectOf(SelectionInfoState.Info.SelectedId); }

void UpdateSelectionPanel() {
  TSelectionInfoState& s = SelectionInfoState;
  tinfo_panel& info = s.Info;
  int32_t a = 0;
  if (PQMUnit main = session::main_unit()) {
    a = main->cislo;
  } else {
    s.InfoMenuNode = 0;
    a = SelectedWithoutMain();
  }
  PQMUnit object = a > 0 ? ObjectOf(a) : nullptr;
  if (!object) a = 0;
  const bool changed = a != info.SelectedId;
  const bool oldForce = s.ForceRefresh;
  s.ForceRefresh = s.ForceRefresh || changed;
  s.SelectionChanged = s.SelectionChanged || changed || oldForce;
  s.SmallChange = false;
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

void ResetSelectionInfo() { SelectionInfoState = TSelectionInfoState(); }

}  // namespace screens
