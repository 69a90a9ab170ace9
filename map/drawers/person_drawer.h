// People and animals on the map view: the pictures of one person, animal or
// ridden mount for the current frame.
//
// A person is a stack of sprites: shadow, body in its side's colours, an
// optional carried box, the head, a water ripple and, while firing, a muzzle
// flash and smoke. The body frame follows from the class's frame layout (nine
// frame ranges per animation class, nation and sex: standing, walking, aiming,
// with a box, crawling, working ...), the activity, the elapsed part of the
// activity and the heading; turning, crawling and working animations come from
// one table of 81 short sequences whose steps name a frame and a turn of the
// direction. Frames are numbered per direction: frame f of direction D is
// f + ANIM_COUNT x D of the set.
//
// Animals of classes 13, 14, 18, 19, 20 and 21 have drawers of their own; a class
// without pictures for the person's nation and sex is drawn as a placeholder
// figure with its class, activity and progress written under it. Ridden mounts
// (vehicle type 3) have 89 frames a direction and carry their rider's upper body
// and head.
//
// The record's fields by role: head number color_digit, active attack
// aktivniutok, secondary direction step_dir, animation variant anim_state (the
// animation of activity 11, else the movement set-up's random 0..3), step toggle
// anim_legs, aiming attack_flag, shot timer weapon_loading2, aim turret_dir, shot
// counter attack_a, carrier transport, carried box cargo_kind, lowered fortified
// = 1 (in a trench), pose other_flag, an animal's gait leap_state, projectile
// origin missile_*; a mount's rider is its driver, its rider set the control's.
//
// The movement set-up turns a new activity into from and to hexes with their
// screen points. The animation variant comes from the synchronised stream 4, so
// only the tick's animation step draws it, flips the step toggle and clears the
// recalculation flag; a frame drawn before that tick prepares the points only.
//
// Nothing here trusts the object or the definitions: every index (class, nation,
// sex, head number, attack, box kind, aim, fire set, sequence step) and every
// frame is checked before use (drawer_checks.h). A person that fails is skipped
// for the frame by its entry drawer and logged once; the frame goes on. Marker
// lists are read with the readers that give 0 past the list. Drawing writes only
// the drawing fields of the record (screen point, projectile origin), never the
// simulation's.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "simulation/objects/object_table.h"

namespace map {

class TRegPic;

// --- Tables -------------------------------------------------------------------------------------

// One range of frames (0-based inside a direction).
struct TFrameRange {
  int32_t first = 0;
  int32_t count = 1;
};
// R0 standing, R1 walking, R2 (unused here), R3 aiming, R4 standing with a box,
// R5 walking with a box, R6 crawling at rest, R7 working base, R8 alternative walk.
using TFrameLayout = std::array<TFrameRange, 9>;

// The layout record of a person: apes by class (12, 15, 16, 17), nobles by
// animation class, nation and active attack (1, 2), everyone else by animation
// class, nation (0 as 1) and sex. Anything else is an EDrawSkip.
const TFrameLayout& PersonFrameLayout(const simulation::TQMHuman& person);
// The animation class: the class for 1..21, else the class definition's
// CLASS_OVERRIDE (1 when it names none).
int32_t AnimClassOf(int32_t human_class);
// The attack's RENDER_TYPE, or its second ANIM byte when that is 0.
int32_t AttackRenderType(int32_t human_class, int32_t attack);

// Sequence s (0..80): step k of e elapsed ticks of d is (e - 1) x count div d;
// phase := the step's frame + 1 and direction := (direction + turn) mod 6.
// e - 1 outside 0..d - 1 or an empty sequence is an EDrawSkip.
void AnimStep(int32_t elapsed, int32_t duration, int32_t sequence, int32_t& phase, int32_t& direction);
// The elapsed time cut to the sequence's step boundaries.
int32_t AnimStepPosition(int32_t elapsed, int32_t duration, int32_t sequence);
int32_t AnimSequenceLength(int32_t sequence);

// --- Drawers --------------------------------------------------------------------------------------

// The class drawer of a person: the animal drawers for classes 13, 14, 18..21,
// the placeholder when the class names no body set for the person's nation and
// sex, else DrawPerson.
void DrawPersonClass(simulation::TQMHuman* person, TRegPic* list);
void DrawPerson(simulation::TQMHuman* person, TRegPic* list);
void DrawAnimal(simulation::TQMHuman* person, TRegPic* list);
void DrawPlaceholderPerson(simulation::TQMHuman* person, TRegPic* list);
// A ridden mount (vehicle type 3) with its rider.
void DrawMount(simulation::TQMVehicle* vehicle, TRegPic* list);

// The muzzle flash of fire set 1..10 by flash type, shot counter s and aim a
// (0..35), at the depth given.
void DrawShotFlash(TRegPic* list, int32_t x, int32_t y, int32_t fire_set, int32_t shot_counter, int32_t aim,
                   int32_t flash_type, int32_t depth);
// The smoke of fire set 4 while the shot counter is 5..10.
void DrawMuzzleSmoke(TRegPic* list, int32_t x, int32_t y, int32_t aim, int32_t shot_counter, int32_t depth);
// The placeholder's digits and letters of "people\sada" centred on x.
void DrawDigits(TRegPic* list, int32_t x, int32_t y, int32_t base_y, int32_t nation, const std::string& text);

// --- Entry points of the object drawing dispatch --------------------------------------------

// The movement set-up (from_tick: the tick's animation step). A negative
// animation variant raises "obj_typanim<0!".
void PreparePersonMove(simulation::TQMHuman* person, bool from_tick);
// The person's frame: lists, the movement set-up of a new activity, the outline
// of activities 42 and 43, the class drawer unless hidden (palette mode 2),
// comparison. A person the drawer refuses is left out of the frame (its list
// empty) and logged once; the frame goes on.
void DrawPersonEntry(simulation::PQMUnit person, uint8_t palette_mode);
// At most every 15 ticks: the screen point and the projectile origin.
void RefreshPersonScreenPoint(simulation::PQMUnit person);
// The tick's animation step: the movement set-up of a new activity.
void PersonAnimStep(simulation::PQMUnit person);
// Part of the drawers' module start: the vehicle drawer's hook for ridden mounts.
void InitPersonDrawer();

// Log lines of the drawer (missing markers, activities it does not know) written
// once per object and text; tests read the count.
int32_t PersonDrawerReportCount();
void ResetPersonDrawerReports();

}  // namespace map
