/*
 * Opens an offscreen window, makes its renderer the global one and starts the surface module on
 * it; the frame functions then reach the renderer through DisplayState, so they need a living
 * OffscreenGl whose ok() is true. The destructor ends the module before it drops the renderer, and
 * shuts the video layer down last.
 */
#include "engine/engine_modules.h"
#include "test_support/offscreen_gl.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_renderer.h"
#include "graphics/opengl/surfaces.h"
#include "platform/host_window.h"
#include "test_support/pin_libraries.h"

namespace test_support {

OffscreenGl::OffscreenGl(int width, int height, const char* caption) {
  // The final 0 keeps a driver already named in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  auto r = std::make_unique<graphics::TOGL>(45, 40000, 0.1);
  platform::HostWindow window = nullptr;
  if (r->CreateWindow(width, height, 0, 0, graphics::OGLWindowStyle{}, caption, window, nullptr) != 1) {
    error_ = platform::LastHostError();
    return;
  }
  r->Init(window, platform::GLPixelFormat{}, width, height);
  PinLoadedLibraries();
  graphics::SetRenderer(std::move(r));
  // Rows read back are packed without padding: three RGB pixels take 9 bytes, not 12.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  engine::StartEngineModule("surfaces and UI fonts");
  ok_ = true;
}

OffscreenGl::~OffscreenGl() {
  engine::EndEngineModule("surfaces and UI fonts");
  // Pins again to catch libraries loaded since the constructor, before the shutdown can unload
  // them.
  PinLoadedLibraries();
  graphics::SetRenderer(nullptr);
  platform::ShutdownHostVideo();
}

void StartFrame() {
  glClearColor(0, 0, 0, 1);
  graphics::DisplayState.OGL->BeginFrame(graphics::kClearColor | graphics::kClearDepth);
  graphics::DisplayState.OGL->Begin2D(0, 0);
  glEnable(GL_BLEND);
}

Rgb FramePixel(int x, int y) {
  uint8_t p[4] = {};
  // OpenGL counts rows from the bottom: in a frame 100 high, y = 0 reads row 99.
  glReadPixels(x, graphics::DisplayState.OGL->GetHeight() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

bool NearRgb(const Rgb& a, const Rgb& b) {
  for (size_t i = 0; i < 3; ++i)
    if (std::abs(a[i] - b[i]) > 8) return false;
  return true;
}

}  // namespace test_support
