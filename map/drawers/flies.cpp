/*
 * Scatters a fixed set of flies over a rectangle and keeps them wandering around it. InitFlies
 * stores the rectangle and fills the flies, so it has to run before any tick, because StepFly
 * compares positions with that rectangle. FliesTick picks the flies due on the current tick and
 * passes each to StepFly, which first settles the heading and then moves the fly along it. Flies
 * and rectangle live in DrawersState.
 */
#include "map/drawers/flies.h"

#include <cmath>
#include <numbers>

#include "map/drawers/drawers_state.h"
#include "map/model/visual_random.h"
#include "session/synchronised/mission_state.h"
#include "session/synchronised/session_values.h"

namespace map {

namespace {

constexpr int32_t kStray = 50;  // pixels outside the rectangle before a fly turns back
// Vertical movement is shortened by this factor; StepFly divides by it when measuring distance,
// which undoes the shortening.
constexpr double kVertical = 0.8;

// The flies and their rectangle, in the drawers' owner record.
std::array<TFly, kFlies + 1>& flies = DrawersState.Flies;
foundation::TRect& area = DrawersState.FlyArea;

int32_t FlyDraw(int32_t n) { return VisualRandom(10, n); }

double Radians(int32_t degrees) { return degrees * std::numbers::pi / 180.0; }

int32_t Wrap360(int32_t h) {
  // The remainder keeps the sign of h, so -30 stays -30 here and becomes 330 below.
  h %= 360;
  return h < 0 ? h + 360 : h;
}

}  // namespace

void InitFlies(const foundation::TRect& rect) {
  area = rect;
  const int32_t w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
  for (int32_t i = 1; i <= kFlies; ++i) {
    TFly f;
    f.x = (rect.Left + FlyDraw(w)) * 100;
    f.y = (rect.Top + FlyDraw(h)) * 100;
    f.speed = 350 + FlyDraw(100);
    f.heading = FlyDraw(360);
    f.pull = 20;
    if (FlyDraw(2) == 0) {
      f.jitter = 100;
      f.radius = 150;
      f.mode = 1;
    } else {
      f.jitter = 150;
      f.radius = 50;
      f.mode = 2;
      f.colour = kFlyColourYellow;
      f.blink_period = 10 + FlyDraw(20);
      f.blink_phase = FlyDraw(8 * f.blink_period);
    }
    flies[static_cast<size_t>(i)] = f;
  }
}

void StepFly(TFly& f) {
  const int32_t px = f.x / 100, py = f.y / 100;
  if (px < area.Left - kStray) {
    f.heading = 0;
  } else if (py < area.Top - kStray) {
    f.heading = 90;
  } else if (px > area.Right + kStray) {
    f.heading = 180;
  } else if (py > area.Bottom + kStray) {
    f.heading = 270;
  } else {
    f.heading = Wrap360(f.heading + FlyDraw(f.jitter) - FlyDraw(f.jitter));
    const double cx = (area.Right - area.Left) / 2.0, cy = (area.Bottom - area.Top) / 2.0;
    const double dx = cx - f.x / 100.0, dy = (cy - f.y / 100.0) / kVertical;
    const double dist = std::sqrt(dx * dx + dy * dy);
    if (dist <= f.radius) {
      double vx = f.speed * std::cos(Radians(f.heading)), vy = f.speed * std::sin(Radians(f.heading));
      // The pull is a share of the fly's own speed: at speed 400 and pull 20 it adds a vector of
      // length 80. Only the resulting angle is kept, so the speed never changes. At distance 0
      // there is no direction to divide out.
      if (dist > 0) {
        vx += f.pull / 100.0 * f.speed * dx / dist;
        vy += f.pull / 100.0 * f.speed * dy / dist;
      }
      if (vx == 0 && vy == 0) {
        f.heading = FlyDraw(360);
      } else if (vx == 0) {
        f.heading = vy > 0 ? 90 : 270;
      } else {
        f.heading = Wrap360(static_cast<int32_t>(std::lround(std::atan2(vy, vx) * 180.0 / std::numbers::pi)));
      }
    }
  }
  f.x += static_cast<int32_t>(std::lround(f.speed * std::cos(Radians(f.heading))));
  f.y += static_cast<int32_t>(std::lround(kVertical * f.speed * std::sin(Radians(f.heading))));
}

void FliesTick() {
  // A fly moves when its number and the tick differ in parity: tick 4 moves flies 1, 3, 5, 7 and
  // 9, tick 5 the others.
  for (int32_t i = 1; i <= kFlies; ++i)
    if (((i - session::SessionValues.current_tick) & 1) != 0) StepFly(flies[static_cast<size_t>(i)]);
}

const std::array<TFly, kFlies + 1>& Flies() { return flies; }

}  // namespace map
