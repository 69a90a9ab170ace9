/*
 * Turns a building's simulation state into registered pictures. DrawBuilding boils activity,
 * health and occupants down to a TBuildingState, SelectSnapshot turns that into a snapshot index,
 * and the index picks both the body frame and the list of effects laid over it. Attached parts
 * take the same path with a copied drawing context. Drawing also writes to the building: its draw
 * point, the missile origin and, for a charge bar, attack_d. Firing ports are tables shared by the
 * buildings of one row and heading, so they are cleared before a building's occupants claim them.
 */
#include "map/drawers/building_drawer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "map/drawers/drawer_checks.h"
#include "map/drawers/map_drawers_hooks.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/visibility_mode.h"
#include "map/view/picture_registration.h"
#include "session/synchronised/mission_state.h"
#include "simulation/definitions/definitions.h"
#include "simulation/definitions/game_ids.h"
#include "session/synchronised/session_values.h"
#include "map/view/view_frame.h"
#include "map/drawers/drawers_state.h"

namespace map {


namespace {

constexpr int32_t kEffectEntries = simulation::kMaxPhaseListEntries;

// Joins two bytes, low byte first. The cast turns the upper half of the range negative: FE FF
// reads as -2, which in the source field means the building's own part set 2.
int16_t I16(const simulation::TBuildingAnimEntry& e, size_t at) {
  return static_cast<int16_t>(e[at] | e[at + 1] << 8);
}
int32_t I32(const simulation::TBuildingAnimEntry& e, size_t at) {
  // The bytes are widened to unsigned before shifting, because a byte of 128 or more moved up 24
  // places would otherwise run into the sign bit of int.
  return static_cast<int32_t>(static_cast<uint32_t>(e[at]) | static_cast<uint32_t>(e[at + 1]) << 8 |
                              static_cast<uint32_t>(e[at + 2]) << 16 | static_cast<uint32_t>(e[at + 3]) << 24);
}
void Put16(simulation::TBuildingAnimEntry& e, size_t at, int16_t v) {
  e[at] = static_cast<uint8_t>(v & 0xFF);
  e[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}
void Put32(simulation::TBuildingAnimEntry& e, size_t at, int32_t v) {
  for (size_t i = 0; i < 4; ++i) e[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// An installed hook decides alone; without one a building works unless it is short of power.
// BuildingState asks this only for activities that WorkActivity accepts.
bool Works(const simulation::TQMBuilding& b) {
  if (MapDrawersHooks.building_works) return MapDrawersHooks.building_works(b);
  return !b.power_short;
}

// Activities outside this list count as idle in BuildingState and may show a dismantling stage.
// Construction is handled there before this question is put.
bool WorkActivity(int32_t activity) {
  switch (activity) {
    case simulation::act_produce:
    case simulation::act_research:
    case simulation::act_extract:
    case simulation::act_generate:
    case simulation::act_teleport_busy:
    case simulation::act_refresh_building: return true;
    default:
      return false;
  }
}

// The body and shadow of the building's type and heading, loaded on first use.
graphics::TBuildingSlot& BuildingSlot(int32_t type, int32_t heading) {
  // The type is checked here but the heading is not, so it has to be 0..5 already; DrawBuilding
  // passes the headings of the building and of its parts through DrawIndex first.
  DrawIndex(type, 1, static_cast<int64_t>(graphics::GraphicsSets.buildings.size()) - 1, "building type");
  graphics::TBuildingSlot& slot = graphics::GraphicsSets.buildings[static_cast<size_t>(type)][static_cast<size_t>(heading)];
  // An empty base is the sign that this type and heading still has to be loaded. The part
  // animations in the same slot have a check of their own in DrawBuildingEffects.
  if (slot.base.Empty()) graphics::priprav_grafiku_typu_budovy(type, heading);
  return slot;
}

// The first marker point (k = 1) or the second (k = 2) of a picture: x, y, height;
// zeros past the marker list.
void MarkerPoint(const graphics::TPic* pic, int32_t k, int32_t& x, int32_t& y, int32_t& h) {
  x = y = h = 0;
  if (pic == nullptr) return;
  graphics::MarkerCursor cursor = pic->GetKulicky();
  int32_t ox = 0, oy = 0;
  graphics::NextPoint(cursor, ox, oy);  // the block starts with the picture's offsets
  // Each read overwrites the outputs, so k = 2 reads the first marker and then replaces it with
  // the second.
  for (int32_t i = 1; i <= k; ++i) graphics::NextPoint3(cursor, x, y, h);
}

// What one pass of DrawBuildingBody needs. For an attached part DrawBuilding copies the main
// building's context and replaces type, heading, point, state, snapshot and palette; building and
// list stay shared, so effects of a part write to the main building too. A null body_palette means
// the palette loaded with the type.
struct TDrawContext {
  simulation::TQMBuilding* building = nullptr;
  const simulation::tdefbuilding* type = nullptr;
  int32_t type_number = 0;
  int32_t heading = 0;
  int32_t x = 0, y = 0;  // the building's point
  TBuildingState state;
  int32_t snapshot = -1;
  const uint16_t* body_palette = nullptr;
  TRegPic* list = nullptr;
};

// Depth of an effect; the body is registered at 32. With z = 10, mode 1 gives -42 and mode 2 gives
// 42, while a set of type 'Z' ignores both and shares the body's depth. Another mode throws
// EDrawSkip, which DrawBuilding does not catch, so the rest of that building is left undrawn.
int32_t EffectDepth(const graphics::TPicSet& set, int32_t mode, int32_t z) {
  if (set.type == 'Z') return 32;
  if (mode == 1) return -(z + 32);
  if (mode == 2) return z + 32;
  throw EDrawSkip("building effect depth mode " + std::to_string(mode));
}

void DrawBuildingEffects(TDrawContext& c) {
  // Covers the -1 that SelectSnapshot returns for a type without snapshots: such a building can
  // have a body but gets no effects.
  if (c.snapshot < 0 || c.snapshot >= static_cast<int32_t>(c.type->phases.size())) return;
  const auto& entries = c.type->phases[static_cast<size_t>(c.snapshot)].anim_lists[static_cast<size_t>(c.heading)];
  const int32_t n = std::min<int32_t>(static_cast<int32_t>(entries.size()), kEffectEntries);
  simulation::TQMBuilding& b = *c.building;
  for (int32_t i = 0; i < n; ++i) {
    const TBuildingEffect e = ReadBuildingEffect(entries[static_cast<size_t>(i)]);
    const graphics::TPicSet* set = nullptr;
    const uint16_t* palette = nullptr;
    const bool own = e.source < 0;
    if (own) {
      // The negated source is the part number. Source -2 is part 2, found at animations[2] because
      // that array is used from 1, while the building's own palettes are used from 0, so its
      // palette is anim_palettes[1].
      const int32_t part = DrawIndex(-e.source, 1, 3, "building part set");
      graphics::TBuildingSlot& slot = BuildingSlot(c.type_number, c.heading);
      if (slot.animations[static_cast<size_t>(part)].Empty())
        graphics::priprav_grafiku_efektu_budovy(c.type_number, c.heading, e.source);
      set = slot.animations[static_cast<size_t>(part)].set.get();
      palette = b.anim_palettes[static_cast<size_t>(part - 1)];
      if (palette == nullptr) palette = slot.animations[static_cast<size_t>(part)].palette;
    } else {
      const int32_t number = DrawIndex(e.source, 0, 300, "building effect set");
      graphics::TGrSlot& slot = graphics::GraphicsSets.building_efects[static_cast<size_t>(number)];
      if (slot.Empty()) graphics::priprav_grafiku_efektu_budovy(c.type_number, c.heading, number);
      set = slot.set.get();
      palette = slot.palette;
    }
    // A missing source ends the walk.
    if (set == nullptr || !set->loaded || set->Count() <= 0) return;
    const int32_t pictures = set->Count();
    // Worked out for styles 2 and 3 as well, although they set a depth of their own below. An
    // entry of those styles therefore still needs depth mode 1 or 2 unless its set has type 'Z'.
    const int32_t depth = EffectDepth(*set, e.depth_mode, e.z);
    const int32_t px = c.x + e.x, py = c.y + e.y;
    // In a building that is not working, its own part stays visible at rest on picture 1, while an
    // effect from the shared sets disappears.
    if (e.working_only != 0 && !c.state.working) {
      if (own) c.list->RegisterPicture(px, py, depth, set, 1, palette);
      continue;
    }
    // The entry's phase shifts the clock, so that equal effects with different phases run out of
    // step.
    const int32_t t = session::SessionValues.current_tick + e.phase;
    int32_t frame = 0;
    int32_t frame_depth = depth;
    switch (e.style) {
      case 0:
      case 1:
        frame = EffectFrame(e.style, pictures, e.period, t, e.pause1, e.pause2);
        break;
      case 2: {
        frame = DrawIndex(b.turret_dir, 0, 35, "attack_build dir != 0..35") + 1;
        frame_depth = set->type == 'Z' ? 32 : -1;
        // The markers are read from this very picture, so a set that lacks it has to leave before
        // GetPic; the test after the switch then leaves the picture out as well.
        if (!HasFrame(set, frame)) break;
        int32_t mx = 0, my = 0, mh = 0;
        if (b.turret_weapon != 0) {
          MarkerPoint(set->GetPic(frame), 1, mx, my, mh);
          // The first marker replaces the default missile origin that DrawBuilding stored before
          // drawing the body, and missile_tick records when that happened.
          b.missile_x = px + mx;
          b.missile_y = py + my;
          b.missile_height = mh + 32;
          b.missile_tick = session::SessionValues.current_tick;
          // The mounted weapon is drawn here by the weapon drawer (building weapon
          // palette, body frame = the turret frame).
        }
        if (b.occupant_count > 0) {
          MarkerPoint(set->GetPic(frame), 2, mx, my, mh);
          // Occupants are numbered from 1, so this is the first of them. The kind is tested before
          // sex and colour digit, which belong to a person, and those two are held to 1..2 and
          // 1..9 because they index the heads table.
          const auto* gunner = static_cast<const simulation::TQMHuman*>(b.occupants[1].get());
          if (gunner != nullptr && gunner->kind == simulation::kKindPerson && gunner->sex >= 1 && gunner->sex <= 2 &&
              gunner->color_digit >= 1 && gunner->color_digit <= 9) {
            const graphics::TGrSlot& head = graphics::GraphicsSets.heads[gunner->sex][gunner->color_digit];
            if (HasFrame(head.set.get(), frame)) {
              const uint16_t* head_palette = gunner->head_palette != nullptr ? gunner->head_palette : head.palette;
              c.list->RegisterPicture(px + mx, py + my, mh + 32, head.set.get(), frame, head_palette);
            }
          }
        }
        break;
      }
      case 3: {
        if (b.turret_weapon == 0) break;
        const int32_t weapon = DrawIndex(b.turret_weapon, 1, 200, "building weapon");
        const int32_t reload =
            simulation::Definitions.def_vehicles.weapons[static_cast<size_t>(weapon)].attack.frequency;
        // Drawing changes the building here: at rest the bar shows picture 1 and attack_d is set
        // back to the full reload time, so that a charge starts from picture 1. While loading, the
        // last picture is shown. Otherwise the picture follows the elapsed share of the reload:
        // with 10 pictures and a reload of 40, attack_d 40 gives picture 1 and attack_d 20 gives
        // 10 x 0.5 + 1 = 6.
        if (!b.attack_flag && b.weapon_loading == 0) {
          frame = 1;
          b.attack_d = reload;
        } else if (b.weapon_loading != 0) {
          frame = pictures;
        } else {
          // A reload of 0 or less is replaced by 1 to keep the division defined.
          const double left = 1.0 - static_cast<double>(b.attack_d) / static_cast<double>(reload > 0 ? reload : 1);
          frame = static_cast<int32_t>(foundation::Round(pictures * left)) + 1;
        }
        frame_depth = set->type == 'Z' ? 32 : e.z + 32;
        // The origin comes from picture 1 whatever frame is shown. A first picture without markers
        // leaves the origin as it was, and unlike the turret style this one does not touch
        // missile_tick.
        const graphics::TPic* first = set->GetPic(1);
        if (first != nullptr && first->GetKulickySize() > 0) {
          int32_t mx = 0, my = 0, mh = 0;
          MarkerPoint(first, 1, mx, my, mh);
          b.missile_x = px + mx;
          b.missile_y = py + my;
          b.missile_height = mh + 32;
        }
        break;
      }
      default:
        throw EDrawSkip("building unknow efect style");
    }
    // A frame the set does not hold is left out.
    if (frame > 0 && HasFrame(set, frame)) c.list->RegisterPicture(px, py, frame_depth, set, frame, palette);
  }
}

// The muzzle flash of an occupant shooting out of a barracks: the free port
// nearest its aim.
void DrawOccupantShot(TDrawContext& c, int32_t row, const simulation::TQMHuman& occupant) {
  // An occupant counts as shooting while it attacks, and also while attack_d is above 0 and it has
  // no activity or waits.
  const bool aims = occupant.attack_flag;
  const bool shot_timer =
      occupant.attack_d > 0 && (occupant.activity == simulation::act_none || occupant.activity == simulation::act_wait);
  if (!aims && !shot_timer) return;
  const int32_t aim = DrawIndex(occupant.turret_dir, 0, 35, "occupant aim");
  // This claims the port, so a second occupant with the same aim gets another one. The order of
  // the calls decides who gets the nearest port.
  const int32_t port = NearestFiringPort(row, c.heading, aim);
  if (port < 0) return;
  // The shot flash of the occupant's class attack is registered by the people
  // drawer at (c.x + port.x, c.y + port.y) with depth -112.
}

// Steps 2 to 6 of one building or attached part: state, snapshot, body, effects.
void DrawBuildingBody(TDrawContext& c) {
  graphics::TBuildingSlot& slot = BuildingSlot(c.type_number, c.heading);
  // Snapshots count from 0 and pictures from 1. A wall takes its picture from drawer_state
  // instead, although its effects still follow the snapshot. A type without snapshots comes to 0
  // here and is lifted to 1.
  int32_t frame = c.snapshot + 1;
  if (c.type->kind == simulation::kBuildingWall) frame = c.building->drawer_state[0] + 1;
  if (frame < 1) frame = 1;
  if (slot.base.shadow != nullptr && slot.base.shadow->loaded)
    c.list->RegisterPicture(c.x, c.y, 32, slot.base.shadow.get(), DrawFrame(slot.base.shadow.get(), frame, "building shadow"),
                            nullptr);
  if (slot.base.Loaded()) {
    const uint16_t* palette = c.body_palette != nullptr ? c.body_palette : slot.base.palette;
    c.list->RegisterPicture(c.x, c.y, 32, slot.base.set.get(), DrawFrame(slot.base.set.get(), frame, "building body"),
                            palette);
  }
  DrawBuildingEffects(c);
}

}  // namespace

// --- Effect entries ----------------------------------------------------------------------------

TBuildingEffect ReadBuildingEffect(const simulation::TBuildingAnimEntry& e) {
  // Byte 11 and the bytes from 28 on are not read. The offsets must stay the same as in
  // WriteBuildingEffect.
  TBuildingEffect r;
  r.x = I16(e, 0);
  r.y = I16(e, 2);
  r.z = I16(e, 4);
  r.source = I16(e, 6);
  r.style = e[8];
  r.depth_mode = e[9];
  r.working_only = e[10];
  r.period = I32(e, 12);
  r.phase = I32(e, 16);
  r.pause1 = I32(e, 20);
  r.pause2 = I32(e, 24);
  return r;
}

simulation::TBuildingAnimEntry WriteBuildingEffect(const TBuildingEffect& r) {
  // The entry starts zeroed, so bytes that hold no field come out as 0; reading an entry and
  // writing it back does not carry over what stood there.
  simulation::TBuildingAnimEntry e{};
  Put16(e, 0, r.x);
  Put16(e, 2, r.y);
  Put16(e, 4, r.z);
  Put16(e, 6, r.source);
  e[8] = r.style;
  e[9] = r.depth_mode;
  e[10] = r.working_only;
  Put32(e, 12, r.period);
  Put32(e, 16, r.phase);
  Put32(e, 20, r.pause1);
  Put32(e, 24, r.pause2);
  return e;
}

// A set of N pictures runs for v = N x 350 / period ticks. With 10 pictures and period 700, v is 5
// and a style 0 loop shows 1, 3, 5, 7, 9; with pause1 = 5 the next five ticks give 0, no picture.
// Other styles run up, rest for pause1, run down from N and rest for pause2. Because v is rounded
// down, the frame cannot pass N.
int32_t EffectFrame(int32_t style, int32_t pictures, int32_t period, int32_t t, int32_t pause1, int32_t pause2) {
  if (pictures <= 0) return 0;
  // A period of 0 or less counts as 1, because it is a divisor. The 64-bit type leaves room for
  // the products below.
  const int64_t u = period > 0 ? period : 1;
  const int64_t v = static_cast<int64_t>(pictures) * 350 / u;
  const int64_t p1 = pause1 > 0 ? pause1 : 0, p2 = pause2 > 0 ? pause2 : 0;
  if (style == 0) {
    const int64_t w = DrawMod(t, p1 + v);
    return w < v ? static_cast<int32_t>(w * u / 350 + 1) : 0;
  }
  const int64_t a = DrawMod(t, 2 * v + p1 + p2);
  if (a < v) return static_cast<int32_t>(a * u / 350 + 1);
  // Counts the ticks since the way back began: with 10 pictures and period 350 the first of them
  // shows picture 10 and the tenth shows picture 1.
  if (a >= v + p1 && a < 2 * v + p1) return static_cast<int32_t>(pictures - (a - v - p1) * u / 350);
  return 0;
}

// --- State and snapshots -----------------------------------------------------------------------

int32_t DamageState(int32_t health) { return health <= 250 ? kHeavilyDamaged : health <= 500 ? kDamaged : kSound; }

int32_t BuildingStageCount(const simulation::tdefbuilding& type) { return type.b_phase_count; }

// Construction comes before work, and work before idling or dismantling. Occupants are looked at
// last, whatever the activity, so that they can take the idle flag away again.
TBuildingState BuildingState(const simulation::TQMBuilding& b, const simulation::tdefbuilding& type) {
  TBuildingState s;
  s.damage = DamageState(b.health);
  if (b.activity == simulation::act_construction) {
    s.stage_flag = true;
    // Spreads faze 1..duration over the stages, counted from 1. With 4 stages and a duration of
    // 100, faze 1 gives stage 1, faze 26 gives 4 x 25 / 100 + 1 = 2 and faze 100 gives stage 4.
    s.stage = static_cast<int32_t>(DrawDiv(static_cast<int64_t>(BuildingStageCount(type)) * (b.faze - 1),
                                           b.activity_duration)) + 1;
  } else if (WorkActivity(b.activity)) {
    s.working = Works(b);
    s.idle = !s.working;
  } else {
    s.idle = true;
    DismantleStage(b, type, s);
  }
  if (b.occupant_count > 0) {
    s.occupied = true;
    s.idle = false;
  }
  return s;
}

void DismantleStage(const simulation::TQMBuilding& b, const simulation::tdefbuilding& type, TBuildingState& s) {
  // Each early return leaves the state as BuildingState set it, so the building keeps its usual
  // look for its damage. That holds up to a counter of 500, for the kinds listed, for a type
  // without stages and for a heavily damaged building.
  if (b.dismantle_health <= 500) return;
  switch (type.kind) {
    case 1: case 5: case 32: case 33: case 34:
      return;
    default:
      break;
  }
  const int32_t p = BuildingStageCount(type);
  if (p <= 0) return;
  const int32_t damage = DamageState(b.health);
  if (damage == kHeavilyDamaged) return;
  // Only the stages that exist: 1..p.
  s.stage = damage == kDamaged ? p : p < 2 ? 1 : std::clamp((p - 2) * b.health / 250 + 1, 1, p);
  s.stage_flag = true;
  s.idle = false;
}

int32_t SelectSnapshot(const simulation::tdefbuilding& type, const TBuildingState& in) {
  // A copy, so that the preview switches change the choice of snapshot and not the caller's state.
  // They have no effect on a building that shows a stage, where the stage number alone is
  // compared.
  TBuildingState s = in;
  if (DrawersState.PreviewWorking) {
    s.working = true;
    s.idle = false;
  }
  if (DrawersState.PreviewOccupied) {
    s.occupied = true;
    s.idle = false;
  }
  const auto& phases = type.phases;
  const int32_t count = std::min<int32_t>(static_cast<int32_t>(phases.size()), simulation::kMaxBuildingPhases);
  auto accepts = [](bool flag, uint8_t mask) { return !flag || mask != 0; };
  for (int32_t i = 0; i < count; ++i) {
    const simulation::building_phase& ph = phases[static_cast<size_t>(i)];
    // Stages and damage looks both keep their number in phase_kind, so flag_b has to tell them
    // apart: without it, stage 2 would also match the look for damage state 2.
    if (s.stage_flag) {
      if (ph.flag_b != 0 && ph.phase_kind == s.stage) return i;
      continue;
    }
    if (ph.flag_b != 0 || ph.phase_kind != s.damage) continue;
    const bool any = ph.flag_m == 0 && ph.flag_o == 0 && ph.flag_w == 0;
    // A flag that is set needs its mask. A building both occupied and working is refused by a
    // snapshot with flag_w alone, because accepts(occupied, 0) is false, and taken by one that has
    // flag_o and flag_w.
    if (any || (accepts(s.idle, ph.flag_m) && accepts(s.occupied, ph.flag_o) && accepts(s.working, ph.flag_w)))
      return i;
  }
  return count > 0 ? 0 : -1;
}

// --- Firing ports -------------------------------------------------------------------------------

int32_t PortDirection(int32_t ref_x, int32_t ref_y, int32_t x, int32_t y) {
  // dy is turned round so that it grows upwards. Directions run clockwise on the screen from the
  // upper right diagonal: a point straight to the right gets 4, below 13, to the left 22 and above
  // 31.
  const int32_t dx = x - ref_x, dy = ref_y - y;
  int32_t l = 0;
  // Dividing by the larger offset keeps the quotient within -9..9, and in this branch dx cannot be
  // 0.
  if (std::abs(dy) < std::abs(dx)) {
    l = (dx <= 0 ? 45 : 9) - dy * 9 / dx;
  } else {
    QUEL_ASSERT(dy != 0, "firing port on its reference point", "U_objdraw_budova");
    l = dx * 9 / dy + (dy <= 0 ? 27 : 63);
  }
  // The sum counts 72 half steps, so it is halved, and the full circle wraps: dx = dy = 10 gives 9
  // + 63 = 72, then 36, then direction 0.
  return ((l / 2) % 36 + 36) % 36;
}

int32_t FiringRow(int32_t kind, int32_t nation) {
  if ((kind != simulation::kBuildingArmoury && kind != simulation::kBuildingBarracks) ||
      nation < simulation::kNationAmerican || nation > simulation::kNationRussian)
    return -1;
  // Two rows for each nation, the armoury first: nation 1 has rows 0 and 1, nation 3 has rows 4
  // and 5.
  return (kind == simulation::kBuildingArmoury ? 0 : 1) + 2 * nation - 2;
}

namespace {

// The ports: rows hold 24 + 2 x row ports on an ellipse around the building,
// turned a little with the heading; the reference point sits above the centre.
std::array<std::array<TFiringPortList, 6>, kFiringRows> MakePorts() {
  std::array<std::array<TFiringPortList, 6>, kFiringRows> rows{};
  for (int32_t row = 0; row < kFiringRows; ++row) {
    for (int32_t heading = 0; heading < 6; ++heading) {
      TFiringPortList& list = rows[static_cast<size_t>(row)][static_cast<size_t>(heading)];
      list.ref_x = 0;
      list.ref_y = -23;
      // From 24 ports in row 0 to 34 in row 5, which has to stay within kMaxPorts.
      list.count = 24 + 2 * row;
      int16_t last_x = 0, last_y = 0;
      for (int32_t i = 0; i < list.count; ++i) {
        // Ports are evenly spaced in angle, and each heading shifts them by a sixth of that
        // spacing: 15 degrees apart in row 0, so heading 3 shifts by 7.5. As y grows downwards
        // they run clockwise: in row 0 with heading 0, port 0 is (34, -23) with direction 4 and
        // port 6 is (0, -3) with direction 13.
        const double a = 6.283185307179586 * (i + heading / 6.0) / list.count;
        TFiringPort& port = list.ports[static_cast<size_t>(i)];
        port.x = static_cast<int16_t>(foundation::Round(34.0 * std::cos(a)));
        port.y = static_cast<int16_t>(foundation::Round(-23.0 + 20.0 * std::sin(a)));
        if (port.x == 0 && port.y == 0) port.x = 1;
        QUEL_ASSERT(i == 0 || port.x != last_x || port.y != last_y, "two equal firing ports", "U_objdraw_budova");
        last_x = port.x;
        last_y = port.y;
        port.dir = static_cast<int8_t>(PortDirection(list.ref_x, list.ref_y, port.x, port.y));
      }
    }
  }
  return rows;
}

// The ports, in the drawers' owner record, made on first use.
std::array<std::array<TFiringPortList, 6>, kFiringRows>& Ports() {
  // The used marks sit in the same record as the positions, so making the tables again would also
  // free claimed ports.
  if (!DrawersState.FiringPortsMade) {
    DrawersState.FiringPorts = MakePorts();
    DrawersState.FiringPortsMade = true;
  }
  return DrawersState.FiringPorts;
}

}  // namespace

TFiringPortList& FiringPorts(int32_t row, int32_t heading) {
  return Ports()[static_cast<size_t>(foundation::RangeChecked(row, 0, kFiringRows - 1))]
                [static_cast<size_t>(foundation::RangeChecked(heading, 0, 5))];
}

void ClearFiringPorts(int32_t row, int32_t heading) {
  for (TFiringPort& p : FiringPorts(row, heading).ports) p.used = false;
}

int32_t NearestFiringPort(int32_t row, int32_t heading, int32_t aim) {
  TFiringPortList& list = FiringPorts(row, heading);
  int32_t best = -1, best_diff = 0;
  for (int32_t i = 0; i < list.count && i < kMaxPorts; ++i) {
    const TFiringPort& p = list.ports[static_cast<size_t>(i)];
    if (p.used) continue;
    const int32_t diff = std::abs(p.dir - aim);
    if (best < 0 || diff < best_diff) {
      best = i;
      best_diff = diff;
    }
  }
  // The mark outlives this call and stays until ClearFiringPorts runs for the same row and
  // heading.
  if (best >= 0) list.ports[static_cast<size_t>(best)].used = true;
  return best;
}

// --- Drawing --------------------------------------------------------------------------------

void DrawBuilding(simulation::TQMBuilding* building, TRegPic& list, uint8_t palette_mode) {
  list.palette_mode = MapViewData.SeeAll != 0 ? 0 : palette_mode;
  TDrawContext c;
  c.building = building;
  c.list = &list;
  c.type_number = DrawIndex(
      building->druh, 1, static_cast<int64_t>(simulation::Definitions.def_buildings.types.size()) - 1, "building type");
  c.type = &simulation::Definitions.def_buildings.types[static_cast<size_t>(c.type_number)];
  c.heading = DrawIndex(building->dir, 0, 5, "building heading");
  c.state = BuildingState(*building, *c.type);
  c.snapshot = SelectSnapshot(*c.type, c.state);
  const TPoint p = hex_screen_point(building->x, building->y);
  c.x = p.x;
  c.y = p.y;
  building->draw_x = p.x;
  building->draw_y = p.y;
  // Default missile origin, 30 pixels above the building's point. It must be stored before
  // DrawBuildingBody, where turret and charge bar effects may overwrite it with a marker of their
  // picture.
  building->missile_x = p.x;
  building->missile_y = p.y - 30;
  building->missile_height = 62;
  c.body_palette = building->base_palette;
  DrawBuildingBody(c);

  const int32_t row = FiringRow(c.type->kind, building->nation);
  if (row >= 0 && building->occupant_count > 0) {
    // Another building of the same row and heading may have left ports marked in this shared list.
    ClearFiringPorts(row, c.heading);
    std::vector<const simulation::TQMHuman*> occupants;
    const int32_t count = std::min<int32_t>(building->occupant_count, simulation::kMaxOccupants);
    for (int32_t i = 1; i <= count; ++i) {
      const simulation::PQMUnit o = building->occupants[static_cast<size_t>(i)].get();
      if (o != nullptr && o->kind == simulation::kKindPerson) occupants.push_back(static_cast<const simulation::TQMHuman*>(o));
    }
    // Ports are handed out in this order, so sorting by cislo keeps an occupant's port from
    // depending on its place in the occupants array.
    std::sort(occupants.begin(), occupants.end(), [](auto* a, auto* b) { return a->cislo < b->cislo; });
    for (const simulation::TQMHuman* o : occupants)
      if (o->inside.get() == building) DrawOccupantShot(c, row, *o);
  }

  if (building->has_modules) {
    const uint16_t modules[2] = {building->module1, building->module2};
    const uint8_t dirs[2] = {building->module1_dir, building->module2_dir};
    const int32_t xs[2] = {building->module1_x, building->module2_x};
    const int32_t ys[2] = {building->module1_y, building->module2_y};
    for (int32_t k = 0; k < 2; ++k) {
      if (modules[k] == 0) continue;
      TDrawContext part = c;
      part.type_number =
          DrawIndex(modules[k], 1, static_cast<int64_t>(simulation::Definitions.def_buildings.types.size()) - 1,
                    "attached part type");
      part.type = &simulation::Definitions.def_buildings.types[static_cast<size_t>(part.type_number)];
      part.heading = DrawIndex(dirs[k], 0, 5, "attached part heading");
      // Health, activity and occupants are those of the main building; the part's type supplies
      // the number of stages.
      part.state = BuildingState(*building, *part.type);
      // Tells whether this part is itself being built: both parts for kBuildingLab, the first
      // alone for kBuildingLabHalf, the second alone for kBuildingLabFull. Under construction, a
      // part for which this is false drops the stage below and appears finished and idle.
      const bool building_up =
          building->activity == simulation::act_construction &&
          (c.type->kind == simulation::kBuildingLab ||
           (k == 0 ? c.type->kind == simulation::kBuildingLabHalf : c.type->kind == simulation::kBuildingLabFull));
      if (!building_up && part.state.stage_flag && building->activity == simulation::act_construction) {
        part.state.stage_flag = false;
        part.state.idle = true;
      }
      // BuildingState counts a refresh as work, but the parts do not show it. Idle has to be
      // worked out again here, since a working building had it cleared.
      if (building->activity == simulation::act_refresh_building) {
        part.state.working = false;
        part.state.idle = building->occupant_count == 0;
      }
      part.snapshot = SelectSnapshot(*part.type, part.state);
      const TPoint q = hex_screen_point(xs[k], ys[k]);
      part.x = q.x;
      part.y = q.y;
      part.body_palette = building->look_palettes[static_cast<size_t>(k)];
      DrawBuildingBody(part);
    }
  }
  // The attached parts moved the origin of turrets; the building's point stays its own.
  building->draw_x = c.x;
  building->draw_y = c.y;
}

}  // namespace map
