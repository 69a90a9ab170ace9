// The drawers of crates, battle flags, corpses and environment objects, and the
// frame rules they follow (pure functions, so the tables of frames can be
// checked without a map).
//
// Crates: each of the six landing variants has five frames, for 5, 4, 3, 2 and 1
// crates in that order; artefact crates show frame 1 of their own set. Flags:
// a waving cloth over a pole, the cloth lifted by its height. Corpses: the blood
// pool grows over the first 50 ticks, stays, then dries while the body sinks up
// to 15 pixels by the age of 11000. Environment objects: the picture's first
// animation frame at its own offset, a tree's shadow and a boulder's (when it
// has one) under the body.
//
// Every set is looked up in the graphics sets and loaded on first use; a number
// that does not fit its table or a frame the set does not hold skips the object
// for the frame (drawer_checks.h).
#pragma once

#include <cstdint>

#include "simulation/objects/object_table.h"

namespace map {

class TRegPic;

// The crate frame of variant 0..5 with count 1..5 crates.
int32_t CrateFrame(int32_t variant, int32_t count);
// The flag cloth's lift above the pole's foot: cloth height x 4 / 10, halves to even.
int32_t FlagClothLift(int32_t cloth_height);
// The corpse's blood frame (0: none) and how far the body has sunk, by age.
struct TCorpseLook {
  int32_t blood_frame = 0;
  int32_t sink = 0;
};
TCorpseLook CorpseLook(int32_t age, int32_t blood_frames);

void DrawCrate(const simulation::TQMUnit& crate, TRegPic& list);              // A crate's picture into the list.
void DrawFlag(const simulation::TBattleFlag& flag, TRegPic& list);            // A battle flag's.
void DrawCorpse(const simulation::TCorpse& corpse, TRegPic& list);            // A corpse's or wreck's.
void DrawEnvPictures(const simulation::tenvelement& element, TRegPic& list);  // An environment element's.

}  // namespace map
