/*
 * Turns a person's state into registered pictures. DrawPersonEntry opens the picture list, places
 * the person, prepares missing graphics and calls DrawPersonClass, which picks the animal drawer,
 * the digit placeholder or DrawPerson. DrawPerson takes a pose from the activity, lets
 * FiringOverlay replace it for a standing shooter, and then registers body, box, head, ripple and
 * flashes from one body frame and its markers. Values out of range raise an error that the entry
 * catches, emptying the list for that frame. Log lines are kept in sets in DrawersState so that
 * they do not repeat every frame.
 */
#include "map/drawers/person_drawer.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/sets/side_palettes.h"
#include "graphics/pictures/picture_sets.h"
#include "map/drawers/animal_drawer.h"
#include "map/drawers/drawer_checks.h"
#include "map/drawers/drawers_state.h"
#include "map/drawers/object_drawing.h"
#include "map/drawers/person_frames.h"
#include "map/drawers/vehicle_drawer.h"
#include "map/view/ground_layer.h"
#include "map/model/hex_geometry.h"
#include "map/model/map_grid.h"
#include "map/view/view_frame.h"
#include "map/view/picture_registration.h"
#include "map/view/visibility_mode.h"
#include "session/synchronised/mission_state.h"
#include "simulation/definitions/def_people.h"
#include "simulation/definitions/def_vehicles.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/movement_setup.h"
#include "session/synchronised/session_values.h"

namespace map {

using simulation::TQMHuman;
using simulation::TQMVehicle;

namespace {

// The log lines written, by object and text, in the drawers' owner record.
std::set<std::pair<const void*, std::string>>& reported = DrawersState.PersonReports;
// Counts distinct reports, not calls: a repeat of the same text for the same object does not raise
// it.
int32_t& report_count = DrawersState.PersonReportCount;

// Water under the screen point: the depth of the ground's water there (the low
// bits of a water-marked ground depth above the plain ground's 32), 0 on land or
// outside the view.
int32_t WaterDepthAt(int32_t x, int32_t y) {
  const graphics::layer16* ground = MapViewData.GroundLayer;
  if (ground == nullptr || !ground->HasZBuffer()) return 0;
  // The ground layer is addressed in view pixels, so the view's map origin is taken off first.
  const int32_t lx = x - foundation::GameTables.MapView.x, ly = y - foundation::GameTables.MapView.y;
  if (lx < 0 || ly < 0 || lx >= ground->width || ly >= ground->height) return 0;
  const uint16_t depth = ground->ZRow(ly)[lx];
  // Bit 0x8000 marks water. A depth of 0x802A has low byte 42, which gives 10 above the plain
  // ground's 32; anything lower is held at 0.
  if ((depth & 0x8000) == 0) return 0;
  return std::max(0, (depth & 0xFF) - 32);
}

// A firing person: aiming, or a shot timer still running.
bool Firing(const TQMHuman& p) { return p.attack_flag || p.weapon_loading2 > 0; }

}  // namespace

// --- Shared with the animal and mount drawer --------------------------------------------------------

void ReportPersonDrawing(const void* owner, const std::string& text) {
  // The insertion itself is the test: it fails when this owner and text are already in the set, so
  // a fault seen every frame is written once.
  if (!reported.emplace(owner, text).second) return;
  ++report_count;
  foundation::WriteLog(13, text);
}

void RegisterPersonPicture(TRegPic* list, int32_t x, int32_t y, int32_t depth, const graphics::TPicSet* set,
                           int32_t frame, const uint16_t* palette) {
  // A missing or unloaded set is passed over silently, so callers can hand over optional shadows,
  // boxes and heads without testing them first.
  if (set == nullptr || !set->loaded) return;
  list->RegisterPicture(x, y, depth, set, DrawFrame(set, frame, "picture"), palette);
}

// The three indices are checked before the table is touched. Class and sex count from 1, nation
// from 0.
graphics::TPeopleSlot& PeopleSlot(const TQMHuman& p) {
  const int32_t n = DrawIndex(p.nation, 0, 3, "nation");
  const int32_t c = DrawIndex(p.class_, 1, simulation::kMaxClasses, "class");
  const int32_t s = DrawIndex(p.sex, 1, 2, "sex");
  return graphics::GraphicsSets.people[static_cast<size_t>(n)][static_cast<size_t>(c)][static_cast<size_t>(s)];
}

TPoint LyingPoint(const simulation::TQMUnit& o) {
  // The value 6 stands for no step and gives an offset of zero. For 0 to 5 the point is one hex
  // back against that direction from the object's own hex.
  const int32_t s = DrawIndex(o.step_dir, 0, 6, "secondary direction");
  const int32_t dc = s < 6 ? HexDirCol[static_cast<size_t>(s)] : 0;
  const int32_t dr = s < 6 ? HexDirRow[static_cast<size_t>(s)] : 0;
  // Giving up here keeps hex2pixel from being asked about a hex outside the map.
  if (!hex_in_map(o.x - dc, o.y - dr)) throw EDrawSkip("lying hex outside the map");
  return hex2pixel(o.x - dc, o.y - dr);
}

void DrawDyingPerson(TQMHuman* p, TRegPic* list) {
  const graphics::TGrSlot& fall = PeopleSlot(*p).fall;
  // Without the fall pictures the draw point also stays as the caller set it.
  if (!fall.Loaded()) return;
  const int32_t heading = DrawIndex(p->dir, 0, 5, "heading");
  const TPoint at = LyingPoint(*p);
  p->draw_x = at.x;
  p->draw_y = at.y;
  // Each heading has 12 pictures and each one lasts three counts of dying. Heading 2 with dying 10
  // gives 24 + 4 = 28; from 34 on the twelfth picture is held.
  const int32_t frame = heading * 12 + std::min((p->dying - 1) / 3 + 1, 12);
  RegisterPersonPicture(list, at.x, at.y, 32, fall.shadow.get(), frame, nullptr);
  RegisterPersonPicture(list, at.x, at.y, 32, fall.set.get(), frame, p->fall_palette);
}

int32_t PersonElapsed(const TQMHuman& p) {
  // Any activity other than none and appear is expected to have counted at least one tick.
  // Returning 1 keeps the e - 1 in the walking phase from going negative.
  if (p.activity != simulation::act_none && p.activity != simulation::act_appear && p.faze < 1) {
    ReportPersonDrawing(&p, "obj^.faze<1! pri activity<>0");
    return 1;
  }
  return p.faze;
}

// --- Flashes and smoke ----------------------------------------------------------------------------

void DrawShotFlash(TRegPic* list, int32_t x, int32_t y, int32_t fire_set, int32_t shot_counter, int32_t aim,
                   int32_t flash_type, int32_t depth) {
  // The aim is checked even when no flash turns out to be due, so a bad aim refuses the whole
  // person.
  const int32_t a = DrawIndex(aim, 0, 35, "aim");
  const int32_t s = shot_counter;
  int32_t frame = 0;
  switch (flash_type) {
    case 1:
      // Halving the frame counter makes the flash flicker, two frames on and two frames off, for
      // as long as the shot counter is 1 or more.
      if (s >= 1 && (MapViewData.MapViewState.view_frame_counter / 2) % 2 != 0) frame = a + 1;
      break;
    case 2:
    case 4:
      // The set holds three banks of 36 aim pictures, shown for three counts each in the order
      // second, first, second, third. Aim 5 at count 8 gives picture 42, at count 5 picture 6.
      if ((s >= 1 && s <= 3) || (s >= 7 && s <= 9)) frame = a + 37;
      else if (s >= 4 && s <= 6) frame = a + 1;
      else if (s >= 10 && s <= 12) frame = a + 73;
      break;
    case 3:
      // The counter is negative here, so the flash comes while the count is still below zero.
      if (s >= -30 && s <= -28) frame = a + 1;
      break;
    case 5:
      if (s >= -10 && s <= -8) frame = a + 1;
      break;
    case 6:
      // These pictures follow the count alone and are the same for every aim.
      if (s >= 1 && s <= 6) frame = s;
      break;
    default:
      break;
  }
  // Frame 0 means no flash at this count, and the fire set number is checked only past this point.
  if (frame == 0) return;
  const graphics::TGrSlot& fire = graphics::GraphicsSets.fires[static_cast<size_t>(DrawIndex(fire_set, 1, 10, "fire set"))];
  RegisterPersonPicture(list, x, y, depth, fire.set.get(), frame, nullptr);
}

void DrawMuzzleSmoke(TRegPic* list, int32_t x, int32_t y, int32_t aim, int32_t shot_counter, int32_t depth) {
  if (shot_counter < 5 || shot_counter > 10) return;
  const int32_t a = DrawIndex(aim, 0, 35, "aim");
  // Half a turn of 18 steps is added, so the smoke picture is the one opposite the aim: aim 0
  // gives picture 19, aim 20 gives picture 3.
  RegisterPersonPicture(list, x, y, depth, graphics::GraphicsSets.fires[4].set.get(), (a + 18) % 36 + 1, nullptr);
}

// --- People ---------------------------------------------------------------------------------------

namespace {

// What a person shows: phase P (0-based, before + 1), direction D, box frame
// offset Q, whether it moves, the sequence whose steps place it (-1: linear), and
// the aim and render type of its firing.
struct TPose {
  // Q keeps the value 2 in poses that do not choose a box frame of their own.
  int32_t P = 0, D = 0, Q = 2;
  // Also keeps FiringOverlay away, so a walking shooter keeps its walking frames.
  bool moving = false;
  int32_t stepped = -1;
  int32_t aim = 0;
  int32_t T = 0;
};

// The pose by activity.
TPose ActivityPose(TQMHuman* p, const simulation::TMoveEnds& ends, const TFrameLayout& L,
                   const simulation::tdefclass& def, int32_t e, bool crawling, bool box) {
  const int32_t d = p->activity_duration;
  const int32_t variant = DrawIndex(p->anim_state, 0, 127, "animation variant");
  TPose pose;
  // The current heading is the default; from() and to() replace it with the heading at the start
  // or the end of the movement.
  pose.D = DrawIndex(p->dir, 0, 5, "heading");
  auto from = [&] { pose.D = DrawIndex(ends.from_dir, 0, 5, "from heading"); };
  auto to = [&] { pose.D = DrawIndex(ends.to_dir, 0, 5, "to heading"); };
  auto walk = [&](const TFrameRange& R) {
    // One step plays half of the range, and anim_legs picks which half. With 12 pictures, duration
    // 10 and e at 6, the phase is 6 * 5 / 10 = 3 past the first, or 9 for the other leg.
    pose.P = R.first + static_cast<int32_t>(DrawDiv(static_cast<int64_t>(R.count / 2) * (e - 1), d));
    if (p->anim_legs != 0) pose.P += R.count / 2;
    // Holds the phase when more ticks have passed than the duration.
    pose.P = std::min(pose.P, R.first + R.count);
  };
  // AnimStep is handed the heading in D, so where from() is used it has to run before the
  // sequence.
  auto sequence = [&](int32_t s) { AnimStep(e, d, s, pose.P, pose.D); };

  switch (p->activity) {
    case simulation::act_none:
    case simulation::act_turn_left:
    case simulation::act_turn_right:
    case simulation::act_wait:
    case simulation::act_attack:
    case simulation::act_aim_left:
    case simulation::act_aim_right:
    case simulation::act_go_invisible:
    case simulation::act_invisible:
    case simulation::act_teleport:
    case simulation::act_teleport_gate:
    // Activities without body movement show the first picture of a range: crawling comes before
    // carrying a box, and that before plain standing.
    case simulation::act_await_site: pose.P = crawling ? L[6].first : box ? L[4].first : L[0].first; break;
    case simulation::act_step_fwd_left:
    case simulation::act_step_fwd:
    case simulation::act_step_fwd_right:
    case simulation::act_step_back_right:
    case simulation::act_step_back:
    case simulation::act_step_back_left:
      pose.moving = true;
      if (crawling) {
        static constexpr std::array<int32_t, 6> kCrawl{1, 0, 2, 5, 3, 4};
        // The table is indexed by the activity number less one, so the six step activities must
        // stay numbered 1 to 6. Activity 4 takes entry 3, which is sequence 5.
        const int32_t s = kCrawl[static_cast<size_t>(p->activity - 1)];
        from();
        sequence(s);
        // Backward crawling is placed by its sequence's steps, forward crawling linearly. The
        // comparison relies on the three backward steps being numbered last.
        if (p->activity >= simulation::act_step_back_right) pose.stepped = s;
      } else if (box || (p->attack_flag && p->unitmode)) {
        to();
        walk(L[5]);
        // The box keeps pace with the body: the first picture of the range gives box frame 2, the
        // fourth gives 5.
        if (box) pose.Q = pose.P - L[5].first + 2;
      } else {
        to();
        walk(L[1]);
      }
      break;
    case simulation::act_anim: {
      int32_t s = -1;
      switch (p->anim_state) {
        case 2: s = 21; break;
        case 6: s = 22; break;
        case 15: s = 43; pose.Q = 1; break;
        case 22: s = 70; break;
        case 23: s = 71; break;
        case 24: s = 72; break;
        case 25: s = 73; break;
        // The sequence number stays -1, so the person is drawn in phase 0 with its current
        // heading.
        default: ReportPersonDrawing(p, " co to ma bejt? clovek takove hovadiny delat neumi!"); break;
      }
      if (s >= 0) sequence(s);
      break;
    }
    case simulation::act_heal:
    case simulation::act_hack:
    case simulation::act_contaminate:
      from();
      sequence(p->other_flag ? 13 : 15);
      break;
    case simulation::act_repair_vehicle:
      from();
      // The variant chooses one of three neighbouring sequences: variant 4 gives 9 + 1 = 10.
      sequence(9 + variant % 3);
      pose.Q = 1;
      break;
    case simulation::act_stand_up:
    case simulation::act_lie_down:
      from();
      // The same number goes to the pictures and to the position, so body and place change in the
      // same steps.
      pose.stepped = p->activity == simulation::act_stand_up ? 7 : 6;
      sequence(pose.stepped);
      break;
    case simulation::act_build_work:
    case simulation::act_repair_building:
    case simulation::act_capture_building:
    case simulation::act_dismantle:
      from();
      sequence(18 + variant % 3);
      // The sequence counts from the start of its own range here, so the range's first picture is
      // added afterwards.
      pose.P += L[7].first;
      pose.Q = 1;
      break;
    case simulation::act_tame:
      from();
      sequence(def.class_type == simulation::kClassTypeNoble ? 51 : 33 + variant % 3);
      break;
    case simulation::act_handle_vehicle:
      pose.moving = true;
      to();
      walk(L[8]);
      break;
    case simulation::act_place_object:
      from();
      pose.P = 50;
      break;
    default:
      // An unknown activity is logged and still drawn, in phase 0 with the current heading.
      ReportPersonDrawing(p, "clovek: nezname activity " + std::to_string(p->activity));
      break;
  }
  return pose;
}

// The aiming frames of a person firing while it stands: by the attack's render
// type, with the aim turned to the direction the frame shows.
void FiringOverlay(const TQMHuman& p, const TFrameLayout& L, bool crawling, TPose& pose) {
  const int32_t heading = p.dir;
  int32_t& aim = pose.aim;
  aim = DrawIndex(p.turret_dir, 0, 35, "aim");
  pose.T = AttackRenderType(p.class_, p.aktivniutok);
  auto offset = [&](int32_t direction, int32_t k) {
    // A heading spans 6 of the 36 aim steps, and an aim straight ahead gives 3: heading 0 with aim
    // 0 is 255 % 36. Aim 2 gives 5. Further round, the result is held at k on one side and at 1 on
    // the other, so aim 10 gives 5 and aim 30, with 33, gives 1.
    const int32_t o = (aim - 6 * direction + 39 + 36 * 6) % 36;
    return o < 1 || o > 30 ? 1 : std::min(o, k);
  };
  auto standing = [&](int32_t k) {
    const int32_t o = offset(heading, k);
    pose.P = L[3].first + o;
    // Turns the chosen picture back into an aim, so the flash matches the frame shown and not the
    // raw turret direction. Heading 2 with offset 4 gives 49 % 36 = 13.
    aim = (6 * heading + o + 33) % 36;
  };
  const int32_t s = p.attack_a;
  // The recoil picture lies just behind the aiming pictures of the range.
  const int32_t recoil = L[3].first + L[3].count + 1;
  switch (pose.T) {
    case 1:
      if (crawling) {
        // A crawling shooter takes its heading from the aim, rounded to the nearest sixth: aim 13
        // gives 52 / 6 = 8, so heading 2, and aims 33 to 35 wrap round to heading 0.
        pose.D = (aim + 39) / 6 % 6;
        const int32_t o = offset(pose.D, 5);
        aim = (6 * pose.D + o + 33) % 36;
        pose.P = L[8].first + o;
      } else {
        standing(5);
      }
      break;
    case 3:
      // The recoil picture replaces the aiming frame for 14 counts and leaves the aim as it was,
      // so a flash in that time still uses the turret direction.
      if (s >= -14 && s <= -1) pose.P = recoil;
      else standing(5);
      break;
    case 4:
      standing(5);
      break;
    case 5:
      if (s >= -6 && s <= -1) pose.P = recoil;
      else standing(6);
      pose.Q = 1;
      break;
    case 6:
      // This type has no aiming offsets, so the shot goes straight along the heading.
      aim = 6 * heading;
      pose.P = s >= 11 && s <= 19 ? L[3].first + 2 : L[3].first + 1;
      break;
    default:
      break;
  }
}

// The markers of a body picture: the anchor point, then head, shot and flash.
struct TBodyMarkers {
  TMarkerPoint head, shot, flash;
};
// Markers that cannot be read stay at zero, which Missing() reports and which puts whatever hangs
// on them at the body's own point.
TBodyMarkers ReadBodyMarkers(const graphics::TGrSlot& body, int32_t frame) {
  TBodyMarkers m;
  if (!body.Loaded()) return m;
  const graphics::TPic* pic = body.set->GetPic(frame);
  if (pic == nullptr) return m;
  graphics::MarkerCursor c = pic->GetKulicky();
  int32_t ax = 0, ay = 0;
  // The anchor is read only to move the cursor on. The points are stored in a fixed order, so each
  // read has to stay in its place.
  graphics::NextPoint(c, ax, ay);
  graphics::NextPoint3(c, m.head.x, m.head.height, m.head.y);
  graphics::NextPoint3(c, m.shot.x, m.shot.height, m.shot.y);
  graphics::NextPoint3(c, m.flash.x, m.flash.height, m.flash.y);
  return m;
}

// The box a person carries: by nation and sex, or the apes' box.
void DrawCarriedBox(const TQMHuman& p, const simulation::tdefclass& def, TRegPic* list, int32_t x, int32_t y,
                    int32_t depth, int32_t frame) {
  const int32_t b = DrawIndex(p.cargo_kind, 1, 4, "box kind");
  const int32_t n = p.nation == simulation::kNationNature ? 1 : p.nation;
  // Row 0 belongs to the apes, and the others get two rows per nation, one for each sex: nation 2
  // with sex 1 gives row 3. Nature people use the rows of nation 1.
  const size_t row = def.class_type == simulation::kClassTypeApeman ? 0 : static_cast<size_t>(1 + (n - 1) * 2 + (p.sex - 1));
  const graphics::TGrSlot& box = graphics::GraphicsSets.boxes[row][static_cast<size_t>(b)];
  RegisterPersonPicture(list, x, y, depth, box.shadow.get(), frame, nullptr);
  RegisterPersonPicture(list, x, y, depth, box.set.get(), frame, box.palette);
}

// The ripple around a person standing in water.
void DrawRipple(TRegPic* list, int32_t x, int32_t y, int32_t depth) {
  const int32_t w = WaterDepthAt(x, y);
  const graphics::TPicSet* ripple = graphics::GraphicsSets.person_waves.get();
  if (w <= 0 || ripple == nullptr || !ripple->loaded || ripple->Count() < 1) return;
  // The picture changes every 5 ticks and wraps round: with 4 pictures, tick 27 gives 5 mod 4 + 1
  // = 2.
  const int32_t frame = static_cast<int32_t>(DrawMod(session::SessionValues.current_tick / 5, ripple->Count())) + 1;
  // The ripple is raised by the water depth, to the surface. Its depth is passed negated, as for
  // flashes and smoke: 10 of water at body depth 32 gives -45.
  RegisterPersonPicture(list, x, y - w, -(3 + w + depth), ripple, frame, nullptr);
}

}  // namespace

// The class, its frame layout and the picture slot are fetched before the test for dying, so a bad
// class, nation or sex refuses a dying person too.
void DrawPerson(TQMHuman* p, TRegPic* list) {
  const simulation::tdefclass& def = PersonClassDef(p->class_);
  const TFrameLayout& L = PersonFrameLayout(*p);
  const int32_t anim_count = PersonAnimCount(def);
  const graphics::TPeopleSlot& slot = PeopleSlot(*p);
  if (p->dying > 0) {
    DrawDyingPerson(p, list);
    return;
  }

  const int32_t e = PersonElapsed(*p);
  // The crawl flag counts only outside a transport.
  const bool crawling = p->crawl && p->transport.get() == nullptr;
  const bool box = p->cargo_kind > 0;
  const simulation::TMoveEnds ends = FrameMoveEnds(*p);
  TPose pose = ActivityPose(p, ends, L, def, e, crawling, box);
  pose.aim = p->turret_dir;
  // Runs after ActivityPose because it overwrites the phase, and for a crawling shooter the
  // heading too.
  if (!pose.moving && Firing(*p)) FiringOverlay(*p, L, crawling, pose);

  // Position: stepped animations move in whole steps, the rest linearly.
  const int32_t d = p->activity_duration;
  // With a stepped sequence AnimStepPosition stands in for the elapsed ticks, so the person stays
  // put between steps where a linear movement would make it slide.
  const TPoint at = simulation::MoveEndsPoint(ends, pose.stepped >= 0 ? AnimStepPosition(e, d, pose.stepped) : e, d);
  p->draw_x = at.x;
  p->draw_y = at.y;
  // The shift of 10 pixels down and 10 in depth goes into the pictures and the projectile origin;
  // draw_x and draw_y keep the unshifted point.
  const bool lowered = p->fortified == 1;
  const int32_t depth = lowered ? 22 : 32;
  const int32_t x = at.x, y = at.y + (lowered ? 10 : 0);

  const int32_t D = static_cast<int32_t>(DrawMod(pose.D, 6));
  // Pictures count from 1, with anim_count of them per heading. With 100 per heading, phase 4 and
  // heading 2 give 5 + 200 = 205. A phase past the end falls back to the first picture, so it
  // cannot run into the next heading's.
  const int32_t frame = (pose.P + 1 > anim_count ? 1 : pose.P + 1) + anim_count * D;
  RegisterPersonPicture(list, x, y, depth, slot.body.shadow.get(), frame, nullptr);
  RegisterPersonPicture(list, x, y, depth, slot.body.set.get(), frame, p->body_palette);
  // Boxes have 18 pictures per heading: heading 1 with Q 2 is picture 20.
  if (box) DrawCarriedBox(*p, def, list, x, y, depth, D * 18 + pose.Q);

  const TBodyMarkers m = ReadBodyMarkers(slot.body, frame);
  // The picture a missing marker is reported for; the text is made only then.
  auto where = [&] {
    return (slot.body.Loaded() ? slot.body.set->set_name : std::string()) + " pic:" + foundation::IntToStr(frame - 1);
  };
  if (def.head != 0) {
    const int32_t sex = DrawIndex(p->sex, 1, 2, "sex");
    const int32_t number = DrawIndex(p->color_digit, 1, 9, "head number");
    const graphics::TGrSlot& head = graphics::GraphicsSets.heads[static_cast<size_t>(sex)][static_cast<size_t>(number)];
    // The report does not stop the drawing; the head is then put at the body's own point.
    if (m.head.Missing()) ReportPersonDrawing(p, "kulicka hlavy: " + where());
    // Heads have 36 aim pictures, of which every sixth is used here, and a second bank for
    // crawling: heading 2 gives 13, or 49 when crawling.
    const int32_t head_frame = (6 * D + 36) % 36 + 1 + (crawling ? 36 : 0);
    RegisterPersonPicture(list, x + m.head.x, y + m.head.y, depth + m.head.height, head.set.get(), head_frame, p->head_palette);
  }
  DrawRipple(list, x, y, depth);

  // The projectile origin follows the shot marker of the frame just drawn, so it has to be set
  // after the pose is final.
  p->missile_x = x + m.shot.x;
  p->missile_y = y + m.shot.y;
  p->missile_height = m.shot.height + depth;

  // While aiming, the flash may show during any activity. With only the timer running it needs a
  // person who stands or waits.
  if (p->attack_flag ||
      (p->weapon_loading2 > 0 && (p->activity == simulation::act_none || p->activity == simulation::act_wait))) {
    const int32_t aim = DrawIndex(pose.aim, 0, 35, "aim");
    // The type is still 0 when FiringOverlay did not run, as for a shooter on the move, so it is
    // looked up here.
    const int32_t T = pose.T != 0 ? pose.T : AttackRenderType(p->class_, p->aktivniutok);
    const simulation::tdefattack& attack = def.attack[static_cast<size_t>(DrawIndex(p->aktivniutok, 1, 3, "attack"))];
    if (m.shot.Missing()) ReportPersonDrawing(p, "kulicka strelby: " + where());
    if (T == 4) {
      if (m.flash.Missing()) ReportPersonDrawing(p, "kulicka zaslehu: " + where());
      DrawMuzzleSmoke(list, x + m.flash.x, y + m.flash.y, aim, p->attack_a, -(m.flash.height + depth));
    }
    // The attack's own table supplies both choices: anim[3] is the fire set and anim[2] the flash
    // type.
    DrawShotFlash(list, x + m.shot.x, y + m.shot.y, attack.anim[3], p->attack_a, aim, attack.anim[2],
                  -(m.shot.height + depth));
  }
}

// --- Placeholder and class dispatch -------------------------------------------------------------------

void DrawDigits(TRegPic* list, int32_t x, int32_t y, int32_t base_y, int32_t nation, const std::string& text) {
  const graphics::TGrSlot& sada = graphics::GraphicsSets.sada;
  if (!sada.Loaded()) return;
  const size_t row =
      static_cast<size_t>(DrawIndex(nation == simulation::kNationNature ? 1 : nation, 1, 3, "nation") - 1);
  const uint16_t* palette = graphics::GraphicsSets.sada_palettes[row] != nullptr ? graphics::GraphicsSets.sada_palettes[row] : sada.palette;
  // Each character takes 8 pixels, so starting 4 to the left for each one centres the text: five
  // characters begin at x - 20.
  int32_t cx = x - 4 * static_cast<int32_t>(text.size());
  // Text placed higher above the base line gets a greater depth: 20 pixels up gives 32 + 10 + 3 =
  // 45.
  const int32_t depth = 32 + (base_y - y) / 2 + 3;
  for (const char ch : text) {
    const auto code = static_cast<uint8_t>(ch);
    int32_t picture = 0;
    if (ch == '/') picture = 11;
    else if (ch >= '0' && ch <= '9') picture = ch - '0' + 1;
    else if (code >= 240) picture = code - 227;
    // Digits 0 to 9 are pictures 1 to 10, the slash is 11, and codes from 240 on begin at 13. A
    // character without a picture is left out.
    if (picture >= 1 && picture < 27 && picture <= sada.set->Count()) {
      list->RegisterPicture(cx, y, depth, sada.set.get(), picture, palette);
    }
    // Moves on after a skipped character too, which keeps the rest of the text in place.
    cx += 8;
  }
}

void DrawPlaceholderPerson(TQMHuman* p, TRegPic* list) {
  const graphics::TGrSlot& figure = graphics::GraphicsSets.figurky;
  // Relies on the draw point that DrawPersonEntry sets before the class dispatch.
  const int32_t x = p->draw_x, y = p->draw_y;
  const int32_t heading = DrawIndex(p->dir, 0, 5, "heading");
  const int32_t sex = DrawIndex(p->sex, 1, 2, "sex");
  if (figure.Loaded()) {
    // The figure is built up from one set: pictures 1 to 6 are the headings, 7 marks firing and 8
    // and 9 the sexes.
    if (Firing(*p)) RegisterPersonPicture(list, x, y, 32, figure.set.get(), 7, p->body_palette);
    RegisterPersonPicture(list, x, y, 32, figure.set.get(), heading + 1, p->body_palette);
    RegisterPersonPicture(list, x, y, 32, figure.set.get(), sex + 7, p->body_palette);
  }
  const int32_t c = DrawIndex(p->class_, 1, simulation::kMaxClasses, "class");
  // The class as one character of the letter pictures (codes 240 and up).
  const std::string class_text(1, static_cast<char>(std::min(239 + c, 255)));
  DrawDigits(list, x, y - 20, y, p->nation, class_text);
  DrawDigits(list, x, y - 10, y, p->nation, foundation::IntToStr(p->activity));
  const std::string progress = foundation::IntToStr(p->faze) + "/" + foundation::IntToStr(p->activity_duration);
  DrawDigits(list, x, y, y, p->nation, progress);
}

void DrawPersonClass(TQMHuman* p, TRegPic* list) {
  const int32_t c = DrawIndex(p->class_, 1, simulation::kMaxClasses, "class");
  // The second test takes in a whole run of class numbers, so a class numbered between those two
  // goes to the animal drawer as well.
  if (c == simulation::kClassBaggie || c == simulation::kClassTiger ||
      (c >= simulation::kClassPhororhacos && c <= simulation::kClassSlinger)) {
    DrawAnimal(p, list);
    return;
  }
  const simulation::tdefclass& def = PersonClassDef(c);
  const int32_t n = DrawIndex(p->nation, 0, 3, "nation");
  const int32_t s = DrawIndex(p->sex, 1, 2, "sex");
  // PreparePersonGraphics makes the same test and loads nothing for such a class, so the two have
  // to stay in agreement.
  if (def.symbols[static_cast<size_t>(n)][static_cast<size_t>(s)].empty()) {
    DrawPlaceholderPerson(p, list);
    return;
  }
  DrawPerson(p, list);
}

// --- Entry points ---------------------------------------------------------------------------------

namespace {

std::set<uint32_t>& skipped = DrawersState.RefusedPeople;  // people (by serial) whose refusal was logged

void LogSkipped(const TQMHuman& p, const std::string& what, const std::exception& e) {
  // One line per person, whatever the reason: after a refusal in drawing, a later one from
  // ReloadClassPictures is not logged either.
  if (skipped.insert(p.serial).second) {
    foundation::WriteLog(13, "person " + std::to_string(p.cislo) + " not " + what + ": " + e.what());
  }
}

// The person's picture sets and palettes, made the first time it is drawn.
void PreparePersonGraphics(TQMHuman& p) {
  const simulation::tdefclass& def = PersonClassDef(p.class_);
  const int32_t n = DrawIndex(p.nation, 0, 3, "nation"), s = DrawIndex(p.sex, 1, 2, "sex");
  if (def.symbols[static_cast<size_t>(n)][static_cast<size_t>(s)].empty()) return;
  // Both steps run only when their result is missing, so calling this every frame costs little
  // once the graphics exist.
  if (PeopleSlot(p).body.Empty()) graphics::priprav_grafiku_cloveka(&p);
  if (p.body_palette == nullptr) graphics::priprav_paletu_pro_cloveka(&p);
}

}  // namespace

void DrawPersonEntry(simulation::PQMUnit object, uint8_t palette_mode) {
  auto* p = static_cast<TQMHuman*>(object);
  TRegPic* list = RegPicBegin(p->regpic1, p->regpic2, p, "clovek ", palette_mode, 1, 0, 1, 0);
  try {
    // Stands inside the try block because the end points of a movement may themselves raise an
    // error. The point is also kept for a person in hidden mode.
    const TPoint at = InterpolateScreenPoint(*p);
    p->draw_x = at.x;
    p->draw_y = at.y;
    if (p->activity == simulation::act_invisible) {
      // An invisible person's outline depends on whether its side is friendly.
      list->outline_mode = side_is_friendly(p->side) ? 2 : 4;
    } else if (p->activity == simulation::act_go_invisible) {
      static constexpr std::array<int32_t, 4> kCycle{3, 2, 1, 2};
      // Each value lasts 5 ticks, so the outline runs through 3, 2, 1, 2 and repeats after 20.
      list->outline_mode = kCycle[static_cast<size_t>(DrawMod(session::SessionValues.current_tick / 5, 4))];
    }
    list->occlusion_test = 1;
    if (palette_mode != 2) {
      PreparePersonGraphics(*p);
      DrawPersonClass(p, list);
    }
  } catch (const foundation::EQuelError& e) {
    // A broken person is left out of this frame; the frame goes on.
    list->Clear();
    // The list is emptied but not abandoned: RegPicFinish below still compares it, so last frame's
    // pictures are cleared away.
    LogSkipped(*p, "drawn", e);
  }
  // Recoloured palettes change no registration, so the flag forces this one repaint.
  RegPicFinish(p->regpic1, p->regpic2, p->force_redraw);
  p->force_redraw = false;
}

void ReloadClassPictures(simulation::PQMUnit object) {
  if (object == nullptr || object->kind != simulation::kKindPerson) return;
  auto* p = static_cast<TQMHuman*>(object);
  // Without a palette the person has not been prepared yet, and its first drawing will do that.
  if (p->body_palette == nullptr) return;
  // Comes before the preparation, which makes palettes only where body_palette is null.
  graphics::uvolni_palety_cloveka(p);
  try {
    PreparePersonGraphics(*p);
  } catch (const foundation::EQuelError& e) {
    // The error stops here, so a person with bad values does not break the caller; drawing will
    // try the preparation again.
    LogSkipped(*p, "given its class's pictures", e);
  }
}

int32_t PersonDrawerReportCount() { return report_count; }
void ResetPersonDrawerReports() {
  // Emptying both sets lets faults and refusals already logged be written once more.
  reported.clear();
  skipped.clear();
  report_count = 0;
}

}  // namespace map
