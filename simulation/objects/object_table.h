// The game object record and the tables that hold the world's objects.
//
// The records sit low in the engine, in simulation/objects/, right above the
// script core and below the game data, the graphics and the map: whatever draws,
// sounds or decides reads them. The rules that change them are in simulation/,
// far above, over the map model.
//
// Every person, vehicle, building and crate is one record reached through a
// PQMUnit. The common part (TQMUnit) comes first; people, vehicles and buildings
// add their kind part (TQMHuman, TQMVehicle, TQMBuilding); crates use the common
// part only. A record is allocated at its kind's size with every field at zero,
// nil or false unless its declaration says otherwise.
//
// The object table finds an object by its number 1..20000 (slot 0 unused, nil =
// free); beside it the table count is the highest number handed out so far and
// is never lowered. Ascending number is the order of every whole-world pass:
// loops run 1..ObjectTableCount and skip nil slots. An object created with a
// negative number (every crate) is not in the table: it lives in the arrival
// list, pushed at its head, and is reached only through it.
//
// References between objects that outlive a tick are TObjectRef values: the
// object's number and its serial, a number handed out once per record and never
// reused within a session. A reference whose object was freed resolves to nil
// even when a new object took the same number, so no check against a slot can
// mistake the newcomer for the old object.
//
// The environment elements (trees, boulders) and the specs table (charges,
// deposits, teleport exits, status marks) live beside the objects. Their reset
// and the free-number search are in simulation/objects/world_tables.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <new>
#include <string>
#include <vector>

#include "simulation/objects/hex_shape.h"
#include "simulation/objects/movement_cost_tables.h"
#include "simulation/objects/object_regions.h"
#include "simulation/objects/record_pool.h"
#include "simulation/objects/world_switches.h"

// Held by the records, made and freed by their owners: the map view's picture
// registration lists and the game screens' face portraits.
namespace map {
class TRegPic;
}
namespace screens {
class TXichtPortret;
}

namespace simulation {

constexpr int kMaxObjects = 20000;
constexpr int kMaxEnvElements = 50000;
constexpr int kMaxSpecs = 400;
constexpr int kSideCount = 9;  // sides 0..8
constexpr int kMaxOccupants = 16;

// Object kinds.
constexpr uint8_t kKindPerson = 1;
constexpr uint8_t kKindVehicle = 2;
constexpr uint8_t kKindBuilding = 3;
constexpr uint8_t kKindCrate = 4;

struct TQMUnit;
using PQMUnit = TQMUnit*;  // The objects' common handle: a pointer to the record.
struct TQMTask;         // a node of an object's task list
struct TDodgeRequest;   // a request to step aside

// A reference to an object by number and serial; resolves to nil once the object
// it named is gone. Converts to PQMUnit so it reads like a pointer.
// The serials of the property templates' person, vehicle and building: this one
// and up, far beyond any serial the world hands out.
constexpr uint32_t kTemplateSerialFirst = 0xFFFFFF00u;

struct TObjectRef {
  int32_t number = 0;   // 0 = none; negative for an object of the arrival list
  uint32_t serial = 0;  // this record's identity for TObjectRef (see the banner)

  TObjectRef() = default;
  TObjectRef(std::nullptr_t) {}
  TObjectRef(PQMUnit object) { *this = object; }
  TObjectRef& operator=(PQMUnit object);
  TObjectRef& operator=(std::nullptr_t) { return *this = TObjectRef(); }

  // The record referred to, nil when it is gone. The table's records are found
  // inline; templates and the arrival list out of line.
  PQMUnit get() const;
  operator PQMUnit() const { return get(); }
  PQMUnit operator->() const { return get(); }
  bool empty() const { return number == 0; }

 private:
  PQMUnit get_beyond_table() const;
};

// Per vision slot and side tables of an object.
using TSlotBytes = std::array<uint8_t, kSideCount>;

// The common part of every object record. Records start on a cache line, so that
// the fields of the step (below) fill whole lines, and the kind part, which
// starts on a line as well, brings its first fields in one more line.
struct alignas(64) TQMUnit {
  // Records of every kind are kept by the record pool (record_pool.h).
  static void* operator new(std::size_t size, std::align_val_t) { return allocate_object_record(size); }
  static void operator delete(void* record, std::size_t size, std::align_val_t) noexcept {
    release_object_record(record, size);
  }

  int16_t cislo = 0;  // object number: 1..20000 in the table, negative in the arrival list
  uint8_t selected = 0;  // in the first line, the only one of the common part the status pass reads
  uint32_t serial = 0;  // this record's identity for TObjectRef (see the banner)
  uint8_t kind = 0;  // 1 person, 2 vehicle, 3 building, 4 crate
  uint8_t side = 0;    // 0..8
  uint8_t nation = 0;  // 0 none or nature
  uint8_t placed = 0;  // 1 while the object stands on the hex grid
  uint8_t dir = 0;     // heading 0..5
  // What the sight walks read of an occupant lies together, in one cache line of
  // most records: the kind and heading above, the concealment, the footprint, the
  // hex and the seen counters. Writers and the digest take fields by name, so the
  // order here is free.
  uint8_t hiding = 0;     // derived
  uint8_t footprint = 0;  // footprint class 0..5 (derived)
  int32_t x = 0;  // hex column
  int32_t y = 0;  // hex row
  TSlotBytes seen{};      // per vision slot
  int32_t health = 0;  // hit points, 0..maxhealth
  // What the step of every object reads or writes, idle ones included, lies
  // next: with the fields above it fills the first lines of the record, so
  // that the whole-world passes fetch few lines an object.
  int32_t activity = 0;  // 59 holds the object off the grid
  int32_t activity_duration = 0;  // ticks the activity lasts
  int32_t faze = 0;  // the activity's progress; it ends when this reaches the duration
  TQMTask* tasks = nullptr;      // head of the task list
  TObjectRef fire_target;  // the object the weapon pass fires at
  uint8_t fire_mode = 0;  // 1 normal fire, 2 a special shot at the task object, 3 a time-shift shot
  uint8_t attack_type = 0;       // derived
  uint8_t attack_min_range = 0;  // derived
  uint8_t attack_range = 0;      // derived; nonzero marks an armed object
  bool plan_flag = false;  // a path plan is wanted (1 at creation)
  bool unitmode = false;  // 1 free mode, 0 guard mode
  bool moving = false;  // a step is under way: the object stands on (x, y) and (step_x, step_y)
  uint8_t state = 0;  // 4 at creation; 3 or 4 after loading
  uint8_t weapon_loading = 0;  // shots left in the running burst; 0 = none runs
  uint8_t weapon_loading2 = 0;  // ticks before the next shot may come
  int8_t attack_a = 0;  // counter of the running burst, then of its animation
  int8_t turret_dir = 0;  // 0..35
  bool attack_flag = false;  // the weapon is engaged this tick
  int32_t attack_d = 0;  // ticks since the last shot, counted down while not firing
  int32_t hit_by = 0;  // number of the last attacker; -1 none
  int32_t arrival_tick = 0;  // tick at which an unplaced person or an announced crate arrives
  float time_budget = 0;  // the object's time budget of this tick
  bool step_disabled = false;  // the object may not act this tick; the weapon pass skips it
  int8_t crater_dx = 0, crater_dy = 0;  // a crate's landing offset from its hex; 127 marks a bleeding person
  int32_t idle_ticks = 0;  // ticks without a task
  int32_t hit_clock2 = 0;  // display clock (ms) of the last damage not done by dismantling
  // Read by the step of an object that aims or was hit, after the fields above,
  // which the step of every object reads and which fill the first two lines.
  int32_t last_target = 0;  // number of the object last aimed at
  int32_t aim_x = 0, aim_y = 0;  // hex the weapon aims at; 0 none
  int32_t hit_tick = 0;  // tick of the last hit; 0 none
  int32_t dying = 0;  // the dying counter
  // Read by the step of many objects, in the third line: the smoke of a damaged
  // vehicle, and the dodge request an idle object may have to step aside for.
  int16_t maxhealth = 0;  // derived
  TDodgeRequest* request = nullptr;  // the dodge request this object raised
  TDodgeRequest* plnena_zadost = nullptr;  // the dodge request this object carries out
  // Read by the step of every walker and by every move on the grid: the hex
  // being stepped to and the count of the placings that keep the object on the
  // grid (0 or 1).
  int32_t step_x = 0, step_y = 0;
  uint8_t step_dir = 0;      // 6 = none
  uint8_t step_heading = 0;  // heading the object has on the hex of the step
  int32_t grid_count = 0;  // footprints of the object on the grid (2 while moving)
  std::string ident;  // at most 12 characters; unique without regard to case
  int32_t pool = 0;  // hit-point balance that guards experience
  tshape tvar;            // a building's footprint turned to dir (derived)
  int32_t speed = 0;      // derived
  int32_t armour = 0;     // derived; divisor of all damage
  int32_t sight = 0;      // derived
  std::array<int32_t, 4> attack_values{};  // 1..3, derived
  TObjectRef action_target;  // the object the current activity works on
  int32_t nostop = 0;  // kept with the saved game (NOSTOP)
  int32_t plan = 0;  // packed pending steps, four bits each, lowest first
  int32_t expire_stops_to_attack = 0;  // tick the current move first found its target unreachable; 0 none
  int32_t mode_x = 0, mode_y = 0;  // a remembered position; -1 and the container's number for one inside
  int32_t remember_x = 0, remember_y = 0;  // the place the remember command kept
  int16_t remember_inside = 0;  // the building or vehicle the person was in when remembered
  int32_t path_a = 0, path_b = 0;  // progress of the head task's path search; -1 none
  int32_t away_ticks = 0;  // ticks since the unit left its mode position
  int32_t search_failures = 0;  // failed goal-map searches of the current task
  int32_t mc_commands = 0;  // the macro command state; 0 without a macro
  std::array<int32_t, 4> action_params{};  // 1..3
  bool activity_changed = false;  // a new activity began; the drawers restart its animation
  int32_t anim_state = 0;  // the animation state
  int32_t stav1 = 0;  // people: hit countdown; crates: crates on the hex 1..5
  int32_t anim_state4 = 0;  // the fourth animation state value
  uint8_t kirsa_flag = 0;  // the flag mark of a vehicle (KIRSA_FLAG)
  int32_t nervousness = 0;  // raised by every blocked step; at 401 the head task is given up
  int8_t hit_side = 0;  // side of the last attacker; -1 none
  std::array<int16_t, kSideCount> unsuitable{};  // per side; -1 normal
  TObjectRef healer;  // the person healing this one
  TObjectRef transport;  // the object transported by or transporting this one
  struct TLaserLink {
    int32_t partner = 0;  // partner's number, 0 = free slot
    tshape beam;
  };
  std::array<TLaserLink, 5> laser_links{};  // 1..4
  int32_t lapser_x = 0, lapser_y = 0;  // centre of the object's time-lapser area; 0 none
  uint8_t CrateType = 0;  // a crate's kind 1..4; 0 for other objects
  int32_t hit_clock = 0;   // display only (wall clock)
  int32_t alert_clock = 0;  // display clock (ms) of a building-lost or refused-order hint
  uint8_t sel_echo = 0;  // echo counter of the local player's select commands
  int32_t sel_value1 = 0;  // kept with the saved game (SELECTION)
  int16_t sel_value2 = 0, sel_value3 = 0;  // kept with the saved game (SELECTION)
  bool force_redraw = false;  // the drawer registers the object's pictures anew
  int32_t draw_x = 0, draw_y = 0;  // drawing position in the map view
  uint8_t draw_flag = 0;  // drawing state of the vehicle drawer
  int16_t from_x = 0, from_y = 0;  // start hex of the current movement (a building: its hex)
  uint8_t from_dir = 0;  // heading at the start of the movement
  int16_t to_x = 0, to_y = 0;  // end hex of the current movement (a building: its hex)
  uint8_t to_dir = 0;  // heading at the end of the movement
  int32_t from_px = 0, from_py = 0, to_px = 0, to_py = 0;  // the same movement in screen pixels
  uint8_t last_action = 0;  // kept with the saved game (LAST_ACTION)
  // Where this object's shots start (screen x, y and height), kept by the drawers,
  // and the tick of its last refresh.
  int32_t missile_x = 0, missile_y = 0, missile_height = 0;
  int32_t missile_tick = -1000000;  // tick of the last refresh of the shot origin
  map::TRegPic* regpic1 = nullptr;  // the object's two picture registration lists
  map::TRegPic* regpic2 = nullptr;  // the second of them
  std::array<int32_t, 4> sound_slots{-1, -1, -1, -1};  // the up to four sounds the object plays; -1 = empty slot
  std::array<uint8_t, 12> own_options{};  // the object's own option entries
  bool use_side_options = false;  // the object follows its side's options, not its own
  bool deadunit = false;  // a dead-unit record: a fallen person kept for its face and name
  int32_t sortnum = 0;  // sort number in the face bar
  bool self_destructing = false;  // a vehicle's self-destruction has started
  uint8_t mark = 0;            // a byte scripts set and read back (SetMark, GetMark)
  int16_t display_number = 0;  // the number scripts give the object to show
};

// The person part.
struct TQMHuman : TQMUnit {
  // The person fields the step of every person reads come first.
  uint8_t class_ = 0;  // class 1..99
  TObjectRef inside;  // the vehicle or building the person is in; nil outside
  int32_t stun = 0;  // stun ticks; while above 0 the person neither bleeds nor dies
  uint8_t remotecount = 0;  // remote-controlled vehicles linked to the person
  bool crawl = false;  // the person crawls
  int32_t aktivniutok = 0;  // the class's attack block in use, 1 or 2
  std::string name;  // at most 30 characters
  uint8_t sex = 0;     // 1 or 2
  std::array<int16_t, 3> attr{};          // 1..2
  std::array<uint8_t, 5> skill{};         // 1..4
  std::array<uint8_t, 5> bskill{};        // 1..4
  std::array<int32_t, 5> experience{};    // 1..4
  std::array<int32_t, 5> limits{};        // 1..4; -1 = no limit
  uint8_t last_mission = 0;  // the last campaign mission the person took part in
  int32_t color1 = 0;  // own sprite colours (colour integers)
  int32_t color2 = 0;  // the second of them
  std::string color_code;   // at most 8 characters: the face kind digit, then letters
  uint8_t color_digit = 0;  // first character of color_code minus '0'
  int16_t importance = 0;  // importance of the character
  uint8_t face_kind = 0;  // 0 face still to generate, 1 a gallery face, 2 a face given
  std::string galery;  // gallery of a gallery face
  int32_t face = 0;  // picture number in the gallery
  screens::TXichtPortret* portrait = nullptr;  // the person's face portrait (the game screens make it)
  int32_t random_seed = 0;  // seed of the generated face
  int32_t class_value = 0;  // a value of the class type (1 for types without one)
  int32_t cargo_kind = 0;  // kind of resource carried; 0 none
  int32_t cargo_amount = 0;  // amount carried
  int32_t inside_param = 0;  // parameter of the task the person carries out inside
  int32_t charge = 0;  // the specs entry of the charge being planted; 0 none
  int32_t aggressivity = 0;  // -50..50
  uint8_t apeman_param4 = 0;  // creature state (APEMAN_PARAMS)
  int32_t apeman_param3 = 0, apeman_param1 = 0, apeman_param2 = 0;  // creature state (APEMAN_PARAMS)
  bool anim_legs = false;  // legs drawn apart from the body (1 at creation)
  bool other_flag = false;  // kept with the saved game (OTHER)
  uint8_t fortified = 0;  // 1 inside a breastwork, 2 inside an armoury, barracks or fort, else 0
  int32_t taskdelay = 0;  // kept with the saved game (TASKDELAY)
  TObjectRef tamer;  // a tamed creature's tamer
  int32_t leap_state = 0;  // leap state of a leaping creature
  char speaker = 0;  // speaker letter of the person's voice
  uint8_t voice = 0;  // voice number
  int32_t other_value = 0;  // kept with the saved game (OTHER)
  // Palettes: 512-entry palette blocks of the graphics core, owned by the object
  // and given back through the palette registry.
  uint16_t* body_palette = nullptr;  // the body's
  uint16_t* fall_palette = nullptr;  // the falling body's
  uint16_t* head_palette = nullptr;  // the head's
  uint16_t* dummy_palette = nullptr;  // a spare one
};

// One puff of a vehicle's damage smoke.
struct TSmokeElement {
  int32_t x = 0, y = 0;  // position in the puff's own steps
  int16_t a = 0, b = 0;  // drift of the puff
  uint8_t c = 0;  // picture of the puff
  int8_t count = 0;  // ticks the puff has left
};
struct TSmokeRing {
  uint8_t head = 0, tail = 0;  // empty when equal
  std::array<uint8_t, 3> intensity{};  // how thick the smoke is
  std::array<TSmokeElement, 15> elements{};  // the puffs in the ring
};

// The vehicle part.
struct TQMVehicle : TQMUnit {
  // What the step of every vehicle reads comes first: its make, driver, fuel,
  // passenger count and the smoke ring's ends.
  uint8_t chassis = 0;  // chassis 1..100
  uint8_t motor = 0;    // engine 1..3
  uint8_t control = 0;  // 2 remote control, 4 animal control
  uint8_t weapon = 0;  // weapon number
  uint8_t vehicle_type = 0;  // the chassis' VEHICLE_TYPE: 1 Combined, 2 Behemoth, 3 Mastodont
  uint8_t movement_type = 0;  // the chassis' MOVEMENT_TYPE (wheels, tracks, hover, ...)
  uint8_t turn_time = 0;  // ticks one turn by one direction takes
  uint8_t rotate_type = 0;  // the weapon's ROTATE_TYPE (firm, limited, free, ...)
  TObjectRef driver;  // the person driving
  bool out_of_fuel = false;  // fuel is 0
  uint8_t passenger_count = 0;  // people carried inside, 0..16
  int32_t fuel = 0;  // fuel left
  int32_t fuel_max = 0;  // 100000 for engine 1, 10000 for engine 2, 0 for engine 3
  TSmokeRing smoke;  // the damage smoke
  int32_t driver_tick = 0;  // nobody may take the driver seat before this tick (less the grace); 0 none
  TObjectRef remote_driver;  // the person controlling it remotely
  int16_t weapon_dest_dir = 0;  // the weapon direction wanted, in 36 steps
  int32_t cargo_total = 0;  // sum of cargo 1..4; 1 while a mount is being tamed
  std::array<int32_t, 5> cargo{};  // 1..4
  std::array<TObjectRef, 10> parts{};  // 1..9
  std::array<int8_t, 3> specs_values{};  // a behemoth part's mounting angle and column and row offsets
  bool tree = false;  // the path search used the exact-heading near-range model
  bool anim_flag = false;  // drawing state of the vehicle drawer
  uint8_t anim_frame = 0;  // drawing state of the vehicle drawer
  std::array<int32_t, 4> draw_state{};  // drawing state of the vehicle drawer
  std::array<int8_t, 3> lean{};  // the vehicle drawer's three lean values
  std::array<TObjectRef, kMaxOccupants + 1> passengers{};  // 1..16
  uint16_t* chassis_palette = nullptr;  // the chassis' palette
  uint16_t* weapon_palette = nullptr;  // the weapon's palette
  uint16_t* engine_palette = nullptr;  // the engine's palette
  uint16_t* control_palette = nullptr;  // the control's palette
};

// The building part. The type number is 16 bits wide: the building table grows
// with the definitions beyond what a byte holds.
struct TQMBuilding : TQMUnit {
  uint16_t druh = 0;  // building type
  uint8_t level = 0;  // the building's upgrade level
  int16_t base = 0;   // base 1..50, 0 none
  TObjectRef mason;  // the person who builds it
  uint8_t occupant_count = 0;  // people inside, 0..16
  std::array<TObjectRef, kMaxOccupants + 1> occupants{};  // 1..16
  tshape entrances;  // derived
  tshape ring;       // derived
  std::array<int32_t, 4> drawer_state{};  // animation values of the building drawer
  bool has_modules = false;  // a laboratory with two module slots
  uint16_t module1 = 0;  // building types of the two module slots (as wide as druh)
  uint16_t module2 = 0;  // the second of them
  uint8_t module1_dir = 0, module2_dir = 0;  // headings of the two module slots
  int32_t module1_x = 0, module1_y = 0;  // hex of module slot 1
  int32_t module2_x = 0, module2_y = 0;  // hex of module slot 2
  std::array<TObjectRef, 6> extensions{};  // 1..5
  std::array<int32_t, 4> user_interface{};  // interface values kept with the building (1 each at creation)
  std::array<int32_t, 4> construct{};  // the vehicle in production
  uint8_t research = 0;  // the technology being researched
  uint8_t suspend = 0;  // the suspended activity
  uint8_t turret_weapon = 0;  // a turret's or bunker's weapon number
  uint8_t consumption = 0;  // power consumption level, between consumption_min and consumption_max
  uint8_t res_kind = 0;  // resources it takes: 1 cans, 2 oil, 3 siberium, 5 cans and oil
  int32_t teleport_x = 0, teleport_y = 0;  // a teleport's exit hex; 0 none
  bool dismantling = false;  // the building is being dismantled
  int32_t dismantle_health = 0;  // health before dismantling
  bool power_short = false;  // the building shows a power mark without enough supply
  std::string advantage;  // at most 10 characters
  uint8_t wall_links = 0;  // a wall's links: bit d set while its neighbour in direction d is a wall
  std::string bname;      // the name scripts give the building, at most 9 characters
  uint16_t* base_palette = nullptr;  // the building's palette
  uint16_t* weapon_palette = nullptr;  // the turret weapon's palette
  std::array<uint16_t*, 3> anim_palettes{};  // effects 1..3
  std::array<uint16_t*, 2> look_palettes{};  // the two module looks
};

// A corpse: a fallen person or a vehicle wreck left on the map.
struct TCorpse {
  uint8_t nation = 0;  // nation of the fallen
  uint8_t sex = 0;      // 0 for a wreck
  uint8_t class_ = 0;   // 0 for a wreck
  uint8_t side = 0;  // side of the fallen
  uint8_t chassis = 0;  // 0 for a person
  int32_t color1 = 0;  // sprite colours of the fallen person
  int32_t color2 = 0;  // the second of them
  std::string color_code;  // sprite colour code of the fallen person
  uint8_t color_digit = 0;  // first character of color_code minus '0'
  uint16_t* palette = nullptr;  // the corpse's own palette
  int32_t x = 0, y = 0;  // hex of the corpse
  int32_t from_px = 0, from_py = 0;  // screen position of the hex it came from
  int32_t px = 0, py = 0;            // screen position of its hex
  uint8_t dir = 0;  // heading 0..5
  uint8_t step_dir = 6;  // direction of its second hex; 6 none
  int32_t kind_value = 12;  // picture set
  int32_t variant = 1;      // picture variant 1..4
  int32_t age = 0;  // ticks since it fell
};

// A battle flag; the table holds at most 32, numbered 1..count.
constexpr int kMaxBattleFlags = 32;
struct TBattleFlag {
  int32_t x = 0, y = 0;  // hex of the flag
  int16_t side = 0;  // side of the flag
  int16_t ident = 0;  // the number scripts know the flag by
  std::array<int16_t, 5> options{};  // read by the damage evaluation, set by the script
  int32_t state = 0;  // the flag's state
  map::TRegPic* regpic1 = nullptr;  // the flag's two picture registration lists
  map::TRegPic* regpic2 = nullptr;  // the second of them
};

// One placed environment element.
struct tenvelement {
  int32_t number = 0;  // 1-based position in the list
  int32_t x = 0, y = 0;  // hex of the element
  uint8_t type = 0;     // environment definition number
  uint8_t variant = 0;  // picture variant
  uint8_t shape = 0;    // 0 the type's shape, 1 hex with marks around, 3 hex and neighbours
  uint8_t flags = 0;  // drawing flags of the element
  uint8_t work1 = 0;    // drawing values, 0, 0 and 1 at creation
  int16_t work2 = 0;  // drawing value
  uint8_t work3 = 1;  // drawing value
  map::TRegPic* regpic1 = nullptr;  // the element's two picture registration lists
  map::TRegPic* regpic2 = nullptr;  // the second of them
};

// One entry of the specs table.
struct TSpec {
  int32_t x = 0, y = 0;  // hex
  int8_t kind = 0;
  std::array<uint8_t, 9> visible{};  // per vision slot
  int8_t owner = 0;  // the side that planted a charge (0 for other marks)
};

// --- Records and the table -----------------------------------------------------

// A zero-filled record of the kind (1..4) with a fresh serial; a kind outside
// 1..4 is an assertion failure and allocates nothing.
PQMUnit new_object_record(uint8_t kind);
// Frees a record allocated by new_object_record (nil does nothing); the caller
// has taken it out of the table or the arrival list first.
void free_object_record(PQMUnit object);
// The serial the next record gets, and setting it (a loaded game goes on with
// the serials of the game it continues).
uint32_t next_object_serial();
void set_next_object_serial(uint32_t serial);

// The world's owner record: the object table and its lists, the battle flags, the
// specs table, the world's switches (artifacts, solar recharge, cheats, retreat
// rules), the blank object records and the movement cost tables. All of it is
// synchronised: every peer and a loaded game hold the same.
struct TWorldState {
  std::array<TBattleFlag, kMaxBattleFlags + 1> BattleFlags{};
  int32_t BattleFlagCount = 0;
  int32_t BattleFlagIdentCounter = 0;  // the last identifier given; only grows
  // The object table, indexed 1..20000, and the highest number handed out so far.
  std::array<PQMUnit, kMaxObjects + 1> ObjectTable{};
  int32_t ObjectTableCount = 0;
  // The arrival list: objects created with a negative number, newest first.
  std::forward_list<PQMUnit> ArrivalList;
  // The environment element list (entries 0..count-1) and its count.
  std::array<tenvelement*, kMaxEnvElements> SimulationEntryList{};
  int32_t SimulationEntryCount = 0;
  // The specs table, entries 1..specs_count.
  std::array<TSpec, kMaxSpecs + 1> specs{};
  int32_t specs_count = 0;
  // Which table slots may hold an object, 64 slots a word, bit n % 64 of word
  // n / 64 for number n: set by enter_object, cleared by leave_object. Passes that
  // must visit every object (the redirection of references when one is destroyed)
  // skip the free stretches of the table with it.
  std::array<uint64_t, kMaxObjects / 64 + 1> ObjectTableMask{};
  // The table's objects filed by the region of their hex, for the searches around
  // a hex (simulation/objects/object_regions.h); derived, never saved.
  TObjectRegions ObjectRegions;
  // Artifacts: per side the artifact 1..15 chosen in the command panel (0 none),
  // and per side and artifact the kind of target its use takes (scripts set it).
  std::array<uint8_t, 9> current_artifact{};
  std::array<std::array<uint8_t, 16>, 9> artifact_use_table{};  // [side][artifact 1..15]
  // Per side and artifact use 1..15 the laboratory object that offers the use
  // (0 any laboratory), and per side whether its artifact is researched; both
  // set by scripts.
  std::array<std::array<int16_t, 16>, 9> artifact_use_lab{};
  std::array<uint8_t, 9> artifact_researched{};
  double solar_recharge = 1.0;  // share of the solar recharge (1.0 = full)
  int32_t solar_recharge_amount = 0;  // a script game variable, kept and read back
  bool autoenemy = false;  // a hit on a neutral side's object makes the two sides enemies
  bool godmode = false;  // hits take no health and blow up no crates
  bool hc_noskilllimit = false;  // the next person a script creates has no skill limit
  std::array<bool, 9> holdfreemode{};  // per side
  // The run-away options of each side (the option commands and the local player's
  // game options set them): wounded people, non-combat specialists, vehicles.
  std::array<uint8_t, 9> run_away_wounded{};
  std::array<uint8_t, 9> run_away_non_combat{};
  std::array<uint8_t, 9> run_away_vehicles{};
  // Blank records for the simulation to copy when it creates objects.
  TQMHuman BlankHuman;
  TQMVehicle BlankVehicle;  // the same for vehicles
  TQMBuilding BlankBuilding;  // the same for buildings
  THumanCostTable HumanCostTable{};  // the move costs of people
  TVehicleCostTable VehicleCostTable{};  // the move costs of vehicles by movement type
  // The serial of the next record; 0 is never handed out, so an empty reference
  // never matches a record.
  uint32_t NextSerial = 1;
};
extern TWorldState WorldState;

// Calls f(object) for every object of the table in ascending number.
template <class F>
void for_each_table_object(F&& f) {
  const int32_t last_word = WorldState.ObjectTableCount / 64;
  for (int32_t w = 0; w <= last_word; ++w) {
    for (uint64_t bits = WorldState.ObjectTableMask[static_cast<size_t>(w)]; bits != 0; bits &= bits - 1) {
      const int32_t n = w * 64 + __builtin_ctzll(bits);
      if (n > WorldState.ObjectTableCount) return;
      if (const PQMUnit object = WorldState.ObjectTable[static_cast<size_t>(n)]) f(object);
    }
  }
}

// Calls f(object) in ascending number for every object of the table filed in the
// regions that cover the hexes within radius steps of (x, y), or for every object
// of the table when that box covers more regions than whole_table_beyond. Every
// object within radius of (x, y) is among them; the others are farther, and the
// caller skips them by distance, so the search decides as a walk over the whole
// table does.
template <class F>
void for_each_object_near(int32_t x, int32_t y, int32_t radius, F&& f) {
  if (TObjectRegions::regions_covered(x, y, radius) > WorldState.ObjectRegions.whole_table_beyond) {
    for_each_table_object(f);
    return;
  }
  std::vector<int16_t> numbers;
  numbers.reserve(256);
  WorldState.ObjectRegions.numbers_near(x, y, radius, numbers);
  for (const int16_t n : numbers) {
    if (const PQMUnit object = WorldState.ObjectTable[static_cast<size_t>(n)]) f(object);
  }
}

// The object with this number, nil when the number is outside 1..20000 or free.
inline PQMUnit object_by_number(int32_t number) {
  if (number < 1 || number > kMaxObjects) return nullptr;
  return WorldState.ObjectTable[static_cast<size_t>(number)];
}

inline PQMUnit TObjectRef::get() const {
  if (serial == 0) return nullptr;
  if (number <= 0 || serial >= kTemplateSerialFirst) return get_beyond_table();
  const PQMUnit slot = object_by_number(number);
  return slot != nullptr && slot->serial == serial ? slot : nullptr;
}
// Enters the record under number: 1..20000 into the table (raising the table
// count when it is above it; the slot must be free), a negative number at the
// head of the arrival list. Number 0 or above 20000 is an assertion failure. A
// table entry is filed in the region of its hex as it stands.
void enter_object(PQMUnit object, int32_t number);
// Takes the record out of its table slot or the arrival list; the table count
// stays. Returns false when the record was in neither.
bool leave_object(PQMUnit object);
// Whether an object's ident is taken by another object (compared without regard
// to case); an empty ident is never taken.
bool ident_in_use(std::string_view ident, PQMUnit except = nullptr);

// Frees every object of the table and the arrival list and empties both (the end
// of a session, tests); serials start again.
void reset_object_table();

}  // namespace simulation
