/*
 * Runs a pool of falling particles in real time. A request lands in the pending settings and
 * becomes current at once or after the old kind has died out. Each update with a kind set draws
 * and ages the live particles, starts new ones up to the allowed amount, then reads the timer and
 * moves that amount. Drawing and ageing therefore use the time gathered by earlier updates. The
 * weather object, its seed and the seed-taken flag sit in the shared drawers' record.
 */
#include "map/drawers/weather.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/palette_registry.h"
#include "graphics/opengl/hires_timers.h"
#include "map/drawers/anim_layer.h"
#include "map/model/map_grid.h"
#include "map/drawers/drawers_state.h"
#include "simulation/definitions/game_ids.h"

namespace map {

namespace {

constexpr long double kAmountStep = 0.1L;
constexpr int32_t kParticleDepth = -128;

// The weather, in the drawers' owner record.
std::unique_ptr<TWeather>& weather = DrawersState.Weather;
bool& seed_taken = DrawersState.WeatherSeedTaken;

// Loads a kind's pictures: base + ".gmz" and its palette, registered as kind 9,
// index 1, sub-index 0 (rain) or 1 (snow).
void LoadWeatherSet(graphics::TGrSlot& entry, const std::string& base, int32_t sub_index) {
  graphics::load_gmz_set(base, entry.set, entry.palette, false);
  if (entry.palette != nullptr) {
    graphics::register_palette(entry.palette, 9, 1, "Weather: " + std::to_string(sub_index), sub_index);
  }
}

void EnsureWeather() {
  if (weather != nullptr) return;
  if (!seed_taken) {
    // The weather's own seed, drawn once from the process generator, which then
    // goes on with its sequence as if nothing had been drawn.
    const uint32_t saved = foundation::RandomState.RandSeed;
    DrawersState.WeatherSeed = static_cast<uint32_t>(foundation::Random(2147483647));
    foundation::RandomState.RandSeed = saved;
    seed_taken = true;
  }
  weather = std::make_unique<TWeather>();
}

}  // namespace

// The slots must exist before LoadPictures frees through them, and the timer before Reset restarts
// it.
TWeather::TWeather() {
  for (auto& k : kinds_) k = std::make_unique<graphics::TGrSlot>();
  LoadPictures();
  timer_ = std::make_unique<graphics::T03_SimpleTimer>();
  Reset();
}

void TWeather::LoadPictures() {
  for (auto& k : kinds_) k->Free();
  LoadWeatherSet(*kinds_[1], "weather\\rain", 0);
  LoadWeatherSet(*kinds_[2], "weather\\snow", 1);
}

TWeather::~TWeather() {
  for (auto& k : kinds_) k->Free();
}

graphics::TGrSlot& TWeather::kind_pictures(int32_t kind) {
  if (kind < 1 || kind > 2) throw foundation::ERangeError();
  return *kinds_[static_cast<size_t>(kind)];
}

int32_t TWeather::Draw(int32_t n) {
  const int32_t v = foundation::Random(n);
  return n < 0 ? 0 : v;
}

void TWeather::Reset() {
  for (TWeatherParticle& p : particles_) p.age = -1;
  current_ = TWeatherSettings{};
  pending_ = current_;
  live_count_ = 0;
  amount_ = 0;
  amount_accumulator_ = 0;
  timer_->Restart();
}

// A framerate of 50 gives a step of 0.02 s and a cap of 0.08 s. The amount is cut to 16 bits
// before the limit, so -1 reads as 65535 and becomes 1024.
void TWeather::SetWeather(uint8_t kind, int32_t framerate, int32_t amount) {
  pending_.kind = std::min<uint8_t>(kind, 2);
  pending_.step = 1.0L / std::max(framerate, 1);
  pending_.cap = 4 * pending_.step;
  pending_.target_amount = std::min<uint16_t>(static_cast<uint16_t>(amount), kWeatherParticles);
  if (current_.kind == 0) {
    current_ = pending_;
    // Asking again for the kind already falling also cancels a pending change, because pending_
    // has just been overwritten.
    amount_ = 0;
  } else if (pending_.kind == current_.kind) {
    current_ = pending_;
  }
  amount_accumulator_ = 0;
}

void TWeather::Update() {
  if (current_.kind == 0) return;
  // Both seeds are exchanged again at the end, so a return added between here and there would
  // leave the process generator on the weather's sequence.
  const uint32_t process_seed = foundation::RandomState.RandSeed;
  foundation::RandomState.RandSeed = DrawersState.WeatherSeed;
  graphics::TGrSlot& kind = kind_pictures(current_.kind);
  const int32_t pictures = kind.set != nullptr ? kind.set->Count() : 0;

  if (time_accumulator_ > current_.cap) time_accumulator_ = current_.cap;
  int32_t steps = 0;
  // What is left over, about one step at most, carries to the next update: 0.05 s at a step of
  // 0.02 gives 2 steps and keeps 0.01.
  while (time_accumulator_ > current_.step) {
    time_accumulator_ -= current_.step;
    ++steps;
  }

  const int32_t vx = foundation::GameTables.MapView.x, vy = foundation::GameTables.MapView.y;
  for (TWeatherParticle& p : particles_) {
    if (p.age < 0) continue;
    // Drawn before ageing, so a particle started in the last update is shown at age 0 first.
    AnimLayerAddSprite(p.x - vx, p.y - vy, kParticleDepth, kind.palette, p.age, kind.set.get());
    if (steps > 0) {
      p.age += steps;
      if (p.age >= pictures) {
        p.age = -1;
        --live_count_;
      }
    }
  }

  // New particles over the map's pixel bounds, at even coordinates.
  const int32_t r = Draw(10);
  if (MapModel.CurrentMap != nullptr) {
    const foundation::TRect& b = MapModel.CurrentMap->pixel_bounds;
    // Starts at most r + 1 particles, 1 to 10 an update. Once a falling amount reaches the live
    // count, no more start.
    for (int32_t i = 0; i <= r && live_count_ < amount_; ++i) {
      const auto free_slot = std::find_if(particles_.begin(), particles_.end(),
                                          [](const TWeatherParticle& p) { return p.age < 0; });
      if (free_slot == particles_.end()) break;
      // Halving the range and doubling the result keeps offsets even and inside: a width of 101
      // gives 0 to 98.
      const int32_t x = Draw((b.Right - b.Left) / 2);
      const int32_t y = Draw((b.Bottom - b.Top) / 2);
      *free_slot = TWeatherParticle{b.Left + 2 * x, b.Top + 2 * y, 0};
      ++live_count_;
    }
  }

  timer_->Update();
  const long double elapsed = timer_->elapsed();
  time_accumulator_ += elapsed;

  if (pending_.kind != current_.kind || amount_ != current_.target_amount) {
    amount_accumulator_ += elapsed;
    // The amount may overshoot and then hover about the target: 510 + 7 passes 512, and the next
    // step lowers it. Below zero it simply lets nothing start.
    while (amount_accumulator_ > kAmountStep) {
      amount_accumulator_ -= kAmountStep;
      if (pending_.kind == current_.kind && amount_ < current_.target_amount) {
        amount_ += 1 + Draw(10);
      } else {
        amount_ -= 2 + 2 * Draw(10);
      }
    }
  }
  // Live particles are drawn with the current kind's pictures, so switching earlier would turn
  // falling rain into snow midway.
  if (pending_.kind != current_.kind && live_count_ == 0) {
    amount_ = 0;
    current_ = pending_;
  }

  DrawersState.WeatherSeed = foundation::RandomState.RandSeed;
  foundation::RandomState.RandSeed = process_seed;
}

TWeather* Weather() { return weather.get(); }

void WeatherDraw() {
  EnsureWeather();
  weather->Update();
}

void WeatherReset() {
  if (weather != nullptr) weather->Reset();
}

// The amount comes before the framerate here and after it in SetWeather. The kind is cut to a byte
// first, so 256 means none and -1 means snow.
void WeatherSet(int32_t kind, int32_t amount, int32_t framerate) {
  EnsureWeather();
  weather->SetWeather(static_cast<uint8_t>(std::min(static_cast<uint8_t>(kind), uint8_t{2})),
                      std::max(framerate, 1), amount);
}

void ReloadWeatherPictures() {
  if (weather != nullptr) weather->LoadPictures();
}

void FreeWeather() {
  weather.reset();
  seed_taken = false;
  DrawersState.WeatherSeed = 0;
}

int32_t MonthOfDate(double date_time) {
  // Days since 1899-12-30 to a civil date (proleptic Gregorian).
  const int64_t days = static_cast<int64_t>(std::floor(date_time)) - 25569;  // to 1970-01-01
  // Counts days from 1 March of year 0, which puts the leap day at the end of a year.
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0: day 306 gives 10, which becomes January.
  const int64_t mp = (5 * doy + 2) / 153;
  return static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
}

}  // namespace map
