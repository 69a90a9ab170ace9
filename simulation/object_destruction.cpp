/*
 * Takes objects out of the world and keeps the corpses that some of them leave. destroy_unit runs
 * one ordered teardown: it settles what the object leaves behind, cuts its links to partners,
 * redirects references, clears the map, then frees the record. The order matters because links are
 * matched by the serial or number still held in the record, so every look-up has to come before
 * the free. The teardown re-enters itself for dependents such as a behemoth's parts or occupants
 * that find no room. Corpses are separate small records in RulesState.CorpseList, which owns them
 * until remove_corpse deletes them.
 */
#include "simulation/object_destruction.h"

#include <algorithm>

#include "DUZA/script_threads.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "simulation/objects/simulation_objects_hooks.h"
#include "simulation/unit_sight.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/model/seeing_sources.h"
#include "session/synchronised/session_values.h"
#include "simulation/hex_marks.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/dodge_requests.h"
#include "simulation/double_lasers.h"
#include "simulation/grid_placement.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/human_attributes.h"
#include "simulation/map_bounds.h"
#include "simulation/movement_data.h"
#include "simulation/object_creation.h"
#include "simulation/object_predicates.h"
#include "simulation/step_services.h"
#include "simulation/task_list.h"
#include "simulation/time_effects.h"
#include "simulation/unit_attributes.h"
#include "simulation/objects/world_links.h"
#include "simulation/world_services.h"
#include "simulation/objects/world_tables.h"
#include "simulation/objects/object_table.h"
#include "simulation/world_step.h"
#include "simulation/simulation_hooks.h"

namespace simulation {

namespace {

constexpr const char* kObjectDestructionUnit = "UUnits";
// The message-log text of a fallen person of the player's side, and the script
// event of a new dead-unit record.
constexpr int32_t kFallenText = 385;
constexpr int32_t kDeadUnitEvent = 63;

// Whether a reference names the record: serials are never reused, so comparing
// them needs no look-up of the referenced object.
bool names(const TObjectRef& ref, const TQMUnit* o) { return ref.serial != 0 && ref.serial == o->serial; }

// The three casts give nil both for nil and for another kind, so callers use them as the kind test
// itself in if/else chains.
TQMHuman* as_person(PQMUnit o) { return o != nullptr && o->kind == kKindPerson ? static_cast<TQMHuman*>(o) : nullptr; }
TQMVehicle* as_vehicle(PQMUnit o) {
  return o != nullptr && o->kind == kKindVehicle ? static_cast<TQMVehicle*>(o) : nullptr;
}
TQMBuilding* as_building(PQMUnit o) {
  return o != nullptr && o->kind == kKindBuilding ? static_cast<TQMBuilding*>(o) : nullptr;
}

// Removes the entry from a 1-based list of count entries, closing the gap.
template <size_t N>
bool remove_from_list(std::array<TObjectRef, N>& list, uint8_t& count, PQMUnit entry) {
  // Slot 0 is unused. The tail moves down to keep the order: with count 3 and the entry in slot 1,
  // slots 2 and 3 move to 1 and 2, slot 3 is cleared and the count becomes 2.
  for (int32_t i = 1; i <= count; ++i) {
    if (!names(list[static_cast<size_t>(i)], entry)) continue;
    for (int32_t j = i; j < count; ++j) list[static_cast<size_t>(j)] = list[static_cast<size_t>(j + 1)];
    list[count] = nullptr;
    --count;
    return true;
  }
  // An entry that is not listed changes nothing; the callers here ignore the result, since an
  // earlier step may already have taken it out.
  return false;
}

// Every object of the table in ascending number, then the arrival list: objects
// waiting to arrive hold targets and tasks as well.
template <class F>
void for_each_object(F&& f) {
  for_each_table_object(f);
  for (const PQMUnit q : WorldState.ArrivalList) f(q);
}

// The hex a corpse came from may lie beyond the map edge, so a hex outside takes the flat
// conversion.
TPoint pixel_of(int32_t x, int32_t y) {
  return hex_out_of_map(x, y) ? map::hex2pixel_flat(x, y) : map::hex2pixel(x, y);
}

// Completes a corpse and hands it to the list. The start pixel comes from the hex behind its last
// step: step_dir 1 looks in direction 4. A step_dir of 6 or more means no step, so start and end
// are the same point.
TCorpse* push_corpse(TCorpse* c) {
  c->variant = foundation::RandStream19(4) + 1;
  c->age = 0;
  const TPoint from = c->step_dir < 6 ? hex_step(c->x, c->y, WrapHexDir(c->step_dir + 3)) : TPoint{c->x, c->y};
  const TPoint f = pixel_of(from.x, from.y), p = pixel_of(c->x, c->y);
  c->from_px = f.x;
  c->from_py = f.y;
  c->px = p.x;
  c->py = p.y;
  RulesState.CorpseList.push_front(c);
  return c;
}

// The references to a freed object that the Part's redirection does not reach:
// containers, crews, builders, extensions, behemoth parts and tamers. Runs just
// before the record is freed.
void forget_object(PQMUnit gone) {
  // Matches by serial, so the record must still be intact. The object's own fields are skipped
  // because they disappear with it.
  for_each_object([gone](PQMUnit q) {
    if (q == gone) return;
    if (TQMHuman* p = as_person(q)) {
      if (names(p->tamer, gone)) p->tamer = nullptr;
      // A person whose container goes has no hex of their own, so the placed mark is cleared
      // together with the link.
      if (names(p->inside, gone)) {
        p->inside = nullptr;
        p->placed = 0;
      }
    } else if (TQMVehicle* v = as_vehicle(q)) {
      if (names(v->driver, gone)) v->driver = nullptr;
      if (names(v->remote_driver, gone)) v->remote_driver = nullptr;
      remove_from_list(v->passengers, v->passenger_count, gone);
      for (TObjectRef& part : v->parts) {
        if (names(part, gone)) part = nullptr;
      }
    } else if (TQMBuilding* b = as_building(q)) {
      if (names(b->mason, gone)) b->mason = nullptr;
      remove_from_list(b->occupants, b->occupant_count, gone);
      for (TObjectRef& e : b->extensions) {
        if (names(e, gone)) e = nullptr;
      }
    }
  });
}

// Cuts both ends of the link between a person and their container. The driver's seat is emptied
// only if this person still holds it, because remove_from_map may have cleared it already while
// leaving p.inside set.
void free_person(TQMHuman& p) {
  free_unit_tasks(&p);
  if (p.charge > 0) RemoveCharge(p.charge);
  if (const PQMUnit c = p.inside) {
    if (TQMVehicle* v = as_vehicle(c)) {
      if (v->driver.get() == &p) v->driver = nullptr;
      remove_from_list(v->passengers, v->passenger_count, &p);
    } else if (TQMBuilding* b = as_building(c)) {
      remove_from_list(b->occupants, b->occupant_count, &p);
    } else {
      // Only vehicles and buildings can hold people; another kind of container means the links are
      // corrupt.
      foundation::AssertFail("Link error: Destroy human in unknown", kObjectDestructionUnit, __LINE__);
    }
  }
  p.inside = nullptr;
}

// Has to follow remove_from_map, which still reads entrances and ring to find a hex for the mason.
void free_building(TQMBuilding& b) {
  free_unit_tasks(&b);
  b.entrances = tshape{};
  b.ring = tshape{};
  if (building_kind_of(&b) == kBuildingWall) unlink_walls(b.x, b.y);
}

// Dead-unit records, the object whose step is running, and crates each return early; everything
// else goes through all the steps. On the two paths that free a record early, nothing may touch
// obj afterwards.
void destroy_unit_body(PQMUnit obj, bool create_dead_unit) {
  // 2. A dead-unit record only leaves the table.
  if (obj->deadunit) {
    // new_dead_unit gives such a record no hex, container or tasks, so there are no links of that
    // sort to undo.
    leave_object(obj);
    free_object_record(obj);
    return;
  }
  // 3. During its own step the object is destroyed at the step's end.
  if (obj->cislo != 0 && obj->cislo == RulesState.current_object) {
    // Only the number is noted and the record stays whole, so the running step can go on using it.
    // The test for 0 keeps an unnumbered record from matching when current_object is 0.
    RulesState.deferred_destruction = obj->cislo;
    return;
  }
  TQMHuman* person = as_person(obj);
  TQMVehicle* vehicle = as_vehicle(obj);
  TQMBuilding* building = as_building(obj);
  // 4. The dead-unit record of a fallen person.
  if (create_dead_unit && session::SessionValues.session_running && !session::SessionValues.edit_mode &&
      person != nullptr && (obj->side == foundation::GameTables.PlayerSide || multiplayer_game())) {
    if (obj->side == foundation::GameTables.PlayerSide) {
      new_dead_unit(*person);
      if (SimulationObjectsHooks.add_message_log) {
        SimulationObjectsHooks.add_message_log(obj, foundation::GetText(kFallenText) + u": " + foundation::AnsiToWide(person->name),
                                   0, obj->x, obj->y, 0);
      }
    } else {
      // Reached only in multiplayer, for a person of another side. No record is made here, but one
      // number is used up, as new_dead_unit takes ObjectTableCount + 1 for the player's own side.
      // With 40 in the count, both paths use 41, which keeps the numbering in step between
      // machines.
      QUEL_ASSERT(WorldState.ObjectTableCount < kMaxObjects, "destroy_unit: no number left to reserve", kObjectDestructionUnit);
      ++WorldState.ObjectTableCount;
    }
  }
  // 6. Artefacts to drop where the object was.
  const int32_t keep_x = obj->x, keep_y = obj->y;
  // Counted before any link is cut, because the driver's cargo is reached through the vehicle. The
  // crate itself is dropped at the very end, from the saved hex, when the record no longer exists.
  int32_t drop = 0;
  if (has_cargo(obj, true)) {
    if (person != nullptr && person->cargo_kind == kCargoArtefact) drop = 1;
    // Whole tens only: 30 gives 3, while 9 gives 0 and leaves the decision to the driver's own
    // cargo below.
    if (vehicle != nullptr) drop = vehicle->cargo[kCargoArtefact] / 10;
  }
  if (drop == 0 && vehicle != nullptr) {
    const TQMHuman* driver = as_person(vehicle->driver);
    if (driver != nullptr && driver->cargo_kind == kCargoArtefact) drop = 1;
  }
  // 7, 8. Links to partners.
  if (has_doublelaser(obj)) {
    unlink_double_lasers(obj, nullptr, true);
  } else if (has_timelapser(obj)) {
    remove_timelapser_area(obj);
  }
  if (vehicle != nullptr && vehicle->control == kControlRemote && vehicle->remote_driver != nullptr) {
    unlink_remote_vehicle(obj);
  } else if (person != nullptr && person->remotecount > 0) {
    unlink_remote_person(obj);
  } else if (building != nullptr && is_teleport(obj) && building->teleport_x != 0) {
    RemoveSpec(building->teleport_x, building->teleport_y, 10);
  } else if ((obj->activity == act_recycle ||
              (building != nullptr && obj->activity == act_damaged && building->suspend == act_recycle)) &&
             obj->action_target != nullptr) {
    // The object a building is making (activity 52, also while damage holds it
    // suspended) never left the building: it goes with it.
    const PQMUnit target = obj->action_target;
    // Marked unplaced first, so the nested teardown does not try to take it off a grid it is not
    // on.
    target->placed = 0;
    destroy_unit(target, false, false);
  }
  // 9. Half-way out of a hex it is leaving.
  if (obj->activity == act_teleport && obj->faze < obj->activity_duration / 2) {
    // In the first half of the activity the object also has to be cleared from the position kept
    // in action_params. The removal works from the object's own fields, so they are swapped in for
    // the call and then restored. With a duration of 20 this applies to phases 0 to 9.
    const int32_t x = obj->x, y = obj->y;
    const uint8_t dir = obj->dir;
    obj->x = obj->action_params[1];
    obj->y = obj->action_params[2];
    obj->dir = static_cast<uint8_t>(obj->action_params[3]);
    RemoveFromGridWithPrevious(obj, false);
    obj->x = x;
    obj->y = y;
    obj->dir = dir;
    // Files the object under its restored hex again, since the removal ran with the other
    // position.
    WorldState.ObjectRegions.file(obj);
  }
  // 11, 12.
  ReleaseDodgeRequests(obj);
  if (obj->kind == kKindCrate) {
    // Does its own redirecting, grid removal and freeing, so obj is gone on return and the later
    // steps must not run.
    remove_crate(obj);
    return;
  }
  // 13. Nobody points at it any more (the player input holds its units by
  // reference, which forgets a freed record by itself).
  RulesLocal.object_list_changed = true;
  // With no replacement, targets become nil and tasks aimed at the object are removed.
  RedirectReferences(obj, nullptr);
  // 14. A behemoth's parts go with it.
  if (vehicle != nullptr && vehicle->vehicle_type == kVehicleBehemoth) {
    // Each slot is emptied before its part is destroyed, so the behemoth no longer names a part
    // whose record is being freed.
    for (size_t i = 1; i <= 9; ++i) {
      const PQMUnit part = vehicle->parts[i];
      vehicle->parts[i] = nullptr;
      if (part != nullptr) destroy_unit(part, false, false);
    }
  }
  // 15. Off the map, out of its container.
  if (obj->placed) {
    remove_from_map(obj);
  } else if (person != nullptr) {
    if (TQMVehicle* v = as_vehicle(person->inside)) {
      if (v->placed) ApplyUnitSight(v, false);
      if (v->driver.get() == obj) v->driver = nullptr;
      person->inside = nullptr;
    }
  } else if (vehicle != nullptr && vehicle->driver != nullptr) {
    // An unplaced vehicle does not take its driver along; only the link between them is cut.
    if (TQMHuman* driver = as_person(vehicle->driver)) driver->inside = nullptr;
    vehicle->driver = nullptr;
  }
  // 16, 17. Its own lists, then the record.
  if (person != nullptr) free_person(*person);
  if (vehicle != nullptr) free_unit_tasks(obj);
  if (building != nullptr) free_building(*building);
  // Last use of the serial: the next call frees the record, and from then on obj must not be read.
  forget_object(obj);
  destroy_unit_structure(obj);
  // 18, 19.
  if (drop > 0) drop_artifact_crate(keep_x, keep_y, drop);
  // The pointer serves only as a mark that a building was destroyed. Extensions and power are
  // worked out again now that it has left the table, so it no longer counts.
  if (building != nullptr) {
    LinkFactoryExtensions(0);
    UpdateBasePower(0);
  }
}

}  // namespace

// Nil is ignored. Failures are rethrown with the routine's signature in front, so an error in a
// nested destruction carries the prefix once per level. Steps already done are not rolled back.
// Callers should treat obj as gone afterwards, although during its own step it lives on until the
// step ends.
void destroy_unit(PQMUnit obj, bool CreateDeadUnit, bool) {
  if (obj == nullptr) return;
  try {
    destroy_unit_body(obj, CreateDeadUnit);
  } catch (const std::exception& e) {
    throw foundation::EQuelError(
        std::string("procedure destroy_unit(obj:PQMUnit; CreateDeadUnit: Boolean = True; Force: Boolean = False); ") +
        e.what());
  }
}

// Removes just the record: no references, grid cells or tasks are handled, so those must be dealt
// with first. The number is cleared after leave_object, which therefore still sees it.
void destroy_unit_structure(PQMUnit obj) {
  if (obj == nullptr) return;
  try {
    leave_object(obj);
    obj->cislo = 0;
    free_object_record(obj);
  } catch (const std::exception& e) {
    throw foundation::EQuelError(std::string("procedure destroy_unit_structure(obj:PQMUnit); ") + e.what());
  }
}

// Makes everything that names old_object name new_object instead, or nothing when that is nil. A
// few fields follow their own rules, noted below. keep lists task codes that survive even without
// a replacement.
void RedirectReferences(PQMUnit old_object, PQMUnit new_object, const TTaskCodeSet& keep) {
  // Equal objects must be turned away: a task redirected to the same object would still match, and
  // the task loop below would not end.
  if (old_object == nullptr || old_object == new_object) return;
  // Tasks with these codes stay on the old object when there is a replacement; without one they
  // are removed like others unless keep holds the code.
  static constexpr std::string_view kKeptByNew = "EOUXlr";
  for_each_object([&](PQMUnit q) {
    if (names(q->action_target, old_object)) q->action_target = new_object;
    if (names(q->fire_target, old_object)) q->fire_target = new_object;
    if (names(q->transport, old_object)) q->transport = new_object;
    if (TQMHuman* p = as_person(q)) {
      // The healer is dropped even when a replacement exists.
      if (names(p->healer, old_object)) p->healer = nullptr;
      if (names(p->tamer, old_object)) {
        const TQMVehicle* mount = as_vehicle(old_object);
        const PQMUnit mount_driver = mount != nullptr ? mount->driver.get() : nullptr;
        // The first matching case wins. Class 14 follows the replacement; otherwise a living
        // chassis 31 mount passes the tie to its living driver, and a dead object clears it. If
        // none applies, for example when the old object is still healthy, the tie stays.
        if (new_object != nullptr && human_class(p) == 14) {
          p->tamer = new_object;
        } else if (is_chassis31(old_object) && mount_driver != nullptr && old_object->health > 0 &&
                   mount_driver->health > 0) {
          p->tamer = mount_driver;
        } else if (old_object->health <= 0) {
          p->tamer = nullptr;
        }
      }
    }
    // A mode_x of -1 means mode_y holds an object number, not a coordinate. For old number 57,
    // (-1, 57) becomes (-1, 81) if the replacement is 81. Without one, a unit at (12, 30) gets
    // (12, 30), its own hex.
    if (q->mode_x == -1 && q->mode_y == old_object->cislo) {
      if (new_object != nullptr) {
        q->mode_y = new_object->cislo;
      } else {
        q->mode_x = q->x;
        q->mode_y = q->y;
      }
    }
    // Task nodes, until a pass changes nothing.
    for (bool changed = true; changed;) {
      changed = false;
      for (TQMTask* t = q->tasks; t != nullptr; t = t->next) {
        if (!names(t->target, old_object)) continue;
        if (new_object != nullptr && kKeptByNew.find(t->code) != std::string_view::npos) continue;
        if (new_object != nullptr) {
          t->target = new_object;
          changed = true;  // the next pass finds the next node still naming old
        } else if (keep.find(t->code) == std::string::npos) {
          // After the removal t is no longer a node of the list, so the walk stops and the next
          // pass starts from the head.
          RemoveTask(q, t);
          changed = true;
        }
        break;
      }
    }
    if (TQMVehicle* v = as_vehicle(q); v != nullptr && v->vehicle_type == kVehicleBehemoth) {
      for (size_t i = 1; i <= 9; ++i) {
        const PQMUnit part = v->parts[i];
        if (part != nullptr && names(part->fire_target, old_object)) part->fire_target = new_object;
      }
    }
  });
}

// Copies a fallen person's identity, skills and looks into a new record while the person still
// exists under their own number. Current health, cargo, container and tasks are not carried over.
PQMUnit new_dead_unit(TQMHuman& p) {
  int32_t number = 0;
  if (multiplayer_game()) {
    QUEL_ASSERT(WorldState.ObjectTableCount < kMaxObjects, "new_dead_unit: no number left", kObjectDestructionUnit);
    // The next number after the count, not the first gap, so it matches the number that
    // destroy_unit reserves for other sides.
    number = WorldState.ObjectTableCount + 1;
  } else {
    number = FindFreeUnitSlot();
  }
  auto* d = static_cast<TQMHuman*>(new_object_record(kKindPerson));
  d->deadunit = true;
  // Holds the number of the fallen person, the way back from this record to the original.
  d->nostop = p.cislo;
  d->sortnum = p.sortnum;
  d->side = p.side;
  d->nation = p.nation;
  d->name = p.name;
  d->sex = p.sex;
  d->class_ = p.class_;
  d->maxhealth = p.maxhealth;
  d->x = p.x;
  d->y = p.y;
  d->skill = p.skill;
  d->bskill = p.bskill;
  d->experience = p.experience;
  d->limits = p.limits;
  d->attr = p.attr;
  d->aktivniutok = p.aktivniutok;
  d->attack_type = p.attack_type;
  d->speed = p.speed;
  d->armour = p.armour;
  d->importance = p.importance;
  d->last_mission = p.last_mission;
  d->color1 = p.color1;
  d->color2 = p.color2;
  d->color_code = p.color_code;
  d->color_digit = p.color_digit;
  d->face_kind = p.face_kind;
  d->galery = p.galery;
  d->face = p.face;
  d->random_seed = p.random_seed;
  d->speaker = p.speaker;
  d->voice = p.voice;
  enter_object(d, number);
  // Raised after the record has entered the table, so a script can look up the number it receives.
  duza::RaiseDuzaEvent1(kDeadUnitEvent, number);
  return d;
}

namespace {

// A corpse with what every fallen object leaves: nation, side, hex and heading.
TCorpse* corpse_of(const TQMUnit& o) {
  // Still outside the list; push_corpse must follow, as it fills in the pixels and gives
  // CorpseList ownership.
  auto* c = new TCorpse();
  c->nation = o.nation;
  c->side = o.side;
  c->x = o.x;
  c->y = o.y;
  c->dir = o.dir;
  c->step_dir = o.step_dir;
  return c;
}

}  // namespace

TCorpse* corpse_of_vehicle(const TQMVehicle* v) {
  QUEL_ASSERT(v != nullptr, "corpse_of_vehicle: nil", kObjectDestructionUnit);
  TCorpse* c = corpse_of(*v);
  c->chassis = v->chassis;
  c->kind_value = 12;
  return push_corpse(c);
}

TCorpse* corpse_of_person(const TQMHuman* p) {
  QUEL_ASSERT(p != nullptr, "corpse_of_person: nil", kObjectDestructionUnit);
  TCorpse* c = corpse_of(*p);
  c->sex = p->sex;
  c->class_ = p->class_;
  // At most 8 characters are kept and the digit is read from the first: a code starting with '3'
  // gives 3, an empty one 0.
  c->color_code = p->color_code.substr(0, 8);
  c->color_digit = c->color_code.empty() ? 0 : static_cast<uint8_t>(c->color_code[0] - '0');
  c->color1 = p->color1;
  c->color2 = p->color2;
  c->kind_value = p->class_ == kClassBaggie || p->class_ == kClassFish          ? 2
                  : p->class_ == kClassTiger || p->class_ == kClassPhororhacos ? 5
                                                                               : 12;
  return push_corpse(c);
}

void remove_corpse(TCorpse* corpse) {
  // The list is singly linked and can only erase behind a node, so before trails one step behind
  // it.
  auto before = RulesState.CorpseList.before_begin();
  for (auto it = RulesState.CorpseList.begin(); it != RulesState.CorpseList.end(); before = it, ++it) {
    if (*it != corpse) continue;
    // The hook runs while the corpse is still listed and readable; it must not keep the pointer,
    // which is deleted just below.
    if (SimulationObjectsHooks.corpse_removed) SimulationObjectsHooks.corpse_removed(corpse);
    RulesState.CorpseList.erase_after(before);
    delete corpse;
    return;
  }
  foundation::AssertFail("remove_corpse: corpse not in the list", kObjectDestructionUnit, __LINE__);
}

// Takes an object off the map and settles whoever is inside it. Occupants are first gathered and
// placed only after the building has left the grid, because its hexes may be the ones they need.
void remove_from_map(PQMUnit obj) {
  std::vector<TQMHuman*> collected;
  bool take_off_grid = true;
  if (TQMHuman* p = as_person(obj)) {
    if (TQMVehicle* v = as_vehicle(p->inside)) {
      v->driver = nullptr;
      RedirectReferences(v, nullptr);
      UpdateVehicleStats(v);
      if (v->health > 250) v->dying = 0;
      // A person in a vehicle occupies no hex themselves; the vehicle stays on the grid, and its
      // values are recomputed without a driver.
      take_off_grid = false;
    } else if (TQMBuilding* b = as_building(p->inside)) {
      RedirectReferences(b, nullptr);
      leave_building(b, p);
    }
  } else if (TQMVehicle* v = as_vehicle(obj)) {
    if (TQMHuman* driver = as_person(v->driver)) {
      driver->placed = 0;
      driver->inside = nullptr;
    }
  } else if (TQMBuilding* b = as_building(obj)) {
    for (int32_t i = 1; i <= b->occupant_count; ++i) {
      const PQMUnit o = b->occupants[static_cast<size_t>(i)];
      if (TQMHuman* p = as_person(o)) {
        collected.push_back(p);
        // Occupants are spread over the neighbouring hexes by slot: slot 1 goes to direction 1,
        // slot 6 wraps to direction 0. Whether they can stand there is tested later.
        const TPoint h = hex_step(b->x, b->y, WrapHexDir(i));
        p->x = h.x;
        p->y = h.y;
        WorldState.ObjectRegions.file(p);
        p->moving = false;
        p->inside = nullptr;
        p->activity = act_none;
      } else {
        // A non-person occupant is destroyed at once, its slot emptied first so that the building
        // does not name a freed record.
        b->occupants[static_cast<size_t>(i)] = nullptr;
        if (o != nullptr) destroy_unit(o, true, false);
      }
    }
    b->occupants.fill(nullptr);
    b->occupant_count = 0;
    // The sight stays until the building leaves the grid below, which takes it
    // away at its range; at 0 its counters would stay on the map for good.
    if (TQMHuman* mason = as_person(b->mason)) {
      // Unlike the occupants, the mason is placed while the building is still on the grid, on the
      // first hex with an enter cost above 0.
      bool placed = false;
      for (const tshape* list : {&b->entrances, &b->ring}) {
        for (const THexOffset& e : list->items) {
          const int32_t x = b->x + e.dx, y = b->y + e.dy;
          if (HumanEnterCost(mason, x, y, 6) <= 0) continue;
          mason->x = x;
          mason->y = y;
          if (mason->plan_flag) {
            mason->mode_x = x;
            mason->mode_y = y;
          }
          mason->inside = nullptr;
          mason->activity_changed = true;
          mason->placed = 1;
          Place_unit(mason, true);
          UpdateHumanStats(mason);
          placed = true;
          break;
        }
        // The ring is tried only if the building has no entrances. When entrances exist but are
        // all blocked, the search ends and the mason is destroyed.
        if (placed || !b->entrances.empty()) break;
      }
      b->mason = nullptr;
      if (!placed) destroy_unit(mason, true, false);
    }
    if (b->base >= 1) RemoveBase(b);
  }
  if (take_off_grid) RemoveUnitRefreshing(obj, true);
  for (TQMHuman* p : collected) {
    // Health stops at 0: damage of 200 turns 150 into 0, not -50.
    p->health = std::max(p->health - Definitions.game_constants.zraneni_po_vybuchle_budove, 0);
    UpdateHumanStats(p);
    p->activity_changed = true;
    // Tested one by one, so each occupant already placed counts for the next. Whoever does not fit
    // is destroyed and may leave a dead-unit record.
    if (CanPlaceUnit(p)) {
      p->placed = 1;
      Place_unit(p, true);
    } else {
      p->placed = 0;
      destroy_unit(p, true, false);
    }
  }
  if (!collected.empty()) {
    // The building is marked unplaced while sight is recomputed, so that it adds none of its own,
    // and the flag is then put back.
    const uint8_t placed = obj->placed;
    obj->placed = 0;
    RecomputeSight();
    obj->placed = placed;
  }
  obj->sight = 0;
  update_inside_flags();
  object_left_map(obj);
}

void remove_crate(PQMUnit crate) {
  RedirectReferences(crate, nullptr);
  forget_object(crate);
  if (crate->placed) RemoveFromGrid(crate, false);
  // leave_object does its work inside the assertion, so QUEL_ASSERT has to evaluate its condition
  // in every build.
  QUEL_ASSERT(leave_object(crate), "remove_crate: crate not in the lists", kObjectDestructionUnit);
  free_object_record(crate);
}

void free_unit_tasks(PQMUnit obj) {
  if (obj->footprint == 0) obj->tvar = tshape{};
  ClearTasks(obj);
}

// Nil is ignored. The sight source, the registration and the map notice all need the element, so
// it is deleted last.
void destroy_enviroment(tenvelement* element) {
  if (element == nullptr) return;
  map::RemoveSeeingSource(-1, element->x, element->y);
  UnregisterEnvElement(element);
  env_left_map(element);
  delete element;
}

}  // namespace simulation
