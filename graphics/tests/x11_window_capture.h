// Real windows on a virtual X server, for the real-window tests: finding the
// main window by its caption and reading its picture back from the server.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/opengl/tga_pictures.h"

// Last: the X headers define names (None, Bool, Status) that others use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// X's None would turn enumerators of that name in later headers of a unity
// batch into a number; nothing here uses it.
#undef None

namespace graphics::testing {

// The first window below parent (depth first) whose name is the caption; 0 when none.
inline Window FindWindowNamed(Display* display, Window parent, const std::string& caption) {
  char* name = nullptr;
  if (XFetchName(display, parent, &name) && name) {
    const bool match = caption == name;
    XFree(name);
    if (match) return parent;
  }
  Window root = 0, up = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) found = FindWindowNamed(display, children[i], caption);
  if (children) XFree(children);
  return found;
}

// A window's picture as the X server holds it: 0x00RRGGBB per pixel.
struct Capture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Pixels of the rectangle that are not black (or, with white, nearly white).
  int Lit(int x0, int y0, int w, int h, bool white = false) const {
    int n = 0;
    ForEach(x0, y0, w, h, [&](uint32_t p) {
      n += white ? ((p & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && ((p >> 16) & 0xFF) > 200) : p != 0;
    });
    return n;
  }
  // Pixels of the rectangle within the tolerance of the colour in every channel.
  int Count(int x0, int y0, int w, int h, uint32_t colour, int tolerance = 12) const {
    int n = 0;
    ForEach(x0, y0, w, h, [&](uint32_t p) {
      bool near = true;
      for (int s = 0; s < 24; s += 8)
        near = near && std::abs(static_cast<int>((p >> s) & 0xFF) - static_cast<int>((colour >> s) & 0xFF)) <= tolerance;
      n += near;
    });
    return n;
  }

 private:
  template <class F>
  void ForEach(int x0, int y0, int w, int h, F f) const {
    for (int y = std::max(0, y0); y < std::min(height, y0 + h); ++y)
      for (int x = std::max(0, x0); x < std::min(width, x0 + w); ++x) f(At(x, y));
  }
};

inline Capture Grab(Display* display, Window window, int width, int height) {
  Capture c;
  XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image) return c;
  c.width = width;
  c.height = height;
  c.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) c.pixels[static_cast<size_t>(y) * width + x] = XGetPixel(image, x, y) & 0xFFFFFF;
  XDestroyImage(image);
  return c;
}

// The capture as a 24-bit TGA, written by the engine's TGA writer.
inline void SaveCapture(const Capture& c, const std::filesystem::path& file) {
  std::vector<uint8_t> bgr;
  bgr.reserve(c.pixels.size() * 3);
  for (uint32_t p : c.pixels) bgr.insert(bgr.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16)});
  const std::vector<uint8_t> tga = WriteTga(c.width, c.height, 24, bgr);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(tga.data()),
                                              static_cast<std::streamsize>(tga.size()));
}

}  // namespace graphics::testing
