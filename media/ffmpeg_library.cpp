/*
 * Fills a table of FFmpeg function pointers at run time with dlopen and dlsym. Load opens the
 * libraries, then looks up each listed function and stops at the first failure with the reason in
 * error, so loaded is true only for a complete table. Ffmpeg keeps the single result and hands it
 * out by reference.
 */
#include "media/ffmpeg_library.h"

#include <dlfcn.h>


namespace media {

namespace {

// The soname of a library of the version the headers name.
std::string Soname(const char* name, int major) { return std::string("lib") + name + ".so." + std::to_string(major); }

TFfmpegLibrary Load() {
  TFfmpegLibrary f;
  const std::string names[] = {Soname("avutil", LIBAVUTIL_VERSION_MAJOR), Soname("swscale", LIBSWSCALE_VERSION_MAJOR),
                               Soname("avcodec", LIBAVCODEC_VERSION_MAJOR),
                               Soname("avformat", LIBAVFORMAT_VERSION_MAJOR)};
  void* handles[4] = {};
  for (int i = 0; i < 4; ++i) {
    // RTLD_NOW makes unresolved symbols fail here, where the reason can still be reported, instead
    // of at a later call.
    handles[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handles[i]) {
      const char* why = dlerror();
      f.error = "cannot load " + names[i] + (why ? std::string(": ") + why : std::string());
      return f;
    }
  }
  // Each function from the first library that has it.
  auto find = [&](const char* symbol) -> void* {
    for (void* h : handles)
      if (void* p = dlsym(h, symbol)) return p;
    return nullptr;
  };
#define QUEL_FFMPEG_FIND(name)                                       \
  f.name = reinterpret_cast<decltype(&::name)>(find(#name));         \
  if (!f.name) {                                                     \
    f.error = std::string("FFmpeg has no function ") + #name;        \
    return f;                                                        \
  }
  QUEL_FFMPEG_FUNCTIONS(QUEL_FFMPEG_FIND)
#undef QUEL_FFMPEG_FIND
  f.loaded = true;
  return f;
}

}  // namespace

const TFfmpegLibrary& Ffmpeg() {
  // Initialised once, even with several threads calling; a failed load is kept too and not tried
  // again.
  static const TFfmpegLibrary library = Load();
  return library;
}

}  // namespace media
