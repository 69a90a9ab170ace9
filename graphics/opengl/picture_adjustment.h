// Gamma and brightness of the shown picture.
//
// The profile's gamma (0..30) and brightness (0..60) change what the player
// sees, never what is drawn: once a frame is complete in the window's back
// buffer, the frame is copied into a texture of the window's size and drawn
// back over itself through the quad program's picture mode, each channel v
// (0..1) becoming min(1, v ^ (20 / (20 + gamma)) + brightness / 255). Gamma 30
// thus lifts the mid-tones (0.25 -> 0.57) and keeps black and white; brightness
// lifts everything by up to 60 steps of 255. At 0 and 0 the pass is skipped and
// the frame is shown as drawn.
#pragma once

#include <cstdint>

namespace graphics {

// Quad program mode of the pass: ud carries the exponent and the lift.
inline constexpr uint8_t kPictureAdjustMode = 5;

struct TPictureAdjustment {
  float exponent = 1;  // power applied to each channel
  float lift = 0;      // added after the power, 0..1
  bool identity() const { return exponent == 1 && lift == 0; }
};

// The pass's figures for a gamma and a brightness (values out of range are
// clamped to 0..30 and 0..60).
TPictureAdjustment PictureAdjustmentFor(int32_t gamma, int32_t brightness);

// The gamma and brightness the main window's frames are shown with.
void SetPictureAdjustment(int32_t gamma, int32_t brightness);

// Adjusts the window's back buffer of the process-wide renderer in place; does
// nothing for the identity. Leaves blending off and texturing mode 0 behind.
void AdjustPicture(const TPictureAdjustment& adjustment);

}  // namespace graphics
