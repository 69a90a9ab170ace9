/*
 * Points the graphics timer hooks at the object's own count, 1000 ticks a second, and clears them
 * on destruction because the counter lambda captures this.
 */
#include "test_support/fake_clock.h"

#include "graphics/graphics_hooks.h"

namespace test_support {

FakeClock::FakeClock(int64_t startMs) : now(startMs) {
  graphics::GraphicsHooks.hires_counter = [this] { return now; };
  graphics::GraphicsHooks.hires_frequency = [] { return int64_t{1000}; };
}

FakeClock::~FakeClock() {
  graphics::GraphicsHooks.hires_counter = nullptr;
  graphics::GraphicsHooks.hires_frequency = nullptr;
}

}  // namespace test_support
