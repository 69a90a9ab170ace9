/*
 * Turns the activity of an animal or a ridden mount into picture numbers and registers those
 * pictures in the caller's list. Both drawers handle dying first, then choose an animation
 * sequence and a direction, let AnimStep work out the phase from elapsed time and duration, and
 * place the result between the ends of the current move. The position is also written to the
 * object's draw_x and draw_y. Shadow and body share one frame number; a mount then adds its rider,
 * placed by marker points read from the pictures themselves.
 */
#include "map/drawers/animal_drawer.h"

#include <algorithm>
#include <array>
#include <string>

#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/pictures/picture_sets.h"
#include "map/drawers/drawer_checks.h"
#include "map/drawers/object_drawing.h"
#include "map/drawers/person_drawer.h"
#include "map/drawers/person_frames.h"
#include "map/model/hex_geometry.h"
#include "map/view/picture_registration.h"
#include "simulation/definitions/def_people.h"
#include "simulation/definitions/game_ids.h"
#include "simulation/movement_setup.h"

namespace map {

using simulation::TQMHuman;
using simulation::TQMVehicle;

// --- Animals --------------------------------------------------------------------------------------

void DrawAnimal(TQMHuman* p, TRegPic* list) {
  const simulation::tdefclass& def = PersonClassDef(p->class_);
  const int32_t anim_count = PersonAnimCount(def);
  graphics::TPeopleSlot& slot = PeopleSlot(*p);
  // Dying overrides the activity, so none of the direction checks below can keep a dying animal
  // from being drawn.
  if (p->dying > 0) {
    DrawDyingPerson(p, list);
    return;
  }
  const int32_t c = p->class_;
  const int32_t e = PersonElapsed(*p);
  const int32_t d = p->activity_duration;
  const int32_t heading = DrawIndex(p->dir, 0, 5, "heading");
  // These defaults are the standing picture. A branch below that sets no sequence leaves the
  // animal in frame 1 of its heading.
  int32_t phase = 1, D = heading;
  const int32_t a = p->activity;
  // D has to be set before the call, because AnimStep works on both phase and D; the frame is
  // computed from what it leaves in them.
  auto sequence = [&](int32_t s, int32_t direction) {
    D = direction;
    AnimStep(e, d, s, phase, D);
  };
  const simulation::TMoveEnds ends = FrameMoveEnds(*p);
  // These are functions so that the range check runs only in branches that use the direction. A
  // bad step_dir then does not cost a standing animal its picture.
  auto from = [&] { return DrawIndex(ends.from_dir, 0, 5, "from heading"); };
  auto second = [&] { return DrawIndex(p->step_dir, 0, 5, "secondary direction"); };
  auto unknown = [&](const char* animal) {
    ReportPersonDrawing(p, std::string(" co to ma bejt? ") + animal + " takove hovadiny delat neumi!");
  };
  // Teleporting counts as standing just for the three classes named here. For the others it falls
  // through to the class branch, where the phororhacos reports it as unknown.
  const bool standing =
      a == simulation::act_none || a == simulation::act_turn_left || a == simulation::act_turn_right ||
      a == simulation::act_wait || a == simulation::act_aim_left || a == simulation::act_aim_right ||
      ((c == simulation::kClassFrog || c == simulation::kClassFish || c == simulation::kClassSlinger) &&
       (a == simulation::act_teleport || a == simulation::act_teleport_gate));
  const bool walking = simulation::is_step_activity(a);
  if (standing) {
    // frame 1, heading
  } else if (c == simulation::kClassBaggie) {
    if (walking) sequence(55, second());
  } else if (c == simulation::kClassTiger) {
    if (walking) {
      // Indexed by the activity value itself, so the step activities must stay within 0 to 6 and
      // keep their order. The forward step does not use this table; it takes one of three gaits by
      // leap_state.
      static constexpr std::array<int32_t, 7> kTiger{0, 30, -1, 31, 32, 27, 28};
      if (a == simulation::act_step_fwd) {
        static constexpr std::array<int32_t, 3> kGait{29, 52, 53};
        sequence(kGait[static_cast<size_t>(DrawIndex(p->leap_state, 0, 2, "gait"))], heading);
      } else {
        sequence(kTiger[static_cast<size_t>(a)], from());
      }
    } else if (a == simulation::act_anim) {
      if (p->anim_state == 19) {
        static constexpr std::array<int32_t, 4> kAim{54, 49, 48, 50};  // aim byte 254, 255, 0, 1
        // Read as a signed byte, 254 becomes -2 and 255 becomes -1, so adding 2 gives table places
        // 0 to 3: byte 254 picks 54 and byte 1 picks 50. Another value fails the index check.
        const int32_t aim_byte = static_cast<int8_t>(p->turret_dir);
        sequence(kAim[static_cast<size_t>(DrawIndex(aim_byte, -2, 1, "aim byte") + 2)], heading);
      } else {
        unknown("tygr");
      }
    }
  } else if (c == simulation::kClassPhororhacos) {
    // The leg toggle alternates between two walking sequences, so that successive steps can
    // differ.
    if (walking) sequence(p->anim_legs != 0 ? 44 : 45, second());
    else if (a == simulation::act_anim && p->anim_state == 17) sequence(46, heading);
    else if (a == simulation::act_anim && p->anim_state == 18) sequence(47, heading);
    else if (a == simulation::act_anim) unknown("phororhacos");
    else ReportPersonDrawing(p, "phororhacos: nezname activity " + std::to_string(a));
  } else if (c == simulation::kClassFrog) {
    if (walking) sequence(61, second());
    else if (a == simulation::act_anim && p->anim_state == 20) sequence(62, heading);
    else if (a == simulation::act_anim && p->anim_state == 21) sequence(63, heading);
    else if (a == simulation::act_anim) unknown("zaba");
    else ReportPersonDrawing(p, "zaba: nezname activity " + std::to_string(a));
  } else if (c == simulation::kClassFish) {
    // Also indexed by the activity, with one sequence for each step activity. Adding or
    // renumbering step activities would need this table changed as well.
    static constexpr std::array<int32_t, 7> kFish{0, 66, 64, 65, 69, 67, 68};
    if (walking) sequence(kFish[static_cast<size_t>(a)], second());
    else ReportPersonDrawing(p, "ryba: nezname activity " + std::to_string(a));
  } else if (c == simulation::kClassSlinger) {
    if (a == simulation::act_step_fwd_left || a == simulation::act_step_fwd_right) {
      sequence(a == simulation::act_step_fwd_left ? 75 : 76, from());
    } else if (a == simulation::act_step_fwd) {
      static constexpr std::array<int32_t, 3> kGait{74, 77, 78};
      sequence(kGait[static_cast<size_t>(DrawIndex(p->leap_state, 0, 2, "gait"))], heading);
    } else if (walking) {
      // The remaining steps have no sequence: the animal keeps phase 1, faces the direction it
      // will end in, and is still moved along by MoveEndsPoint below.
      D = DrawIndex(ends.to_dir, 0, 5, "to heading");
    } else if (a == simulation::act_anim && p->anim_state == 26) {
      sequence(79, heading);
    } else if (a == simulation::act_anim && p->anim_state == 27) {
      sequence(80, heading);
    } else if (a == simulation::act_anim) {
      unknown("prakun");
    } else {
      ReportPersonDrawing(p, "prakun: nezname activity " + std::to_string(a));
    }
  } else {
    // Thrown before the position is stored or a picture registered, so the object's drawing fields
    // keep their old values.
    throw EDrawSkip("class " + std::to_string(c) + " has no animal drawer");
  }
  const TPoint at = simulation::MoveEndsPoint(ends, e, d);
  p->draw_x = at.x;
  p->draw_y = at.y;
  // Each direction has anim_count pictures and phase counts from 1. With 80 pictures a direction,
  // phase 5 in direction 2 is frame 5 + 160 = 165. The modulo brings a D outside 0 to 5 back into
  // the six directions.
  const int32_t frame = phase + anim_count * static_cast<int32_t>(DrawMod(D, 6));
  RegisterPersonPicture(list, at.x, at.y, 32, slot.body.shadow.get(), frame, nullptr);
  RegisterPersonPicture(list, at.x, at.y, 32, slot.body.set.get(), frame, p->body_palette);
}

// --- Mounts -----------------------------------------------------------------------------------------

void DrawMount(TQMVehicle* v, TRegPic* list) {
  const int32_t ch = DrawIndex(v->chassis, 1, 100, "chassis");
  const graphics::TGrSlot& body = graphics::GraphicsSets.chassis[static_cast<size_t>(ch)];
  // Without pictures the mount is left out altogether, rider included, and its draw position stays
  // as it was.
  if (!body.Loaded()) return;
  const int32_t heading = DrawIndex(v->dir, 0, 5, "heading");
  // A phase counter below 1 is reported but does not stop the drawing; it is raised to 1 for the
  // calculations.
  if (v->faze < 1) ReportPersonDrawing(v, "mastodont: faze<1");
  const int32_t e = std::max(v->faze, 1);
  const int32_t d = v->activity_duration;

  if (v->dying > 0) {
    const TPoint at = LyingPoint(*v);
    v->draw_x = at.x;
    v->draw_y = at.y;
    // The last 15 of a direction's 89 pictures show the dying mount, each for three steps, and the
    // final one is held. Heading 2 with dying 10 gives 178 + 74 + 4 = 256. The return below means
    // no rider is drawn on a dying mount.
    const int32_t frame = heading * 89 + 74 + std::min((v->dying - 1) / 3 + 1, 15);
    RegisterPersonPicture(list, at.x, at.y, 32, body.shadow.get(), frame, nullptr);
    RegisterPersonPicture(list, at.x, at.y, 32, body.set.get(), frame, v->chassis_palette);
    return;
  }

  int32_t phase = 1, D = heading;
  auto sequence = [&](int32_t s, int32_t direction) {
    D = direction;
    AnimStep(e, d, s, phase, D);
  };
  const simulation::TMoveEnds ends = FrameMoveEnds(*v);
  // Checked here for all activities, unlike in DrawAnimal, so a bad from direction drops even a
  // standing mount for this frame.
  const int32_t from = DrawIndex(ends.from_dir, 0, 5, "from heading");
  switch (v->activity) {
    case simulation::act_none:
    case simulation::act_wait: break;
    case simulation::act_step_fwd_left:
    case simulation::act_step_fwd:
    case simulation::act_step_fwd_right:
    case simulation::act_step_back_right:
    case simulation::act_step_back:
    case simulation::act_step_back_left: sequence(v->anim_flag ? 23 : 24, from); break;
    case simulation::act_turn_left:
    case simulation::act_aim_left: sequence(26, heading); break;
    case simulation::act_turn_right:
    case simulation::act_aim_right: sequence(25, heading); break;
    case simulation::act_anim: {
      static constexpr std::array<int32_t, 6> kAction{38, 37, 40, 42, 41, 39};  // variants 9..14
      // The range test guards the table: state 9 takes its first entry and 14 its last. Other
      // states are reported, and the mount is drawn in phase 1 of its heading.
      if (v->anim_state >= 9 && v->anim_state <= 14) {
        sequence(kAction[static_cast<size_t>(v->anim_state - 9)], heading);
      } else {
        ReportPersonDrawing(v, " co to ma bejt? mastodont takove hovadiny delat neumi!");
      }
      break;
    }
    default:
      // Activities without a case of their own show phase 1, facing the direction the move starts
      // from.
      D = from;
      break;
  }
  // Checked again because AnimStep may have changed both values, and F is used as a picture number
  // in two sets.
  D = DrawIndex(D, 0, 5, "direction");
  phase = DrawIndex(phase, 1, 89, "phase");
  const TPoint at = simulation::MoveEndsPoint(ends, e, d);
  v->draw_x = at.x;
  v->draw_y = at.y;
  const int32_t x = at.x, y = at.y;
  // F runs from 1 to 5 * 89 + 89 = 534. The control set uses the same numbers for its first part,
  // and its upper body pictures begin right after, at 535.
  const int32_t F = D * 89 + phase;
  RegisterPersonPicture(list, x, y, 32, body.shadow.get(), F, nullptr);
  RegisterPersonPicture(list, x, y, 32, body.set.get(), F, v->chassis_palette);

  TQMHuman* rider = nullptr;
  const simulation::PQMUnit driver = v->driver.get();
  // The kind test makes the cast valid. With no driver, or a driver that is not a person, the
  // mount is drawn alone.
  if (driver != nullptr && driver->kind == simulation::kKindPerson) rider = static_cast<TQMHuman*>(driver);
  if (rider == nullptr) return;
  const int32_t control = DrawIndex(v->control, 1, 5, "control");
  const graphics::TGrSlot& seat = graphics::GraphicsSets.controls[static_cast<size_t>(ch)][static_cast<size_t>(control)];
  if (!seat.Loaded()) return;
  RegisterPersonPicture(list, x, y, 34, seat.set.get(), F, v->control_palette);
  TMarkerPoint r, h, s;
  {
    // Markers are read in a fixed order, so the two unused points must be read past to reach the
    // third, where the upper body attaches. Its values come as x, height, y.
    graphics::MarkerCursor c = seat.set->GetPic(F)->GetKulicky();
    int32_t a = 0, b = 0;
    graphics::NextPoint(c, a, b);
    graphics::NextPoint(c, a, b);
    graphics::NextPoint3(c, r.x, r.height, r.y);
  }
  const int32_t aim = DrawIndex(v->turret_dir, 0, 35, "aim");
  // A weapon still loading counts as firing only while the mount stands or waits; the attack flag
  // counts during any activity.
  const bool firing = v->attack_flag || (v->weapon_loading2 > 0 &&
                                         (v->activity == simulation::act_none || v->activity == simulation::act_wait));
  // There are 36 aims in each pose: 535 to 570 at rest and 571 to 606 when firing.
  const int32_t upper = aim + (firing ? 571 : 535);
  RegisterPersonPicture(list, x + r.x, y + r.y, r.height + 34, seat.set.get(), upper, v->control_palette);
  {
    // The upper body picture has its own markers: one is skipped, then come the head and the point
    // of the muzzle flash. Both are relative to the upper body, so r is added to them below, and
    // the heights add up in the same way.
    graphics::MarkerCursor c = seat.set->GetPic(upper)->GetKulicky();
    int32_t a = 0, b = 0;
    graphics::NextPoint(c, a, b);
    graphics::NextPoint3(c, h.x, h.height, h.y);
    graphics::NextPoint3(c, s.x, s.height, s.y);
  }
  const int32_t sex = DrawIndex(rider->sex, 1, 2, "sex");
  const int32_t number = DrawIndex(rider->color_digit, 1, 9, "head number");
  const graphics::TGrSlot& head = graphics::GraphicsSets.heads[static_cast<size_t>(sex)][static_cast<size_t>(number)];
  RegisterPersonPicture(list, x + r.x + h.x, y + r.y + h.y, r.height + h.height + 34, head.set.get(), aim + 1, rider->head_palette);
  if (firing) {
    // The attack number is checked only when firing, so a bad one does not matter to a rider at
    // rest.
    const simulation::tdefattack& attack =
        PersonClassDef(rider->class_).attack[static_cast<size_t>(DrawIndex(rider->aktivniutok, 1, 3, "attack"))];
    DrawShotFlash(list, x + r.x + s.x, y + r.y + s.y, attack.anim[3], v->attack_a, aim, attack.anim[2],
                  r.height + s.height + 34);
  }
}

}  // namespace map
