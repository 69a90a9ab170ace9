/*
 * Draws the marks over people, vehicles, buildings and the map's specs. Small arithmetic functions
 * turn an object's state into a frame number, and AddMark checks that number against the set
 * before passing it to the animation layer. The object overlays share one path: check the table
 * index and the side, work out the selection point in view pixels, draw frame and bars if
 * OverlayShown allows, then add the marks that do not depend on selection. A value out of range is
 * reported through ReportDrawFault and its drawing skipped, so that it does not index a table.
 */
#include "map/drawers/anim_layer_marks.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/pictures/picture_sets.h"
#include "map/drawers/anim_layer.h"
#include "map/drawers/drawers_state.h"
#include "map/drawers/map_drawers_hooks.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/visibility_mode.h"
#include "map/view/view_frame.h"
#include "map/view/object_layer.h"
#include "session/local/view_state.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/def_people.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/def_world.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/display_names.h"
#include "simulation/objects/object_parts.h"
#include "simulation/object_predicates.h"
#include "simulation/objects/world_links.h"
#include "simulation/objects/object_table.h"
#include "simulation/simulation_hooks.h"
#include "session/local/local_state.h"

namespace map {

using simulation::PQMUnit;

namespace {

// The faults logged, in the drawers' owner record.
std::set<std::string>& reported_faults = DrawersState.DrawFaults;

// Enemy selection frames repeat the ordinary ones 22 places later: frame 1 becomes 23, and 22, the
// highest ordinary one used here, becomes 44.
constexpr int32_t kEnemyFrames = 22;

int32_t Tick() { return session::SessionValues.current_tick; }
// The remainder keeps the viewing side below kSideCount, as attitude() and the side comparisons
// here expect.
int32_t Viewer() { return session::LocalSession.ViewingSide % simulation::kSideCount; }

// Without the selection hook no object counts as the main one.
bool MainSelected(PQMUnit object) {
  return simulation::SimulationObjectsHooks.selection_leader && simulation::SimulationObjectsHooks.selection_leader() == object;
}

bool SeenOrSeeAll(PQMUnit object) { return MapViewData.SeeAll != 0 || ViewerSees(object); }

int32_t EnemyOffset(PQMUnit object) {
  return simulation::attitude(Viewer(), object->side) == 2 ? kEnemyFrames : 0;
}

// Double-laser partners linked to the object.
int32_t PartnerCount(PQMUnit object) {
  int32_t n = 0;
  // Counting starts at 1: entry 0 of laser_links is not looked at.
  for (size_t k = 1; k < object->laser_links.size(); ++k) n += object->laser_links[k].partner != 0 ? 1 : 0;
  return n;
}

void DrawPartnerMark(PQMUnit object, int32_t x, int32_t y) {
  const int32_t partners = PartnerCount(object);
  // A selected object shows the mark only with two or more partners, an unselected one with any.
  // With exactly one partner the mark disappears when the object is selected.
  if ((object->selected != 0 && partners > 1) || (object->selected == 0 && partners != 0)) {
    const graphics::TGrSlot& slot = graphics::GraphicsSets.selection.partner;
    AddMark(x, y - 10, slot.set.get(), slot.palette, 1);
  }
}

// A failure drops the whole selection block of the object, frame and bars together, while the
// marks outside that block are still drawn.
bool HealthInRange(PQMUnit object) {
  if (object->health >= 0 && object->health <= object->maxhealth) return true;
  ReportDrawFault("(obj.health>=0) and (obj.health<=obj.maxhealth)");
  return false;
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return std::max(lo, std::min(v, hi)); }

// Filled bar frame: (h x steps + H - 1) div H + 1 in 64 bits, h kept within 0..H.
int32_t BarFrame(int32_t health, int32_t max_health, int32_t steps) {
  // Rounding up keeps a living object from showing an empty bar. With 20 steps and a maximum of
  // 100, health 0 gives frame 1, health 1 gives (20 + 99) / 100 + 1 = 2, health 50 gives 11 and
  // health 100 gives 21. The maximum is tested first because it is the divisor.
  if (max_health <= 0) return 1;
  const int64_t h = Clamp(health, 0, max_health);
  return static_cast<int32_t>((h * steps + max_health - 1) / max_health + 1);
}

void AddHealthBar(int32_t x, int32_t y, const graphics::TGrSlot& slot, int32_t frame) {
  AddMark(x, y, slot.set.get(), slot.palette, frame);
}

// The cast is unchecked, so callers must pass a person; the vehicle and building overlays test
// is_person first.
void PersonBar(PQMUnit person, int32_t x, int32_t y) {
  const auto* h = static_cast<const simulation::TQMHuman*>(person);
  AddHealthBar(x, y, graphics::GraphicsSets.selection.hp_people, PersonHealthFrame(h->health, h->maxhealth, h->stun > 0));
}

// The person's selection offset; false for a class outside 1..99.
bool PersonOrigin(PQMUnit person, int32_t& x, int32_t& y) {
  const auto* h = static_cast<const simulation::TQMHuman*>(person);
  // Tested before the class indexes the definitions; on failure x and y stay untouched and the
  // person gets no overlay at all.
  if (h->class_ < 1 || h->class_ > simulation::kMaxClasses) {
    ReportDrawFault("animlayer: class out of range");
    return false;
  }
  const simulation::tdefclass& c = simulation::Definitions.def_people.classes[h->class_];
  x = person->draw_x - foundation::GameTables.MapView.x + c.sel_x;
  y = person->draw_y - foundation::GameTables.MapView.y + c.sel_y;
  return true;
}

bool SideInRange(PQMUnit object) {
  if (object->side < simulation::kSideCount) return true;
  ReportDrawFault("animlayer: side out of range");
  return false;
}

void AddBlinkQ(std::string_view logo, int32_t x, int32_t y) {
  const graphics::TPicSet* set = LogoSet(logo);
  // With an unknown or unloaded logo the count is 0, BlinkFrameQ returns 0, and AddMark drops
  // frame 0, so nothing is drawn.
  AddMark(x, y, set, nullptr, BlinkFrameQ(Tick(), SetCount(set)));
}

void AddBlinkH(std::string_view logo, int32_t x, int32_t y) {
  const graphics::TPicSet* set = LogoSet(logo);
  AddMark(x, y, set, nullptr, BlinkFrameH(Tick(), SetCount(set)));
}

// A number outside 1 to 999 yields no digits and draws nothing.
void DrawNumber(int32_t number, int32_t x, int32_t y) {
  int32_t digits[3], offsets[3];
  const int32_t n = NumberDigits(number, digits, offsets);
  const graphics::TGrSlot& sada = graphics::GraphicsSets.sada;
  const graphics::TPicSet* set = sada.set.get();
  for (int32_t k = 0; k < n; ++k) {
    // Digit pictures start at frame 1, so digit d is frame d + 1 and a zero is drawn with frame 1.
    if (set == nullptr || !set->loaded || digits[k] + 1 > set->Count()) continue;
    AnimLayerAddSprite(x + offsets[k], y - 10, -200, graphics::GraphicsSets.sada_palettes[0], digits[k] + 1, set);
  }
}

// Shows up to ten pips for the whole cargo, each for about ten units. Type 4 comes first, and the
// types share the limit: with 60 of type 4 and 80 of type 1, six pips go to type 4 and only four
// remain for type 1. The cargo type itself serves as the frame number.
void DrawCargoPips(const simulation::TQMVehicle* v, int32_t x, int32_t y, bool energy_store) {
  const graphics::TGrSlot& slot = graphics::GraphicsSets.selection.cargo;
  int32_t pip = 0;
  for (int32_t type : {4, 1, 2, 3}) {
    const int32_t amount = std::max(v->cargo[static_cast<size_t>(type)], 0);
    // Rounds to the nearest ten: 4 gives no pip, 14 gives one, 15 gives two. The sum is made in 64
    // bits so that adding 5 cannot overflow.
    const int32_t pips = static_cast<int32_t>((static_cast<int64_t>(amount) + 5) / 10);
    for (int32_t k = 0; k < pips && pip < 10; ++k, ++pip)
      AddMark(x + 3 * pip - 14, y - 15 - (energy_store ? 0 : 3), slot.set.get(), slot.palette, type);
  }
}

}  // namespace

// --- Frames -----------------------------------------------------------------------------------

int32_t PersonHealthFrame(int32_t health, int32_t max_health, bool asleep) {
  // BarFrame gives 1 to 21 here, so the sleeping person's bars occupy 22 to 42: half health is 11
  // awake and 32 asleep.
  return BarFrame(health, max_health, 20) + (asleep ? 21 : 0);
}

int32_t VehicleHealthFrame(int32_t health, int32_t max_health) { return BarFrame(health, max_health, 40); }

int32_t BuildingHealthFrame(int32_t health, int32_t max_health) { return BarFrame(health, max_health, 80); }

// The progress frames follow the health frames in the same sets: 42 to 82 for flek type 1, 82 to
// 162 otherwise. Unlike health this rounds down, so a job just begun still shows the empty bar.
// With 25 of 100 elapsed, flek type 1 gives 10 + 42 = 52. A duration of zero or less gives the
// full bar.
int32_t ProgressFrame(int32_t elapsed, int32_t duration, bool flek_type_1) {
  const int64_t steps = flek_type_1 ? 40 : 80, base = flek_type_1 ? 42 : 82;
  if (duration <= 0) return static_cast<int32_t>(steps + base);
  const int64_t e = Clamp(elapsed, 0, duration);
  return static_cast<int32_t>(e * steps / duration + base);
}

// Engine 1 uses frames 42 to 82, the others 83 to 123. Half full gives 20 + 83 = 103, or 62 for
// engine 1. A maximum of zero or less gives the empty bar.
int32_t EnergyFrame(int32_t energy, int32_t maximum, int32_t engine) {
  const int64_t e = maximum > 0 ? Clamp(energy, 0, maximum) * int64_t{40} / maximum : 0;
  return static_cast<int32_t>(e + 83 - (engine == 1 ? 41 : 0));
}

// The addends are spaced so that each combination gets a frame of its own, from 3 to 18 before the
// enemy offset. Cargo, a rider and an energy store give 5 + 4 + 8 = 17 for the main selected
// vehicle, 18 for another one, and 40 if that other one is an enemy.
int32_t VehicleSelectionFrame(bool cargo, bool rider, bool energy_store, bool main_selected, bool enemy) {
  return (cargo ? 5 : 3) + (rider ? 4 : 0) + (energy_store ? 8 : 0) + (main_selected ? 0 : 1) +
         (enemy ? kEnemyFrames : 0);
}

// A building of flek type 1 shares frames with vehicles: idle it uses 3 or 4, as an empty vehicle
// without cargo does. The others use 19 to 22, so a working one that is not the main selection
// gives 22, or 44 for an enemy.
int32_t BuildingSelectionFrame(bool flek_type_1, bool working, bool main_selected, bool enemy) {
  const int32_t main = flek_type_1 ? (working ? 7 : 3) : (working ? 21 : 19);
  return main + (main_selected ? 0 : 1) + (enemy ? kEnemyFrames : 0);
}

// Decides both the selection frame and whether a progress bar appears. Producing or researching
// does not count for the kinds from kBuildingExtTrack to kBuildingExtLaser, which relies on those
// constants being contiguous. Waiting for a weapon counts only for flek type 1.
bool BuildingWorking(int32_t activity, int32_t building_kind, int32_t flek_type) {
  if (activity == simulation::act_construction || activity == simulation::act_recycle) return true;
  if ((activity == simulation::act_produce || activity == simulation::act_research) &&
      (building_kind < simulation::kBuildingExtTrack || building_kind > simulation::kBuildingExtLaser))
    return true;
  return flek_type == 1 && activity == simulation::act_await_weapon;
}

// Each frame lasts four ticks. With six frames, tick 0 gives 20 / 4 = 5 and so frame 6, and tick 4
// wraps to frame 1. An empty set gives 0, which AddMark rejects.
int32_t BlinkFrameQ(int32_t tick, int32_t count) {
  if (count <= 0) return 0;
  return static_cast<int32_t>(((static_cast<int64_t>(tick) + 20) / 4) % count + 1);
}

// Half the pace of BlinkFrameQ and without its offset: each frame lasts eight ticks, so tick 20 of
// a set of six gives frame 3.
int32_t BlinkFrameH(int32_t tick, int32_t count) {
  if (count <= 0) return 0;
  return (tick / 8) % count + 1;
}

// Returns how many digits were written, and entries beyond that stay unset. 250 gives 2, 5, 0 at
// -8, 0, 8; 42 gives 4, 2 at 0, 8.
int32_t NumberDigits(int32_t number, int32_t digits[3], int32_t offsets[3]) {
  if (number < 1 || number > 999) return 0;
  if (number > 99) {
    digits[0] = number / 100, digits[1] = number / 10 % 10, digits[2] = number % 10;
    offsets[0] = -8, offsets[1] = 0, offsets[2] = 8;
    return 3;
  }
  if (number >= 10) {
    digits[0] = number / 10, digits[1] = number % 10;
    offsets[0] = 0, offsets[1] = 8;
    return 2;
  }
  digits[0] = number, offsets[0] = 0;
  return 1;
}

// --- Shared -------------------------------------------------------------------------------------

void AddMark(int32_t x, int32_t y, const graphics::TPicSet* set, const uint16_t* palette, int32_t frame) {
  // Stricter than the adder's own test, which lets frame 0 through: here 0 means that there is
  // nothing to draw.
  if (set == nullptr || !set->loaded || frame < 1 || frame > set->Count()) return;
  AnimLayerAddOverlay(x, y, set, palette, frame);
}

// An unknown name gives null, which SetCount and AddMark both accept.
const graphics::TPicSet* LogoSet(std::string_view name) {
  for (int32_t k = 0; k < graphics::kLogos; ++k)
    if (graphics::logo_name(k) == name) return graphics::GraphicsSets.logos[static_cast<size_t>(k)].get();
  return nullptr;
}

int32_t SetCount(const graphics::TPicSet* set) { return set != nullptr && set->loaded ? set->Count() : 0; }

// The overlays are drawn every frame, so each text is logged only once until ResetDrawFaults. A
// text that contains a value is logged once for each value.
void ReportDrawFault(const std::string& text) {
  if (reported_faults.insert(text).second) foundation::WriteLog(1, "Assertion failed (U_animlayer): " + text);
}

void ResetDrawFaults() { reported_faults.clear(); }

int32_t DrawFaultCount() { return static_cast<int32_t>(reported_faults.size()); }

// A selected object shows its bars unconditionally. An unselected one shows them only while its
// hit counter runs, and only if the viewer sees it, it is not of the viewer's side, and the side
// that hit it has attitude 1 with the viewer. The hit side is range-checked before attitude() is
// asked about it.
bool OverlayShown(PQMUnit object) {
  if (object->selected != 0) return true;
  const int32_t hit_display = simulation::is_person(object) ? object->stav1 : object->hit_clock2;
  if (hit_display <= 0 || !ViewerSees(object) || object->side == Viewer()) return false;
  if (object->hit_side < 0 || object->hit_side >= simulation::kSideCount) return false;
  return simulation::attitude(Viewer(), object->hit_side) == 1;
}

// --- Object overlays ------------------------------------------------------------------------------

void DrawPersonOverlay(PQMUnit person) {
  int32_t x = 0, y = 0;
  if (!SideInRange(person) || !PersonOrigin(person, x, y)) return;
  if (OverlayShown(person) && HealthInRange(person)) {
    PersonBar(person, x, y);
    const graphics::TGrSlot& frames = graphics::GraphicsSets.selection.frames;
    AddMark(x - 1, y - 5, frames.set.get(), frames.palette, (MainSelected(person) ? 1 : 2) + EnemyOffset(person));
  }
  // Both hooks must be registered, and the speaker is compared only while speech is playing. The
  // icon does not depend on selection.
  if (MapDrawersHooks.anim_layer.speaker && MapDrawersHooks.anim_layer.speech_playing &&
      MapDrawersHooks.anim_layer.speech_playing() && MapDrawersHooks.anim_layer.speaker() == person) {
    const graphics::TPicSet* talk = graphics::GraphicsSets.selection.talk.get();
    const int32_t count = SetCount(talk);
    if (count > 0) AddMark(x + 5, y - 28, talk, nullptr, (MapViewData.AnimationTime / 8) % count + 1);
  }
  DrawPartnerMark(person, x, y);
}

void DrawVehicleOverlay(PQMUnit object) {
  auto* v = static_cast<simulation::TQMVehicle*>(object);
  // Chassis numbers start at 1 and index the definitions below, so 0 is rejected as well.
  if (v->chassis < 1 || v->chassis > simulation::kMaxChassis) {
    ReportDrawFault("animlayer: chassis out of range");
    return;
  }
  if (!SideInRange(v)) return;
  const simulation::tdefchassis& chassis = simulation::Definitions.def_vehicles.chassis[v->chassis];
  int32_t x = v->draw_x - foundation::GameTables.MapView.x + chassis.sel_x;
  int32_t y = v->draw_y - foundation::GameTables.MapView.y + chassis.sel_y;
  // The weapon shifts the selection point further; a vehicle without one keeps the offset of its
  // chassis.
  if (v->weapon >= 1 && v->weapon <= simulation::kMaxWeapons) {
    x += simulation::Definitions.def_vehicles.weapons[v->weapon].sel_x;
    y += simulation::Definitions.def_vehicles.weapons[v->weapon].sel_y;
  }
  const PQMUnit rider = v->driver.get();
  if (v->vehicle_type == simulation::kVehicleMastodont && rider != nullptr) y -= 15;
  const bool energy_store = v->fuel_max > 0;
  const bool cargo = v->weapon != 0 && simulation::weapon_is_cargo(v->weapon);
  if (OverlayShown(v) && HealthInRange(v)) {
    const graphics::TSelectionMarks& m = graphics::GraphicsSets.selection;
    AddMark(x + 1, y - 9, m.frames.set.get(), m.frames.palette,
            VehicleSelectionFrame(cargo, rider != nullptr, energy_store, MainSelected(v), EnemyOffset(v) != 0));
    AddHealthBar(x, y, m.hp_vehicles, VehicleHealthFrame(v->health, v->maxhealth));
    // Any driver changes the selection frame, but only a person gets a bar, because PersonBar
    // casts to TQMHuman.
    if (rider != nullptr && simulation::is_person(rider)) PersonBar(rider, x, y - 4);
    if (energy_store) AddHealthBar(x, y + 3, m.hp_vehicles, EnergyFrame(v->fuel, v->fuel_max, v->motor));
    if (cargo) DrawCargoPips(v, x, y, energy_store);
  }
  // Shown to the vehicle's own side, and to viewer 0 for the vehicles of every side. The engine
  // decides which icon appears.
  if (v->out_of_fuel && SeenOrSeeAll(v) && (Viewer() == 0 || Viewer() == v->side)) {
    if (v->motor == simulation::kEngineSolar) AddBlinkH("power_3", x, y);
    if (v->motor == simulation::kEngineCombustion) AddBlinkQ("benzin", x, y);
  }
  // Marks the viewer's own remote-controlled vehicles that have no remote driver, except while
  // they are leaving the factory.
  if (v->control == simulation::kControlRemote && v->remote_driver.get() == nullptr && v->side == Viewer() &&
      v->activity != simulation::act_leave_factory)
    AddBlinkQ("remote", x, y);
  DrawNumber(v->display_number, x, y);  // the number a script gave the vehicle
  DrawPartnerMark(v, x, y);
}

void DrawBuildingOverlay(PQMUnit object) {
  auto* b = static_cast<simulation::TQMBuilding*>(object);
  if (b->druh < 1 || b->druh >= simulation::Definitions.def_buildings.types.size()) {
    ReportDrawFault("animlayer: building type out of range");
    return;
  }
  if (!SideInRange(b)) return;
  const simulation::tdefbuilding& def = simulation::Definitions.def_buildings.types[b->druh];
  const int32_t x = b->draw_x - foundation::GameTables.MapView.x + def.sel_x;
  const int32_t y = b->draw_y - foundation::GameTables.MapView.y + def.sel_y;
  const graphics::TSelectionMarks& m = graphics::GraphicsSets.selection;
  if (OverlayShown(b) && HealthInRange(b)) {
    const bool flek1 = def.flek_type == 1;
    const bool working = BuildingWorking(b->activity, def.kind, def.flek_type);
    const bool enemy = EnemyOffset(b) != 0;
    AddMark(x, y - 2, m.frames.set.get(), m.frames.palette,
            BuildingSelectionFrame(flek1, working, MainSelected(b), enemy));
    // The progress bar sits three or four pixels below the health bar: y + 10 against y + 7 for
    // flek type 1, y + 4 against y for the others.
    if (working) {
      if (flek1) {
        AddHealthBar(x - 1, y + 10, m.hp_vehicles, ProgressFrame(b->faze, b->activity_duration, true));
      } else {
        AddHealthBar(x, y + 4, m.hp_buildings, ProgressFrame(b->faze, b->activity_duration, false));
      }
    }
    if (flek1) {
      AddHealthBar(x - 1, y + 7, m.hp_vehicles, VehicleHealthFrame(b->health, b->maxhealth));
    } else {
      AddHealthBar(x, y, m.hp_buildings, BuildingHealthFrame(b->health, b->maxhealth));
    }
    // The selected occupants in ascending number: three in the first row, the rest
    // in a second row above it.
    std::vector<PQMUnit> occupants;
    // The occupant slots count from 1, and the stored count is capped so that the loop stays
    // within kMaxOccupants.
    const int32_t count = std::min<int32_t>(b->occupant_count, simulation::kMaxOccupants);
    for (int32_t k = 1; k <= count; ++k) {
      const PQMUnit o = b->occupants[static_cast<size_t>(k)].get();
      if (o == nullptr || o->selected == 0) continue;
      if (!simulation::is_person(o)) {
        ReportDrawFault("v budove je neco co neni clovek!");
        continue;
      }
      occupants.push_back(o);
    }
    std::sort(occupants.begin(), occupants.end(), [](PQMUnit a, PQMUnit c) { return a->cislo < c->cislo; });
    const graphics::TPic* first = m.frames.set != nullptr ? m.frames.set->GetPic(1) : nullptr;
    // The step is the width of the first selection frame plus a gap of two pixels; without that
    // picture it is just 2.
    const int32_t spacing = (first != nullptr ? std::abs(static_cast<int32_t>(first->width)) : 0) + 2;
    const int32_t n = static_cast<int32_t>(occupants.size());
    for (int32_t k = 0; k < n; ++k) {
      const bool first_row = k < 3;
      const int32_t in_row = first_row ? std::min(n, 3) : n - 3;
      const int32_t index = first_row ? k : k - 3;
      // Centres each row on x. With five occupants and a spacing of 22, the first row stands at
      // -22, 0 and 22 and the remaining two at -11 and 11.
      const int32_t ox = x + spacing * index - spacing * (in_row - 1) / 2;
      const int32_t oy = y - (first_row ? 9 : 17);
      const PQMUnit o = occupants[static_cast<size_t>(k)];
      // Skips this occupant alone; his place in the row stays empty because the positions do not
      // depend on who is drawn.
      if (o->health < 0 || o->health > o->maxhealth) {
        ReportDrawFault("(obj.health>=0) and (obj.health<=obj.maxhealth)");
        continue;
      }
      PersonBar(o, ox, oy);
      AddMark(ox - 1, oy - 5, m.frames.set.get(), m.frames.palette, (MainSelected(o) ? 1 : 2) + EnemyOffset(o));
    }
  }
  const int32_t kind = def.kind;
  // Reminds the viewer of own bunkers and turrets that have no weapon, once they are neither being
  // built nor waiting for one.
  if ((kind == simulation::kBuildingBunker || kind == simulation::kBuildingTurret) && b->side == Viewer() &&
      b->turret_weapon == 0 && b->activity != simulation::act_construction &&
      b->activity != simulation::act_await_weapon)
    AddBlinkQ("weapon", x, y);
  // The name a script or the map gave the building, in the language's texts.
  const simulation::TNameTexts* texts =
      simulation::SimulationHooks.name_texts ? simulation::SimulationHooks.name_texts() : nullptr;
  if (SeenOrSeeAll(b) && !b->bname.empty() && texts != nullptr) {
    const std::u16string text = simulation::building_display_name(b->bname, *texts);
    if (!text.empty()) {
      // A side beyond the table takes the last entry's colour; an empty table gives -1 and then
      // colour 0.
      const int32_t side =
          std::min<int32_t>(b->side, static_cast<int32_t>(simulation::Definitions.def_sides.sides.size()) - 1);
      const int32_t light =
          side >= 0 ? simulation::Definitions.def_sides.sides[static_cast<size_t>(side)].minimap_color_light : 0;
      const graphics::RGB8 c = graphics::UnpackColorRef(static_cast<uint32_t>(light));
      AnimLayerAddText(x, y, graphics::RGBTo16(c.r, c.g, c.b), text);
    }
  }
  DrawPartnerMark(b, x, y);
}

// --- Status icons -------------------------------------------------------------------------------

namespace {

// The visibility array is indexed by the sight slot of the viewing side, not by the side itself,
// and a slot outside the array counts as unknown.
bool KnownToViewer(const simulation::TSpec& spec) {
  const int32_t slot = simulation::sight_slot_of(Viewer());
  return slot >= 0 && slot < simulation::kSideCount && spec.visible[static_cast<size_t>(slot)] != 0;
}

bool OnResourceBuilding(const simulation::TSpec& spec) {
  // The position must be tested before Hex() reads the cell.
  if (!hex_in_map(spec.x, spec.y)) return false;
  const PQMUnit o = Hex(spec.x, spec.y).occupant;
  if (!simulation::is_building(o)) return false;
  const int32_t kind = simulation::building_kind_of(o);
  return kind == simulation::kBuildingOilMine || kind == simulation::kBuildingSiberiteMine;
}

struct TSpecIcon {
  int32_t type;
  std::string_view logo;
  char blink;     // 'Q' or 'H'
  int32_t raise;  // pixels higher
};
constexpr TSpecIcon kSpecIcons[] = {
    {1, "ropa", 'Q', 0},       {2, "sib", 'Q', 0},         {3, "power_0", 'H', 30}, {4, "power_1", 'H', 30},
    {5, "power_2", 'H', 30},   {6, "power_3", 'H', 30},    {7, "lab", 'Q', 30},     {8, "mech", 'Q', 30},
    {9, "exten", 'Q', 30},     {10, "teleportexit", 'Q', 0}, {11, "teleport", 'Q', 0}, {12, "auto", 'Q', 30},
    {13, "ape", 'Q', 30},      {-101, "mina_remote", 'Q', 0},
};

}  // namespace

// Specs count from 1, and the count is clamped to the table. Each spec is either shown by its own
// icon, hinted at by a detection icon, or skipped.
void DrawStatusSpecs() {
  const int32_t count = std::clamp(simulation::WorldState.specs_count, 0, simulation::kMaxSpecs);
  for (int32_t i = 1; i <= count; ++i) {
    const simulation::TSpec& spec = simulation::WorldState.specs[static_cast<size_t>(i)];
    if (!hex_in_map(spec.x, spec.y)) continue;
    const TPoint p = hex2pixel(spec.x, spec.y);
    const int32_t x = p.x - foundation::GameTables.MapView.x, y = p.y - foundation::GameTables.MapView.y;
    // A spec unknown to the viewer is normally skipped. Kind 2 is the exception: it shows the
    // detection icon if the hook says the viewer's side detects it and no oil or siberite mine
    // stands on the hex. Seeing all, or edit mode, bypasses this.
    if (MapViewData.SeeAll == 0 && !KnownToViewer(spec) && !session::SessionValues.edit_mode) {
      if (spec.kind != 2 || OnResourceBuilding(spec)) continue;
      if (MapDrawersHooks.anim_layer.detects_siberite && MapDrawersHooks.anim_layer.detects_siberite(Viewer()))
        AddBlinkQ("sibdetect", x, y - 10);
      continue;
    }
    // A mine hides the icon of its deposit; the test covers every kind below 3, the negative ones
    // included.
    if (spec.kind < 3 && OnResourceBuilding(spec)) continue;
    if (spec.kind >= -100 && spec.kind <= 0) {
      const graphics::TPicSet* set = LogoSet("mina");
      // Spreads the 101 kinds from -100 to 0 over 16 frames: -100 gives 1, -50 gives 800 / 101 + 1
      // = 8, and 0 gives 16.
      AddMark(x, y, set, nullptr, ((spec.kind + 100) * 16) / 101 + 1);
      continue;
    }
    const TSpecIcon* icon = nullptr;
    for (const TSpecIcon& c : kSpecIcons)
      if (c.type == spec.kind) icon = &c;
    // A kind missing from kSpecIcons is reported with its number, so each unknown kind is logged
    // once; a new kind needs a row in that table.
    if (icon == nullptr) {
      ReportDrawFault("animspec, nezname cislo ikony v specs[i].typ=" + std::to_string(spec.kind) +
                      " (ropa,siber,power,lab,mech...)");
      continue;
    }
    if (icon->blink == 'H') {
      AddBlinkH(icon->logo, x, y - icon->raise);
    } else {
      AddBlinkQ(icon->logo, x, y - icon->raise);
    }
  }
}

}  // namespace map
