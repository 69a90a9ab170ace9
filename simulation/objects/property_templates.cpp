/*
 * Builds three stand-alone records, finds them by their reserved serials and frees them together.
 * The lookup returns nil until the records have been made.
 */
#include "simulation/objects/property_templates.h"

namespace simulation {

TPropertyTemplates PropertyTemplates;

namespace {

template <class Record>
std::unique_ptr<Record> fresh_template(uint8_t kind, uint32_t serial) {
  auto record = std::make_unique<Record>();
  record->kind = kind;
  record->serial = serial;
  record->health = 1000;
  record->maxhealth = 1000;
  return record;
}

}  // namespace

void make_property_templates() {
  TPropertyTemplates& t = PropertyTemplates;
  // Each slot is tested on its own, so a repeated call keeps existing templates and whatever was
  // computed on them.
  if (!t.person) {
    t.person = fresh_template<TQMHuman>(kKindPerson, kTemplateSerialFirst);
    t.person->aktivniutok = 1;
  }
  if (!t.vehicle) t.vehicle = fresh_template<TQMVehicle>(kKindVehicle, kTemplateSerialFirst + 1);
  if (!t.building) t.building = fresh_template<TQMBuilding>(kKindBuilding, kTemplateSerialFirst + 2);
}

PQMUnit property_template_by_serial(uint32_t serial) {
  const TPropertyTemplates& t = PropertyTemplates;
  if (serial == kTemplateSerialFirst) return t.person.get();
  if (serial == kTemplateSerialFirst + 1) return t.vehicle.get();
  if (serial == kTemplateSerialFirst + 2) return t.building.get();
  return nullptr;
}

// The address must match as well as the serial: a copy of a template carries its serial but is not
// one.
bool is_property_template(const TQMUnit* obj) {
  return obj != nullptr && obj->serial >= kTemplateSerialFirst && property_template_by_serial(obj->serial) == obj;
}

void free_property_templates() { PropertyTemplates = TPropertyTemplates(); }

}  // namespace simulation
