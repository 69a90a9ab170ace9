// Activities: the starters and the completion (see activities.h).
#include "simulation/activities.h"

#include <algorithm>

#include "DUZA/script_threads.h"
#include "foundation/engine_start.h"
#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "foundation/text/language_texts.h"
#include "simulation/impacts.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/def_people.h"
#include "simulation/definitions/def_rules.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_constants.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/double_lasers.h"
#include "simulation/experience.h"
#include "simulation/grid_placement.h"
#include "simulation/human_attributes.h"
#include "simulation/idle_behaviour.h"
#include "simulation/map_bounds.h"
#include "simulation/object_destruction.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/hex_geometry.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/world_tables.h"
#include "simulation/simulation_hooks.h"
#include "simulation/step_services.h"
#include "simulation/step_start.h"
#include "simulation/task_list.h"
#include "simulation/task_services.h"
#include "simulation/unit_attributes.h"
#include "simulation/unit_services.h"
#include "simulation/upgrades.h"
#include "simulation/world_step.h"

namespace simulation {

namespace {

// Script events raised here.
constexpr int32_t kScriptEventWeaponPlaced = 7;
constexpr int32_t kScriptEventBuildingComplete = 8;
constexpr int32_t kScriptEventUpgradeComplete = 9;
constexpr int32_t kScriptEventResearchComplete = 10;
constexpr int32_t kScriptEventSibDepositContaminated = 11;
constexpr int32_t kScriptEventVehicleCaptured = 13;
constexpr int32_t kScriptEventBuildingCaptured = 14;
constexpr int32_t kScriptEventDeinvisibled = 25;
constexpr int32_t kScriptEventArtifactResearchComplete = 40;
constexpr int32_t kScriptEventSpecResearchComplete = 46;

// Language texts of the side messages.
constexpr int32_t kTextVehicleHacked = 452;
constexpr int32_t kTextBuildingComplete = 453;
constexpr int32_t kTextUpgradeComplete = 454;
constexpr int32_t kTextResearchComplete = 462;

// Statistics history events.
constexpr int32_t kHistoryVehicleCapturedBy = 2;
constexpr int32_t kHistoryBuildingCapturedFrom = 3;
constexpr int32_t kHistoryVehicleCapturedFrom = 4;
constexpr int32_t kHistoryBuildingCapturedBy = 5;
constexpr int32_t kHistoryResearch = 13;

// Barks: exclamation types and situations.
constexpr int32_t kExclamationSituation = 2;
constexpr int32_t kExclamationNearby = 6;
constexpr int32_t kExclamationVoice = 9;
constexpr int32_t kSituationWorkDone = 3;
constexpr int32_t kSituationBuildingCaptured = 8;
constexpr int32_t kSituationVehicleCaptured = 9;
constexpr int32_t kSituationNearbyArrival = 28;
constexpr int32_t kSituationArrived = 35;

// Research topics with effects of their own.
constexpr int32_t kTopicStimulantDrugs = kTechStimulantDrugs;
constexpr int32_t kTopicBuildingAttributes = 20;
constexpr int32_t kTopicArtifact = 24;
// Both ends belong to the range: finish_research calls RefreshAfterResearch for topics 48 to 68.
constexpr int32_t kFirstSpecialTopic = 48;
constexpr int32_t kLastSpecialTopic = 68;

// The mark that makes a contaminating person lose 1 health per tick.
constexpr int8_t kContaminationMark = 127;
// What a siberite rocket leaves when its weapon names no remainder.
constexpr int32_t kRocketRemainderAmerican = 15;
constexpr int32_t kRocketRemainderOther = 55;
// Ticks a builder waits at another nation's site before it gives up.
constexpr int32_t kAwaitSiteLimit = 175;

// Capture table values by building kind row (0, 1, 3 and 5, others) and skill 0..10.
constexpr std::array<std::array<int32_t, 11>, 4> kCaptureTable{{
    {5, 4, 4, 3, 3, 3, 2, 2, 2, 2, 2},
    {13, 12, 11, 10, 10, 9, 9, 8, 8, 8, 7},
    {3, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1},
    {2, 2, 2, 2, 1, 1, 1, 1, 1, -20, -20},
}};

void raise_activity_event(int32_t event, int32_t a) { duza::RaiseDuzaEvent1(event, a); }

// A null object is skipped, so callers may pass the result of a search such as NearestWitness
// without testing it.
void activity_bark(int32_t type, PQMUnit object, int32_t situation) {
  if (object != nullptr && SimulationObjectsHooks.unit_exclamation) SimulationObjectsHooks.unit_exclamation(type, object, situation, false, ' ');
}

// This wrapper and the ones after it do nothing when their hook is unset, so the simulation also
// runs with no screen or statistics attached.
void refresh_screen_parts(uint32_t parts) {
  if (SimulationHooks.refresh_screens) SimulationHooks.refresh_screens(parts);
}

void note_building_completion(PQMUnit building) {
  if (SimulationHooks.note_completion_time) SimulationHooks.note_completion_time(building);
}

void note_history_event(int32_t side, int32_t kind, int32_t value) {
  if (SimulationHooks.add_history_event) SimulationHooks.add_history_event(side, kind, value);
}

void repaint_side_colours(PQMUnit object) {
  if (SimulationHooks.recolour_unit) SimulationHooks.recolour_unit(object);
}

// Also null when the hook is unset, so the result has to be tested before use.
PQMUnit leading_unit() { return SimulationObjectsHooks.selection_leader ? SimulationObjectsHooks.selection_leader() : nullptr; }

// The production lists follow a building that leads the selection.
void refill_leader_factory_lists() {
  const PQMUnit leader = leading_unit();
  if (leader != nullptr && leader->kind == kKindBuilding && SimulationHooks.fill_factory_lists)
    SimulationHooks.fill_factory_lists(leader);
}

int32_t direction_towards(const TQMUnit* from, const TQMUnit* to) { return hex_direction(from->x, from->y, to->x, to->y); }

// activity_changed is raised even when the same activity starts again. The repeating cycles below,
// such as hacking or contaminating, rely on this to mark each new round.
void begin_activity(PQMUnit o, int32_t activity, int32_t duration, int32_t faze) {
  o->activity = activity;
  o->activity_duration = duration;
  o->faze = faze;
  o->activity_changed = true;
}

// Work on a target: the common fields of the work starters.
void begin_work_activity(PQMUnit o, PQMUnit target, int32_t activity, int32_t duration) {
  begin_activity(o, activity, duration, 0);
  o->action_target = target;
  o->state = 4;
}

void turn_person_towards(PQMUnit actor, PQMUnit target) {
  // Vehicles and buildings keep their heading; only a person has to face the work.
  if (actor->kind == kKindPerson) actor->dir = static_cast<uint8_t>(direction_towards(actor, target));
}

// A person starts turning towards direction d (activity 33 or 34).
void start_aim_turn_towards(PQMUnit person, int32_t d) {
  // The remainder is the number of single right turns needed. From direction 1 to 5 it is (5 - 1 +
  // 6) % 6 = 4, so turning left is shorter; exactly 3, the opposite direction, also goes left.
  person->activity = (d - person->dir + 6) % 6 >= 3 ? act_aim_left : act_aim_right;
  // An aiming turn keeps the person's state (attacking or waiting); the step
  // start would mark it as turning.
  const uint8_t state = person->state;
  StartStep(person);
  person->state = state;
}

bool head_task_is(PQMUnit o, char code) { return o->tasks != nullptr && o->tasks->code == code; }

// Every occupant of the building whose head task is work in it ('[') ends that work.
void end_occupants_lab_work(TQMBuilding* b) {
  // Occupants stand in slots 1 to occupant_count; slot 0 is not used.
  for (int32_t i = 1; i <= b->occupant_count; ++i) {
    const PQMUnit p = b->occupants[static_cast<size_t>(i)];
    if (p != nullptr && head_task_is(p, '[')) FinishHeadTask(p, false);
  }
}

int32_t building_kind_number(const TQMUnit* b) { return building_kind_of(b); }

bool kind_between(int32_t kind, int32_t low, int32_t high) { return kind >= low && kind <= high; }

// The attack frequency of the object's weapon: a vehicle's or turret's weapon, a
// person's active attack block.
int32_t weapon_attack_frequency(PQMUnit o) {
  // A weapon number outside the table falls back to the person's class. An invalid class gives 0,
  // and so does an attack slot the class lacks: with 2 attacks, slot 3 gives 0. Slots above 3 are
  // refused even when the class lists more.
  const int32_t w = ObjectWeapon(o);
  if (w >= 1 && w <= Definitions.def_max_weapons) return Definitions.def_vehicles.weapons[static_cast<size_t>(w)].attack.frequency;
  const int32_t c = human_class(o);
  if (c < 1 || c > kMaxClasses) return 0;
  const tdefclass& cls = Definitions.def_people.classes[static_cast<size_t>(c)];
  const int32_t slot = static_cast<const TQMHuman*>(o)->aktivniutok;
  return slot >= 1 && slot <= std::min(cls.attacks, 3) ? cls.attack[static_cast<size_t>(slot)].frequency : 0;
}

// The plain ending, reached from ActivityDone when no branch has started a follow-up. State 3 goes
// to a non-building in unitmode that can act; otherwise the state is 4.
void end_activity_common(PQMUnit o) {
  o->activity = act_none;
  o->faze = 0;
  o->activity_changed = true;
  o->state = o->unitmode && o->kind != kKindBuilding && can_act(o) ? 3 : 4;
}

// --- Buildings --------------------------------------------------------------------------

// Activity 18 reached its end: the site is a finished building.
void finish_construction(TQMBuilding* b) {
  // The full scale is 1000 from here on, so the tests against 250 below split at a quarter of it.
  b->maxhealth = 1000;
  if (const PQMUnit mason = b->mason; mason != nullptr) {
    // With every seat taken the builder stays in the mason slot, from which it
    // leaves the same way.
    if (b->occupant_count < kMaxOccupants) {
      // The count is raised before it is used as the index: with 2 occupants the builder takes
      // slot 3 and the count becomes 3.
      b->occupants[static_cast<size_t>(++b->occupant_count)] = mason;
      b->mason = nullptr;
    }
    // The local pointer still names the builder after the mason slot is cleared, so the task is
    // pushed whether or not a seat was free.
    PushTask(mason, b->plan_flag)->code = 'u';
    InvalidateUnitInfo(b, false);
  }
  b->activity = act_none;
  b->faze = 0;
  b->activity_changed = true;
  // The building leaves the grid with its old values and comes back with the recomputed ones.
  // Updating the stats before the removal could make the removal work with values other than those
  // it was placed with.
  RemoveFromGrid(b, true);
  UpdateBuildingStats(b);
  Place_unit(b, true);
  refresh_screen_parts(kRefreshPanels);
  note_building_completion(b);
  const int32_t kind = building_kind_number(b);
  // This kind goes on into act_transform and returns at once, so the base update, message and
  // completion event below do not happen for it.
  if (kind == kBuildingBehemoth) {
    b->activity = act_transform;
    return;
  }
  // The weapon to mount was kept in action_params[3]; a value of 1 or less leaves the building
  // unarmed here.
  if ((kind == kBuildingBunker || kind == kBuildingTurret) && b->action_params[3] > 1)
    SetWeapon(b, b->action_params[3], false);
  // The side is linked again whichever end was finished, a factory that may find extensions or an
  // extension that may find its factory.
  if (kind == kBuildingWorkshop || kind == kBuildingFactory || kind_between(kind, kBuildingExtTrack, kBuildingExtLaser))
    LinkFactoryExtensions(b->side);
  if (kind == kBuildingDepot && b->health > 250) FoundBase(b);
  if (kind == kBuildingWarehouse && b->health > 250) {
    AssignBuildingsToBases();
    UpdateBasePower(0);
  }
  const bool plant = kind_between(kind, kBuildingOilPower, kBuildingSiberitePower);
  const bool mine = kind == kBuildingOilMine || kind == kBuildingSiberiteMine;
  if (plant || mine) {
    const int32_t work = plant ? act_generate : act_extract;
    // At 250 health or less the plant or mine starts out damaged, and the work it would do is kept
    // in suspend. The interval is set in both cases.
    b->activity = b->health > 250 ? work : act_damaged;
    if (b->health <= 250) b->suspend = static_cast<uint8_t>(work);
    b->activity_duration = production_interval(b);
  }
  UpdateBasePower(b->base);
  // Upgrades pass through this method too: a type with upgraded_from -1 is reported as a new
  // building, one with a predecessor as an upgrade.
  if (building_definition(b->druh).upgraded_from == -1) {
    foundation::ShowTextMessage(b->side, kTextBuildingComplete, 1500, 0);
    raise_activity_event(kScriptEventBuildingComplete, b->cislo);
  } else {
    foundation::ShowTextMessage(b->side, kTextUpgradeComplete, 1500, 0);
    raise_activity_event(kScriptEventUpgradeComplete, b->cislo);
  }
  refill_leader_factory_lists();
}

// Activity 26 reached its end: the laboratory's research is done.
void finish_research(TQMBuilding* b) {
  const int32_t t = b->research;
  // Topic 0 has no technology to record. It raises its own event and returns, so the occupants
  // keep their laboratory tasks, unlike at the end of a numbered topic.
  if (t == 0) {
    raise_activity_event(kScriptEventSpecResearchComplete, b->cislo);
    b->action_target = nullptr;
    b->activity = act_none;
    b->faze = 0;
    b->activity_changed = true;
    UpdateBasePower(b->base);
    return;
  }
  // A technology the side already has brings no second event, message or history entry, but the
  // laboratory is still released below.
  if (t <= kMaxTechnologies && !has_technology(b->side, t)) {
    TTechState& state = RulesState.tech_states[static_cast<size_t>(t)][b->side];
    // Recorded before the refresh calls that follow, so that whatever they recompute can take the
    // new technology into account.
    state.researched = 1;
    state.as_default = 0;
    if (t >= kFirstSpecialTopic && t <= kLastSpecialTopic) RefreshAfterResearch(t, b->side);
    if (t == kTopicStimulantDrugs) UpdateStatsWhere(true, false, false, b->side);
    if (t == kTopicBuildingAttributes) UpdateStatsWhere(false, false, true, b->side);
    if (t == kTopicArtifact) raise_activity_event(kScriptEventArtifactResearchComplete, b->cislo);
    duza::RaiseDuzaEvent2(kScriptEventResearchComplete, t, b->cislo);
    foundation::ShowTextMessage(b->side, kTextResearchComplete, 1500, 0);
    note_history_event(b->side, kHistoryResearch, 0);
    note_building_completion(b);
    InvalidateUnitInfo(b, true);
    // A player side of 0 refreshes for research of every side; otherwise the laboratory must
    // belong to the player or to a side that shares the player's sight slot.
    const int32_t player = foundation::GameTables.PlayerSide;
    if (player == 0 || b->side == player || sight_slot_of(b->side) == sight_slot_of(player))
      refresh_screen_parts(kRefreshResearchDisplay | kRefreshCommandDisplay);
  }
  b->activity = act_none;
  b->faze = 0;
  b->activity_changed = true;
  refill_leader_factory_lists();
  UpdateBasePower(b->base);
  end_occupants_lab_work(b);
}

// Activity 23 reached its end; true when the factory holds a vehicle now.
bool finish_production(TQMBuilding* f) {
  // A nonzero construct[0] means a vehicle was made. construct stays filled while the vehicle
  // drives out, and ActivityDone empties it when act_release_vehicle ends. Returning true keeps
  // ActivityDone from resetting the activity just started.
  if (f->construct[0] != 0) {
    begin_activity(f, act_release_vehicle, 105, 1);
    UpdateBasePower(f->base);
    note_building_completion(f);
    return true;
  }
  const PQMUnit waiting = f->action_target;
  // When the waiting building is gone nothing is mounted, yet the factory is still emptied and its
  // workers released below. The weapon is taken from construct[3], so construct may be cleared
  // only after this block.
  if (waiting != nullptr && waiting->kind == kKindBuilding) {
    auto* w = static_cast<TQMBuilding*>(waiting);
    w->activity = act_none;
    f->activity = act_none;
    SetWeapon(w, f->construct[3], false);
    if (w->side == foundation::GameTables.PlayerSide && w->turret_weapon != 0) ShowWeaponHintOnce(w->turret_weapon);
    refresh_screen_parts(kRefreshPanels);
    UpdateBasePower(f->base);
    duza::RaiseDuzaEvent2(kScriptEventWeaponPlaced, w->cislo, f->cislo);
  }
  // The weapon is made: the factory holds no production any more (a saved game
  // keeps the combination only while the factory produces).
  f->construct = {};
  end_occupants_lab_work(f);
  return false;
}

// Whether a factory lists the extension among its five.
bool extension_linked(const TQMBuilding* extension) {
  bool linked = false;
  for_each_table_object([&](PQMUnit o) {
    // The callback cannot stop the walk, so once a match is found it leaves the remaining objects
    // untouched.
    if (linked || building_kind_number(o) != kBuildingFactory) return;
    for (const TObjectRef& e : static_cast<TQMBuilding*>(o)->extensions)
      if (e.get() == extension) linked = true;
  });
  return linked;
}

bool capture_due(PQMUnit capturer, TQMBuilding* b) {
  // The building must be empty, of another side, and either without a base or depot-like.
  // start_capture_building sets the duration to the table value + 49, so a table value of 1 meets
  // the limit of 50 from the start, while 5 begins at 54.
  return b->side != capturer->side && b->occupant_count == 0 && (b->base == 0 || is_depot_like(b)) &&
         capturer->activity_duration <= 50;
}

// Activity 36 came down to its last cycle: the building changes side.
void capture_building(PQMUnit capturer, TQMBuilding* b) {
  // The order is ended only if it still aims at this building; another capture order at the head
  // of the list stays.
  if (head_task_is(capturer, 'e') && capturer->tasks->target.get() == b) FinishHeadTask(capturer, false);
  // The links are brought up to date first because extension_linked reads them. An extension that
  // a factory lists cannot be captured by itself; it changes side with the factory, in the loop
  // further down.
  LinkFactoryExtensions(b->side);
  const int32_t kind = building_kind_number(b);
  if (kind_between(kind, kBuildingExtTrack, kBuildingExtLaser) && extension_linked(b)) return;

  // Saved before the change, since experience, the event and the history entries need both sides.
  const int32_t old_side = b->side;
  const int32_t new_side = capturer->side;
  const bool depot_like = is_depot_like(b);
  // Taken off the grid while it still has the old side; Place_unit puts it back after the side and
  // the stats have changed.
  RemoveFromGrid(b, true);
  b->side = static_cast<uint8_t>(new_side);
  // Capturing a depot moves its base to the new side, but the base's other placed buildings are
  // detached with base 0 before AssignBuildingsToBases runs. A building that is not depot-like
  // comes along without a base.
  if (depot_like && b->base > 0) {
    const int32_t base = b->base;
    ChangeBaseSide(base, new_side);
    for_each_table_object([&](PQMUnit o) {
      if (o != b && o->kind == kKindBuilding && o->placed && static_cast<TQMBuilding*>(o)->base == base)
        static_cast<TQMBuilding*>(o)->base = 0;
    });
  } else if (!depot_like) {
    b->base = 0;
  }
  if (kind == kBuildingFactory) {
    // Extensions go over with their factory. Each one repeats the removal, side change, recompute
    // and placing in the same order as the factory itself, and empty slots are skipped.
    for (size_t i = 1; i < b->extensions.size(); ++i) {
      const PQMUnit e = b->extensions[i];
      if (e == nullptr) continue;
      RemoveFromGrid(e, true);
      e->side = static_cast<uint8_t>(new_side);
      UpdateBuildingStats(e);
      Place_unit(e, true);
      repaint_side_colours(e);
    }
  }
  // Orders and transport given under the old side do not carry over to the new one.
  ClearTasks(b);
  b->transport = nullptr;
  UpdateBuildingStats(b);
  Place_unit(b, true);
  AssignBuildingsToBases();
  repaint_side_colours(b);
  // The call at the top linked the old side; the building now counts for the new one.
  LinkFactoryExtensions(new_side);
  UpdateBasePower(0);

  // Only a person learns from a capture, and only when its side's attitude to the former owner is
  // 2.
  if (capturer->kind == kKindPerson && attitude(new_side, old_side) == 2) add_capture_experience(capturer, b);
  duza::RaiseDuzaEvent3(kScriptEventBuildingCaptured, b->cislo, old_side, capturer->cislo);
  activity_bark(kExclamationSituation, capturer, kSituationBuildingCaptured);
  note_history_event(old_side, kHistoryBuildingCapturedFrom, new_side);
  note_history_event(new_side, kHistoryBuildingCapturedBy, old_side);
  refresh_screen_parts(kRefreshPanels);

  b->unsuitable.fill(-1);
  b->suspend = act_none;
  // Appended after ClearTasks, which would otherwise have removed it.
  if (kind == kBuildingWorkshop || kind == kBuildingFactory || kind_between(kind, kBuildingLab, kBuildingLabFull))
    AppendTask(b, b->plan_flag)->code = 'x';
  RedirectReferences(b, nullptr);
  capturer->action_target = nullptr;
}

// --- People -----------------------------------------------------------------------------

// Activity 44 reached the hacking threshold: the vehicle changes side and number.
void take_over_vehicle(PQMUnit hacker, PQMUnit vehicle) {
  auto* v = static_cast<TQMVehicle*>(vehicle);
  // Removed while the vehicle still has its old side and number; it is placed again only when both
  // have changed and its stats are recomputed.
  RemoveFromGridWithPrevious(v, true);
  const int32_t old_side = v->side;
  const int32_t new_side = hacker->side;
  v->side = static_cast<uint8_t>(new_side);
  v->unitmode = true;
  v->state = 3;

  const int32_t old_number = v->cislo;
  // The free slot is looked for while the vehicle still holds its old one. It then leaves the
  // table under the old number and enters under the new one, so cislo must change between the two
  // calls.
  const int32_t new_number = FindFreeUnitSlot();
  leave_object(v);
  v->cislo = static_cast<int16_t>(new_number);
  enter_object(v, new_number);
  // The image is filed by object number, so it has to follow the vehicle to the new one.
  if (SimulationHooks.move_face_image) SimulationHooks.move_face_image(old_number, new_number);
  repaint_side_colours(v);
  UpdateVehicleStats(v);
  PlaceUnitWithPrevious(v, true);

  const int32_t player = foundation::GameTables.PlayerSide;
  if (SimulationHooks.set_unit_selected) {
    // A selected vehicle that the player loses drops out of the selection, and one the player
    // gains joins it. A takeover between two other sides changes nothing here.
    if (v->selected != 0 && old_side == player) {
      SimulationHooks.set_unit_selected(v, 0);
    } else if (new_side == player) {
      SimulationHooks.set_unit_selected(v, 1);
    }
  }

  ClearTasks(v);
  refresh_screen_parts(kRefreshPanels);
  foundation::ShowTextMessage(static_cast<uint8_t>(new_side), kTextVehicleHacked, 3000, 0);
  if (head_task_is(hacker, 'k')) FinishHeadTask(hacker, false);
  v->mc_commands = 0;
  ClearTasks(v);

  // Scripts receive both numbers, the new one first, because the number they knew the vehicle by
  // is no longer valid.
  duza::RaiseDuzaEvent4(kScriptEventVehicleCaptured, new_number, old_number, old_side, hacker->cislo);
  if (hacker->mc_commands != 0 && SimulationHooks.mc_report_captured_vehicle)
    SimulationHooks.mc_report_captured_vehicle(hacker, v);
  activity_bark(kExclamationSituation, hacker, kSituationVehicleCaptured);
  add_hack_experience(hacker);
  note_history_event(new_side, kHistoryVehicleCapturedBy, old_side);
  note_history_event(old_side, kHistoryVehicleCapturedFrom, new_side);

  v->unsuitable.fill(-1);
  RedirectReferences(v, nullptr);
  // The new owner's counter rises only when the attitudes of both sides towards each other are 1;
  // one differing direction is enough to leave it alone.
  if (attitude(old_side, new_side) == 1 && attitude(new_side, old_side) == 1)
    ++RulesState.SideStatus[static_cast<size_t>(new_side)].computer_count;
}

// Activity 44: one cycle of hacking; true when a new cycle started.
bool hack_cycle(PQMUnit o) {
  const PQMUnit target = o->action_target;
  // A vehicle that has moved away or round to another side of the hacker breaks the hacking off.
  if (target == nullptr || !is_next_to(o, target) || direction_towards(o, target) != o->dir) return false;
  o->nostop += 10;
  // Progress gathers in nostop, 10 per cycle of 10 ticks. With a hackdelay of 200 and an upgrade
  // value of 50 the threshold is 50 * 200 / 100 = 100, reached after ten cycles from 0.
  if (upgrade_value(kUpgradeHackDelay, o->side) * Definitions.game_constants.hackdelay / 100 <= o->nostop) {
    take_over_vehicle(o, target);
    return false;
  }
  if (!head_task_is(o, 'k') || !can_act(o)) return false;
  // The next cycle takes its target from the order and not from action_target, so an order aimed
  // elsewhere redirects the work while nostop keeps its progress.
  const PQMUnit task_target = o->tasks->target;
  if (task_target == nullptr) return false;
  o->dir = static_cast<uint8_t>(direction_towards(o, task_target));
  o->action_target = task_target;
  o->state = 4;
  begin_activity(o, act_hack, 10, 0);
  return true;
}

// Activity 47: one cycle of contaminating a siberium deposit; true when a new
// cycle started.
bool contamination_cycle(PQMUnit o) {
  if (!head_task_is(o, 'G')) return false;
  // Above 250 health the person works on; at 250 or less it must be alive and wounded_still_able
  // must agree.
  if (!(o->health > 250 || (o->health > 0 && wounded_still_able(o)))) return false;
  o->nostop += 20;
  if (o->nostop >= Definitions.game_constants.contaminatedelay) {
    const int32_t percent = upgrade_value(kUpgradeContamination, o->side);
    TDamage3 values{};
    // Percentages are cut to whole numbers: a damage of 15 at 150 percent gives 2250 / 100 = 22.
    // Index 0 stays zero.
    for (size_t k = 1; k <= 3; ++k) values[k] = Definitions.game_constants.contamination_damage[k] * percent / 100;
    // Copied before FinishHeadTask, which ends the task that holds the position.
    const int32_t x = o->tasks->x, y = o->tasks->y;
    add_impact(Definitions.game_constants.contamination_duration, kImpactContamination, nullptr, values, x, y, 0);
    duza::RaiseDuzaEvent3(kScriptEventSibDepositContaminated, o->cislo, x, y);
    FinishHeadTask(o, false);
    activity_bark(kExclamationSituation, o, kSituationWorkDone);
    // On a person crater_dx serves as the contamination mark.
    o->crater_dx = kContaminationMark;
    return false;
  }
  if (!can_act(o)) return false;
  o->state = 4;
  begin_activity(o, act_contaminate, 20, 0);
  return true;
}

// Activity 55: one cycle of a rocket's ignition countdown; true when a new cycle
// started.
bool ignition_cycle(PQMUnit o) {
  o->nostop += 20;
  // Each cycle adds 20 to the countdown. When it reaches the delay the attack is resolved with no
  // target object, only with action_params 1 and 2, so it does not depend on an object that may
  // have gone.
  if (RocketIgnitionDelay(o) <= o->nostop) {
    resolve_attack(o, nullptr, o->action_params[1], o->action_params[2], true, o->attack_type);
    const int32_t w = ObjectWeapon(o);
    if (w >= 1 && w <= Definitions.def_max_weapons) {
      const int32_t remainder = Definitions.def_vehicles.weapons[static_cast<size_t>(w)].rocket_remainder_weapon;
      // A remainder of -1 leaves the weapon as it is and a positive one names the next weapon.
      // Anything else, such as 0, picks the American or the other default by the base weapon.
      if (remainder != -1) {
        const int32_t next = remainder > 0                                    ? remainder
                             : base_weapon(w) == kWeaponAmericanSiberiteRocket ? kRocketRemainderAmerican
                                                                               : kRocketRemainderOther;
        SetWeapon(o, next, false);
      }
    }
    return false;
  }
  // An object that can no longer act stops counting down and falls to the plain ending in
  // ActivityDone.
  if (!can_act(o)) return false;
  begin_activity(o, act_weapon_charge, 20, 1);
  return true;
}

// Activity 35 with a taming task; true when the taming goes on.
bool taming_cycle(PQMUnit o) {
  const PQMUnit target = o->action_target;
  // A mount that already belongs to the tamer's side needs no taming, so the order is replaced by
  // an 'E' task on that mount.
  if (target != nullptr && is_chassis31(target) && target->side == o->side) {
    FinishHeadTask(o, false);
    TQMTask* board = AppendTask(o, o->plan_flag);
    board->code = 'E';
    board->target = target;
    return false;
  }
  if (target != nullptr && is_class14(target) && static_cast<TQMHuman*>(target)->tamer.get() == o) {
    FinishHeadTask(o, false);
    return false;
  }
  // Asked again at each cycle, so the tamer may go over to another creature. The result is stored
  // even when it is null, and then the order ends.
  const PQMUnit creature = nearest_tameable(o, target);
  o->action_target = creature;
  if (creature == nullptr || creature->side == o->side || !can_act(o)) {
    FinishHeadTask(o, false);
    return false;
  }
  // Taming runs only with the creature straight ahead; otherwise the person turns one step. Facing
  // 0 with the creature at 4 gives (4 - 0 + 6) % 6 = 4, a left turn to (0 + 5) % 6 = 5. Adding 5
  // instead of subtracting 1 avoids a negative remainder.
  const int32_t d = direction_towards(o, creature);
  if (d == o->dir) {
    o->activity = act_tame;
    o->activity_duration = 40;
  } else if ((d - o->dir + 6) % 6 < 3) {
    o->activity = act_turn_right;
    o->step_dir = static_cast<uint8_t>((o->dir + 1) % 6);
    o->activity_duration = 5;
  } else {
    o->activity = act_turn_left;
    o->step_dir = static_cast<uint8_t>((o->dir + 5) % 6);
    o->activity_duration = 5;
  }
  o->faze = 1;
  o->activity_changed = true;
  return true;
}

// Activity 43: whether a hostile person or vehicle with a nation stands beside o.
bool seen_by_neighbour(PQMUnit o) {
  for (int32_t d = 0; d < 6; ++d) {
    const TPoint h = hex_step(o->x, o->y, d);
    // A neighbour of an edge hex may lie off the map, so the bounds are tested before the occupant
    // is looked up.
    if (hex_out_of_map(h.x, h.y)) continue;
    const PQMUnit q = hex_occupant(h.x, h.y);
    if (q != nullptr && (q->kind == kKindPerson || q->kind == kKindVehicle) && q->nation != kNationNature &&
        !is_ally(o, q))
      return true;
  }
  return false;
}

// Activity 11 of a mount: kneeling down, kneeling on, standing up; true when the
// next animation started.
void play_mount_animation(PQMUnit o, int32_t anim, int32_t faze) {
  // anim_state has to be set along with the activity, because mount_animation reads it at the end
  // of the animation to choose the next one.
  o->anim_state = anim;
  begin_activity(o, act_anim, animation_duration(anim), faze);
}

bool mount_animation(PQMUnit o) {
  if (!is_chassis31(o)) return false;
  if (o->anim_state == kAnimKneelDown) {
    play_mount_animation(o, kAnimKneeling, 0);
    return true;
  }
  if (o->anim_state != kAnimKneeling) return false;
  const auto* v = static_cast<TQMVehicle*>(o);
  // The driver gets off while the mount kneels, and standing up follows at once.
  if (head_task_is(o, 'U')) {
    DriverLeaveVehicle(o);
    play_mount_animation(o, kAnimStandUp, 1);
  } else if (o->tasks != nullptr || v->driver.get() != nullptr || foundation::RandStream6(1000) < 20) {
    play_mount_animation(o, kAnimStandUp, 1);
  } else {
    play_mount_animation(o, kAnimKneeling, 1);
  }
  return true;
}

// Activity 52: the recycled vehicle's value goes into the factory's base.
void finish_recycling(PQMUnit factory) {
  const PQMUnit target = factory->action_target;
  if (target == nullptr || target->kind != kKindVehicle) return;
  auto* v = static_cast<TQMVehicle*>(target);
  TValueVector value{};
  // The value is worked out first, because the parts and the fuel are read from the vehicle that
  // is destroyed below.
  VehicleValue(v->chassis, v->motor, v->control, value, Definitions.game_constants.recycleratio, v->weapon);
  // For a combustion engine this entry is replaced by the fuel left, cut to a whole number: 10002
  // gives 3, while 10000 gives 2.
  if (v->motor == kEngineCombustion) value[2] = v->fuel / 3334;
  if (factory->kind == kKindBuilding) AddToPool(static_cast<TQMBuilding*>(factory)->base, value);
  v->placed = 0;
  destroy_unit(v, false, false);
  refresh_screen_parts(kRefreshPanels | kRefreshCommandDisplay);
}

// Activity 54: a builder waits at another nation's site; true while it waits on.
bool await_site_cycle(PQMUnit o) {
  if (!head_task_is(o, 'B') && !head_task_is(o, 'f')) return false;
  const PQMUnit there = hex_occupant(o->tasks->x, o->tasks->y);
  // A building on the hex ends the wait, and so does the limit. Counting from 0 in steps of 20,
  // the wait is renewed nine times, up to 180, and the tenth end finds 180 above 175 and gives up.
  if (o->action_params[3] < kAwaitSiteLimit && (there == nullptr || there->kind != kKindBuilding)) {
    o->faze = 1;
    o->activity_duration = 20;
    o->action_params[3] += 20;
    o->activity_changed = true;
    return true;
  }
  FinishHeadTask(o, false);
  o->state = 3;
  return false;
}

}  // namespace

int32_t animation_duration(int32_t n) {
  // Number 0 and numbers past the table give 1, so a started animation still has a length.
  return n >= 1 && n < static_cast<int32_t>(kAnimationDurations.size()) ? kAnimationDurations[static_cast<size_t>(n)]
                                                                        : 1;
}

// --- Starters ---------------------------------------------------------------------------

void start_heal_activity(PQMUnit actor, PQMUnit target) {
  actor->dir = static_cast<uint8_t>(direction_towards(actor, target));
  begin_work_activity(actor, target, act_heal, upgrade_value(kUpgradeHealDuration, actor->side));
  if (actor->kind == kKindPerson) {
    const bool crawling = target->kind == kKindPerson && static_cast<TQMHuman*>(target)->crawl;
    // Settled when healing starts, from a target that crawls or is dying at that moment.
    static_cast<TQMHuman*>(actor)->other_flag = crawling || target->dying != 0;
  }
}

void start_handle_vehicle(PQMUnit person, PQMUnit vehicle) {
  // The handler takes over the vehicle's heading and gets the next hex that way as its step.
  // ActivityDone sets the duration back to 100 whenever the vehicle completes a forward step, and
  // ends the handling once je_presne_za fails.
  person->dir = vehicle->dir;
  const TPoint step = hex_step(person->x, person->y, person->dir % 6);
  person->step_x = step.x;
  person->step_y = step.y;
  person->step_heading = person->dir;
  begin_activity(person, act_handle_vehicle, 100, 1);
  person->action_target = vehicle;
  person->state = 4;
}

void start_repair_vehicle_work(PQMUnit person, PQMUnit vehicle) {
  person->dir = static_cast<uint8_t>(direction_towards(person, vehicle));
  begin_work_activity(person, vehicle, act_repair_vehicle, 40);
}

void start_repair_building_work(PQMUnit actor, PQMUnit building) {
  turn_person_towards(actor, building);
  begin_work_activity(actor, building, act_repair_building, 50);
}

void start_build_work(PQMUnit actor, PQMUnit site) {
  // A refusal leaves the actor's current activity as it was, and the caller gets no sign of it.
  if (!can_construct(actor, site)) return;
  turn_person_towards(actor, site);
  begin_work_activity(actor, site, act_build_work, 50);
}

int32_t capture_table_value(int32_t kind, int32_t skill) {
  // Kind 3 with skill 4 reads row 2 and gives 2; a skill of 12 is limited to 10 and gives 1.
  const size_t row = kind == 0 ? 0 : kind == 1 ? 1 : (kind == 3 || kind == 5) ? 2 : 3;
  return kCaptureTable[row][static_cast<size_t>(std::clamp(skill, 0, 10))];
}

void start_capture_building(PQMUnit person, PQMUnit building) {
  if (building->kind != kKindBuilding && foundation::ProcessState.isEditorProgram)
    foundation::AssertFail("", "UMikro", __LINE__);
  person->dir = static_cast<uint8_t>(direction_towards(person, building));
  // Anything but a person works with skill 0. In the row for the other kinds, skill 9 gives -20 +
  // 49 = 29 ticks, already within the 50 that capture_due asks for.
  const int32_t skill = person->kind == kKindPerson ? static_cast<TQMHuman*>(person)->skill[kSkillEngineering] : 0;
  begin_work_activity(person, building, act_capture_building, capture_table_value(building_kind_number(building), skill) + 49);
}

void start_attack_activity(PQMUnit actor, PQMUnit target) {
  // A class 14 object only waits 2 ticks here; no attack starts and action_target is left alone.
  if (is_class14(actor)) {
    begin_activity(actor, act_wait, 2, 1);
    actor->state = 4;
    return;
  }
  if (actor->kind == kKindPerson) {
    const int32_t d = direction_towards(actor, target);
    // A standing person turns first. The stored target makes ActivityDone call this method again
    // after each aiming turn, until the direction fits and the attack starts. A crawling person
    // attacks without turning.
    if (actor->dir != d && !static_cast<TQMHuman*>(actor)->crawl) {
      start_aim_turn_towards(actor, d);
      // Set after the turn has been started, so that StartStep cannot overwrite them.
      actor->action_target = target;
      actor->faze = 1;
      actor->activity_duration = 4;
      return;
    }
    // Reached only when the direction fits or the person crawls: an apeman starts no attack
    // activity here.
    if (human_class_type(actor) == kClassTypeApeman) return;
  } else if (is_chassis31(actor)) {
    actor->state = 4;
    return;
  }
  begin_activity(actor, act_attack, 2, 1);
  actor->action_target = target;
  actor->state = 4;
}

bool start_attack_hex(PQMUnit actor, int32_t x, int32_t y) {
  if (actor->kind == kKindPerson) {
    const int32_t d = hex_direction(actor->x, actor->y, x, y);
    if (actor->dir != d) {
      start_aim_turn_towards(actor, d);
      // With no target stored, ActivityDone just ends the turn. The false result tells the caller
      // that the attack has not begun and has to be asked for again once the person faces the hex.
      actor->action_target = nullptr;
      actor->faze = 0;
      actor->activity_duration = 4;
      return false;
    }
  } else if (actor->kind != kKindVehicle) {
    return false;
  }
  begin_activity(actor, act_attack, 2, 1);
  actor->action_target = nullptr;
  actor->state = 4;
  return true;
}

void drop_cargo_at_base(PQMUnit person, PQMUnit building) {
  auto* p = static_cast<TQMHuman*>(person);
  // An artefact is not turned into base stock: the person keeps it and only the transport is
  // dropped.
  if (p->cargo_kind != kCargoArtefact) {
    const int32_t base = building->kind == kKindBuilding ? static_cast<TQMBuilding*>(building)->base : 0;
    // Without a base to receive it, the person keeps the cargo and the transport.
    if (base <= 0) return;
    TValueVector value{};
    // The cargo kind is itself the index into the value vector, so the amount lands in the entry
    // of its own resource.
    if (p->cargo_kind >= kCargoCans && p->cargo_kind <= kCargoSiberium)
      value[static_cast<size_t>(p->cargo_kind)] = p->cargo_amount;
    AddToPool(base, value);
    p->cargo_kind = 0;
    p->cargo_amount = 0;
  }
  p->transport = nullptr;
}

void drop_vehicle_cargo_at_base(PQMUnit vehicle, PQMUnit building) {
  const int32_t base = building->kind == kKindBuilding ? static_cast<TQMBuilding*>(building)->base : 0;
  // Leaving before the loop keeps the cargo on board when there is no base to take it.
  if (base <= 0) return;
  auto* v = static_cast<TQMVehicle*>(vehicle);
  TValueVector value{};
  for (size_t k = kCargoCans; k <= kCargoSiberium; ++k) {
    value[k] = v->cargo[k];
    v->cargo[k] = 0;
  }
  AddToPool(base, value);
  v->transport = nullptr;
  // The slots were emptied directly, so the vehicle's total has to be brought into line.
  recount_cargo(v);
}

// --- Completion -------------------------------------------------------------------------

void ActivityDone(PQMUnit o) {
  // Kept in a local because some branches overwrite o->activity while later tests still need to
  // know what ended.
  const int32_t activity = o->activity;
  const bool building = o->kind == kKindBuilding;
  if (activity == act_refresh_building && building) {
    RemoveFromGrid(o, true);
    o->activity = act_none;
    UpdateBuildingStats(o);
    Place_unit(o, true);
  }
  const bool forward_step = activity >= act_step_fwd_left && activity <= act_step_fwd_right;
  if (forward_step) {
    // Each completed step of the vehicle renews its handler's 100 ticks, unless the handler has
    // lost its place, in which case its activity is ended.
    if (const PQMUnit handler = find_vehicle_handler(o); handler != nullptr) {
      handler->faze = 1;
      handler->activity_duration = 100;
      if (!je_presne_za(handler, o)) {
        handler->activity = act_none;
        handler->activity_changed = true;
      }
    }
    if ((is_class14(o) || is_class21(o)) && static_cast<TQMHuman*>(o)->leap_state == 2)
      static_cast<TQMHuman*>(o)->leap_state = 0;
  }
  if (o->kind == kKindVehicle && static_cast<TQMVehicle*>(o)->movement_type == kMoveHover) {
    if (is_step_activity(activity) || activity == act_wake) o->arrival_tick = 1;
    if (activity == act_rest) o->arrival_tick = 0;
  }
  // The vehicle has driven out: the factory holds no production any more.
  if (activity == act_release_vehicle && building) static_cast<TQMBuilding*>(o)->construct = {};
  if (activity == act_construction && building) {
    // finish_construction may have set generating, extracting or transforming as the next
    // activity; returning here preserves it.
    finish_construction(static_cast<TQMBuilding*>(o));
    return;
  }
  if (activity == act_requalify) SetHumanClass(o, static_cast<uint8_t>(static_cast<TQMHuman*>(o)->inside_param));
  if (activity == act_research && building) finish_research(static_cast<TQMBuilding*>(o));
  // A released vehicle keeps its new activity through the return; a finished weapon falls through
  // to the plain ending.
  if (activity == act_produce && building && finish_production(static_cast<TQMBuilding*>(o))) return;
  // After a turn towards a bare hex the target is null, so this is skipped and the turn simply
  // ends.
  if ((activity == act_aim_left || activity == act_aim_right) && o->action_target.get() != nullptr) {
    start_attack_activity(o, o->action_target);
    return;
  }
  if (activity == act_tame && head_task_is(o, 'T') && taming_cycle(o)) return;
  if (activity == act_capture_building) {
    const PQMUnit target = o->action_target;
    if (target != nullptr && target->kind == kKindBuilding && capture_due(o, static_cast<TQMBuilding*>(target)))
      capture_building(o, static_cast<TQMBuilding*>(target));
  }
  if (activity == act_place_object && head_task_is(o, 'p')) {
    // Read before FinishHeadTask, which ends the task that carries it. A param1 of 1 plants a
    // charge; any other value sets a timed one, and the person then flees from its own hex.
    const bool charge = o->tasks->param1 == 1;
    FinishHeadTask(o, false);
    if (charge) {
      PlantCharge(o);
    } else {
      AddTimedCharge(o);
      PushFlee(o, o->x, o->y, 4);
    }
    activity_bark(kExclamationSituation, o, kSituationWorkDone);
  }
  // Idle behaviour gets its chance only after a forward step and without orders; a true result
  // means it has taken over, so the ending is left out.
  if (o->tasks == nullptr && forward_step) {
    if (is_class14(o) && tiger_idle(o, 50, true)) return;
    if (is_class21(o) && class21_idle(o, 50, true)) return;
  }
  if (activity == act_weapon_prepare) {
    // The wait between preparing and the next stage is the weapon's attack frequency, or 0 when no
    // weapon or attack slot is found.
    begin_activity(o, act_weapon_fire_wait, weapon_attack_frequency(o), 1);
    return;
  }
  if (activity == act_go_invisible && can_act(o)) {
    begin_activity(o, act_invisible, 10, 0);
    return;
  }
  if (activity == act_invisible) {
    // Invisibility runs in rounds of 10 ticks and is tested after each. An order, a hostile
    // neighbour or a failed ability test ends it, and only then is the event raised and
    // action_params[1] cleared.
    if (o->tasks == nullptr && can_act(o) && !seen_by_neighbour(o) && can_be_invisible(o)) {
      begin_activity(o, act_invisible, 10, 0);
      return;
    }
    raise_activity_event(kScriptEventDeinvisibled, o->cislo);
    o->action_params[1] = 0;
  }
  if (activity == act_teleport) {
    begin_activity(o, act_wait, 10, 1);
    return;
  }
  if (activity == act_teleport_gate) {
    if (has_doublelaser(o)) relink_double_laser(o);
    begin_activity(o, act_wait, 10, 1);
    return;
  }
  if (activity == act_teleport_busy) refresh_screen_parts(kRefreshPanels);
  if (activity == act_hack && hack_cycle(o)) return;
  if (activity == act_contaminate && contamination_cycle(o)) return;
  if (activity == act_dismantle) {
    const PQMUnit target = o->action_target;
    if (target != nullptr && target->kind == kKindBuilding) static_cast<TQMBuilding*>(target)->dismantling = false;
    // The first attack is made active again only when no further 'Y' task waits at the head, so a
    // person going on to another dismantling keeps its present one.
    if (!head_task_is(o, 'Y') && o->kind == kKindPerson) {
      ChangeActiveAttack(o, 1);
      refresh_screen_parts(kRefreshCommandDisplay);
    }
  }
  if (activity == act_recycle) finish_recycling(o);
  if (activity == act_drop_into) {
    // Starts itself again every 20 ticks, so this method never brings it to an end.
    begin_activity(o, act_drop_into, 20, 1);
    return;
  }
  if (activity == act_await_site && await_site_cycle(o)) return;
  if (activity == act_weapon_charge && ignition_cycle(o)) return;
  if (activity == act_appear) {
    if (o->kind == kKindPerson || o->kind == kKindVehicle) activity_bark(kExclamationVoice, o, kSituationArrived);
    // The search may find nobody, which activity_bark accepts.
    activity_bark(kExclamationNearby, NearestWitness(o->x, o->y, o->side), kSituationNearbyArrival);
  }
  if (activity == act_anim && mount_animation(o)) return;
  end_activity_common(o);
}

}  // namespace simulation
