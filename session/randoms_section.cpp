#include "session/randoms_section.h"

#include <string>

#include "foundation/random_streams.h"
#include "map/model/map_grid.h"
#include "map/model/wind.h"
#include "session/synchronised/keyword_stream.h"
#include "simulation/world_step.h"

namespace session {

// The stream slots are written as they are: every draw on a stream stores its
// seed back, and the generator's own seed belongs to whichever stream drew last,
// so storing it into a slot here would change the game being saved. The
// generator's seed goes into MICROLOGIC as a third value of our own instead.
void WriteRandomsSection(savestream& s) {
  const map::TWindState& wind = map::MapModel.WindState;
  s.sl_write_keyword_ln(kw::RANDOMS);
  s.sl_indent();
  s.sl_write_keyword(kw::MICROLOGIC);
  s.sl_write_int(3);
  s.sl_write_int(simulation::RulesState.SearchCredits);
  s.sl_write_int(simulation::RulesState.round_robin_start);
  s.sl_write_int(static_cast<int32_t>(foundation::RandomState.RandSeed));
  s.sl_write_eoln();
  for (int i = 1; i <= foundation::kRandomStreamCount; ++i) {
    s.sl_write_keyword(kw::RANDOM_SEED);
    s.sl_write_int(i);
    s.sl_write_int(foundation::RandomState.RandomStreams[static_cast<size_t>(i)]);
    s.sl_write_eoln();
  }
  s.sl_write_keyword(kw::WIND_TIME);
  s.sl_write_int(wind.T0);
  s.sl_write_int(wind.T1);
  s.sl_write_int(wind.t);
  s.sl_write_eoln();
  s.sl_write_keyword(kw::WIND_STRENGTH);
  s.sl_write_real(wind.W0);
  s.sl_write_real(wind.W1);
  s.sl_write_real(wind.W);
  s.sl_write_eoln();
  s.sl_write_keyword(kw::WIND_SCATTER);
  s.sl_write_real(wind.gust);
  s.sl_write_eoln();
  s.sl_write_keyword(kw::WIND_STATE);
  s.sl_write_real(wind.W0);
  s.sl_write_real(wind.W1);
  s.sl_write_real(wind.W);
  s.sl_write_real(wind.gust);
  s.sl_write_eoln();
  s.sl_unindent();
  s.sl_write_keyword_ln(kw::END_OF_RANDOMS);
  s.sl_write_eoln();
}

void ReadRandomsSection(savestream& s) {
  map::TWindState& wind = map::MapModel.WindState;
  // An older file has no generator seed: the generator takes the current stream's.
  bool has_generator_seed = false;
  for (;;) {
    const int k = s.sl_read_keyword();
    switch (static_cast<kw>(k)) {
      case kw::MICROLOGIC: {
        const int32_t n = s.sl_read_int();
        for (int32_t i = 0; i < n; ++i) {
          const int32_t v = s.sl_read_int();
          if (i == 0) simulation::RulesState.SearchCredits = v;
          if (i == 1) simulation::RulesState.round_robin_start = v;
          if (i == 2) {
            foundation::RandomState.RandSeed = static_cast<uint32_t>(v);
            has_generator_seed = true;
          }
        }
        break;
      }
      case kw::RANDOM_SEED: {
        const int32_t i = s.sl_read_int();
        const int32_t seed = s.sl_read_int();
        if (i < 1 || i > foundation::kRandomStreamCount) s.sl_error("Random stream " + std::to_string(i) + " out of 1..22");
        foundation::RandomState.RandomStreams[static_cast<size_t>(i)] = seed;
        break;
      }
      case kw::WIND_TIME:
        wind.T0 = s.sl_read_int();
        wind.T1 = s.sl_read_int();
        wind.t = s.sl_read_int();
        break;
      case kw::WIND_STRENGTH:
        for (int i = 0; i < 3; ++i) s.sl_read_real();
        wind.W0 = kLoadedWindW0;
        wind.W1 = kLoadedWindW1;
        wind.W = kLoadedWindW;
        break;
      case kw::WIND_SCATTER:
        s.sl_read_real();
        wind.gust = kLoadedWindGust;
        break;
      case kw::WIND_STATE:
        wind.W0 = s.sl_read_real();
        wind.W1 = s.sl_read_real();
        wind.W = s.sl_read_real();
        wind.gust = s.sl_read_real();
        wind.wind = static_cast<int32_t>(wind.W);
        break;
      case kw::END_OF_RANDOMS:
        if (!has_generator_seed) foundation::RestoreRandomStream();
        return;
      default:
        s.sl_error_foreign_keyword(k);
    }
  }
}

}  // namespace session
