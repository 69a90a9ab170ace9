// Weather: rain or snow as up to 1024 short animated particles scattered over
// the map, set by the mission script and animated in real time.
//
// Particles age in whole steps of 1 / framerate seconds, measured by a timer
// between two frames, whatever the frame rate; the time gathered is capped at
// four steps so a slow frame does not jump. The allowed amount climbs by 1..10
// every 0.1 s towards the target and falls by 2..20 above it; while a change of
// kind is pending it only falls, no new particles start, and the new kind begins
// with amount 0 once the last particle of the old one has finished.
//
// The weather draws its random numbers from the process generator with a seed of
// its own, swapped in for each update and back out at its end, so it never
// disturbs the generator's sequence; it touches no synchronised stream and nothing
// simulated reads it. It is not saved: a new map and every load reset it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace graphics {
struct TGrSlot;
class T03_SimpleTimer;
}

namespace map {

constexpr int32_t kWeatherParticles = 1024;

struct TWeatherSettings {
  uint8_t kind = 0;            // 0 none, 1 rain, 2 snow
  long double step = 0.02L;    // seconds a picture
  long double cap = 0.08L;     // most seconds gathered before a frame
  uint16_t target_amount = 512;
};

struct TWeatherParticle {
  int32_t x = 0, y = 0;  // map pixels
  int32_t age = -1;      // -1: free slot
};

// The rain or snow over the view: its drops and their pictures.
class TWeather {
 public:
  // Loads rain and snow, creates the timer and resets.
  TWeather();
  ~TWeather();
  TWeather(const TWeather&) = delete;
  TWeather& operator=(const TWeather&) = delete;

  // No weather, the defaults, every particle free, the timer restarted.
  void Reset();
  // Reads the rain and snow pictures again (from the data chain of now: a mod
  // switch brings the new mod's).
  void LoadPictures();
  // The script's weather: kind (above 2 is snow), framerate (at least 1), amount
  // (read unsigned, at most 1024). The same kind changes at once; another waits
  // until the falling one has finished.
  void SetWeather(uint8_t kind, int32_t framerate, int32_t amount);
  // One frame: draws the particles, ages them, starts new ones and moves the
  // amount towards its target.
  void Update();

  const TWeatherSettings& current() const { return current_; }
  const TWeatherSettings& pending() const { return pending_; }
  int32_t live_count() const { return live_count_; }
  int32_t amount() const { return amount_; }
  const std::array<TWeatherParticle, kWeatherParticles>& particles() const { return particles_; }
  // The kind's pictures and palette (1 rain, 2 snow).
  graphics::TGrSlot& kind_pictures(int32_t kind);

 private:
  int32_t Draw(int32_t n);  // A random number below n (0 for a negative n), from the unsynchronised stream.

  std::array<std::unique_ptr<graphics::TGrSlot>, 3> kinds_;
  TWeatherSettings current_;
  TWeatherSettings pending_;
  std::array<TWeatherParticle, kWeatherParticles> particles_{};
  int32_t live_count_ = 0;
  int32_t amount_ = 0;
  long double time_accumulator_ = 0;
  long double amount_accumulator_ = 0;
  std::unique_ptr<graphics::T03_SimpleTimer> timer_;
};

// The weather, created on first use and kept until the program ends (nil before).
TWeather* Weather();
// The draw pass: creates the weather when there is none, then updates it.
void WeatherDraw();
// A new map or a load: resets the weather when it exists.
void WeatherReset();
// The engine side of the script's SetWeather(kind, amount, framerate).
void WeatherSet(int32_t kind, int32_t amount, int32_t framerate);
// The weather's pictures read again; nothing before the weather exists.
void ReloadWeatherPictures();
// Frees the weather (program end, tests).
void FreeWeather();

// The month 1..12 of a date and time (days since 30 December 1899, the fraction
// the time of day).
int32_t MonthOfDate(double date_time);

}  // namespace map
