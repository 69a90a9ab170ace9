/*
 * Turns the gamma and brightness settings into an exponent and a lift, keeps them in the window's
 * record, and runs the full-window pass that applies them. AdjustPicture must run after the frame
 * is complete, since it reads the back buffer and draws over it. The copy texture and its size
 * live in the renderer and are reused from frame to frame.
 */
#include "graphics/opengl/picture_adjustment.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_renderer.h"

namespace graphics {

namespace {
constexpr int32_t kGammaMax = 30, kBrightnessMax = 60;
// Gamma g gives the exponent kGammaScale / (kGammaScale + g).
constexpr float kGammaScale = 20;
}  // namespace

TPictureAdjustment PictureAdjustmentFor(int32_t gamma, int32_t brightness) {
  // Clamping first keeps the divisor within 20 to 50: gamma 30 gives 20 / 50 = 0.4, and brightness
  // 60 gives 60 / 255, about 0.235.
  gamma = std::clamp(gamma, 0, kGammaMax);
  brightness = std::clamp(brightness, 0, kBrightnessMax);
  return {kGammaScale / (kGammaScale + static_cast<float>(gamma)), static_cast<float>(brightness) / 255.0f};
}

void SetPictureAdjustment(int32_t gamma, int32_t brightness) {
  DisplayState.GameWindow.pictureAdjustment = PictureAdjustmentFor(gamma, brightness);
}

void AdjustPicture(const TPictureAdjustment& adjustment) {
  if (adjustment.identity() || !DisplayState.OGL) return;
  TOGL& R = *DisplayState.OGL;
  const int w = R.GetWidth(), h = R.GetHeight();
  if (w < 1 || h < 1) return;
  // The copy texture follows the window's size; the back buffer is read.
  if (R.frameCopyTexture == 0 || R.frameCopyWidth != w || R.frameCopyHeight != h) {
    if (R.frameCopyTexture == 0) glGenTextures(1, &R.frameCopyTexture);
    glBindTexture(GL_TEXTURE_2D, R.frameCopyTexture);
    OGL_SetTexParams(GL_TEXTURE_2D, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, false, GL_NEAREST, GL_NEAREST);
    // Makes the storage and copies the frame in one call, so the new size is recorded only here.
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, w, h, 0);
    R.frameCopyWidth = w, R.frameCopyHeight = h;
  } else {
    glBindTexture(GL_TEXTURE_2D, R.frameCopyTexture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
  }
  R.Begin2D(w, h);
  // The quad must replace the frame's pixels, not mix with them.
  glDisable(GL_BLEND);
  R.SetColor(1, 1, 1, 1);
  R.SetTexturing(kPictureAdjustMode);
  R.SetDistanceParams(adjustment.exponent, adjustment.lift);
  // Texture rows run bottom-up like the quad's coordinates: no flip.
  R.DrawQuad(0, 0, static_cast<float>(w), static_cast<float>(h), 0, 0, 1, 1);
  R.BindQuadShader();
}

}  // namespace graphics
