#include "platform/lost_display.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform_hooks.h"
#include "platform/platform_state.h"

namespace platform {

namespace {

// Xlib's handler types; a Display* is passed as an opaque pointer.
using XlibIOErrorHandler = int (*)(void* display);
using XlibSetIOErrorHandler = XlibIOErrorHandler (*)(XlibIOErrorHandler handler);

std::atomic<bool>& g_displayLostEnding = PlatformState.displayLostEnding;  // in the owner record

// Writes all of text to standard error, without the stream's lock, which another
// thread may hold.
void WriteToStandardError(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(static_cast<size_t>(written));
  }
}

int OnDisplayIOError(void*) { EndOnLostDisplay(); }

}  // namespace

void EndOnLostDisplay() {
  if (g_displayLostEnding.exchange(true)) {
    // Another thread is ending the process; its flush must not be cut short.
    for (;;) ::pause();
  }
  WriteToStandardError(std::string(kDisplayLostLine) + "\n");
  if (PlatformHooks.display_lost) {
    try {
      PlatformHooks.display_lost(kDisplayLostLine);
    } catch (...) {
      // The process ends anyway; the logs could not take the line.
    }
  }
  std::_Exit(1);
}

bool InstallLostDisplayHandler() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return false;
  void* library = ::dlopen("libX11.so.6", RTLD_NOLOAD | RTLD_NOW);
  if (!library) return false;
  const auto setHandler = reinterpret_cast<XlibSetIOErrorHandler>(::dlsym(library, "XSetIOErrorHandler"));
  if (setHandler) setHandler(&OnDisplayIOError);
  // SDL holds the library for as long as its driver runs; the handler lives in it
  // and is installed again at the next start of the video layer.
  ::dlclose(library);
  return setHandler != nullptr;
}

}  // namespace platform
