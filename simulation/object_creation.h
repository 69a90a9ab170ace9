// Creating objects: the creation requests and the create routine of each kind.
//
// Every object enters the world here. A caller fills a request, normally has it
// validated by the creation checks (creation_checks.h), then calls the create
// routine of the kind: it takes a record (new_unit_record), sets every field from
// the request and the definitions and, when the request says so, places the
// object on the grid. Numbers that name a definition (class, chassis, engine,
// control, weapon, building type) are checked against their tables before
// anything is allocated: a number outside them creates nothing (nil), or for a
// building type raises "Building definition error: druh=<n>".
//
// The people's portraits, pictures and palettes belong to the screens and the
// graphics core; the routines here keep the fields those read (face kind,
// gallery, seed, colours) and leave the pictures to them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "simulation/objects/object_table.h"

namespace simulation {

// The head every request starts with.
struct TCreateHead {
  int16_t number = 0;  // 0 next free, > 0 this number, < 0 the arrival list
  bool placed = false;
  std::string ident;   // at most 12 characters
  int32_t x = 0, y = 0;
  int32_t dir = 0;
  int32_t side = 0;
  int32_t nation = 0;
  int32_t hp = 1000;
};

// A request to create a person: the common head and the person's own values.
struct thumancreate {
  TCreateHead head;
  std::string name;
  uint8_t sex = 1;
  uint8_t class_ = 1;
  uint8_t importance = 0;
  uint8_t face_kind = 0;  // 0 a face to generate, 1 a gallery face, 2 a face given
  std::string galery;  // gallery of a gallery face
  int32_t galery_number = 0;  // picture number in the gallery
  int32_t random_seed = 0;  // seed of the generated face
  std::array<int32_t, 3> attr{};        // 1..2
  std::array<int32_t, 5> base_skill{};  // 1..4
  std::array<int32_t, 5> skill_value{}; // 1..4: bonuses, or experiences
  bool explicit_experience = false;
  int32_t last_mission = 0;  // the last campaign mission the person took part in
  int32_t aggressivity = 0;  // -99: random
  PQMUnit target_vehicle = nullptr;  // filled by can_create_human
  bool crawl = false;
  char speaker = 0;
  bool skills_above_10 = false;
};

struct tvehiclecreate {
  TCreateHead head;
  int32_t chassis = 0, engine = 0, control = 0, weapon = 0;
  int32_t fuel = 100;  // >= 0 percent of the capacity, < 0 minus the amount
  PQMUnit driver = nullptr;  // filled by can_create_vehicle
};

struct tbuildingcreate {
  TCreateHead head;
  int32_t type = 0;
  uint8_t level = 0;
  int16_t base = 0;  // < 0 assign automatically
  PQMUnit mason = nullptr;
  uint8_t module1 = 0, module2 = 0;  // module types of the two slots of a laboratory
  tshape shape;          // filled by can_create_building (keep_shape) or the caller
  bool has_shape = false;
  bool site_ok = false;
};

struct tcratecreate {
  TCreateHead head;
  int32_t amount = 1;
  int32_t arrival_value = 0;
  uint8_t arrival_mode = 0;  // 0 lands at once
  uint8_t crate_type = 1;
  bool delayed = false;
};

struct tenvcreate {
  int32_t x = 0, y = 0;
  uint8_t type = 0;
  uint8_t variant = 1;
  uint16_t highest_variant = 0;  // the check's number
  uint8_t flags = 0;
  uint8_t shape_kind = 0;
};


// A zero-filled record of the kind with the start values, entered into the table
// (or the arrival list for a negative number); nil for a taken number.
PQMUnit new_unit_record(const TCreateHead& head, uint8_t kind, int32_t number);

TQMHuman* create_human(thumancreate& request, bool dead);  // A person as requested (dead: a dead-unit record).
PQMUnit create_crates(const tcratecreate& request);        // Crates as requested.
TQMVehicle* create_vehicle(tvehiclecreate& request);       // A vehicle as requested.
TQMBuilding* create_building(tbuildingcreate& request);    // A building as requested.
tenvelement* create_enviroment(tenvcreate& request);       // An environment element as requested.

// A behemoth's part: an unplaced chassis 26 vehicle with weapon a at the
// behemoth's hex plus (b, d) turned to its heading; specs_values := (c, b, d)
// and parts[1] := the behemoth. Nil when the vehicle cannot be made.
TQMVehicle* create_behemoth_part(TQMVehicle* behemoth, int32_t a, int32_t b, int32_t c, int32_t d);
// A placed chassis 25 vehicle of nation 3 (the transforming building's result)
// after the vehicle check; nil when the check refuses it. Tramples the grass.
TQMVehicle* create_chassis25_vehicle(int32_t x, int32_t y, int32_t dir, int32_t side);

// A building record outside the world (number 0, in no table or list, no shapes,
// base 0) for showing a planned building; the caller frees it with
// free_object_record. A type outside the definitions raises the same error as
// create_building.
TQMBuilding* new_preview_building(const tbuildingcreate& request);
// A building record outside the world for a side's memory of a building (a fog
// object read from a saved game): the start and building values of the request,
// its footprint the request's shape (has_shape) or the definition's turned to
// its heading, its base the request's; number 0, no serial taken, in no table,
// list or region. A type outside the definitions raises the same error as
// create_building.
std::unique_ptr<TQMBuilding> new_remembered_building(const tbuildingcreate& request);

// Battle flags, numbered 1..BattleFlagCount without gaps.
// A new flag with the default options; its identifier (from a counter that only
// grows), or 0 when the table is full.
int32_t add_battle_flag(int32_t side, int32_t x, int32_t y);
// Flag n gets state 0 and its pictures and palette; n outside the table: nothing.
void init_battle_flag(int32_t n);
// Flag n loses its pictures and palette and the flags behind it move down one place.
void remove_battle_flag(int32_t n);

// The set_default_voice rule: a voice from stream 7 by sex and nation.
void set_default_voice(TQMHuman& person);
// The wall links of a wall (KIND 40) with its walled neighbours.
void link_walls(TQMBuilding& building);

// Redraws a person's portrait after a change of class.
void refresh_face(PQMUnit person);

}  // namespace simulation
