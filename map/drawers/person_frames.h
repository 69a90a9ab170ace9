// The frame tables of people and animals: which frame of a person's picture set
// shows which pose.
//
// The body frame follows from the class's frame layout (nine frame ranges per
// animation class, nation and sex: standing, walking, aiming, with a box,
// crawling, working ...), the activity, the elapsed part of the activity and the
// heading; turning, crawling and working animations, and every animal's gait, come
// from one table of 81 short sequences whose steps name a frame and a turn of the
// direction. Frames are numbered per direction: frame f of direction D is
// f + ANIM_COUNT x D of the set.
//
// Every index (class, animation class, attack, sequence, sequence step) is checked
// before use; a bad one is an EDrawSkip (drawer_checks.h).
#pragma once

#include <array>
#include <cstdint>

#include "simulation/definitions/def_people.h"
#include "simulation/objects/object_table.h"

namespace map {

// One range of frames (0-based inside a direction).
struct TFrameRange {
  int32_t first = 0;
  int32_t count = 1;
};
// R0 standing, R1 walking, R2 (unused here), R3 aiming, R4 standing with a box,
// R5 walking with a box, R6 crawling at rest, R7 working base, R8 alternative walk.
using TFrameLayout = std::array<TFrameRange, 9>;

// The definition of class 1..99.
const simulation::tdefclass& PersonClassDef(int32_t human_class);
// The class's frames a direction (ANIM_COUNT, 1..10000).
int32_t PersonAnimCount(const simulation::tdefclass& def);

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
// The number of steps of sequence s.
int32_t AnimSequenceLength(int32_t sequence);

}  // namespace map
