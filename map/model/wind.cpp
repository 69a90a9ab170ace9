/*
 * Advances the wind kept in MapModel, with UpdateWind running WindStep as often as the state asks;
 * each step opens a new segment if the last has run out, then works out strength and gust.
 */
#include "map/model/wind.h"

#include <algorithm>

#include "foundation/pascal.h"
#include "foundation/random_streams.h"
#include "map/model/map_grid.h"

namespace map {

void ResetWind() { MapModel.WindState = TWindState{}; }

void WindStep() {
  TWindState& s = MapModel.WindState;
  const double previous = s.W;
  s.t += 1;
  if (s.t > s.T1) {
    s.T0 = s.T1;
    s.W0 = s.W1;
    int32_t c = 100;
    for (int32_t i = 0; i < s.calmness; ++i) c = std::min(c, foundation::RandStream5(100));
    s.W1 = (c + s.W0) / 2;
    const int32_t length = foundation::RandStream5(90) + 10;
    s.T1 = static_cast<int32_t>(foundation::Round(length * (1 - s.W1 / 100) + s.T0));
    // A strong target can round the length to 0, and the divisions by span need at least 1.
    if (s.T1 == s.T0) s.T1 = s.T0 + 1;
  }
  const double span = s.T1 - s.T0;
  const double ra = (s.T1 - s.t) / span, rb = (s.t - s.T0) / span;
  const double a = ra * ra, b = rb * rb;
  // With W0 20 and W1 60, a quarter of the way in gives (11.25 + 3.75) / 0.625 = 24.
  s.W = static_cast<double>(foundation::Round((s.W0 * a + s.W1 * b) / (a + b)));
  s.wind = static_cast<int32_t>(s.W);
  const double v = s.W > previous ? (s.W - s.W0) + 0.2 * s.W : 0.2 * s.W;
  s.gust = std::max(s.gust - 0.3, (s.gust + v) / 2);
}

void UpdateWind() {
  for (int32_t i = 0; i < MapModel.WindState.steps_per_tick; ++i) WindStep();
}

}  // namespace map
