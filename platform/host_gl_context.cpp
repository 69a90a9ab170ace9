/*
 * Creates, selects, swaps and deletes OpenGL contexts for host windows through SDL. The pixel
 * format goes into SDL's global attributes first, since context creation reads them from there.
 * Window handles are checked before use, and the swap interval calls require video to be up.
 */
#include "platform/host_window_internal.h"

#include <SDL.h>

namespace platform {

using namespace window_internal;

void window_internal::ApplyPixelFormat(const GLPixelFormat& f) {
  // Sizes are minimums asked of the driver: 24 or 32 bits give 8/8/8, 16 gives 5/6/5 and 15 gives
  // 5/5/5.
  const int channel = f.colorBits >= 24 ? 8 : 5;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, f.colorBits == 16 ? 6 : channel);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, f.depthBits);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, f.doubleBuffer ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, f.samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, f.samples);
  // A compatibility context of at least 2.1: the driver may give a later one.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
}


GLContextHandle CreateGLContext(HostWindow window, const GLPixelFormat& format) {
  if (!IsHostWindow(window)) {
    SetErrorText("No window for the OpenGL context");
    return nullptr;
  }
  // The attributes are shared by the whole process, so they are set again right before creation.
  ApplyPixelFormat(format);
  SDL_GLContext ctx = SDL_GL_CreateContext(window->sdl);
  if (!ctx) {
    SetError("Cannot create the OpenGL context");
    return nullptr;
  }
  return ctx;
}

bool MakeGLCurrent(HostWindow window, GLContextHandle context) {
  // A null context releases the current one, which works even when the window is no longer valid.
  if (!context) return SDL_GL_MakeCurrent(IsHostWindow(window) ? window->sdl : nullptr, nullptr) == 0;
  if (!IsHostWindow(window)) return false;
  return SDL_GL_MakeCurrent(window->sdl, static_cast<SDL_GLContext>(context)) == 0;
}

void DeleteGLContext(GLContextHandle context) {
  if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

void SwapHostWindow(HostWindow window) {
  if (IsHostWindow(window)) SDL_GL_SwapWindow(window->sdl);
}

bool SetSwapInterval(int interval) { return VideoUp() && SDL_GL_SetSwapInterval(interval) == 0; }

// Without video the answer is -1, the number SDL also uses for adaptive sync.
int GetSwapInterval() { return VideoUp() ? SDL_GL_GetSwapInterval() : -1; }

void GetDrawableSize(HostWindow window, int& width, int& height) {
  // Zeroed first, so an invalid window yields 0 by 0.
  width = height = 0;
  if (IsHostWindow(window)) SDL_GL_GetDrawableSize(window->sdl, &width, &height);
}

}  // namespace platform
