// The wind: a smoothed random walk of strength 0..100, stepped with the game tick.
//
// The walk runs in segments. At the start of a segment a new target strength W1
// is drawn: the minimum of `calmness` draws of 0..99 (so higher calmness makes low
// targets likelier), averaged with the previous target W0; the segment lasts
// 10..99 steps, shorter the stronger the target. Inside a segment the strength is
// the blend of W0 and W1 weighted by the squared distances to the segment's ends,
// rounded to whole numbers. The gust follows rises of the wind and falls by at
// most 0.3 a step.
//
// The wind is simulation: it draws only on the synchronised stream 5, a fixed
// number of draws per segment, and only from the tick (UpdateWind), so it repeats
// exactly on every peer and in replays. Smoke drift and the game read `wind`.
#pragma once

#include <cstdint>

namespace map {

struct TWindState {
  int32_t steps_per_tick = 1;  // the editor allows 1..600
  int32_t calmness = 4;        // the editor allows 1..1000
  int32_t T0 = 0;              // segment start, in steps
  int32_t T1 = 0;              // segment end
  int32_t t = 0;               // current step
  double W0 = 0.0;             // previous target
  double W1 = 0.0;             // next target
  double W = 0.0;              // current strength, a whole number
  int32_t wind = 0;            // W as an integer
  double gust = 0.0;
};


// Back to the start values (a new run, tests).
void ResetWind();
// One step of the walk (stream 5).
void WindStep();
// The tick's wind: as many steps as steps_per_tick says.
void UpdateWind();

}  // namespace map
