// The property templates: a person, a vehicle and a building that never enter
// the world, on which the world works out the properties an object would have
// (a vehicle with another driver, a building with an occupant, a person of
// another class) without touching a real object.
//
// They are made on first use and kept until the module ends: never placed on
// the grid, never numbered into the object table or the arrival list. Their
// serials are reserved (kTemplateSerialFirst and up, far beyond any serial the
// world hands out), so a reference between two templates (a driver, a
// container, an occupant) resolves to the template itself through
// property_template_by_serial, and no reference of the world's can reach one.
// The rules that would tie an object to others on the map (beams, time fields,
// base power) pass templates by (is_property_template).
#pragma once

#include <cstdint>
#include <memory>

#include "simulation/objects/object_table.h"

namespace simulation {

// The templates' owner record.
struct TPropertyTemplates {
  std::unique_ptr<TQMHuman> person;      // kind 1, health 1000, active attack 1
  std::unique_ptr<TQMVehicle> vehicle;   // kind 2, health 1000
  std::unique_ptr<TQMBuilding> building;  // kind 3, health 1000
  PQMUnit current = nullptr;             // the template whose attributes are computed
};
extern TPropertyTemplates PropertyTemplates;

// Makes the three templates when they are missing, each as a fresh zero-filled
// record of its kind with its reserved serial.
void make_property_templates();
// The template with that serial; nil for any other serial or before they exist.
PQMUnit property_template_by_serial(uint32_t serial);
// obj is one of the templates (false for nil).
bool is_property_template(const TQMUnit* obj);
// Frees the templates (module end).
void free_property_templates();

}  // namespace simulation
