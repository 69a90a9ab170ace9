// A small 16-bit (1-5-5-5) picture painter for the demo data's interface
// pictures: fills, frames, triangles and lines, written as uncompressed TGA by
// the engine's own TGA writer.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "graphics/opengl/tga_pictures.h"

namespace demo {

struct Rgb {
  int r, g, b;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};

class Picture {
 public:
  Picture(int width, int height, Rgb fill = kBlack) : width_(width), height_(height), pixels_(size_t(width) * height) {
    Fill(0, 0, width, height, fill);
  }
  int width() const { return width_; }
  int height() const { return height_; }
  void Set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[size_t(y) * width_ + x] = Pack(c);
  }
  void Fill(int x, int y, int w, int h, Rgb c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) Set(i, j, c);
  }
  void Frame(int x, int y, int w, int h, Rgb c) {
    Fill(x, y, w, 1, c);
    Fill(x, y + h - 1, w, 1, c);
    Fill(x, y, 1, h, c);
    Fill(x + w - 1, y, 1, h, c);
  }
  // A filled triangle (inclusive edges by the half-plane test).
  void Triangle(double ax, double ay, double bx, double by, double cx, double cy, Rgb c) {
    const auto edge = [](double px, double py, double qx, double qy, double x, double y) {
      return (qx - px) * (y - py) - (qy - py) * (x - px);
    };
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const double fx = x + 0.5, fy = y + 0.5;
        const double e0 = edge(ax, ay, bx, by, fx, fy), e1 = edge(bx, by, cx, cy, fx, fy),
                     e2 = edge(cx, cy, ax, ay, fx, fy);
        if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) Set(x, y, c);
      }
  }
  void Line(int x0, int y0, int x1, int y1, int thickness, Rgb c) {
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int s = 0; s <= steps; ++s) {
      const int x = x0 + (steps ? (x1 - x0) * s / steps : 0);
      const int y = y0 + (steps ? (y1 - y0) * s / steps : 0);
      Fill(x - thickness / 2, y - thickness / 2, thickness, thickness, c);
    }
  }
  std::vector<uint8_t> Tga() const {
    std::vector<uint8_t> bytes(pixels_.size() * 2);
    for (size_t i = 0; i < pixels_.size(); ++i) {
      bytes[i * 2] = static_cast<uint8_t>(pixels_[i] & 0xFF);
      bytes[i * 2 + 1] = static_cast<uint8_t>(pixels_[i] >> 8);
    }
    return graphics::WriteTga(width_, height_, 16, bytes);
  }
  bool Write(const std::filesystem::path& file) const {
    const std::vector<uint8_t> tga = Tga();
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(tga.data()), static_cast<std::streamsize>(tga.size()));
    return static_cast<bool>(out);
  }

 private:
  static uint16_t Pack(Rgb c) {
    return static_cast<uint16_t>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
  }
  int width_, height_;
  std::vector<uint16_t> pixels_;
};

// The cursor's arrow of a 64 x 64 cursor picture, its tip on the hot spot
// (17, 17): a dark outline first, then the fill inside it.
inline void DrawCursorArrow(Picture& p, Rgb fill) {
  constexpr Rgb kOutline{24, 24, 32};  // dark, but not the transparent black
  constexpr int kHotSpot = 17;
  const double x = kHotSpot, y = kHotSpot;
  p.Triangle(x - 1.5, y - 2.5, x - 1.5, y + 21, x + 15.5, y + 15, kOutline);
  p.Fill(kHotSpot + 3, kHotSpot + 12, 6, 12, kOutline);
  p.Triangle(x, y, x, y + 18, x + 12, y + 13.5, fill);
  p.Fill(kHotSpot + 4, kHotSpot + 13, 4, 10, fill);
}

}  // namespace demo
