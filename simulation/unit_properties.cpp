/*
 * Reads seven figures off an object, or works them out for an imagined one. For the imagined case
 * the fields that matter are copied onto shared templates, the crew is linked in, and the ordinary
 * stat updates run there before the results are read. The templates are shared state: each
 * imagined request overwrites what the last one left, so links from an earlier call have to be
 * reset first. Results are returned by value and stay valid after the next call.
 */
#include "simulation/unit_properties.h"

#include "simulation/definitions/game_ids.h"
#include "simulation/human_attributes.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/property_templates.h"
#include "simulation/unit_attributes.h"
#include "simulation/attribute_texts.h"

namespace simulation {

namespace {

// Buildings whose attack is their occupant's: armoury, barracks, breastwork, fort.
bool manned_by_occupant(int32_t kind) {
  return kind == kBuildingArmoury || kind == kBuildingBarracks || kind == kBuildingBreastwork || kind == kBuildingFort;
}

// Speed, armour, range and sight as the object has them.
TUnitProperties base_properties(const TQMUnit* o) {
  TUnitProperties p;
  p.speed = o->speed;
  p.armour = o->armour;
  p.sight = o->sight;
  p.range = o->attack_range;
  return p;
}

// Attack values 1..3 of a person, a vehicle or a building's turret.
template <class Value>
void fill_values(TUnitProperties& p, Value value) {
  // Attack values count from 1 while the array counts from 0, so value(3) lands in values[2].
  for (int32_t i = 1; i <= 3; ++i) p.values[static_cast<size_t>(i - 1)] = value(i);
}

// The person template takes the person's fields (and the class given, when not 0).
TQMHuman* imagined_person(const TQMHuman* from, int32_t class_) {
  // This is the one shared template, not a new object, so a later call overwrites it. The link to
  // a container is not set here; the caller must set inside before updating the person's stats.
  TQMHuman* t = PropertyTemplates.person.get();
  t->side = from->side;
  t->nation = from->nation;
  t->sex = from->sex;
  t->class_ = from->class_;
  if (class_ != 0) t->class_ = static_cast<uint8_t>(class_);  // a byte, as the record holds it
  t->attr = from->attr;
  t->skill = from->skill;
  t->attack_type = from->attack_type;
  return t;
}

}  // namespace

TUnitProperties GetProperties(PQMUnit obj) {
  if (obj == nullptr || obj->kind == kKindCrate) return {};
  TUnitProperties p = base_properties(obj);
  // Range 0 means unarmed, and the attack values then keep the zeros of their initialisers.
  if (p.range == 0) return p;
  switch (obj->kind) {
    case kKindPerson:
      fill_values(p, [&](int32_t i) { return HumanAttributeValue(static_cast<const TQMHuman*>(obj), i); });
      break;
    case kKindVehicle:
      fill_values(p, [&](int32_t i) { return VehicleAttributeValue(static_cast<const TQMVehicle*>(obj), i); });
      break;
    case kKindBuilding:
      fill_values(p, [&](int32_t i) { return TurretAttributeValue(static_cast<const TQMBuilding*>(obj), i); });
      break;
    default: break;
  }
  return p;
}

TUnitProperties ImagineProperties(PQMUnit obj, const TQMHuman* person, int32_t class_) {
  make_property_templates();
  TPropertyTemplates& t = PropertyTemplates;
  TQMHuman* crew = nullptr;
  if (obj != nullptr && obj->kind == kKindVehicle) {
    const auto* from = static_cast<const TQMVehicle*>(obj);
    TQMVehicle* v = t.vehicle.get();
    v->side = from->side;
    v->nation = from->nation;
    v->chassis = from->chassis;
    v->motor = from->motor;
    v->control = from->control;
    v->weapon = from->weapon;
    v->vehicle_type = from->vehicle_type;
    v->movement_type = from->movement_type;
    v->attack_type = from->attack_type;
    // The template may still point at the crew of an earlier call. Without this reset, a request
    // with no person would be worked out with that driver.
    v->driver = nullptr;
    v->remote_driver = nullptr;
    if (person != nullptr) {
      crew = imagined_person(person, class_);
      // The person's side replaces the vehicle's, so the upgrades that count are those of the side
      // that would be driving.
      v->side = person->side;
      crew->inside = nullptr;
      // The control type decides how the person is linked. Manual and rider controls seat the
      // person inside, and remote control links one who stays outside. With other controls the
      // person only lends the side.
      if (v->control == kControlManual || v->control == kControlRider) {
        v->driver = crew;
        crew->inside = v;
      }
      if (v->control == kControlRemote) v->remote_driver = crew;
      // The person is updated after the links are set and before the vehicle, whose own stats
      // depend on who controls it.
      UpdateHumanStats(crew);
    }
    t.current = v;
  } else if (obj != nullptr && obj->kind == kKindBuilding) {
    const auto* from = static_cast<const TQMBuilding*>(obj);
    TQMBuilding* b = t.building.get();
    b->side = from->side;
    b->nation = from->nation;
    b->druh = from->druh;
    b->level = from->level;
    b->turret_weapon = from->turret_weapon;
    b->attack_type = from->attack_type;
    b->cislo = from->cislo;
    b->occupants[1] = nullptr;
    b->occupant_count = 0;
    b->placed = 0;
    if (person != nullptr) {
      crew = imagined_person(person, class_);
      b->placed = 1;
      b->occupants[1] = crew;
      b->occupant_count = 1;
      crew->inside = b;
      crew->x = b->x;
      crew->y = b->y;
      UpdateHumanStats(crew);
    }
    t.current = b;
  } else if (obj == nullptr && person != nullptr) {
    crew = imagined_person(person, class_);
    crew->inside = nullptr;
    t.current = crew;
  } else {
    // A person or a crate passed as obj ends here, as does nil without a person, and no template
    // field has been written.
    return {};
  }
  UpdateUnitStatsChecked(t.current);
  TUnitProperties p = base_properties(t.current);
  // In these four kinds the occupant does the shooting, so a building range of 0 must not end the
  // work early. The attack values and the range then come from the person, while speed, armour and
  // sight remain the building's.
  const bool occupant_attacks =
      t.current == t.building.get() && crew != nullptr && manned_by_occupant(building_kind_of(t.current));
  if (p.range == 0 && !occupant_attacks) return p;
  if (t.current == t.person.get()) {
    fill_values(p, [&](int32_t i) { return HumanAttributeValue(crew, i); });
  } else if (t.current == t.vehicle.get()) {
    fill_values(p, [&](int32_t i) { return VehicleAttributeValue(t.vehicle.get(), i); });
  } else if (occupant_attacks) {
    fill_values(p, [&](int32_t i) { return HumanAttributeValue(crew, i); });
    p.range = crew->attack_range;
  } else {
    fill_values(p, [&](int32_t i) { return TurretAttributeValue(t.building.get(), i); });
  }
  return p;
}

}  // namespace simulation
