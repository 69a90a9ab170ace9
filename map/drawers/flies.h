// Flies: ten insects that wander over a rectangle of the map.
//
// A fly keeps its position in hundredths of a pixel, a speed and a heading in
// degrees. Each step it turns by a random jitter, is pulled towards the centre
// of its rectangle while it is within its attraction radius, and is sent back
// when it strays more than 50 pixels outside. Quiet flies turn little and feel
// the centre from far; restless ones turn more, feel it only near, and blink.
// Flies draw on stream 10; fly i moves on every second tick, alternating with
// its neighbours. Nothing draws them yet.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/rect.h"

namespace map {

constexpr int32_t kFlies = 10;

struct TFly {
  int32_t x = 0, y = 0;   // hundredths of a pixel
  int32_t speed = 0;      // hundredths of a pixel a step
  int32_t heading = 0;    // degrees 0..359
  int32_t jitter = 0;
  int32_t radius = 0;     // pixels
  int32_t pull = 0;       // percent
  int32_t mode = 0;       // 1 quiet, 2 restless
  uint32_t colour = 0;    // colour integer, 0 none
  int32_t blink_period = 0;
  int32_t blink_phase = 0;
};

// The two further colours of the flies: near-white and light grey.
constexpr uint32_t kFlyColourWhite = 0xF0F0F0;
constexpr uint32_t kFlyColourGrey = 0xC0C0C0;
constexpr uint32_t kFlyColourYellow = 0x80F0F0;

void InitFlies(const foundation::TRect& rect);  // Flies spread over the rectangle.
void FliesTick();                               // One step of every fly.
void StepFly(TFly& fly);                        // One step of a fly.
const std::array<TFly, kFlies + 1>& Flies();  // 1..10

}  // namespace map
