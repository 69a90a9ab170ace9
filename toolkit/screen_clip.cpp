/*
 * Scales a virtual screen rectangle to the current GL viewport and scissors drawing to it, with
 * active_ telling the destructor whether the constructor got as far as switching the test on.
 */
#include "toolkit/screen_clip.h"

#include <epoxy/gl.h>

#include <cmath>

#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_renderer.h"

namespace toolkit {

TScreenClip::TScreenClip(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!graphics::OGL || graphics::DisplayState.VirtualScreenWidth <= 0 ||
      graphics::DisplayState.VirtualScreenHeight <= 0)
    return;
  // The viewport maps the virtual screen; the scissor works in its pixels, from the bottom.
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const double sx = static_cast<double>(viewport[2]) / graphics::DisplayState.VirtualScreenWidth;
  const double sy = static_cast<double>(viewport[3]) / graphics::DisplayState.VirtualScreenHeight;
  const auto left = static_cast<GLint>(std::floor(x * sx));
  // The scissor origin is the rectangle's lower edge: y 100 and h 50 on a 600-high screen in a
  // 1200-pixel viewport give (600 - 150) * 2 = 900.
  const auto bottom = static_cast<GLint>(std::floor((graphics::DisplayState.VirtualScreenHeight - (y + h)) * sy));
  const auto width = static_cast<GLsizei>(std::ceil(std::max(0, w) * sx));
  const auto height = static_cast<GLsizei>(std::ceil(std::max(0, h) * sy));
  glEnable(GL_SCISSOR_TEST);
  glScissor(viewport[0] + left, viewport[1] + bottom, width, height);
  active_ = true;
}

TScreenClip::~TScreenClip() {
  if (active_) glDisable(GL_SCISSOR_TEST);
}

}  // namespace toolkit
