// The start-up benchmark's baseline: a program that does only what every start of
// the game must wait for from the platform, through the same platform layer and
// with the game's window size and pixel format: start the video system, make a
// window with an OpenGL context, clear it and show it. It prints when that frame
// is shown (milliseconds since its main began), as the game prints its menu.
#include <epoxy/gl.h>

#include <cstdio>

#include "platform/clock.h"
#include "platform/host_window.h"

int main() {
  const int64_t start = platform::HighResCounter();
  platform::HostWindowDesc desc;
  desc.caption = "startup baseline";
  desc.width = 1024;
  desc.height = 768;
  desc.bordered = true;
  platform::HostWindow window = platform::CreateHostWindow(desc);
  if (window == nullptr) {
    std::fprintf(stderr, "startup_bare_window: %s\n", platform::LastHostError().c_str());
    return 1;
  }
  platform::GLContextHandle context = platform::CreateGLContext(window, desc.pixelFormat);
  if (context == nullptr) {
    std::fprintf(stderr, "startup_bare_window: %s\n", platform::LastHostError().c_str());
    platform::DestroyHostWindow(window);
    return 1;
  }
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  platform::SwapHostWindow(window);
  glFinish();
  const int64_t ms = (platform::HighResCounter() - start) * 1000 / platform::HighResFrequency();
  std::printf("bare window drawn at %lld ms\n", static_cast<long long>(ms));
  platform::DeleteGLContext(context);
  platform::DestroyHostWindow(window);
  platform::ShutdownHostVideo();
  return 0;
}
