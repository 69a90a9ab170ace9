/*
 * Saves the objects of a running game as keyword lines and makes them again from those lines. An
 * object's record is a definition block, enough to create it, followed by a game-state block that
 * overwrites the running fields creation left at their starting values. References between objects
 * are written as numbers and registered on loading to be filled in later, because the object named
 * may not exist yet. Served dodge requests wait in GameStateLoad in the same way, until
 * LinkServedRequests runs over the finished objects. Creation draws on the shared serial counter
 * and random streams, so the section reader puts both in order around it.
 */
#include "session/object_records.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <type_traits>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/random_streams.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "session/game_state_file.h"
#include "session/synchronised/keyword_stream.h"
#include "session/synchronised/session_values.h"
#include "simulation/creation_checks.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/dodge_requests.h"
#include "simulation/grid_placement.h"
#include "simulation/object_creation.h"
#include "simulation/object_destruction.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/world_step.h"

namespace session {

using namespace simulation;

namespace {

// Activities whose three parameters are kept.
bool activity_has_params(int32_t a) {
  // The three parameters are also part of the WORKING line whatever the activity is, so this list
  // decides just whether the separate ACTION_PARAMS line is written.
  return value_in(a, {act_construction, act_teleport, act_teleport_gate, act_await_site, act_weapon_charge});
}
// Factory activities with a vehicle in production.
bool activity_constructs(int32_t a) {
  // Asked for workshops and factories when their state is written. In other activities the
  // construct values are not saved, and a loaded building keeps what creation gave it.
  return value_in(a, {act_produce, act_release_vehicle, act_damaged, act_suspended});
}
// The speaker letter of a person without a speaker (the record holds 0).
constexpr char kNoSpeaker = '@';
// More values than a WORKING line of any object holds: a damaged count.
constexpr int32_t kMaxWorkingValues = 1000;

// --- Writing helpers ---------------------------------------------------------------

// Inlined: the object records call it for most of their lines.
[[gnu::always_inline]] inline void line(savestream& s, kw k, std::initializer_list<int32_t> values) {
  // Takes nothing but int32_t values. A line with a string or a flag is put together from
  // sl_write_keyword and the typed writers instead, and must then be closed with sl_write_eoln.
  s.sl_write_line(k, values);
}

// Null becomes 0, which LinkServedRequests reads as a request without an owner.
int32_t number_of(PQMUnit o) { return o != nullptr ? o->cislo : 0; }

// Writes what create_from needs to make the object again. The lines that are left out here stand
// for the defaults in TDefinition, so a changed default there changes what a missing line means.
void write_definition(savestream& s, const TQMUnit& o) {
  s.sl_write_keyword_ln(kw::DEFINITION);
  s.sl_indent();
  // A dead-unit record also keeps the fighting figures its person had when it
  // fell: nothing recomputes them, so the file must carry them.
  if (o.deadunit) {
    // The leading count covers the serial too: serial 57 with figures 2, 30 and 12 gives "4 57 2
    // 30 12". Reading limits the attack type to 255 and the other two to 65535.
    line(s, kw::WORKING, {4, static_cast<int32_t>(o.serial), o.attack_type, o.speed, o.armour});
  } else {
    line(s, kw::WORKING, {1, static_cast<int32_t>(o.serial)});
  }
  if (!o.ident.empty()) {
    s.sl_write_keyword(kw::IDENT);
    s.sl_write_string(o.ident);
    s.sl_write_eoln();
  }
  // An object with activity act_drop_into is written as unplaced even if its placed flag is set,
  // so creation does not treat it as standing on the map. Reading its ACTION line sets the flag to
  // 1 again.
  if (o.placed == 0 || o.activity == act_drop_into) {
    s.sl_write_keyword_ln(kw::UNPLACED);
    s.sl_write_eoln();
  }
  // The mark is written here and again in the game state. This one is passed to create_human
  // before the person exists; the later one sets the flag on the finished object.
  if (o.deadunit) s.sl_write_keyword_ln(kw::DEADUNIT);
  line(s, kw::POS, {o.x, o.y, o.dir});
  line(s, kw::SIDE, {o.side});
  line(s, kw::NATION, {o.nation});
  line(s, kw::HP, {o.health});
  if (const TQMHuman* p = person_part(&o)) {
    s.sl_write_keyword_ln(kw::HUMAN);
    s.sl_write_keyword(kw::NAME);
    s.sl_write_string(p->name);
    s.sl_write_eoln();
    line(s, kw::SEX, {p->sex});
    line(s, kw::ATTR, {p->attr[1], p->attr[2]});
    line(s, kw::CLASS, {p->class_});
    if (p->importance > 0) line(s, kw::IMPORTANCE, {p->importance});
    // The presence of this line is what sets face_kind to 1 on loading. The face number has to
    // travel in it as well, because the reader takes the FACE line's value without storing it.
    if (p->face_kind == 1) {
      s.sl_write_keyword(kw::GALERY);
      s.sl_write_string(p->galery);
      s.sl_write_int(p->face);
      s.sl_write_eoln();
    }
    if (p->last_mission != 0) line(s, kw::LAST_MISSION, {p->last_mission});
    line(s, kw::BSKILLS, {p->bskill[1], p->bskill[2], p->bskill[3], p->bskill[4]});
    line(s, kw::EXPERIENCES, {p->experience[1], p->experience[2], p->experience[3], p->experience[4]});
    line(s, kw::COLORS, {p->color1, p->color2});
    s.sl_write_keyword(kw::COLOR_CODE);
    s.sl_write_string(p->color_code);
    s.sl_write_eoln();
    line(s, kw::FACE, {p->face});
    if (p->aggressivity != 0) line(s, kw::AGGRESSIVITY, {p->aggressivity});
    s.sl_write_keyword(kw::SPEAKER);
    // Written as a string of one character, which the reader takes back with sl_read_char. A zero
    // character cannot stand in a text line, hence the substitute letter.
    s.sl_write_string(std::string(1, p->speaker != 0 ? p->speaker : kNoSpeaker));
    s.sl_write_eoln();
    if (p->voice != 0) line(s, kw::VOICE, {p->voice});
    if (p->crawl) s.sl_write_keyword_ln(kw::CRAWL);
    line(s, kw::RANDOM_SEED, {p->random_seed});
  } else if (const TQMVehicle* v = vehicle_part(&o)) {
    s.sl_write_keyword_ln(kw::VEHICLE);
    line(s, kw::CHASSIS, {v->chassis});
    line(s, kw::COMBINATION, {v->motor, v->control, v->weapon});
  } else if (const TQMBuilding* b = building_part(&o)) {
    s.sl_write_keyword_ln(kw::BUILDING);
    line(s, kw::TYPE, {b->druh});
    line(s, kw::LEVEL, {b->level});
    line(s, kw::BASE, {b->base});
    // Without modules the line is missing and both module values stay 0 in the definition.
    if (b->has_modules) line(s, kw::PARAMS, {b->module1, b->module2});
  } else {
    s.sl_write_keyword_ln(kw::CRATE);
    // A crate whose tick has come has arrived: -1, so that a load does not
    // bring it down again in the next tick.
    const int32_t remaining =
        o.arrival_tick < 0 || o.arrival_tick <= SessionValues.current_tick ? -1 : o.arrival_tick - SessionValues.current_tick;
    // The wait is saved relative to the current tick. A crate due at tick 1500 in a game saved at
    // tick 1200 gets 300, and create_from adds those 300 to the tick at which it loads. The first
    // value comes back as the crate's amount.
    line(s, kw::SIZE, {o.stav1, remaining});
    line(s, kw::CRATE_TYPE, {o.CrateType});
  }
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_DEFINITION);
}

// The nodes are written from the head of the list on, so the reader, which appends, rebuilds the
// same order. PARAMS and PATROL carry no task number: they belong to the TASK line before them and
// must directly follow it.
void write_tasks(savestream& s, const TQMUnit& o) {
  if (o.tasks == nullptr) return;
  s.sl_write_keyword_ln(kw::TASKS);
  s.sl_indent();
  for (const TQMTask* t = o.tasks; t != nullptr; t = t->next) {
    s.sl_write_keyword(kw::TASK);
    s.sl_write_string(std::string(1, t->code));
    s.sl_write_int(t->x);
    s.sl_write_int(t->y);
    s.sl_write_int(t->target.number);
    s.sl_write_eoln();
    // When both are zero the line is left out and the loaded node keeps the parameters NewTask
    // gave it. PATROL has no such shortcut and is written for each task.
    if (t->param1 != 0 || t->param2 != 0) line(s, kw::PARAMS, {t->param1, t->param2});
    s.sl_write_keyword(kw::PATROL);
    s.sl_write_bool(t->patrol);
    s.sl_write_eoln();
    s.sl_write_eoln();
  }
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_TASKS);
}

// Saves the dodge requests this object has made and, separately, the one it is serving. The list
// is linked in one direction, so it is gathered into a vector first to be walked from its end.
void write_requests(savestream& s, const TQMUnit& o) {
  std::vector<const TDodgeRequest*> own;
  for (const TDodgeRequest* r = o.request; r != nullptr; r = r->next) own.push_back(r);
  // Oldest first: each one read goes to the front of the list again.
  for (auto it = own.rbegin(); it != own.rend(); ++it) {
    const TDodgeRequest& r = **it;
    s.sl_write_keyword(kw::REQUEST);
    s.sl_write_int(r.count);
    s.sl_write_int(r.origin.x);
    s.sl_write_int(r.origin.y);
    // The hexes sit at places 1 to count; place 0 is not used. The reader fills them the same way
    // and refuses a count above kMaxDodgeHexes.
    for (int32_t i = 1; i <= r.count; ++i) {
      s.sl_write_int(r.block[static_cast<size_t>(i)].x);
      s.sl_write_int(r.block[static_cast<size_t>(i)].y);
    }
    s.sl_write_eoln();
  }
  // The served request may belong to another object, so just its owner's number is saved. Which of
  // the owner's requests it was is not recorded: the link made after loading goes to the one at
  // the front of the owner's list.
  if (o.plnena_zadost != nullptr) line(s, kw::SERVE_FOR, {number_of(o.plnena_zadost->owner)});
}

// Most lines are left out when their value is zero or empty, and the person then keeps the value
// it was created with. A field that creation sets to something other than zero needs care here,
// since its zero would not survive a save.
void write_person_state(savestream& s, const TQMHuman& p) {
  s.sl_write_keyword_ln(kw::HUMAN);
  // A negative first limit drops the line for all four, and the limits then stay as creation made
  // them.
  if (p.limits[1] >= 0) line(s, kw::LIMITS, {p.limits[1], p.limits[2], p.limits[3], p.limits[4]});
  if (!p.inside.empty()) line(s, kw::INSIDE, {p.inside.number});
  s.sl_write_keyword(kw::ANIM_LEGS);
  s.sl_write_bool(p.anim_legs);
  s.sl_write_eoln();
  if (p.taskdelay != 0) line(s, kw::TASKDELAY, {p.taskdelay});
  if (p.remotecount != 0) line(s, kw::REMOTECOUNT, {p.remotecount});
  if (!p.tamer.empty()) line(s, kw::TAMER, {p.tamer.number});
  if (p.aktivniutok != 0) line(s, kw::ACTIVE_ATTACK, {p.aktivniutok});
  if (class_type_of_class(p.class_) == kClassTypeApeman) {
    line(s, kw::APEMAN_PARAMS, {p.apeman_param1, p.apeman_param2, p.apeman_param3, p.apeman_param4});
  }
  if (p.charge != 0) line(s, kw::CHARGE, {p.charge});
  if (p.cargo_kind > 0) line(s, kw::CARGO, {p.cargo_kind, p.cargo_amount});
  // The count is set by the last field in use, and the fields before it come along even when they
  // are zero. With stun 40, no leap and the flag unset, n is 3 and the line holds 3, other_value,
  // false, 40. The order of the tests therefore has to run from the last field to the first.
  const int32_t n = p.leap_state != 0 ? 4 : p.stun != 0 ? 3 : p.other_flag ? 2 : p.other_value != 0 ? 1 : 0;
  if (n > 0) {
    s.sl_write_keyword(kw::OTHER);
    s.sl_write_int(n);
    s.sl_write_int(p.other_value);
    if (n >= 2) s.sl_write_bool(p.other_flag);
    if (n >= 3) s.sl_write_int(p.stun);
    if (n >= 4) s.sl_write_int(p.leap_state);
    s.sl_write_eoln();
  }
}

// The keyword order is free for the reader, but the values inside a line are told apart by
// position alone. Changing them here means changing read_vehicle_line in the same way.
void write_vehicle_state(savestream& s, const TQMVehicle& v) {
  s.sl_write_keyword_ln(kw::VEHICLE);
  // A vehicle with the siberite engine has no fuel line, so after loading it keeps the fuel that
  // creation gave it.
  if (v.motor != kEngineSiberite) {
    s.sl_write_keyword(kw::NEW_FUEL);
    s.sl_write_int(v.fuel);
    s.sl_write_bool(v.out_of_fuel);
    s.sl_write_eoln();
  }
  // A nonzero tick is kept even when nobody is driving. The driver's number is then 0, and the
  // reader registers no reference for it.
  if (!v.driver.empty() || v.driver_tick != 0) line(s, kw::IS_DRIVER, {v.driver.number, v.driver_tick});
  if (!v.remote_driver.empty()) line(s, kw::IS_REMOTE_DRIVER, {v.remote_driver.number});
  line(s, kw::WEAPON_DEST_DIR, {v.weapon_dest_dir});
  if (v.smoke.intensity[1] != 0) line(s, kw::SMOKE_INTENSITY, {v.smoke.intensity[0], v.smoke.intensity[1], v.smoke.intensity[2]});
  if (v.smoke.head != v.smoke.tail) {
    const int32_t places = static_cast<int32_t>(v.smoke.elements.size());
    // The smoke elements form a ring, where head equal to tail means empty. Adding places before
    // the remainder keeps the difference positive once the tail has wrapped: with 15 places, head
    // 13 and tail 2 give (2 - 13 + 15) % 15 = 4, namely places 13, 14, 0 and 1.
    const int32_t count = (v.smoke.tail - v.smoke.head + places) % places;
    line(s, kw::SMOKE_ELEMENTS, {count});
    s.sl_indent();
    for (int32_t i = 0; i < count; ++i) {
      const TSmokeElement& e = v.smoke.elements[static_cast<size_t>((v.smoke.head + i) % places)];
      s.sl_write_int(e.count);
      // An element with a count of zero or less is written as that count alone. The reader makes
      // the same test to know whether five more values follow.
      if (e.count > 0) {
        for (int32_t x : {static_cast<int32_t>(e.c), e.x, e.y, static_cast<int32_t>(e.a), static_cast<int32_t>(e.b)}) {
          s.sl_write_int(x);
        }
      }
      s.sl_write_eoln();
    }
    s.sl_unindent();
  }
  s.sl_write_keyword(kw::ANIM);
  s.sl_write_int(v.anim_frame);
  s.sl_write_bool(v.anim_flag);
  s.sl_write_eoln();
  line(s, kw::LEAN, {v.lean[0], v.lean[1], v.lean[2]});
  // Kinds are numbered from 1, and a kind with an amount gets its own line. The total is not
  // written, as the reader adds it up from these lines.
  for (size_t kind = 1; kind <= 4; ++kind) {
    if (v.cargo[kind] > 0) line(s, kw::CARGO, {static_cast<int32_t>(kind), v.cargo[kind]});
  }
  if (v.passenger_count > 0) {
    s.sl_write_keyword(kw::IS_INSIDE);
    s.sl_write_int(v.passenger_count);
    for (int32_t i = 1; i <= v.passenger_count; ++i) s.sl_write_int(v.passengers[static_cast<size_t>(i)].number);
    s.sl_write_eoln();
  }
  // A remotely controlled vehicle saves nine part references, with 0 for empty places, so that the
  // positions are kept.
  if (v.control == kControlRemote) {
    s.sl_write_keyword(kw::COPY);
    s.sl_write_int(9);
    for (size_t i = 1; i <= 9; ++i) s.sl_write_int(v.parts[i].number);
    s.sl_write_eoln();
  }
  if (v.chassis == kChassisBehemothPart) {
    // The count of 4 covers the three values and the reference to the first part. The reader also
    // takes a count of 3, for a line without that reference.
    line(s, kw::SPECS, {4, v.specs_values[0], v.specs_values[1], v.specs_values[2], v.parts[1].number});
  }
  if (v.tree) s.sl_write_keyword_ln(kw::TREE);
}

// Several lines depend on the building's kind or activity. The reader does not repeat these
// conditions: it stores whatever lines it finds, so the choice of what is kept is made here alone.
void write_building_state(savestream& s, const TQMBuilding& b) {
  const int32_t kind = building_kind_of(&b);
  s.sl_write_keyword_ln(kw::BUILDING);
  if (!b.mason.empty()) line(s, kw::IS_MASON, {b.mason.number});
  if (b.occupant_count > 0) {
    s.sl_write_keyword(kw::IS_INSIDE);
    s.sl_write_int(b.occupant_count);
    for (int32_t i = 1; i <= b.occupant_count; ++i) s.sl_write_int(b.occupants[static_cast<size_t>(i)].number);
    s.sl_write_eoln();
  }
  if (b.turret_weapon != 0) line(s, kw::TURRET_WEAPON, {b.turret_weapon});
  if (!b.bname.empty()) {
    s.sl_write_keyword(kw::NAME);
    s.sl_write_string(b.bname);
    s.sl_write_eoln();
  }
  if (!b.advantage.empty()) {
    s.sl_write_keyword(kw::ADVANTAGE);
    s.sl_write_string(b.advantage);
    s.sl_write_eoln();
  }
  if ((kind == kBuildingWorkshop || kind == kBuildingFactory) && activity_constructs(b.activity)) {
    line(s, kw::CONSTRUCT, {b.construct[0], b.construct[1], b.construct[2], b.construct[3]});
  }
  // This is a range test, so the kinds numbered from kBuildingLab to kBuildingLabFull count as
  // laboratories. A new kind given a number between the two would get a RESEARCH line as well.
  if (kind >= kBuildingLab && kind <= kBuildingLabFull) line(s, kw::RESEARCH, {b.research});
  if (kind == kBuildingTeleport) line(s, kw::TELEPORT_EXIT, {b.teleport_x, b.teleport_y});
  if (b.activity == act_damaged) line(s, kw::SUSPEND, {b.suspend});
  // The resource kind is saved as a keyword, and just while the building has a transport
  // reference. Values without a case here write nothing.
  if (!b.transport.empty()) {
    switch (b.res_kind) {
      case 1: s.sl_write_keyword_ln(kw::CANS); break;
      case 2: s.sl_write_keyword_ln(kw::OIL); break;
      case 3: s.sl_write_keyword_ln(kw::SIBERIUM); break;
      // Kind 5 is both resources, written as two keywords on one line. CANS has to come first: the
      // reader sets 1 on CANS and turns that 1 into 5 when OIL follows. In the opposite order it
      // would end with 1.
      case 5:
        s.sl_write_keyword(kw::CANS);
        s.sl_write_keyword(kw::OIL);
        s.sl_write_eoln();
        break;
      default: break;
    }
  }
  if (value_in(kind, {kBuildingWorkshop, kBuildingFactory, kBuildingBunker, kBuildingTurret})) {
    line(s, kw::USER_INTERFACE, {b.user_interface[0], b.user_interface[1], b.user_interface[2], b.user_interface[3]});
  }
  // A remaining dismantle_health is kept even when the work is not going on. The line begins with
  // a fixed true, which the reader insists on, and then gives the actual flag as 0 or 1.
  if (b.dismantling || b.dismantle_health != 0) {
    s.sl_write_keyword(kw::DISMANTLE);
    s.sl_write_bool(true);
    s.sl_write_int(b.dismantling ? 1 : 0);
    s.sl_write_int(b.dismantle_health);
    s.sl_write_eoln();
  }
}

// --- Working fields -------------------------------------------------------------------

// The running fields the other lines leave out, in the order of the WORKING line:
// f is called with each field in turn (integers, flags, the step budget and
// references). The line starts with how many of these values it holds, so a
// reader of fewer fields skips the rest and a line of fewer fields leaves the
// others as creation made them.
template <class U, class F>
void working_fields(U& o, F&& f) {
  // The values have no names in the file, so their place in this list is all that identifies them;
  // a field put in between would shift the values after it in files already written. The same list
  // serves both directions, because the object is const when writing and changeable when reading.
  f(o.fire_target);
  f(o.last_target);
  f(o.aim_x);
  f(o.aim_y);
  f(o.fire_mode);
  f(o.remember_inside);
  f(o.path_a);
  f(o.path_b);
  f(o.away_ticks);
  f(o.search_failures);
  f(o.healer);
  f(o.lapser_x);
  f(o.lapser_y);
  f(o.time_budget);
  f(o.step_disabled);
  f(o.idle_ticks);
  f(o.grid_count);
  f(o.sel_echo);
  f(o.use_side_options);
  f(o.self_destructing);
  // An activity with kept parameters has these three in its ACTION_PARAMS line too. That line
  // comes later in the record, so it decides on loading.
  for (size_t i = 1; i <= 3; ++i) f(o.action_params[i]);
  for (auto& seen : o.seen) f(seen);
  for (auto& option : o.own_options) f(option);
  // Just the partners are listed here. The beams vary in length and would upset the count, so they
  // follow the counted values.
  for (size_t i = 1; i < o.laser_links.size(); ++i) f(o.laser_links[i].partner);
  // From here on a position means different fields for different kinds. That works because the
  // object has been created, with its kind settled, before its WORKING line is read.
  if (auto* p = person_part(&o)) {
    f(p->class_value);
    f(p->inside_param);
    f(p->fortified);
  } else if (auto* b = building_part(&o)) {
    for (size_t i = 1; i < b->extensions.size(); ++i) f(b->extensions[i]);
    f(b->consumption);
    f(b->power_short);
    f(b->wall_links);
  }
  f(o.mark);
  f(o.display_number);
  // A crate's record has no HIT line: the last hit comes here (after the fields
  // older files hold, which read on without it).
  if (is_crate(&o)) {
    f(o.hit_by);
    f(o.hit_tick);
    f(o.hit_side);
  }
}

// WORKING <count> <values...> <beam hexes of each laser link: count, then dx dy>.
// The fields go straight to the stream after a counting pass: no list is built
// for each object.
void write_working(savestream& s, const TQMUnit& o) {
  // The count has to stand before the values, and it differs by kind and by array sizes. Running
  // the same list with a function that just counts keeps the two in agreement without a number to
  // maintain by hand.
  int32_t count = 0;
  working_fields(o, [&](const auto&) { ++count; });
  s.sl_write_keyword(kw::WORKING);
  s.sl_write_int(count);
  working_fields(o, [&](const auto& field) {
    using T = std::decay_t<decltype(field)>;
    // A reference goes out as its object number, and a float as its bit pattern, so that it comes
    // back exactly: 1.5 is written as 1069547520. Flags and narrower integers are widened to 32
    // bits.
    if constexpr (std::is_same_v<T, TObjectRef>) s.sl_write_int(field.number);
    else if constexpr (std::is_same_v<T, float>) s.sl_write_int(std::bit_cast<int32_t>(field));
    else s.sl_write_int(static_cast<int32_t>(field));
  });
  // A link without a beam still writes its 0, because the reader expects a count for each link.
  // These values are not part of the WORKING count.
  for (size_t i = 1; i < o.laser_links.size(); ++i) {
    const tshape& beam = o.laser_links[i].beam;
    s.sl_write_int(beam.count());
    for (const THexOffset& h : beam.items) {
      s.sl_write_int(h.dx);
      s.sl_write_int(h.dy);
    }
  }
  s.sl_write_eoln();
}

// WORKING goes first, so that a field which also has a line of its own takes the value from that
// later line. The part belonging to the object's kind comes last, after the fields all kinds
// share.
void write_game_state(savestream& s, const TQMUnit& o) {
  s.sl_write_keyword_ln(kw::GAME_STATE);
  s.sl_indent();
  write_working(s, o);
  // The 2 is the number of values that follow, and the reader accepts no other.
  if (o.crater_dx != 0 || o.crater_dy != 0) line(s, kw::CRATERS, {2, o.crater_dx, o.crater_dy});
  // A crate's record ends early, without action, tasks or animation lines. Its amount and waiting
  // time are in the definition's SIZE line.
  if (is_crate(&o)) {
    if (o.pool != 0) line(s, kw::POOL, {o.pool});
    s.sl_unindent();
    s.sl_write_keyword_ln(kw::END_OF_GAME_STATE);
    return;
  }
  s.sl_write_keyword(kw::ACTION);
  s.sl_write_int(o.activity);
  s.sl_write_bool(o.activity_changed);
  s.sl_write_int(o.activity_duration);
  s.sl_write_int(o.faze);
  s.sl_write_eoln();
  if (activity_has_params(o.activity)) line(s, kw::ACTION_PARAMS, {o.action_params[1], o.action_params[2], o.action_params[3]});
  if (!o.action_target.empty()) line(s, kw::ACTION_PARAMS2, {o.action_target.number});
  s.sl_write_keyword(kw::MOVE);
  for (int32_t v : {o.step_x, o.step_y, static_cast<int32_t>(o.step_heading), static_cast<int32_t>(o.step_dir)}) s.sl_write_int(v);
  s.sl_write_bool(o.moving);
  s.sl_write_eoln();
  s.sl_write_keyword(kw::UNITMODE);
  s.sl_write_bool(o.unitmode);
  s.sl_write_int(o.mode_x);
  s.sl_write_int(o.mode_y);
  s.sl_write_eoln();
  line(s, kw::STATE, {o.state, o.nervousness});
  line(s, kw::WEAPON_LOADING, {o.weapon_loading, o.weapon_loading2});
  s.sl_write_keyword(kw::ATTACK);
  s.sl_write_int(o.attack_a);
  s.sl_write_int(o.turret_dir);
  s.sl_write_bool(o.attack_flag);
  s.sl_write_int(o.attack_d);
  s.sl_write_eoln();
  if (o.nostop != 0) line(s, kw::NOSTOP, {o.nostop});
  write_tasks(s, o);
  s.sl_write_keyword(kw::PLAN);
  s.sl_write_int(o.plan);
  s.sl_write_bool(o.plan_flag);
  s.sl_write_eoln();
  if (o.remember_x != 0 || o.remember_y != 0) line(s, kw::REMEMBER, {o.remember_x, o.remember_y});
  write_requests(s, o);
  if (!o.transport.empty()) line(s, kw::TRANSPORT, {o.transport.number});
  // Here arrival_tick is written as it stands, an absolute tick, unlike the remaining time in a
  // crate's SIZE line. It is meaningful after loading because the game's tick counter goes on from
  // its saved value.
  line(s, kw::ANIM_STATES, {o.anim_state, o.stav1, o.arrival_tick, o.anim_state4});
  line(s, kw::KIRSA_FLAG, {o.kirsa_flag});
  line(s, kw::DYING, {o.dying});
  line(s, kw::SELECTION, {o.selected, o.sel_value1, o.sel_value2, o.sel_value3});
  line(s, kw::DRAW, {o.draw_x, o.draw_y, o.draw_flag});
  line(s, kw::FROM_TO_POS, {o.from_x, o.from_y, o.from_dir, o.to_x, o.to_y, o.to_dir});
  line(s, kw::FROM_TO_XY, {o.from_px, o.from_py, o.to_px, o.to_py});
  line(s, kw::LAST_ACTION, {o.last_action});
  if (o.mc_commands != 0) line(s, kw::MC_COMMANDS, {o.mc_commands});
  if (o.pool != 0) line(s, kw::POOL, {o.pool});
  if (o.expire_stops_to_attack != 0) line(s, kw::EXPIRE_STOPS_TO_ATTACK, {o.expire_stops_to_attack});
  // Left out when both the hitter and the side are -1, which also drops the tick. The order here
  // is hitter, side, tick, while a crate's WORKING line has hitter, tick, side.
  if (o.hit_by != -1 || o.hit_side != -1) line(s, kw::HIT, {3, o.hit_by, o.hit_side, o.hit_tick});
  if (o.sortnum != 0) line(s, kw::SORTNUM, {o.sortnum});
  if (o.deadunit) s.sl_write_keyword_ln(kw::DEADUNIT);
  // One entry other than -1 is enough to write the array in full, since the entries are known by
  // their position. If all are -1, the object keeps the array it was created with.
  if (std::any_of(o.unsuitable.begin(), o.unsuitable.end(), [](int16_t v) { return v != -1; })) {
    s.sl_write_keyword(kw::UNSUITABLE);
    for (int16_t v : o.unsuitable) s.sl_write_int(v);
    s.sl_write_eoln();
  }
  if (const TQMHuman* p = person_part(&o)) write_person_state(s, *p);
  if (const TQMVehicle* v = vehicle_part(&o)) write_vehicle_state(s, *v);
  if (const TQMBuilding* b = building_part(&o)) write_building_state(s, *b);
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_GAME_STATE);
}

// --- Reading helpers ------------------------------------------------------------------

// The error's text names the keyword; it is made only when the value is refused,
// out of line, so that the check itself stays inlined in every reader.
[[noreturn, gnu::cold, gnu::noinline]] void refuse_value(const savestream& s, int32_t v, int32_t lo, int32_t hi) {
  // Declared as not returning, so sl_error must leave for good. The readers below count on this
  // too: they go on to use a value directly after the check that would have refused it.
  s.sl_error("Value in " + std::string(keyword_word(s.last_keyword())) + " " + std::to_string(v) + " out of " +
             std::to_string(lo) + ".." + std::to_string(hi));
}
// Both limits are allowed values. The check comes before any narrowing by the callers, so a 300
// for a byte field stops the load instead of turning into 44.
[[gnu::always_inline]] inline int32_t read_in(savestream& s, int32_t lo, int32_t hi) {
  const int32_t v = s.sl_read_int();
  if (v < lo || v > hi) [[unlikely]] refuse_value(s, v, lo, hi);
  return v;
}
uint8_t read_byte(savestream& s) { return static_cast<uint8_t>(read_in(s, 0, 255)); }
int8_t read_i8(savestream& s) { return static_cast<int8_t>(read_in(s, -128, 127)); }
int16_t read_i16(savestream& s) { return static_cast<int16_t>(read_in(s, -32768, 32767)); }

// A reference field filled after the last section.
void read_reference(savestream& s, TObjectRef& field) { AddReference(s.sl_read_int(), &field); }

// Everything a DEFINITION block gives.
struct TDefinition {
  TCreateHead head;
  // Applied to a person after it has been made, since create_from creates persons as unplaced. The
  // other kinds go by head.placed, which the UNPLACED line clears together with this flag.
  bool on_map = true;
  bool dead = false;
  thumancreate human;
  // 0 means that no voice was given, and the person keeps the one creation chose.
  uint8_t voice = 0;
  int32_t chassis = 0, engine = 0, control = 0, weapon = 0;
  int32_t type = 0, level = 0, base = 0;
  bool has_params = false;
  int32_t param1 = 0, param2 = 0;
  // Without SIZE and CRATE_TYPE lines these describe a crate with an amount of 1 and type 1 that
  // has already arrived.
  int32_t amount = 1, remaining = -1, crate_type = 1;
  uint32_t serial = 0;  // 0: the next serial, as creation hands it out
  // A dead-unit record's attack type, speed and armour as it fell (-1: not given).
  std::array<int32_t, 3> dead_figures{-1, -1, -1};
};

// After the opening keyword the lines may come in any order and may be missing. A keyword without
// a case stops the load, because the number of values behind it is unknown and the next keyword
// could not be found.
void read_definition(savestream& s, TDefinition& d) {
  if (s.sl_read_keyword() != static_cast<int>(kw::DEFINITION)) s.sl_error_keyword_expected("DEFINITION");
  // Placed is the starting assumption, which an UNPLACED line takes back. The speaker is cleared
  // likewise, so that a record without a SPEAKER line gives a person with none.
  d.head.placed = true;
  d.human.speaker = 0;
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::POS: {
        d.head.x = s.sl_read_int();
        d.head.y = s.sl_read_int();
        const int32_t dir = s.sl_read_int();
        // A direction outside 0 to 5 is turned into 0 rather than refused: both 6 and -1 load as
        // 0.
        d.head.dir = dir < 0 || dir > 5 ? 0 : dir;
        break;
      }
      case kw::SIDE: d.head.side = read_in(s, 0, 8); break;
      case kw::HP: d.head.hp = s.sl_read_int(); break;
      case kw::NATION: d.head.nation = read_byte(s); break;
      case kw::IDENT: d.head.ident = s.sl_read_token().substr(0, 12); break;
      case kw::UNPLACED: d.head.placed = false; d.on_map = false; break;
      case kw::DEADUNIT: d.dead = true; break;
      case kw::NAME: d.human.name = s.sl_read_token(); break;
      case kw::SEX: d.human.sex = read_byte(s); break;
      case kw::CLASS: d.human.class_ = read_byte(s); break;
      case kw::ATTR:
        d.human.attr[1] = static_cast<int16_t>(s.sl_read_int());
        d.human.attr[2] = static_cast<int16_t>(s.sl_read_int());
        break;
      case kw::IMPORTANCE: d.human.importance = read_byte(s); break;
      // The GALERY line sets three fields together, so a gallery face is not recognised unless its
      // name and number are given as well.
      case kw::GALERY:
        d.human.galery = s.sl_read_token();
        d.human.galery_number = s.sl_read_int();
        d.human.face_kind = 1;
        break;
      case kw::LAST_MISSION: d.human.last_mission = s.sl_read_int(); break;
      case kw::BSKILLS:
        for (size_t i = 1; i <= 4; ++i) d.human.base_skill[i] = static_cast<uint8_t>(s.sl_read_int());
        // BSKILLS and EXPERIENCES mark the values as given outright, while SKILLS clears the mark
        // and the base skills. If a definition mixes them, the last line read decides.
        d.human.explicit_experience = true;
        break;
      case kw::EXPERIENCES:
        for (size_t i = 1; i <= 4; ++i) d.human.skill_value[i] = s.sl_read_int();
        d.human.explicit_experience = true;
        break;
      case kw::SKILLS:
        for (size_t i = 1; i <= 4; ++i) {
          d.human.base_skill[i] = 0;
          d.human.skill_value[i] = s.sl_read_int();
        }
        d.human.explicit_experience = false;
        break;
      // The values of COLORS, COLOR_CODE, FACE and STATE are read to get past them and are not
      // stored.
      case kw::COLORS: s.sl_read_int(); s.sl_read_int(); break;
      case kw::COLOR_CODE: s.sl_read_token(); break;
      case kw::FACE: s.sl_read_int(); break;
      case kw::STATE: s.sl_read_int(); break;
      case kw::AGGRESSIVITY: d.human.aggressivity = s.sl_read_int(); break;
      case kw::SPEAKER: {
        const char c = s.sl_read_char();
        d.human.speaker = c == kNoSpeaker ? 0 : c;
        break;
      }
      case kw::CRAWL: d.human.crawl = true; break;
      case kw::VOICE: d.voice = read_byte(s); break;
      case kw::RANDOM_SEED: d.human.random_seed = s.sl_read_int(); break;
      case kw::CHASSIS: d.chassis = read_byte(s); break;
      case kw::COMBINATION:
        d.engine = read_byte(s);
        d.control = read_byte(s);
        d.weapon = read_byte(s);
        break;
      case kw::TYPE: {
        // The table test below has to come before the definition is looked up, because a type up
        // to 65535 passes this check and may lie outside the table. Such a type is kept as it is
        // and left to the creation checks.
        d.type = read_in(s, 0, 65535);
        // Two laboratory modules were renumbered; a kind-22 definition names the old type.
        if (in_table(d.type, Definitions.def_max_buildings) && building_definition(d.type).kind == kBuildingExtRadio) {
          // The change applies just to definitions of that kind. A type 46 of that kind becomes
          // 44, while types 13 and 46 of another kind keep their numbers.
          if (d.type == 13) d.type = 11;
          if (d.type == 46) d.type = 44;
        }
        break;
      }
      case kw::LEVEL: d.level = read_byte(s); break;
      case kw::BASE: d.base = read_i16(s); break;
      case kw::PARAMS:
        d.has_params = true;
        d.param1 = read_byte(s);
        d.param2 = read_byte(s);
        break;
      case kw::SIZE:
        d.amount = s.sl_read_int();
        d.remaining = s.sl_read_int();
        break;
      case kw::CRATE_TYPE: d.crate_type = read_byte(s); break;
      // The kind has been settled by the keyword before the definition, so the word here is passed
      // over. The lines after it are stored whether or not they fit that kind.
      case kw::HUMAN:
      case kw::VEHICLE:
      case kw::BUILDING:
      case kw::CRATE:
        break;
      case kw::WORKING: {
        const int32_t n = read_in(s, 1, kMaxWorkingValues);
        // The serial must be at least 1, since 0 in the definition means that none was given.
        d.serial = static_cast<uint32_t>(read_in(s, 1, std::numeric_limits<int32_t>::max()));
        // The serial was the first of the n values, so n - 1 remain. From "4 57 2 30 12" the loop
        // stores 2, 30 and 12 as dead_figures 0, 1 and 2. Values beyond these three are read and
        // dropped, which lets a longer line load.
        for (int32_t i = 1; i < n; ++i) {
          if (i <= 3) {
            d.dead_figures[static_cast<size_t>(i - 1)] = read_in(s, 0, i == 1 ? 255 : 65535);
          } else {
            s.sl_read_int();
          }
        }
        break;
      }
      case kw::END_OF_DEFINITION: return;
      default: s.sl_error_foreign_keyword(k);
    }
  }
}

// A dead-unit record as the fall made it: the figures it kept, the rest of its
// derived fields and its footprint zero (the load does not recompute them).
void restore_dead_unit_figures(TQMHuman& p, const std::array<int32_t, 3>& figures) {
  // Figures that were not given are -1 and become 0 here. Creation has filled these fields as for
  // a living person, so they must be overwritten after create_human.
  p.attack_type = static_cast<uint8_t>(std::max(figures[0], 0));
  p.speed = std::max(figures[1], 0);
  p.armour = std::max(figures[2], 0);
  p.sight = 0;
  p.hiding = 0;
  p.attack_values = {};
  p.attack_min_range = 0;
  p.attack_range = 0;
  p.class_value = 0;
  p.footprint = 0;
}

// Creates the object a definition describes; nil with the creation error when
// the checks refuse it.
PQMUnit create_from(TDefinition& d, int32_t number, uint8_t kind) {
  // The number is narrowed to 16 bits without a check here. ReadNewUnitsSection has already held
  // it between -kMaxObjects and kMaxObjects.
  d.head.number = static_cast<int16_t>(number);
  switch (kind) {
    case kKindPerson: {
      d.human.head = d.head;
      // Creation sees an unplaced person whatever the definition says, and the placed flag is set
      // afterwards from on_map. The head must be copied first, or this change would be
      // overwritten.
      d.human.head.placed = false;
      if (!can_create_human(d.human)) return nullptr;
      TQMHuman* p = create_human(d.human, d.dead);
      if (p != nullptr) {
        p->placed = d.on_map ? 1 : 0;
        if (d.voice != 0) p->voice = d.voice;
        if (d.dead) restore_dead_unit_figures(*p, d.dead_figures);
      }
      return p;
    }
    case kKindVehicle: {
      tvehiclecreate r;
      r.head = d.head;
      r.chassis = d.chassis;
      r.engine = d.engine;
      r.control = d.control;
      r.weapon = d.weapon;
      // A starting value that the NEW_FUEL or FUEL line replaces. A vehicle without such a line
      // keeps what creation makes of it.
      r.fuel = 80;
      if (!can_create_vehicle(r)) return nullptr;
      r.driver = nullptr;  // the driver comes from IS_DRIVER
      return create_vehicle(r);
    }
    case kKindBuilding: {
      tbuildingcreate r;
      r.head = d.head;
      r.type = d.type;
      r.level = static_cast<uint8_t>(d.level);
      r.base = static_cast<int16_t>(d.base);
      r.module1 = static_cast<uint8_t>(d.param1);
      r.module2 = static_cast<uint8_t>(d.param2);
      int32_t error_code = 0;
      // An unplaced building skips the full creation check. Its type number still has to be inside
      // the definitions table, and this is tested here with an error text of its own, because
      // nothing else on this path would do so before create_building.
      if (!d.head.placed) {
        if (!in_table(r.type, Definitions.def_max_buildings)) {
          RulesState.CreationError = "No building of type " + std::to_string(r.type);
          return nullptr;
        }
      } else if (!can_create_building(r, true, error_code, false)) {
        return nullptr;
      }
      return create_building(r);
    }
    default: {
      tcratecreate r;
      r.head = d.head;
      r.amount = d.amount;
      r.crate_type = static_cast<uint8_t>(d.crate_type);
      // An unplaced crate is created as a delayed arrival. The tick creation gives it is replaced
      // below by the one from the SIZE line.
      if (!d.head.placed) {
        r.arrival_mode = 1;
        r.delayed = true;
      }
      // A crate still that far from arriving is made without the creation check. If
      // prediction_duration were 20, a crate with 20 ticks left would skip the check and one with
      // 19 left would have to pass it.
      const bool falling = d.remaining >= Definitions.game_constants.prediction_duration;
      if (!falling && !can_create_crates(r)) return nullptr;
      PQMUnit c = create_crates(r);
      if (c == nullptr) return c;
      // A negative remainder stays -1, meaning arrived. A remainder of 0 gives the current tick
      // itself.
      c->arrival_tick = d.remaining < 0 ? -1 : SessionValues.current_tick + d.remaining;
      // A crate is made whole; a damaged one keeps the health it was saved with.
      c->health = std::clamp<int32_t>(d.head.hp, 1, c->maxhealth);
      return c;
    }
  }
}

// Handles one line whose keyword the caller has already taken. It must use up exactly that line's
// values, since the caller goes on to read the next keyword from where this stops.
void read_person_line(savestream& s, TQMHuman& p, kw k) {
  switch (k) {
    case kw::LIMITS:
      for (size_t i = 1; i <= 4; ++i) p.limits[i] = s.sl_read_int();
      break;
    case kw::INSIDE: read_reference(s, p.inside); break;
    case kw::ANIM_LEGS: p.anim_legs = s.sl_read_bool(); break;
    case kw::TASKDELAY: p.taskdelay = s.sl_read_int(); break;
    case kw::REMOTECOUNT: p.remotecount = read_byte(s); break;
    case kw::TAMER: read_reference(s, p.tamer); break;
    // One of a class's three attack blocks: the writer leaves out 0, so a 0 read
    // would come back as the new person's 1.
    case kw::ACTIVE_ATTACK: p.aktivniutok = read_in(s, 1, 3); break;
    case kw::APEMAN_PARAMS:
      p.apeman_param1 = s.sl_read_int();
      p.apeman_param2 = s.sl_read_int();
      p.apeman_param3 = s.sl_read_int();
      p.apeman_param4 = read_byte(s);
      break;
    case kw::CHARGE: p.charge = s.sl_read_int(); break;
    case kw::CARGO:
      p.cargo_kind = s.sl_read_int();
      p.cargo_amount = s.sl_read_int();
      break;
    // The count says how many fields follow, in the fixed order value, flag, stun, leap. With a
    // count of 2 the first two are set and the others stay as they were created.
    case kw::OTHER: {
      const int32_t n = s.sl_read_int();
      if (n < 1 || n > 4) s.sl_error("Load \"other\" error.");
      p.other_value = s.sl_read_int();
      if (n >= 2) p.other_flag = s.sl_read_bool();
      if (n >= 3) p.stun = s.sl_read_int();
      if (n >= 4) p.leap_state = s.sl_read_int();
      break;
    }
    default: s.sl_error_foreign_keyword(static_cast<int>(k));
  }
}

// The count is stored at once, while the references behind it are filled after the last section.
// Until then the count must not be used to visit the occupants. Places start at 1, which is why
// the array has one more than kMaxOccupants.
void read_passengers(savestream& s, uint8_t& count, std::array<TObjectRef, kMaxOccupants + 1>& places) {
  const int32_t n = s.sl_read_int();
  if (n < 0 || n > kMaxOccupants) s.sl_error("IS_INSIDE count " + std::to_string(n) + " out of 0..16");
  count = static_cast<uint8_t>(n);
  for (int32_t i = 1; i <= n; ++i) read_reference(s, places[static_cast<size_t>(i)]);
}

void read_vehicle_line(savestream& s, TQMVehicle& v, kw k) {
  switch (k) {
    case kw::NEW_FUEL:
    case kw::FUEL: {
      const int32_t fuel = s.sl_read_int();
      v.out_of_fuel = s.sl_read_bool();
      // The two keywords differ in scale: FUEL 8 and NEW_FUEL 80 both load as 80.
      v.fuel = k == kw::FUEL ? fuel * 10 : fuel;
      // A full tank overrides the saved flag: at or above fuel_max the fuel is cut to the maximum
      // and the vehicle is not out of fuel. This relies on fuel_max having been set by creation.
      if (v.fuel >= v.fuel_max) {
        v.fuel = v.fuel_max;
        v.out_of_fuel = false;
      }
      break;
    }
    case kw::IS_DRIVER: {
      const int32_t driver = s.sl_read_int();
      // The line may exist for the sake of its tick alone. A number of 0 then registers no
      // reference, and the driver stays as creation left it.
      if (driver > 0) AddReference(driver, &v.driver);
      v.driver_tick = s.sl_read_int();
      break;
    }
    case kw::IS_REMOTE_DRIVER: read_reference(s, v.remote_driver); break;
    case kw::WEAPON_DEST_DIR: v.weapon_dest_dir = read_i16(s); break;
    case kw::SMOKE_INTENSITY:
      for (uint8_t& i : v.smoke.intensity) i = read_byte(s);
      break;
    case kw::SMOKE_ELEMENTS: {
      const int32_t places = static_cast<int32_t>(v.smoke.elements.size());
      const int32_t n = s.sl_read_int();
      // A count equal to the number of places is refused as well. The tail would then have to
      // equal the head, and the ring would look empty.
      if (n < 0 || n >= places) s.sl_error("SMOKE_ELEMENTS count " + std::to_string(n) + " out of 0..14");
      // The elements are laid out from place 0 again, wherever they stood in the ring when saved.
      // Four elements from places 13, 14, 0 and 1 come back in places 0 to 3, with the head at 0
      // and the tail at 4.
      v.smoke.head = 0;
      v.smoke.tail = static_cast<uint8_t>(n);
      for (int32_t i = 0; i < n; ++i) {
        TSmokeElement& e = v.smoke.elements[static_cast<size_t>(i)];
        // Cleared first, because an element with a count of zero or less gives no further values
        // and would otherwise keep old ones.
        e = TSmokeElement{};
        e.count = static_cast<int8_t>(s.sl_read_int());
        if (e.count > 0) {
          e.c = static_cast<uint8_t>(s.sl_read_int());
          e.x = s.sl_read_int();
          e.y = s.sl_read_int();
          e.a = static_cast<int16_t>(s.sl_read_int());
          e.b = static_cast<int16_t>(s.sl_read_int());
        }
      }
      break;
    }
    case kw::ANIM:
      v.anim_frame = read_byte(s);
      v.anim_flag = s.sl_read_bool();
      break;
    case kw::LEAN:
      for (int8_t& l : v.lean) l = read_i8(s);
      break;
    case kw::CARGO: {
      const int32_t kind = read_in(s, 1, 4);
      const int32_t amount = s.sl_read_int();
      v.cargo[static_cast<size_t>(kind)] = amount;
      // The amounts are added to the total the vehicle has from creation. Lines of 30 and 20 add
      // 50, so a kind given twice would count twice in the total but keep just its last amount.
      v.cargo_total += amount;
      break;
    }
    case kw::IS_INSIDE: read_passengers(s, v.passenger_count, v.passengers); break;
    case kw::COPY: {
      const int32_t n = s.sl_read_int();
      if (n < 0 || n > 9) s.sl_error("COPY count " + std::to_string(n) + " out of 0..9");
      for (int32_t i = 1; i <= n; ++i) read_reference(s, v.parts[static_cast<size_t>(i)]);
      break;
    }
    case kw::SPECS: {
      const int32_t n = s.sl_read_int();
      // A count of 3 gives the three values and leaves the part reference as it is; a count of 4
      // adds it.
      if (n < 3 || n > 4) s.sl_error("Load behemoth weapon error.");
      for (int8_t& x : v.specs_values) x = read_i8(s);
      if (n == 4) read_reference(s, v.parts[1]);
      break;
    }
    case kw::TREE: v.tree = true; break;
    default: s.sl_error_foreign_keyword(static_cast<int>(k));
  }
}

// Called once for each keyword, not for each written line. CANS and OIL on one line therefore
// arrive as two calls and meet through res_kind.
void read_building_line(savestream& s, TQMBuilding& b, kw k) {
  switch (k) {
    case kw::IS_MASON: read_reference(s, b.mason); break;
    case kw::IS_INSIDE: read_passengers(s, b.occupant_count, b.occupants); break;
    case kw::TURRET_WEAPON: b.turret_weapon = read_byte(s); break;
    case kw::ADVANTAGE: b.advantage = s.sl_read_token().substr(0, 10); break;
    case kw::NAME: b.bname = s.sl_read_token().substr(0, 9); break;
    case kw::CONSTRUCT:
      for (int32_t& c : b.construct) c = s.sl_read_int();
      break;
    case kw::RESEARCH: b.research = read_byte(s); break;
    case kw::TELEPORT_EXIT:
      b.teleport_x = s.sl_read_int();
      b.teleport_y = s.sl_read_int();
      break;
    case kw::SUSPEND: b.suspend = read_byte(s); break;
    case kw::CANS: b.res_kind = 1; break;
    // After CANS the kind is 1 and OIL makes it 5, both resources. Without a CANS before it, OIL
    // gives 2.
    case kw::OIL: b.res_kind = b.res_kind == 1 ? 5 : 2; break;
    case kw::SIBERIUM: b.res_kind = 3; break;
    case kw::USER_INTERFACE:
      for (int32_t& u : b.user_interface) u = s.sl_read_int();
      break;
    case kw::DISMANTLE:
      if (!s.sl_read_bool()) s.sl_error("Load dismantle error.");
      b.dismantling = read_byte(s) != 0;
      b.dismantle_health = s.sl_read_int();
      break;
    default: s.sl_error_foreign_keyword(static_cast<int>(k));
  }
}

// The saved nodes are linked at the end of the list as they were: appending
// them as orders would (AppendTask) would also start the object walking
// (state 1) and forget its non-stop count, which the record's own lines give.
void read_tasks(savestream& s, TQMUnit& o) {
  TQMTask* last = nullptr;
  // Points to the link that the next node goes into: the object's own field for an empty list,
  // otherwise the last node's next. Both cases can then be appended to without a special first
  // step.
  TQMTask** end = &o.tasks;
  while (*end != nullptr) end = &(*end)->next;
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::TASK: {
        const char code = s.sl_read_char();
        last = NewTask();
        *end = last;
        end = &last->next;
        last->code = code;
        last->x = s.sl_read_int();
        last->y = s.sl_read_int();
        // What is registered is the address of the field inside the node. The node must therefore
        // stay where it is until the references have been filled.
        read_reference(s, last->target);
        break;
      }
      case kw::PARAMS:
      case kw::PATROL:
        // PARAMS and PATROL change the node made by the latest TASK line, so without one there is
        // nothing to change and the load stops.
        if (last == nullptr) s.sl_error("Task line before any TASK");
        if (k == static_cast<int>(kw::PARAMS)) {
          last->param1 = s.sl_read_int();
          last->param2 = s.sl_read_int();
        } else {
          last->patrol = s.sl_read_bool();
        }
        break;
      case kw::END_OF_TASKS: return;
      default: s.sl_error_foreign_keyword(k);
    }
  }
}

// The count is checked before the request is made, so a refused line adds none to the object. The
// number of servers is not in the file; LinkServedRequests builds it up again from the objects
// that serve.
void read_request(savestream& s, TQMUnit& o) {
  const int32_t n = s.sl_read_int();
  if (n < 0 || n > kMaxDodgeHexes) s.sl_error("REQUEST count " + std::to_string(n) + " out of 0..30");
  TDodgeRequest* r = NewDodgeRequest(&o);
  r->count = n;
  r->origin.x = s.sl_read_int();
  r->origin.y = s.sl_read_int();
  for (int32_t i = 1; i <= n; ++i) {
    r->block[static_cast<size_t>(i)].x = s.sl_read_int();
    r->block[static_cast<size_t>(i)].y = s.sl_read_int();
  }
}

// Reads the WORKING line (after its keyword) into the object's running fields;
// each value is checked against the width of its field, a beam's hexes against
// the map's size.
void read_working(savestream& s, TQMUnit& o) {
  const int32_t count = s.sl_read_int();
  if (count < 0 || count > kMaxWorkingValues) {
    s.sl_error("WORKING count " + std::to_string(count) + " out of 0.." + std::to_string(kMaxWorkingValues));
  }
  int32_t index = 0;
  working_fields(o, [&](auto& field) {
    using T = std::decay_t<decltype(field)>;
    // The index goes on counting after the values have run out, so at the end it holds the number
    // of fields known here. With 40 fields and a line of 38, the last two keep their created
    // values and the index is still 40.
    if (index++ >= count) return;
    if constexpr (std::is_same_v<T, TObjectRef>) {
      read_reference(s, field);
    } else if constexpr (std::is_same_v<T, float>) {
      field = std::bit_cast<float>(s.sl_read_int());
    } else if constexpr (std::is_same_v<T, bool>) {
      field = read_in(s, 0, 1) != 0;
    } else if constexpr (sizeof(T) < sizeof(int32_t) || std::is_unsigned_v<T>) {
      // The limits come from the field's own type: 0 to 255 for a uint8_t, for instance. An
      // unsigned 32-bit field stops at 2147483647, as the stream delivers signed 32-bit values.
      const int64_t lo = std::numeric_limits<T>::min();
      const int64_t hi = std::min<int64_t>(std::numeric_limits<T>::max(), std::numeric_limits<int32_t>::max());
      field = static_cast<T>(read_in(s, static_cast<int32_t>(lo), static_cast<int32_t>(hi)));
    } else {
      field = s.sl_read_int();
    }
  });
  // A line of every field also gives the placement counts as they were.
  if (count >= index) GameStateLoad.placements.push_back({&o, o.grid_count, o.seen});
  // Values beyond the known fields are passed over: with 40 fields and a count of 43, three are
  // dropped. This must happen before the beams are read, because they start right after the
  // counted values.
  for (; index < count; ++index) s.sl_read_int();
  const map::TMapGrid* grid = map::MapModel.CurrentMap;
  // A beam may have as many hexes as the map's width and height together, 180 on a map of 100 by
  // 80. Without a map the limit is 0 and just empty beams are accepted. The limit also bounds how
  // far a damaged count can enlarge the list.
  const int32_t max_beam = grid != nullptr ? grid->width + grid->height : 0;
  for (size_t i = 1; i < o.laser_links.size(); ++i) {
    const int32_t n = s.sl_read_int();
    if (n < 0 || n > max_beam) {
      s.sl_error("WORKING beam of " + std::to_string(n) + " hexes out of 0.." + std::to_string(max_beam));
    }
    tshape& beam = o.laser_links[i].beam;
    beam.items.resize(static_cast<size_t>(n));
    for (THexOffset& h : beam.items) {
      h.dx = read_i16(s);
      h.dy = read_i16(s);
    }
  }
}

// Expects an object that create_from has just made. Fields without a line keep their created
// values, and the loop ends at END_OF_GAME_STATE or with an error.
void read_game_state(savestream& s, TQMUnit& o) {
  if (s.sl_read_keyword() != static_cast<int>(kw::GAME_STATE)) s.sl_error_keyword_expected("GAME_STATE");
  TQMVehicle* v = vehicle_part(&o);
  // The IS_DRIVER line is not written for a vehicle with no driver and a tick of 0. Without this
  // reset such a vehicle would keep whatever tick creation gave it.
  if (v != nullptr) v->driver_tick = 0;
  // The kind part read last decides where the kind's lines go.
  uint8_t part = 0;
  for (;;) {
    const int k = s.sl_read_keyword();
    const kw w = static_cast<kw>(k);
    // A case that handles its line goes on to the next keyword with continue. A break, which just
    // the default has, leads to the code after the switch, where the kind's own lines are handled.
    switch (w) {
      case kw::CRATERS:
        if (s.sl_read_int() != 2) s.sl_error("Load crate(rs) error.");
        o.crater_dx = read_i8(s);
        o.crater_dy = read_i8(s);
        continue;
      case kw::ACTION:
        o.activity = s.sl_read_int();
        o.activity_changed = s.sl_read_bool();
        o.activity_duration = s.sl_read_int();
        o.faze = s.sl_read_int();
        // Undoes the UNPLACED line that write_definition gave to an object with this activity.
        if (o.activity == act_drop_into) o.placed = 1;
        continue;
      case kw::ACTION_PARAMS:
        for (size_t i = 1; i <= 3; ++i) o.action_params[i] = s.sl_read_int();
        continue;
      case kw::ACTION_PARAMS2: read_reference(s, o.action_target); continue;
      case kw::MOVE:
        o.step_x = s.sl_read_int();
        o.step_y = s.sl_read_int();
        o.step_heading = read_byte(s);
        o.step_dir = read_byte(s);
        o.moving = s.sl_read_bool();
        continue;
      case kw::UNITMODE:
        o.unitmode = s.sl_read_bool();
        o.mode_x = s.sl_read_int();
        o.mode_y = s.sl_read_int();
        continue;
      case kw::STATE:
        o.state = read_byte(s);
        o.nervousness = s.sl_read_int();
        continue;
      case kw::WEAPON_LOADING:
        o.weapon_loading = read_byte(s);
        o.weapon_loading2 = read_byte(s);
        continue;
      case kw::ATTACK:
        o.attack_a = read_i8(s);
        o.turret_dir = read_i8(s);
        o.attack_flag = s.sl_read_bool();
        o.attack_d = s.sl_read_int();
        continue;
      case kw::NOSTOP: o.nostop = s.sl_read_int(); continue;
      case kw::TASKS: read_tasks(s, o); continue;
      case kw::PLAN:
        o.plan = s.sl_read_int();
        o.plan_flag = s.sl_read_bool();
        continue;
      case kw::REMEMBER:
        o.remember_x = s.sl_read_int();
        o.remember_y = s.sl_read_int();
        continue;
      case kw::REQUEST: read_request(s, o); continue;
      // The owner may come later in the file, and its requests with it. The pair of server and
      // owner number therefore waits until LinkServedRequests runs.
      case kw::SERVE_FOR: GameStateLoad.services.push_back({&o, s.sl_read_int()}); continue;
      case kw::TRANSPORT: read_reference(s, o.transport); continue;
      case kw::ANIM_STATES:
        o.anim_state = s.sl_read_int();
        o.stav1 = s.sl_read_int();
        o.arrival_tick = s.sl_read_int();
        o.anim_state4 = s.sl_read_int();
        continue;
      case kw::KIRSA_FLAG: o.kirsa_flag = read_byte(s); continue;
      case kw::DYING: o.dying = s.sl_read_int(); continue;
      case kw::SELECTION:
        o.selected = read_byte(s);
        o.sel_value1 = s.sl_read_int();
        o.sel_value2 = static_cast<int16_t>(s.sl_read_int());
        o.sel_value3 = static_cast<int16_t>(s.sl_read_int());
        continue;
      case kw::DRAW: {
        int32_t x = s.sl_read_int(), y = s.sl_read_int();
        // The coordinates of DRAW and FROM_TO_XY go through the map's scaling before they are
        // stored, so the map must have been loaded already. The positions of FROM_TO_POS are
        // stored as read.
        map::ScaleSmallVersionCoords(x, y, map::MapModel.MapSmallVersion);
        o.draw_x = x;
        o.draw_y = y;
        o.draw_flag = read_byte(s);
        continue;
      }
      case kw::FROM_TO_POS:
        o.from_x = static_cast<int16_t>(s.sl_read_int());
        o.from_y = static_cast<int16_t>(s.sl_read_int());
        o.from_dir = static_cast<uint8_t>(s.sl_read_int());
        o.to_x = static_cast<int16_t>(s.sl_read_int());
        o.to_y = static_cast<int16_t>(s.sl_read_int());
        o.to_dir = static_cast<uint8_t>(s.sl_read_int());
        continue;
      case kw::FROM_TO_XY: {
        int32_t v4[4];
        for (int32_t& x : v4) x = s.sl_read_int();
        map::ScaleSmallVersionCoords(v4[0], v4[1], map::MapModel.MapSmallVersion);
        map::ScaleSmallVersionCoords(v4[2], v4[3], map::MapModel.MapSmallVersion);
        o.from_px = v4[0];
        o.from_py = v4[1];
        o.to_px = v4[2];
        o.to_py = v4[3];
        continue;
      }
      case kw::LAST_ACTION: o.last_action = read_byte(s); continue;
      case kw::MC_COMMANDS: o.mc_commands = s.sl_read_int(); continue;
      case kw::POOL: o.pool = s.sl_read_int(); continue;
      case kw::EXPIRE_STOPS_TO_ATTACK: o.expire_stops_to_attack = s.sl_read_int(); continue;
      case kw::HIT: {
        const int32_t n = s.sl_read_int();
        // A count of 2 is a line without the tick, and hit_tick then keeps its created value.
        if (n != 2 && n != 3) s.sl_error("Load hits error.");
        o.hit_by = s.sl_read_int();
        o.hit_side = read_i8(s);
        if (n == 3) o.hit_tick = s.sl_read_int();
        continue;
      }
      case kw::SORTNUM: o.sortnum = s.sl_read_int(); continue;
      case kw::DEADUNIT: o.deadunit = true; continue;
      case kw::UNSUITABLE:
        for (int16_t& u : o.unsuitable) u = read_i16(s);
        continue;
      // The values of ANIM_BODY, BLOOD, ACTIVE and BUILDRETRIES are not kept, and the writer above
      // does not produce these lines. They are read so that a file containing them still leads to
      // the next keyword.
      case kw::ANIM_BODY:
        for (int i = 0; i < 4; ++i) s.sl_read_int();
        continue;
      case kw::BLOOD:
        s.sl_read_int();
        s.sl_read_int();
        continue;
      case kw::ACTIVE:
      case kw::BUILDRETRIES:
        s.sl_read_int();
        continue;
      case kw::HUMAN:
      case kw::VEHICLE:
      case kw::BUILDING:
        part = static_cast<uint8_t>(w == kw::HUMAN ? kKindPerson : w == kw::VEHICLE ? kKindVehicle : kKindBuilding);
        // The kind word has to match the object made from the definition; a vehicle part in a
        // person's record stops the load.
        if (part != o.kind) s.sl_error_unexpected_keyword(k);
        continue;
      case kw::WORKING: read_working(s, o); continue;
      case kw::END_OF_GAME_STATE: return;
      default: break;
    }
    // Tested before the choice by kind so that an OTHER line on a vehicle, building or crate gets
    // this error text instead of the general one for a foreign keyword.
    if (w == kw::OTHER && !is_person(&o)) s.sl_error("Load \"other\" type error.");
    // The object's own kind picks the reader, so the same keyword can mean different things: CARGO
    // sets the single load of a person but one of four kinds in a vehicle. A crate has no lines of
    // its own and ends in the error.
    if (TQMHuman* p = person_part(&o)) read_person_line(s, *p, w);
    else if (v != nullptr) read_vehicle_line(s, *v, w);
    else if (TQMBuilding* b = building_part(&o)) read_building_line(s, *b, w);
    else s.sl_error_foreign_keyword(k);
  }
}

}  // namespace

// The kind word comes before the definition because the section reader needs it to choose the
// kind; LoadUnitRecord starts after it.
void WriteUnitRecord(savestream& s, PQMUnit object) {
  QUEL_ASSERT(object->kind >= kKindPerson && object->kind <= kKindCrate, "Unknown object kind", "USave");
  // Indexed with the kind less one, so the order of the words must follow the numbers of the
  // kinds.
  static constexpr kw kKinds[] = {kw::HUMAN, kw::VEHICLE, kw::BUILDING, kw::CRATE};
  s.sl_write_keyword_ln(kKinds[object->kind - 1]);
  write_definition(s, *object);
  write_game_state(s, *object);
}

// Objects in the table come first and those waiting to arrive after them. The closing WORKING line
// has to follow all records, since the reader checks its serial and count against the objects
// loaded up to then.
void WriteNewUnitsSection(savestream& s) {
  s.sl_write_keyword_ln(kw::NEW_UNITS);
  s.sl_indent();
  auto record = [&](PQMUnit o) {
    line(s, kw::UNIT, {o->cislo});
    s.sl_indent();
    WriteUnitRecord(s, o);
    s.sl_unindent();
    s.sl_hand_on_point();
  };
  for_each_table_object(record);
  for (PQMUnit o : WorldState.ArrivalList) record(o);
  // The next serial and the object table's count: a new object takes the number
  // after the count, which stays above objects destroyed since.
  line(s, kw::WORKING, {2, static_cast<int32_t>(next_object_serial()), WorldState.ObjectTableCount});
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_NEW_UNITS);
  s.sl_write_eoln();
}

void LoadUnitRecord(savestream& s, int32_t number, uint8_t kind) {
  TDefinition d;
  read_definition(s, d);
  // The record takes the serial it had when it was saved, so that references made
  // while the objects are created name it as they will after the load.
  const uint32_t next = next_object_serial();
  // The counter is moved for the time of the creation. If it stands at 10 and the record has
  // serial 57, the object is made as 57 and the counter goes on at 58. If a record with serial 4
  // follows, the larger value wins and the counter returns to 58.
  if (d.serial != 0) set_next_object_serial(d.serial);
  const PQMUnit o = create_from(d, number, kind);
  // A refused object ends the whole load, with the reason the creation checks left behind. Going
  // on without it would leave references to its number with nothing to name.
  if (o == nullptr) {
    s.sl_error("Load error! Unit " + std::to_string(number) + ": " + RulesState.CreationError);
  }
  if (d.serial != 0) {
    o->serial = d.serial;
    set_next_object_serial(std::max(next, d.serial + 1));
  }
  // The state is read after the serial has been settled, and its lines overwrite what creation
  // set.
  read_game_state(s, *o);
}

// SPECS and RANDOMS have to be read before this section, because their results are carried across
// the emptying of the table and the creation of objects. References and served requests are still
// open when it returns.
void ReadNewUnitsSection(savestream& s) {
  // Emptying the table empties the battle flags too; SPECS has read them already.
  const auto flags = WorldState.BattleFlags;
  const int32_t flag_count = WorldState.BattleFlagCount, flag_ident = WorldState.BattleFlagIdentCounter;
  reset_object_table();
  WorldState.BattleFlags = flags;
  WorldState.BattleFlagCount = flag_count;
  WorldState.BattleFlagIdentCounter = flag_ident;
  // Making objects must not move the streams RANDOMS has set.
  const foundation::TRandomState streams = foundation::RandomState;
  // 0 stands for a section without a WORKING line. The counter then stays where the records left
  // it, after the highest serial.
  uint32_t next_serial = 0;
  for (;;) {
    const int k = s.sl_read_keyword();
    if (k == static_cast<int>(kw::END_OF_NEW_UNITS)) break;
    if (k == static_cast<int>(kw::WORKING)) {
      // The serial the next new record gets, after every serial of the file.
      const int32_t n = s.sl_read_int();
      if (n < 1 || n > kMaxWorkingValues) s.sl_error("WORKING count " + std::to_string(n) + " out of 1..1000");
      const int32_t next = s.sl_read_int();
      if (n >= 2) {
        const int32_t count = s.sl_read_int();
        // A count below the current one would give a new object a number already in use. A higher
        // one is expected after losses: with 42 as the highest loaded number and a count of 45,
        // the next new object gets 46.
        if (count < WorldState.ObjectTableCount || count > kMaxObjects)
          s.sl_error("WORKING object count " + std::to_string(count) + " below the objects' numbers or above " +
                     std::to_string(kMaxObjects));
        WorldState.ObjectTableCount = count;
      }
      for (int32_t i = 2; i < n; ++i) s.sl_read_int();
      // A next serial below the counter could be handed out a second time. A serial equal to the
      // counter is accepted, as the counter already stands after the loaded ones.
      if (next < 1 || static_cast<uint32_t>(next) < next_object_serial()) {
        s.sl_error("WORKING next serial " + std::to_string(next) + " below the serials of the objects");
      }
      // Kept aside rather than set at once, because the counter is moved again by any record that
      // follows.
      next_serial = static_cast<uint32_t>(next);
      continue;
    }
    if (k != static_cast<int>(kw::UNIT)) s.sl_error_foreign_keyword(k);
    const int32_t number = s.sl_read_int();
    // Negative numbers within the table's size are accepted, 0 is not. The test for duplicates
    // below covers positive numbers alone.
    if (number == 0 || number > kMaxObjects || number < -kMaxObjects) {
      s.sl_error("Object number " + std::to_string(number) + " out of the object table");
    }
    if (number > 0 && object_by_number(number) != nullptr) s.sl_error("Object " + std::to_string(number) + " twice");
    const int kind = s.sl_read_keyword();
    if (kind < static_cast<int>(kw::none)) s.sl_error_unknown_keyword();
    switch (static_cast<kw>(kind)) {
      case kw::HUMAN: LoadUnitRecord(s, number, kKindPerson); break;
      case kw::VEHICLE: LoadUnitRecord(s, number, kKindVehicle); break;
      case kw::BUILDING: LoadUnitRecord(s, number, kKindBuilding); break;
      case kw::CRATE: LoadUnitRecord(s, number, kKindCrate); break;
      default: s.sl_error_foreign_keyword(kind);
    }
  }
  // Each record waiting to arrive went to the front of the arrival list: turned
  // round, the list is in the order it was written, so that the objects arrive
  // (and take their numbers) in the order of the unbroken game.
  WorldState.ArrivalList.reverse();
  // Sets the streams back to their state before the first object was made, undoing whatever
  // creation drew from them.
  foundation::RandomState = streams;
  if (next_serial != 0) set_next_object_serial(next_serial);
}

// Call after all objects have been read. Owners are looked up by number, and their requests must
// already be in their lists.
void LinkServedRequests() {
  for (const TPendingService& service : GameStateLoad.services) {
    TQMUnit& o = *service.server;
    if (service.owner == 0) {
      // The helper is given the server itself and puts the new request at the front of its list.
      // It is then taken out again and left without an owner, so that plnena_zadost is what holds
      // it.
      TDodgeRequest* r = NewDodgeRequest(&o);
      // A request of its own with no owner: it lives while the unit serves it.
      o.request = r->next;
      r->next = nullptr;
      r->owner = nullptr;
      // The saved line had just the owner number 0, so the request's hexes are not known. It
      // starts at the server's own position, with that one server counted.
      r->origin = {o.x, o.y};
      r->servers = 1;
      o.plnena_zadost = r;
      continue;
    }
    const PQMUnit owner = object_by_number(service.owner);
    QUEL_ASSERT(owner != nullptr && owner->request != nullptr, "Save error: Serving requests.", "ULoad");
    // The owner's front request is taken, which is its newest, since the list was rebuilt in its
    // old order. Two objects serving the same owner share this request and raise its server count
    // by 2.
    o.plnena_zadost = owner->request;
    ++owner->request->servers;
  }
  // The entries hold pointers to objects of this load. Left in place, they would be linked and
  // counted again by the next call.
  GameStateLoad.services.clear();
}

}  // namespace session
