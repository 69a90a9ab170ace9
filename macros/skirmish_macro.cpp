/*
 * Keeps the record of a skirmish macro: it is created from script lists, updated in play and
 * written to and read from the saved game. McSkirmishCreate hands each option to a parser that
 * fills the positions, the main list or the parking, while vehicle groups and fortifications are
 * set by number. Finished vehicles are then shared out among the groups in main list order. The
 * crate lists hold packed map places sorted by crate size and are brought up to date from what the
 * side sees. McSkirmishTick only counts ticks and passes control to McSkirmishPlanAndOrder once
 * per period. Save and Load share one keyword layout and have to be changed together.
 */
#include "macros/skirmish_macro.h"

#include <algorithm>
#include <span>
#include <string>

#include "DUZA/script_values.h"
#include "foundation/process_helpers.h"
#include "macros/macro_slots.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/model/sight.h"
#include "session/session_hooks.h"
#include "session/synchronised/keyword_stream.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/object_parts.h"
#include "simulation/objects/task_nodes.h"
#include "simulation/objects/world_links.h"
#include "simulation/object_predicates.h"
#include "simulation/upgrades.h"

namespace macros {

using session::kw;
using session::savestream;

namespace {

// The size that stands for an unknown number of crates in the crate lists' walk.
constexpr int32_t kUnknownCrateSize = 14;
// Technologies the crate knowledge depends on.
constexpr int32_t kTechCratesSeenLanded = 7, kTechCratesForeseen = 9;

// A box of the editor (the game shows none).
void editor_box(const std::string& text) {
  if (foundation::ProcessState.isEditorProgram && session::SessionHooks.screens.warning)
    session::SessionHooks.screens.warning(text);
}

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would turn it into
// -25536.
int16_t short_of(const duza::TDuzaVar& v) { return static_cast<int16_t>(std::clamp(duza::var_to_int(v), -32768, 32767)); }

// A value taken as a list (a scalar is a one-element list).
duza::TDuzaVar as_list(const duza::TDuzaVar& v) {
  // Lets a script write a bare constant where an element with only its type is meant, so the
  // parsers below handle one form.
  if (v.tag == duza::kVarList) return v;
  duza::TDuzaVar l = duza::TDuzaVar::EmptyList();
  duza::list_append_var(l, v);
  return l;
}

// Turns a script constant into the entry type stored in the main list. Building and upgrading
// share one type; -1 marks an unknown constant, which the strategy parser treats as a format
// error.
int32_t group_of_type(int32_t constant) {
  switch (constant) {
    case kMcsBuild:
    case kMcsUpgrade: return kEntryBuilding;
    case kMcsFort: return kEntryFort;
    case kMcsFortUpgrade: return kEntryFortUpgrade;
    case kMcsVeh: return kEntryVehicle;
    case kMcsTech: return kEntryResearch;
    case kMcsMat: return kEntryCrates;
    case kMcsBlank: return kEntryBlank;
    default: return -1;
  }
}

// Decides whether a group is worth saving. A disabled group still counts while it keeps part
// lists, a parking place or vehicles, so these survive a save and load.
bool group_has_content(const TMcSVehGroup& g) {
  return !g.chassis.empty() || !g.controls.empty() || !g.engines.empty() || !g.weapons.empty() ||
         g.parking.kind != kPlaceNone || g.vehicles.count > 0 || g.enabled != 0;
}

}  // namespace

// Gives null when the number is not a live skirmish macro. The slot keeps ownership, so the
// pointer must not be held after the slot's record is replaced.
TMcSkirmish* McSkirmishOf(int32_t number) {
  const int32_t index = McLiveSlot(number, kMcSkirmish);
  return index >= 0 ? McSlot(index).skirmish.get() : nullptr;
}

// Replaces all positions. The list has elements of the form {kind, {x, y, direction}, ...}.
// Clearing comes before the check, so a value that is not a list leaves no positions; a format
// error stops the parse but keeps the places read before it.
void McSkirmishPosList(TMcSkirmish& s, const duza::TDuzaVar& list) {
  for (auto& kind : s.positions) kind.fill(TMcSPlace{});
  if (list.tag != duza::kVarList) return;
  for (const duza::TDuzaVar& raw : list.Items()) {
    const duza::TDuzaVar element = as_list(raw);
    const auto items = element.Items();
    if (items.empty()) continue;
    const int32_t kind = duza::var_to_int(items[0]);
    if (kind < 1 || kind > kSkirmishPositionKinds) {
      editor_box("McSkirmishPosList: Error in list format!");
      return;
    }
    // Kinds count from 1 in the script and from 0 in the array.
    auto& places = s.positions[static_cast<size_t>(kind - 1)];
    // Starts at the first unset place, so a kind given in two elements is continued: after two
    // places from the first element, the second one starts at index 2.
    size_t next = 0;
    while (next < places.size() && places[next].set()) ++next;
    for (size_t i = 1; i < items.size(); ++i) {
      if (items[i].tag != duza::kVarList || items[i].Items().size() < 3) {
        editor_box("McSkirmishPosList: Error in list format!");
        return;
      }
      if (next >= places.size()) {
        editor_box("McSkirmishPosList: Too much positions.");
        // Leaves only this element. Places that fitted are kept and the following elements are
        // still read, unlike the format errors, which end the whole parse.
        break;
      }
      const auto xyd = items[i].Items();
      places[next++] = {short_of(xyd[0]), short_of(xyd[1]), short_of(xyd[2])};
    }
  }
}

// Replaces the main list. The order of the elements is kept and matters, since
// McSkirmishVehicleBuilt fills vehicle entries from the front.
void McSkirmishStrategy(TMcSkirmish& s, const duza::TDuzaVar& list) {
  s.main_list.clear();
  if (list.tag != duza::kVarList) return;
  for (const duza::TDuzaVar& raw : list.Items()) {
    const duza::TDuzaVar element = as_list(raw);
    const auto items = element.Items();
    // An empty element takes the -1 path without reading its first item.
    const int32_t type = items.empty() ? -1 : group_of_type(duza::var_to_int(items[0]));
    if (type < 0) {
      editor_box("McSkirmishStrategy: Error in list format!");
      return;
    }
    TMcSMainEntry e;
    e.type = static_cast<uint8_t>(type);
    // Reads one parameter and clears ok when the element is too short. Callers test ok before
    // reading the second parameter, so a missing first value leaves both at 0.
    const auto value = [&items](size_t i, bool& ok) {
      if (i >= items.size()) {
        ok = false;
        return 0;
      }
      return duza::var_to_int(items[i]);
    };
    bool ok = true;
    switch (type) {
      case kEntryBuilding:
        e.kind = static_cast<uint8_t>(value(1, ok));
        if (ok) e.small = static_cast<int16_t>(value(2, ok));
        break;
      case kEntryResearch: e.small = static_cast<int16_t>(value(1, ok)); break;
      case kEntryVehicle:
      case kEntryFort:
      case kEntryFortUpgrade:
        e.number = value(1, ok);
        if (ok) e.second = static_cast<int16_t>(value(2, ok));
        break;
      case kEntryCrates: e.number = value(1, ok); break;
      // The count is optional and stored less one: 3 is stored as 2, while 1, 0, a negative count
      // or no count at all is stored as 0.
      case kEntryBlank: e.number = items.size() > 1 ? std::max(0, duza::var_to_int(items[1]) - 1) : 0; break;
      default: break;
    }
    // Added before ok is tested, so an entry that lacks a parameter stays in the list with zero in
    // its place, and the elements after it are not read.
    s.main_list.push_back(e);
    if (!ok) {
      editor_box("McSkirmishStrategy: Error in list format!");
      return;
    }
  }
}

// Sets up one vehicle group and returns its number, or 0 when the group was disabled or the number
// is out of range. Group 0 asks for the first group that is not enabled.
int32_t McSkirmishVehGroup(TMcSkirmish& s, int32_t group, const duza::TDuzaVar& weapons,
                           const duza::TDuzaVar& chassis, const duza::TDuzaVar& engines,
                           const duza::TDuzaVar& controls, int32_t area) {
  if (group == 0) {
    for (int32_t g = 1; g <= kSkirmishGroups && group == 0; ++g)
      if (s.groups[static_cast<size_t>(g)].enabled == 0) group = g;
    // With no free group the number becomes -1, so the range check below reports this case
    // together with bad numbers from the script.
    if (group == 0) group = -1;
  }
  if (group < 0 || group > kSkirmishGroups) {
    editor_box("McSkirmishVehGroup: Out of number of vehgroups!");
    return 0;
  }
  TMcSVehGroup& g = s.groups[static_cast<size_t>(group)];
  const auto empty = [](const duza::TDuzaVar& v) { return v.tag != duza::kVarList || v.Items().empty(); };
  // A group needs at least one choice for each of the four parts. An empty list therefore switches
  // the group off, but its earlier lists, parking and vehicles stay as they were.
  if (empty(weapons) || empty(chassis) || empty(engines) || empty(controls)) {
    g.enabled = 0;
    return 0;
  }
  McListCopy(chassis, g.chassis);
  McListCopy(controls, g.controls);
  McListCopy(engines, g.engines);
  McListCopy(weapons, g.weapons);
  // Parking starts afresh at each call, so a negative area removes the earlier parking place.
  g.parking = McTarget{};
  if (area >= 0) {
    g.parking.kind = kPlaceArea;
    g.parking.area = area;
  }
  g.enabled = 1;
  return group;
}

// Sets the allowed kinds and weapons of one fortification and returns its number, or 0 when it is
// out of range. Number 0 picks the first free one; a fortification counts as free while its kinds
// list is empty, whatever its weapons list holds.
int32_t McSkirmishFortification(TMcSkirmish& s, int32_t number, const duza::TDuzaVar& kinds,
                                const duza::TDuzaVar& weapons) {
  if (number == 0) {
    for (int32_t f = 1; f <= kSkirmishForts && number == 0; ++f)
      if (s.forts[static_cast<size_t>(f)].kinds.empty()) number = f;
    if (number == 0) number = -1;
  }
  if (number < 0 || number > kSkirmishForts) {
    editor_box("McSkirmishFortification: Out of number of fortifications!");
    return 0;
  }
  TMcSFortification& f = s.forts[static_cast<size_t>(number)];
  McListCopy(kinds, f.kinds);
  McListCopy(weapons, f.weapons);
  return number;
}

void McSkirmishSetParking(TMcSkirmish& s, int32_t area) {
  s.parking = McTarget{};
  if (area >= 0) {
    s.parking.kind = kPlaceArea;
    s.parking.area = area;
  }
}

// Returns the macro number, or -1 when no slot could be had. A malformed option only gives a
// warning and is skipped, so the macro exists even if none of its options could be used.
int32_t McSkirmishCreate(int32_t importance, const duza::TDuzaVar& units, const duza::TDuzaVar& options) {
  const int32_t number = McAllocate();
  if (number < 1) return -1;
  const int32_t index = McSlotOf(number);
  TMcSlot& slot = McSlot(index);
  slot.id = number;
  slot.kind = kMcSkirmish;
  slot.importance = static_cast<int8_t>(importance);
  McSetUnits(index, units, false);
  slot.skirmish = std::make_unique<TMcSkirmish>();
  TMcSkirmish& s = *slot.skirmish;
  s.number = number;
  // Without an option list the macro keeps the record's defaults and no warning is given.
  if (options.tag != duza::kVarList) return number;
  for (const duza::TDuzaVar& e : options.Items()) {
    // An option that is not a list becomes an empty span. Each branch below asks for at least two
    // items, so it ends in the warning.
    const auto items = e.tag == duza::kVarList ? e.Items() : std::span<const duza::TDuzaVar>();
    const int32_t key = items.empty() ? 0 : duza::var_to_int(items[0]);
    if (key == kMcsPosList && items.size() >= 2 && items[1].tag == duza::kVarList) {
      McSkirmishPosList(s, items[1]);
    } else if (key == kMcsStrategy && items.size() >= 2 && items[1].tag == duza::kVarList) {
      McSkirmishStrategy(s, items[1]);
    } else if (key == kMcsParking && items.size() >= 2) {
      McSkirmishSetParking(s, duza::var_to_int(items[1]));
    } else {
      McScriptWarning("McSkirmish options list format error.");
    }
  }
  return number;
}

// A vehicle fits only if all four of its parts are in the group's lists. Disabled groups and
// objects without a vehicle part are refused.
bool McSkirmishGroupAccepts(const TMcSVehGroup& g, PQMUnit vehicle) {
  const simulation::TQMVehicle* v = simulation::vehicle_part(vehicle);
  return v != nullptr && g.enabled != 0 && McListHas(v->chassis, g.chassis) && McListHas(v->motor, g.engines) &&
         McListHas(v->control, g.controls) && McListHas(v->weapon, g.weapons);
}

// Gives a new vehicle to one macro of its side, the one with the nearest base, and there to one
// group. Wanted numbers in the main list are served first; after that any accepting group will do.
void McSkirmishVehicleBuilt(PQMUnit vehicle) {
  if (vehicle == nullptr) return;
  int32_t best = -1, best_distance = 0;
  for (int32_t i = 0; i < Macros.used_count; ++i) {
    const TMcSlot& slot = McSlot(i);
    if (slot.kind != kMcSkirmish || !slot.skirmish || slot.skirmish->side != vehicle->side) continue;
    const PQMUnit depot = simulation::object_by_number(slot.skirmish->base);
    // A macro without a base counts as 1000 hexes away, so one whose base is 12 hexes off wins
    // against it. On equal distance the lower slot keeps the vehicle, because only a strictly
    // smaller distance replaces the best.
    const int32_t d = depot != nullptr && slot.skirmish->base > 0
                          ? simulation::hex_distance(depot->x, depot->y, vehicle->x, vehicle->y)
                          : 1000;
    if (best < 0 || d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  if (best < 0) return;
  TMcSlot& slot = McSlot(best);
  const int32_t id = slot.id;
  TMcSkirmish& s = *slot.skirmish;
  // Enters the vehicle both in the group and in the macro's managed list, which must agree. The
  // event is raised last, so the count it carries includes this vehicle.
  const auto take = [&](int32_t g) {
    TMcSVehGroup& group = s.groups[static_cast<size_t>(g)];
    McIntArrayHasOrAdd(vehicle->cislo, group.vehicles);
    McIntArrayHasOrAdd(vehicle->cislo, s.managed);
    McRaise(kEventMcSVehicleAdded, vehicle->cislo, id, g, group.vehicles.count);
  };
  for (const TMcSMainEntry& e : s.main_list) {
    // Entry numbers are stored unchecked by the script parser and the loader, so the range is
    // tested here before the number is used as an index.
    if (e.type != kEntryVehicle || e.number < 1 || e.number > kSkirmishGroups) continue;
    const TMcSVehGroup& g = s.groups[static_cast<size_t>(e.number)];
    // The wanted number is compared with the group's whole count, so entries for the same group do
    // not add up. With entries of 2 and then 4 for one group, the first takes vehicles until it
    // holds 2 and the second until it holds 4.
    if (g.vehicles.count < e.second && McSkirmishGroupAccepts(g, vehicle)) {
      take(e.number);
      return;
    }
  }
  // Reached when no entry wants the vehicle. Wanted numbers are ignored here, and the
  // lowest-numbered accepting group takes it; if none accepts, the vehicle is left out of the
  // macro.
  for (int32_t g = 1; g <= kSkirmishGroups; ++g) {
    if (McSkirmishGroupAccepts(s.groups[static_cast<size_t>(g)], vehicle)) {
      take(g);
      return;
    }
  }
}

// Marks the target of the object's first task as a crate place that cannot be reached. It acts
// only on a task with code 's', because the task's x and y are taken as the crate's place.
void McSkirmishCrateUnreachable(int32_t index, PQMUnit object) {
  TMcSlot& slot = McSlot(index);
  if (!slot.skirmish || object == nullptr || object->tasks == nullptr || object->tasks->code != 's') return;
  TMcSkirmish& s = *slot.skirmish;
  const int32_t p = McPackPosition(object->tasks->x, object->tasks->y);
  McIntArrayHasOrAdd(p, s.crates[kCratesUnreachable]);
  // The place leaves the size lists and the unknown list, so it is not offered there any longer.
  // McSkirmishUpdateCrates keeps seen crates at such a place from being listed again.
  for (int32_t k = 1; k <= kCratesUnknown; ++k) McIntArrayRemove(p, s.crates[static_cast<size_t>(k)]);
}

// Lists 1 to 5 hold places of crates of that size, and the kCratesUnknown list those whose size is
// not one of these. Places already listed are first checked against what is in sight, then crates
// of the world are added, so stale places are gone before new ones are compared.
void McSkirmishUpdateCrates(TMcSkirmish& s) {
  const int32_t side = s.side;
  const int32_t slot = simulation::sight_slot_of(side);
  // The order of the tests matters: the sight counter is read only for a hex on the map and a side
  // that has a sight slot.
  const auto seen = [slot](int32_t x, int32_t y) {
    return map::hex_on_map(x, y) && slot >= 0 && map::SightCounter(x, y, slot) > 0;
  };
  const auto crate_at = [](int32_t x, int32_t y) -> PQMUnit {
    const PQMUnit o = map::Hex(x, y).occupant;
    return o != nullptr && o->kind == simulation::kKindCrate ? o : nullptr;
  };
  // 1. The known places whose hexes are seen now.
  for (int32_t k = 1; k <= kCratesUnknown; ++k) {
    TMcIntArray& list = s.crates[static_cast<size_t>(k)];
    const int32_t size = k == kCratesUnknown ? kUnknownCrateSize : k;
    // Walks from the end, since entries are deleted on the way and those still to be visited must
    // keep their index.
    for (int32_t i = list.count; i >= 1; --i) {
      const int32_t p = list.at(i);
      // Undoes the packing x + 1024 y: place 5125 gives x = 5 and y = 5.
      const int32_t x = p % 1024, y = p / 1024;
      // A place out of sight is kept as it is, because nothing new is known about it.
      if (!seen(x, y)) continue;
      const PQMUnit crate = crate_at(x, y);
      // A crate of the listed size keeps its place. Otherwise the place is deleted: an empty hex
      // is forgotten, while a crate in list 2 that now has size 4 moves to list 4.
      if (crate != nullptr && crate->stav1 == size) continue;
      McIntArrayDelete(i, list);
      if (crate != nullptr) {
        const int32_t to = crate->stav1 >= 1 && crate->stav1 <= 5 ? crate->stav1 : kCratesUnknown;
        McIntArrayHasOrAdd(p, s.crates[static_cast<size_t>(to)]);
      }
    }
  }
  // 2. The crates of the world.
  const bool foreseen = simulation::has_technology(side, kTechCratesForeseen);
  const bool seen_landed = simulation::has_technology(side, kTechCratesSeenLanded);
  // The limit in ticks after arrival up to which a crate not yet seen may be added as unknown.
  // With a materialization delay of 100, it is added up to tick 129 and no longer from 130.
  const int32_t delay = simulation::Definitions.game_constants.materialization_delay + 30;
  for (const PQMUnit crate : simulation::WorldState.ArrivalList) {
    if (crate == nullptr || crate->kind != simulation::kKindCrate) continue;
    const int32_t p = McPackPosition(crate->x, crate->y);
    // Known means placed on the map and seen by this side; its true size may then be used.
    const bool known = slot >= 0 && crate->placed != 0 && crate->seen[static_cast<size_t>(slot)] != 0;
    if (known) {
      if (McIntArrayHas(p, s.crates[kCratesUnreachable])) continue;
      const int32_t k = crate->stav1 >= 1 && crate->stav1 <= 5 ? crate->stav1 : kCratesUnknown;
      McIntArrayHasOrAdd(p, s.crates[static_cast<size_t>(k)]);
      // Once the size is known the place must leave the unknown list, or one crate would stand in
      // two lists.
      if (k != kCratesUnknown) McIntArrayRemove(p, s.crates[kCratesUnknown]);
      continue;
    }
    // Without having been seen, a crate counts only through technology: one reveals it even before
    // it is placed, the other only after it has been placed.
    if (!(foreseen || (crate->placed != 0 && seen_landed))) continue;
    if (session::SessionValues.current_tick - crate->arrival_tick >= delay) continue;
    bool listed = false;
    // The other lists are searched too, so a guess does not add a second record for a place that
    // already stands in one of them.
    for (int32_t k = 1; k <= kSkirmishCrateLists; ++k) listed = listed || McIntArrayHas(p, s.crates[static_cast<size_t>(k)]);
    if (!listed) McIntArrayAdd(s.crates[kCratesUnknown], p);
  }
}

// Acts on every kSkirmishPeriod-th call and then starts counting from 0 again. The counter is
// saved, so a loaded game goes on at the same point of the period.
void McSkirmishTick(int32_t index) {
  TMcSlot& slot = McSlot(index);
  if (!slot.skirmish) return;
  TMcSkirmish& s = *slot.skirmish;
  if (++s.counter < kSkirmishPeriod) return;
  s.counter = 0;
  McSkirmishPlanAndOrder(index, s);
}

// The slot must hold a skirmish record. Empty parts are left out, as the loader starts from a
// fresh record. McSkirmishLoad returns only at END_OF_SPECS, which is not written here, so the
// caller has to write it.
void McSkirmishSave(savestream& st, int32_t index) {
  const TMcSkirmish& s = *McSlot(index).skirmish;
  st.sl_write_line(kw::IDENT, {s.number});
  st.sl_write_line(kw::SIDE, {s.side});
  st.sl_write_line(kw::NATION, {s.nation});
  st.sl_write_line(kw::BASE, {s.base});
  st.sl_write_line(kw::SEQ_REC, {s.counter});
  for (int32_t i = 0; i < kSkirmishPositionKinds; ++i) {
    const auto& places = s.positions[static_cast<size_t>(i)];
    int32_t last = 0;
    // Finds the last set place and writes everything up to it, gaps included, so that places keep
    // their index: with places 1 and 3 set, three lines are written.
    for (int32_t p = 1; p <= kSkirmishPlaces; ++p)
      if (places[static_cast<size_t>(p - 1)].set()) last = p;
    if (last == 0) continue;
    st.sl_write_line(kw::BUILDING, {i, last});
    st.sl_indent();
    for (int32_t p = 0; p < last; ++p) {
      st.sl_write_int(places[static_cast<size_t>(p)].x);
      st.sl_write_int(places[static_cast<size_t>(p)].y);
      st.sl_write_int(places[static_cast<size_t>(p)].direction);
      st.sl_write_eoln();
    }
    st.sl_unindent();
  }
  for (int32_t g = 1; g <= kSkirmishGroups; ++g) {
    const TMcSVehGroup& group = s.groups[static_cast<size_t>(g)];
    if (!group_has_content(group)) continue;
    // The flag is 1 for an enabled group and 2 for a disabled one that still has content; the
    // loader accepts no other value.
    st.sl_write_line(kw::VEHICLE, {g, group.enabled != 0 ? 1 : 2});
    st.sl_indent();
    for (const TMcList* l : {&group.chassis, &group.controls, &group.engines, &group.weapons}) McSaveList(st, *l);
    McSaveTarget(st, group.parking);
    st.sl_write_eoln();
    McSaveArray(st, group.vehicles);
    st.sl_unindent();
  }
  for (int32_t f = 1; f <= kSkirmishForts; ++f) {
    const TMcSFortification& fort = s.forts[static_cast<size_t>(f)];
    if (fort.kinds.empty() && fort.weapons.empty()) continue;
    // The 2 is a fixed part of the format, and the loader rejects any other value.
    st.sl_write_line(kw::TURRET_WEAPON, {f, 2});
    st.sl_indent();
    McSaveList(st, fort.kinds);
    McSaveList(st, fort.weapons);
    st.sl_unindent();
  }
  if (!s.main_list.empty()) {
    // Inside this bracket BUILDING, VEHICLE, TURRET_WEAPON and CRATE stand for main list entries,
    // not for the sections of the same keyword outside it. END_OF_TASKS is what lets the loader
    // tell them apart.
    st.sl_write_keyword_ln(kw::TASKS);
    st.sl_indent();
    for (const TMcSMainEntry& e : s.main_list) {
      switch (e.type) {
        // The values and their order for each type must match what load_entry reads.
        case kEntryBuilding: st.sl_write_line(kw::BUILDING, {e.kind, e.small}); break;
        case kEntryFort: st.sl_write_line(kw::TURRET_WEAPON, {e.number, e.second}); break;
        case kEntryFortUpgrade: st.sl_write_line(kw::ADVANTAGE, {e.number, e.second}); break;
        case kEntryVehicle: st.sl_write_line(kw::VEHICLE, {e.number, e.second}); break;
        case kEntryResearch: st.sl_write_line(kw::RESEARCH, {e.small}); break;
        case kEntryCrates: st.sl_write_line(kw::CRATE, {e.number}); break;
        case kEntryBlank: st.sl_write_line(kw::LINES, {e.number}); break;
        default: McAssert(false, "Save error.");
      }
    }
    st.sl_unindent();
    st.sl_write_keyword_ln(kw::END_OF_TASKS);
  }
  if (s.managed.count > 0) {
    st.sl_write_line(kw::UNITS, {0});
    st.sl_indent();
    McSaveArray(st, s.managed);
    st.sl_unindent();
  }
  // Written even without a parking place. The 0 after the keyword is checked by the loader.
  st.sl_write_keyword(kw::AREA);
  st.sl_write_int(0);
  McSaveTarget(st, s.parking);
  st.sl_write_eoln();
  for (int32_t k = 1; k <= kSkirmishCrateLists; ++k) {
    if (s.crates[static_cast<size_t>(k)].count == 0) continue;
    st.sl_write_line(kw::CRATE, {k});
    st.sl_indent();
    McSaveArray(st, s.crates[static_cast<size_t>(k)]);
    st.sl_unindent();
  }
  // The keyword alone carries the flag; when it is absent, the loaded record keeps its default.
  if (s.crates_wanted) st.sl_write_keyword_ln(kw::CRATERS);
}

namespace {

// A crate list holds packed places (x + 1024 y) of hexes of the map grid, not
// object numbers: on a large map they pass 20000.
void LoadCratePlaces(savestream& st, TMcIntArray& array) {
  // The list is emptied first, so a repeated section replaces the earlier one instead of adding to
  // it.
  array = TMcIntArray{};
  const int32_t count = McReadCount(st, kMcListCapacity, "Crate list");
  for (int32_t i = 0; i < count; ++i) {
    const int32_t place = st.sl_read_int_in(0, McPackPosition(1023, map::kMaxHexRows - 1), "Crate place");
    // The range above bounds the row but lets x run up to 1023, so the column needs a test of its
    // own against the width of the grid.
    if (place % 1024 >= map::kHexRowCells) st.sl_error("Crate place " + std::to_string(place) + " off the map grid");
    McIntArrayAdd(array, place);
  }
}

void load_int_list(savestream& st, TMcList& list) {
  list.clear();
  McLoadList(st, list, kMcListCapacity);
}

// Reads one main list entry, the counterpart of the switch in McSkirmishSave. Values stored in
// narrow fields are range checked before the cast, so a damaged save cannot wrap silently.
TMcSMainEntry load_entry(savestream& st, int k) {
  TMcSMainEntry e;
  switch (static_cast<kw>(k)) {
    case kw::BUILDING:
      e.type = kEntryBuilding;
      e.kind = static_cast<uint8_t>(st.sl_read_int_in(0, 255, "Building kind"));
      e.small = static_cast<int16_t>(st.sl_read_int_in(-32768, 32767, "Place"));
      break;
    case kw::TURRET_WEAPON:
    case kw::ADVANTAGE:
    case kw::VEHICLE:
      // These three keywords carry the same two values and differ only in the type they give the
      // entry.
      e.type = k == static_cast<int>(kw::TURRET_WEAPON) ? kEntryFort
               : k == static_cast<int>(kw::ADVANTAGE)   ? kEntryFortUpgrade
                                                        : kEntryVehicle;
      e.number = st.sl_read_int();
      e.second = static_cast<int16_t>(st.sl_read_int_in(-32768, 32767, "Entry value"));
      break;
    case kw::RESEARCH:
      e.type = kEntryResearch;
      e.small = static_cast<int16_t>(st.sl_read_int_in(-32768, 32767, "Technology"));
      break;
    case kw::CRATE:
      e.type = kEntryCrates;
      e.number = st.sl_read_int();
      break;
    case kw::LINES:
      e.type = kEntryBlank;
      e.number = st.sl_read_int_in(0, 1000000, "Blank lines");
      break;
    default: McUnexpected(st, k);
  }
  return e;
}

}  // namespace

// Reads sections in whatever order they come until END_OF_SPECS. The data goes into a separate
// record, so the slot keeps what it had until the whole record has been read.
void McSkirmishLoad(savestream& st, int32_t index) {
  auto record = std::make_unique<TMcSkirmish>();
  TMcSkirmish& s = *record;
  for (;;) {
    const int k = st.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::IDENT: s.number = st.sl_read_int(); break;
      case kw::SIDE: s.side = static_cast<int16_t>(st.sl_read_int_in(0, simulation::kSideCount - 1, "Side")); break;
      case kw::NATION: s.nation = static_cast<int16_t>(st.sl_read_int_in(0, 255, "Nation")); break;
      case kw::BASE: s.base = static_cast<int16_t>(McReadObjectNumber(st)); break;
      case kw::SEQ_REC: s.counter = static_cast<int16_t>(st.sl_read_int_in(-32768, 32767, "Tick counter")); break;
      case kw::BUILDING: {
        const int32_t i = st.sl_read_int_in(0, kSkirmishPositionKinds - 1, "Position list");
        const int32_t n = st.sl_read_int_in(0, kSkirmishPlaces, "Place count");
        auto& places = s.positions[static_cast<size_t>(i)];
        for (int32_t p = 0; p < n; ++p) {
          // The order x, y, direction has to match the order in which McSkirmishSave writes them.
          for (int16_t* v : {&places[static_cast<size_t>(p)].x, &places[static_cast<size_t>(p)].y,
                             &places[static_cast<size_t>(p)].direction})
            *v = static_cast<int16_t>(st.sl_read_int_in(-32768, 32767, "Place"));
        }
        break;
      }
      case kw::VEHICLE: {
        const int32_t g = st.sl_read_int_in(1, kSkirmishGroups, "Vehicle group");
        const int32_t flag = st.sl_read_int();
        if (flag != 1 && flag != 2) st.sl_error("Load error.");
        TMcSVehGroup& group = s.groups[static_cast<size_t>(g)];
        group.enabled = flag == 1 ? 1 : 0;
        for (TMcList* l : {&group.chassis, &group.controls, &group.engines, &group.weapons}) load_int_list(st, *l);
        McLoadTarget(st, group.parking);
        McLoadArray(st, group.vehicles);
        break;
      }
      case kw::TURRET_WEAPON: {
        const int32_t f = st.sl_read_int_in(1, kSkirmishForts, "Fortification");
        if (st.sl_read_int() != 2) st.sl_error("Load error.");
        load_int_list(st, s.forts[static_cast<size_t>(f)].kinds);
        load_int_list(st, s.forts[static_cast<size_t>(f)].weapons);
        break;
      }
      case kw::TASKS:
        for (;;) {
          const int e = st.sl_read_keyword();
          // Ends only the inner loop; the outer one then goes on with the next section.
          if (e == static_cast<int>(kw::END_OF_TASKS)) break;
          // Tested before the entry is added, so a damaged save without an end keyword cannot grow
          // the list without bound.
          if (s.main_list.size() >= static_cast<size_t>(kMcLongestList)) st.sl_error("Main list too long");
          s.main_list.push_back(load_entry(st, e));
        }
        break;
      case kw::UNITS:
        if (st.sl_read_int() != 0) st.sl_error("Load error.");
        McLoadArray(st, s.managed);
        break;
      case kw::AREA:
        if (st.sl_read_int() != 0) st.sl_error("Load error.");
        McLoadTarget(st, s.parking);
        break;
      case kw::CRATE: {
        const int32_t list = st.sl_read_int();
        // The number becomes an index into the crate lists, which count from 1, so it is checked
        // before use.
        if (list < 1 || list > kSkirmishCrateLists) st.sl_error("Load error.");
        LoadCratePlaces(st, s.crates[static_cast<size_t>(list)]);
        break;
      }
      case kw::CRATERS: s.crates_wanted = 1; break;
      case kw::END_OF_SPECS:
        // Ownership passes to the slot here, and a record it held before is destroyed.
        McSlot(index).skirmish = std::move(record);
        return;
      default: McUnexpected(st, k);
    }
  }
}

}  // namespace macros
