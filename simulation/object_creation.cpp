/*
 * Builds people, crates, vehicles, buildings, environment elements and battle flags from creation
 * records. The first four go through new_unit_record, which settles the object number, fills the
 * shared start values and enters the record in the object table; the create routine then adds the
 * values of its kind and puts a placed object on the grid near the end. A refused creation gives a
 * null result, which callers have to check. Preview and remembered buildings share the
 * value-setting helpers but are not entered in the table. Random draws come from shared streams,
 * so the order of the draws matters.
 */
#include "simulation/object_creation.h"

#include <algorithm>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/random_streams.h"
#include "map/model/map_grid.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "simulation/experience.h"
#include "simulation/creation_checks.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/grid_placement.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/human_attributes.h"
#include "simulation/map_bounds.h"
#include "simulation/object_predicates.h"
#include "simulation/step_services.h"
#include "simulation/objects/world_links.h"
#include "simulation/unit_attributes.h"
#include "simulation/objects/world_tables.h"
#include "simulation/objects/object_table.h"
#include "simulation/world_step.h"

namespace simulation {

namespace {

// Sets bark_suppression for the life of a create routine; a nested creation
// (a behemoth's parts) leaves it set for the outer one.
struct BarkSuppressed {
  // This initialiser runs before the constructor's body and so catches the earlier value. While a
  // behemoth is made, its own guard finds the value from outside, but the guards of its parts find
  // true and put true back.
  bool outer = RulesLocal.bark_suppression;
  BarkSuppressed() { RulesLocal.bark_suppression = true; }
  ~BarkSuppressed() { RulesLocal.bark_suppression = outer; }
};

// Wraps instead of limiting: 300 becomes 44 and -1 becomes 255.
uint8_t low_byte(int32_t v) { return static_cast<uint8_t>(v & 0xFF); }

void set_start_values(TQMUnit& unit, const TCreateHead& head);

}  // namespace

// Number 0 asks for a free slot, and a number already in use is refused with null before any
// record is made. The list is marked as changed even on a refusal.
PQMUnit new_unit_record(const TCreateHead& head, uint8_t kind, int32_t number) {
  RulesLocal.object_list_changed = true;
  if (number == 0) number = FindFreeUnitSlot();
  if (number > 0 && object_by_number(number) != nullptr) return nullptr;
  if (kind < kKindPerson || kind > kKindCrate) {
    foundation::AssertFail("new_unit_record: bad kind " + foundation::IntToStr(kind), "UUnits", __LINE__);
  }
  const PQMUnit o = new_object_record(kind);
  set_start_values(*o, head);
  enter_object(o, number);
  return o;
}

namespace {

// The random stream of the face generator.
constexpr int kFaceStream = 13;

// The start values every new record takes from the head.
void set_start_values(TQMUnit& unit, const TCreateHead& head) {
  TQMUnit* const o = &unit;
  // The ident is cut to 12 characters.
  o->ident = head.ident.substr(0, 12);
  o->placed = head.placed ? 1 : 0;
  o->side = low_byte(head.side);
  o->nation = low_byte(head.nation);
  o->dir = low_byte(head.dir);
  o->x = head.x;
  o->y = head.y;
  WorldState.ObjectRegions.file(o);
  o->health = head.hp;
  o->plan_flag = true;
  o->unitmode = true;
  o->mode_x = head.x;
  o->mode_y = head.y;
  o->state = 4;
  // A new object counts as having just changed its activity, so its first tick set-up works out
  // the movement ends.
  o->activity_changed = true;
  o->activity_duration = 1;
  o->faze = 1;
  o->step_x = head.x;
  o->step_y = head.y;
  // 6 lies outside the headings 0..5 and so means no direction yet; the set-up of standing up or
  // lying down refuses it.
  o->step_dir = 6;
  o->step_heading = o->dir;
  o->nervousness = Definitions.def_micrologic.nervousness_base;
  o->path_a = -1;
  o->path_b = -1;
  // Turret directions divide each heading into 6 steps, 36 for the full circle, so heading 2
  // becomes 12.
  o->turret_dir = static_cast<int8_t>(o->dir * 6);
  o->hit_by = -1;
  o->hit_side = -1;
  o->sound_slots.fill(-1);
  o->unsuitable.fill(-1);
}

}  // namespace

// A voice already given is kept and draws nothing. Sex 1 gets the odd voices 1, 3 or 5 and the
// other the even 2, 4 or 6; a Russian gets 10 more, so 11 to 16. An apeman ends with 255 whatever
// was set before.
void set_default_voice(TQMHuman& p) {
  if (p.voice == 0) {
    const int32_t v = foundation::RandStream7(3);
    p.voice = static_cast<uint8_t>(p.sex == 1 ? 2 * v + 1 : 2 * v + 2);
    if (p.nation == kNationRussian) p.voice = static_cast<uint8_t>(p.voice + 10);
  }
  if (in_table(p.class_, Definitions.def_max_classes) && class_type_of_class(p.class_) == kClassTypeApeman)
    p.voice = 255;
}

// Makes a person in a fixed order: skills, face, voice, derived attributes, mission bonuses, then
// its place in the world. The creation record is changed too, since its last_mission is set to 0.
TQMHuman* create_human(thumancreate& r, bool dead) {
  if (!in_table(r.class_, Definitions.def_max_classes)) return nullptr;
  BarkSuppressed quiet;
  const PQMUnit record = new_unit_record(r.head, kKindPerson, r.head.number);
  if (record == nullptr) return nullptr;
  auto& p = *static_cast<TQMHuman*>(record);
  p.name = r.name.substr(0, 30);
  p.sex = r.sex;
  p.class_ = r.class_;
  p.deadunit = dead;
  const int32_t class_type = class_type_of_class(p.class_);
  // Class types outside soldier to scientist have sex 1 whatever the record says. This has to come
  // before the voice, which depends on it.
  if (class_type < kClassTypeSoldier || class_type > kClassTypeScientist) p.sex = 1;
  p.importance = r.importance;
  // -99 stands for a random value, which runs from -50 to 49; other values are limited to -50..50
  // below.
  const int32_t aggressivity = r.aggressivity == -99 ? foundation::RandStream15(100) - 50 : r.aggressivity;
  p.aggressivity = std::clamp(aggressivity, -50, 50);
  p.aktivniutok = 1;
  for (int32_t i = 1; i <= 2; ++i) p.attr[static_cast<size_t>(i)] = static_cast<int16_t>(r.attr[static_cast<size_t>(i)]);
  for (size_t i = 1; i <= 4; ++i) p.bskill[i] = low_byte(r.base_skill[i]);
  for (size_t i = 1; i <= 4; ++i) {
    if (r.explicit_experience) {
      p.experience[i] = r.skill_value[i];
    } else {
      // A base of 3 with a value of 9 gives 12, cut to 10 unless skills_above_10 is set. A
      // negative sum becomes 0.
      int32_t level = r.base_skill[i] + r.skill_value[i];
      if (!r.skills_above_10) level = std::min(level, 10);
      p.skill[i] = low_byte(std::max(level, 0));
    }
  }
  // Levels follow from a given experience; otherwise the experience from the levels.
  if (r.explicit_experience) {
    recompute_skill_levels(&p);
  } else {
    random_skill_experience(&p);
  }
  // Face: the portrait itself is the screens' (made from these fields). A
  // generated face draws on the face stream at the person's seed.
  p.face_kind = r.face_kind == 2 ? 0 : r.face_kind;
  // This is a reference into the shared random state, so assigning to it moves the face stream
  // itself.
  int32_t& faceSeed = foundation::RandomState.RandomStreams[kFaceStream];
  const int32_t runningSeed = faceSeed;
  if (p.face_kind == 0) {
    if (r.random_seed == 0) {
      // A seed of 0 in the creation record means that none was given, so the running stream must
      // not hand out 0 as the person's seed.
      if (faceSeed == 0) faceSeed = 1;
    } else {
      faceSeed = r.random_seed;
    }
    p.random_seed = faceSeed;
    p.galery.clear();
    p.face = 0;
  } else if (p.face_kind == 1) {
    p.galery = r.galery;
    p.face = r.galery_number;
  }
  if (SimulationObjectsHooks.initialize_human_face) SimulationObjectsHooks.initialize_human_face(p);
  // The seed given for this person was just lent to the stream while the hook ran. Putting the
  // running value back keeps the faces of later people independent of it. Without a given seed the
  // stream stays where the hook left it.
  if (p.face_kind == 0 && r.random_seed != 0) faceSeed = runningSeed;
  set_default_voice(p);
  p.inside = r.target_vehicle;
  p.crawl = r.crawl;
  p.anim_legs = true;
  // The conditional applies to the whole chain of ors: crawling people, tigers and slingers get
  // footprint 2, others 1.
  p.footprint = p.crawl || p.class_ == kClassTiger || p.class_ == kClassSlinger ? 2 : 1;
  p.maxhealth = 1000;
  p.turret_dir = 0;
  // '@', the letter creation records of scripts and maps start with, is no
  // speaker: the person holds 0 for it, as a loaded game does.
  p.speaker = r.speaker == '@' ? 0 : r.speaker;
  // Its pictures and palettes, then the derived attributes.
  if (SimulationObjectsHooks.prepare_object_pictures) SimulationObjectsHooks.prepare_object_pictures(&p);
  UpdateHumanStats(&p);
  p.last_mission = low_byte(r.last_mission);
  r.last_mission = 0;
  // In a campaign mission the person catches up on the bonuses of the missions it
  // missed and is then of this mission. Outside one it keeps its last mission.
  const int32_t mission = foundation::GameTables.mission_number;
  if (mission > 0) {
    if (p.last_mission != 0) {
      // With last mission 3 in mission 6 the bonuses of 4 and 5 are given. The current mission is
      // left out, and a last mission of 0 means there is nothing to catch up on.
      for (int32_t m = p.last_mission + 1; m < mission; ++m) give_mission_bonus(&p, m);
    }
    p.last_mission = low_byte(mission);
  }
  p.limits.fill(-1);
  p.limits[0] = 0;
  const PQMUnit container = p.inside;
  if (container != nullptr && !session::SessionValues.loading_flag) {
    // For a person inside something, mode_x -1 marks that mode_y holds the container's object
    // number instead of a row. While loading, the pair is left alone.
    p.mode_x = -1;
    p.mode_y = container->cislo;
  }
  if (p.placed) {
    // A person with no container goes on the grid. Inside a vehicle it becomes the driver and the
    // vehicle takes its side; in other containers neither happens.
    if (container == nullptr) {
      Place_unit(&p, true);
    } else if (container->kind == kKindVehicle) {
      auto& v = *static_cast<TQMVehicle*>(container);
      v.driver = &p;
      v.side = p.side;
    }
  }
  return &p;
}

// Crates have fixed values and skip the bark guard and the derived attributes. Whether the crate
// is placed follows from its arrival settings, not from the head.
PQMUnit create_crates(const tcratecreate& r) {
  const PQMUnit c = new_unit_record(r.head, kKindCrate, r.head.number);
  if (c == nullptr) return nullptr;
  c->ident.clear();
  c->state = 4;
  c->footprint = 1;
  c->stav1 = r.amount;
  c->arrival_tick = r.arrival_value;
  c->side = 0;
  c->hiding = 0;
  c->speed = 0;
  c->attack_range = 0;
  c->armour = 5;
  c->health = 200;
  c->maxhealth = 200;
  c->CrateType = r.crate_type;
  const int32_t p = Definitions.game_constants.prediction_dispersal;
  if (p > 0) {
    // With a dispersal of 2 each offset is drawn from -2..0.
    c->crater_dx = static_cast<int8_t>(foundation::RandStream15(p + 1) - p);
    c->crater_dy = static_cast<int8_t>(foundation::RandStream15(p + 1) - p);
    // The drawn offsets are never positive, so they can leave the map near its low edges; turning
    // both signs points them the other way.
    if (hex_out_of_map(c->x + c->crater_dx, c->y + c->crater_dy)) {
      c->crater_dx = static_cast<int8_t>(-c->crater_dx);
      c->crater_dy = static_cast<int8_t>(-c->crater_dy);
    }
  }
  if (r.crate_type == 2) c->attack_values = Definitions.game_constants.oilbarrel_damage;
  c->placed = 1;
  // Mode 0 is there at once and has no arrival tick. Otherwise the crate is placed now with a tick
  // for its materialization, or, when delayed, stays off the grid with the tick at which the
  // prediction ends.
  if (r.arrival_mode == 0) {
    c->arrival_tick = -1;
  } else if (!r.delayed) {
    c->arrival_tick = session::SessionValues.current_tick + Definitions.game_constants.materialization_delay + 5;
  } else {
    c->arrival_tick = session::SessionValues.current_tick + Definitions.game_constants.prediction_duration;
    c->placed = 0;
  }
  if (c->placed) Place_unit(c, false);
  return c;
}

// Resolves the requested parts into a build before making a record, so a vehicle that cannot be
// built takes no object number.
TQMVehicle* create_vehicle(tvehiclecreate& r) {
  if (r.chassis == 0) return nullptr;
  TVehicleBuild build;
  if (!vehicle_build(r.chassis, r.engine, r.control, r.weapon, build)) return nullptr;
  const tdefchassis& def = Definitions.def_vehicles.chassis[build.chassis];
  BarkSuppressed quiet;
  const PQMUnit record = new_unit_record(r.head, kKindVehicle, r.head.number);
  if (record == nullptr) return nullptr;
  auto& v = *static_cast<TQMVehicle*>(record);
  v.chassis = build.chassis;
  v.footprint = def.footprint_size;
  v.movement_type = def.movement_type;
  v.vehicle_type = build.vehicle_type;
  // A mastodont belongs to nature whatever nation the head names.
  if (v.vehicle_type == kVehicleMastodont) v.nation = kNationNature;
  v.motor = build.motor;
  v.control = build.control;
  v.weapon = build.weapon;
  v.rotate_type = v.weapon >= 1 && v.weapon <= kMaxWeapons ? Definitions.def_vehicles.weapons[v.weapon].rotate_type : 0;
  v.turn_time = v.movement_type == kMoveFoot ? 24 : v.vehicle_type == kVehicleBehemoth ? 36 : 16;
  v.maxhealth = 1000;
  v.driver = r.driver;
  switch (v.motor) {
    case kEngineCombustion:
    case kEngineSolar:
      v.fuel_max = v.motor == kEngineCombustion ? 100000 : 10000;
      // A negative fuel is an exact amount, so -500 gives 500; otherwise it is a percentage, so 50
      // gives 50000 for combustion and 5000 for solar. The product is 64-bit so that large values
      // do not overflow.
      v.fuel = r.fuel < 0 ? -r.fuel : static_cast<int32_t>(static_cast<int64_t>(r.fuel) * v.fuel_max / 100);
      break;
    // Siberite uses no fuel scale. The 1 keeps the test for empty fuel below from marking the
    // vehicle as out of fuel.
    case kEngineSiberite: v.fuel_max = 0; v.fuel = 1; break;
    default: break;
  }
  v.out_of_fuel = v.fuel == 0;
  const bool turning = v.rotate_type == 1 || v.rotate_type == 3 || v.rotate_type == 4;
  // A turret that turns starts along the vehicle's heading, and so does a behemoth's; with other
  // weapons the direction is 0.
  v.turret_dir = static_cast<int8_t>(turning || v.vehicle_type == kVehicleBehemoth ? v.dir * 6 : 0);
  v.weapon_dest_dir = v.turret_dir;
  v.smoke = TSmokeRing{};
  v.smoke.intensity = {0, 0, 12};
  v.anim_flag = true;
  if (const PQMUnit driver = v.driver) {
    // The vehicle takes its driver's side, replacing the one from the head. The link back through
    // inside exists for people alone.
    v.side = driver->side;
    if (driver->kind == kKindPerson) static_cast<TQMHuman*>(driver)->inside = &v;
    // A driver found standing next to the site gets in: it leaves the grid, so
    // that the vehicle's footprint does not cover a hex still held by it.
    if (driver->grid_count > 0) RemoveFromGridWithPrevious(driver, true);
  }
  if (SimulationObjectsHooks.prepare_object_pictures) SimulationObjectsHooks.prepare_object_pictures(&v);
  UpdateVehicleStats(&v);
  if (v.placed) Place_unit(&v, true);
  // Parts are made after the behemoth has its place and heading. While a game is loading they are
  // not made here.
  if (v.vehicle_type == kVehicleBehemoth && v.chassis != kChassisBehemothPart && !session::SessionValues.loading_flag) {
    // The behemoth's nine parts: weapon, then the part's place (b, d) in the
    // behemoth's frame and its drawing value c. (Definitions that make the
    // part's chassis a behemoth too must not make parts without end.)
    constexpr int8_t kCorner = kWeaponBehemothCorner, kFlank = kWeaponBehemothFlank,
                     kCentre = kWeaponBehemothCentre;
    static constexpr int8_t kParts[9][4] = {{kCorner, 1, 4, -1},  {kCorner, 1, 14, 2}, {kCorner, -1, 22, 1},
                                            {kCorner, -1, 32, -2}, {kFlank, 2, 8, 1},   {kFlank, -2, 26, -1},
                                            {kCentre, 0, 0, 0},    {kCentre, 0, 12, 0}, {kCentre, 0, 24, 0}};
    for (size_t i = 0; i < 9; ++i) {
      const int8_t* a = kParts[i];
      // The parts array is used from 1, so the nine parts fill entries 1 to 9. A part that could
      // not be made leaves a null entry.
      v.parts[i + 1] = create_behemoth_part(&v, a[0], a[1], a[2], a[3]);
    }
  }
  return &v;
}

// Makes one part as a vehicle of its own through create_vehicle, which is therefore entered twice
// at once. The part is not placed, so it does not go on the grid by itself.
TQMVehicle* create_behemoth_part(TQMVehicle* behemoth, int32_t a, int32_t b, int32_t c, int32_t d) {
  // The part's place turned with the behemoth's heading, as a shape item is.
  tshape offset;
  offset.items = {{static_cast<int16_t>(b), static_cast<int16_t>(d)}};
  const THexOffset at = rotate_shape(offset, behemoth->dir).items[0];
  tvehiclecreate r;
  r.head = {0, false, "", behemoth->x + at.dx, behemoth->y + at.dy, behemoth->dir, behemoth->side, 3, 1000};
  r.chassis = kChassisBehemothPart;
  r.engine = kEngineSiberite;
  r.control = kControlComputer;
  r.weapon = a;
  r.fuel = 100;
  TQMVehicle* part = create_vehicle(r);
  if (part == nullptr) return nullptr;
  // b and d are kept as given, not turned, so they still describe the place in the behemoth's own
  // frame.
  part->specs_values = {static_cast<int8_t>(c), static_cast<int8_t>(b), static_cast<int8_t>(d)};
  // In a part, entry 1 points back to its behemoth, while in the behemoth the same entry holds its
  // first part.
  part->parts[1] = behemoth;
  part->weapon_dest_dir = static_cast<int16_t>(behemoth->dir * 6);
  return part;
}

TQMVehicle* create_chassis25_vehicle(int32_t x, int32_t y, int32_t dir, int32_t side) {
  tvehiclecreate r;
  r.head = {0, true, "", x, y, dir, side, 3, 1000};
  r.chassis = kChassisTransformed;  // its vehicle type supplies engine, control and weapon
  r.fuel = 100;
  // The check comes before creation, so a refused spot leaves no record behind.
  if (!can_create_vehicle(r)) return nullptr;
  TQMVehicle* v = create_vehicle(r);
  if (v != nullptr) TrampleGrass(v, v->x, v->y, v->dir);
  return v;
}

namespace {

// Callers run this before anything is created, so a bad type throws without leaving a half-made
// building in the table.
void check_building_type(int32_t type) {
  if (!in_table(type, Definitions.def_max_buildings)) {
    throw foundation::EQuelError("Building definition error: druh=" + foundation::IntToStr(type));
  }
}

// The building values a new building and a preview building share: its extent,
// type, level, footprint, consumption, turret, mason, user interface and modules;
// the shapes only with_shapes.
void set_building_values(TQMBuilding& b, const tbuildingcreate& r, bool with_shapes) {
  // Needs the values of set_start_values first, since position, heading and nation are read from
  // the record. It also overrides some of them, such as unitmode.
  const tdefbuilding& def = building_definition(r.type);
  b.from_x = b.to_x = static_cast<int16_t>(b.x);
  b.from_y = b.to_y = static_cast<int16_t>(b.y);
  b.state = 4;
  b.unitmode = false;
  b.maxhealth = 1000;
  b.health = r.head.hp;
  b.druh = static_cast<uint16_t>(r.type);
  b.level = r.level;
  b.footprint = 0;
  if (with_shapes) {
    // A shape from the creation record is used as it is, while the definition's shape is turned to
    // the heading. The ring is derived from whichever was chosen, so it comes after.
    b.tvar = r.has_shape ? r.shape : rotate_shape(def.shape, b.dir);
    b.entrances = rotate_shape(def.entrances, b.dir);
    b.ring = shape_ring(b.tvar);
  }
  b.consumption = static_cast<uint8_t>(Definitions.game_constants.consumption_min);
  // The turret looks opposite to the building's heading: for heading 4, (4 + 3) * 6 = 42, and
  // modulo 36 that is 6, which is heading 1.
  b.turret_dir = static_cast<int8_t>(((b.dir + 3) * 6) % 36);
  b.mason = r.mason;
  b.force_redraw = true;
  b.user_interface = {1, 1, 1, 1};
  b.has_modules = def.kind >= kBuildingLab && def.kind <= kBuildingLabFull;
  // A module not named in the record becomes the nation's basic laboratory. The fields are filled
  // for other buildings as well; has_modules tells whether they count.
  const int32_t module_type = find_building_type(kBuildingLabBasic, b.nation);
  b.module1 = static_cast<uint16_t>(r.module1 != 0 ? r.module1 : module_type);
  b.module2 = static_cast<uint16_t>(r.module2 != 0 ? r.module2 : module_type);
  b.module1_dir = static_cast<uint8_t>(WrapHexDir(b.dir + 3));
  b.module2_dir = b.dir;
  // Each module lies two steps from the centre, on opposite sides. With heading 0 the first is
  // reached by a step along 1 and one along 2, the second by steps along 4 and 5.
  const TPoint m1 = hex_step(b.x, b.y, WrapHexDir(b.dir + 1)), m2 = hex_step(b.x, b.y, WrapHexDir(b.dir + 4));
  const TPoint m1b = hex_step(m1.x, m1.y, WrapHexDir(b.dir + 2)), m2b = hex_step(m2.x, m2.y, WrapHexDir(b.dir + 5));
  b.module1_x = m1b.x;
  b.module1_y = m1b.y;
  b.module2_x = m2b.x;
  b.module2_y = m2b.y;
}

}  // namespace

TQMBuilding* create_building(tbuildingcreate& r) {
  check_building_type(r.type);
  BarkSuppressed quiet;
  const PQMUnit record = new_unit_record(r.head, kKindBuilding, r.head.number);
  if (record == nullptr) return nullptr;
  auto& b = *static_cast<TQMBuilding*>(record);
  const tdefbuilding& def = building_definition(r.type);
  set_building_values(b, r, true);
  // A negative base in the creation record asks for a new one, which FoundBase sees to below once
  // the shape and values are set. A building that is not placed has base 0.
  b.base = b.placed ? r.base : 0;
  if (!session::SessionValues.loading_flag && (def.kind == kBuildingWorkshop || def.kind == kBuildingFactory ||
                                 (def.kind >= kBuildingExtTrack && def.kind <= kBuildingExtLaser)))
    LinkFactoryExtensions(b.side);
  if (SimulationObjectsHooks.prepare_object_pictures) SimulationObjectsHooks.prepare_object_pictures(&b);
  UpdateBuildingStats(&b);
  // Whatever stands on the site goes.
  for (const THexOffset& item : b.tvar.items) {
    const int32_t x = b.x + item.dx, y = b.y + item.dy;
    if (hex_out_of_map(x, y)) continue;
    const PQMUnit standing = map::Hex(x, y).occupant;
    // The site is cleared before the building enters the grid, so its hexes are free when it is
    // placed.
    if (standing != nullptr && standing != &b) destroy_unit(standing, true);
  }
  if (b.placed) {
    if (r.base < 0) FoundBase(&b);
    PlaceUnitRefreshing(&b, true);
    // Linking follows the placement and also updates the walls already standing around it.
    if (def.kind == kBuildingWall) link_walls(b);
  }
  // Copied last, so that it takes the health left after the stats and the placement.
  b.dismantle_health = b.health;
  return &b;
}

// Makes a record without calling enter_object and leaves out shape, entrances and ring, so code
// given a preview must not rely on those. Its base is 0 whatever the record asks for.
TQMBuilding* new_preview_building(const tbuildingcreate& r) {
  check_building_type(r.type);
  auto* b = static_cast<TQMBuilding*>(new_object_record(kKindBuilding));
  set_start_values(*b, r.head);
  set_building_values(*b, r, false);
  b->base = 0;
  return b;
}

std::unique_ptr<TQMBuilding> new_remembered_building(const tbuildingcreate& r) {
  check_building_type(r.type);
  // The caller owns this record. As new_object_record is not used, the kind has to be set by hand.
  auto b = std::make_unique<TQMBuilding>();
  b->kind = kKindBuilding;
  set_start_values(*b, r.head);  // files nothing: the record is no table entry
  set_building_values(*b, r, true);
  b->base = r.base;
  return b;
}

// Each wall keeps one bit per heading that has a wall next to it, and both sides of a link are
// set. A neighbour along heading 1 sets bit value 2 here and, along the opposite heading 4, 16 in
// the neighbour. Just this wall's bits are reset; the neighbours' are added to.
void link_walls(TQMBuilding& b) {
  b.wall_links = 0;
  for (int32_t d = 0; d < 6; ++d) {
    const TPoint n = hex_step(b.x, b.y, d);
    if (hex_out_of_map(n.x, n.y)) continue;
    const PQMUnit o = map::Hex(n.x, n.y).occupant;
    if (building_kind_of(o) != kBuildingWall) continue;
    b.wall_links |= static_cast<uint8_t>(1u << d);
    static_cast<TQMBuilding*>(o)->wall_links |= static_cast<uint8_t>(1u << WrapHexDir(d + 3));
  }
}

// Replaces values it cannot use in the creation record itself, so the caller sees what was really
// made.
tenvelement* create_enviroment(tenvcreate& r) {
  if (r.flags == 1) r.flags = 2;
  if (r.type < 1 || r.type > kMaxEnviroments || !Definitions.def_enviroments.types[r.type].declared) r.type = 1;
  // The type has to be corrected first, because it is the index for the number of variants.
  if (r.variant > Definitions.def_enviroments.types[r.type].count) r.variant = 1;
  auto* e = new tenvelement();
  e->x = r.x;
  e->y = r.y;
  e->type = r.type;
  e->variant = r.variant;
  e->flags = r.flags;
  e->shape = r.shape_kind;
  RegisterEnvElement(e);
  return e;
}

// Returns the flag's ident, or 0 when the table is full. The ident comes from a running counter
// and differs from the slot number that init_battle_flag and remove_battle_flag take.
int32_t add_battle_flag(int32_t side, int32_t x, int32_t y) {
  if (WorldState.BattleFlagCount >= kMaxBattleFlags) return 0;
  TBattleFlag& f = WorldState.BattleFlags[static_cast<size_t>(++WorldState.BattleFlagCount)];
  f = TBattleFlag{};
  f.x = x;
  f.y = y;
  f.side = static_cast<int16_t>(side);
  f.ident = static_cast<int16_t>(++WorldState.BattleFlagIdentCounter);
  f.options = {56, 71, 100, 17, 100};
  return f.ident;
}

void init_battle_flag(int32_t n) {
  // Slots run from 1 to the current count; other numbers are ignored.
  if (!in_table(n, WorldState.BattleFlagCount)) return;
  WorldState.BattleFlags[static_cast<size_t>(n)].state = 0;
  priprav_paletu_pro_vlajku(n);
}

void remove_battle_flag(int32_t n) {
  if (!in_table(n, WorldState.BattleFlagCount)) return;
  // The palette call and the hook come first, while slot n still holds the flag being removed.
  uvolni_paletu_vlajky(n);
  if (SimulationObjectsHooks.flag_removed) SimulationObjectsHooks.flag_removed(n);
  // Closes the gap: with 5 flags, removing slot 2 moves 3..5 to 2..4 and clears slot 5. Later
  // flags change their slot number but keep their ident, so a slot number must not be kept across
  // a removal.
  for (int32_t i = n; i < WorldState.BattleFlagCount; ++i)
    WorldState.BattleFlags[static_cast<size_t>(i)] = WorldState.BattleFlags[static_cast<size_t>(i + 1)];
  WorldState.BattleFlags[static_cast<size_t>(WorldState.BattleFlagCount)] = TBattleFlag{};
  --WorldState.BattleFlagCount;
}

}  // namespace simulation
