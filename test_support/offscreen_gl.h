// Test support: an OpenGL 2.1 renderer on SDL's offscreen driver over Mesa, made
// the renderer of the graphics core with the surface module started, and the
// frame read back pixel by pixel. One lives at a time, like the renderer.
#pragma once

#include <array>
#include <string>

namespace test_support {

using Rgb = std::array<int, 3>;

class OffscreenGl {
 public:
  // A width x height window; ok() says whether it opened (error() why not).
  OffscreenGl(int width, int height, const char* caption);
  ~OffscreenGl();
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  bool ok_ = false;
  std::string error_;
};

// Starts a frame cleared to black for 2D drawing with blending on.
void StartFrame();
// The pixel at (x, y) of the frame, from the top left.
Rgb FramePixel(int x, int y);
// Each channel within 8 of the other's.
bool NearRgb(const Rgb& a, const Rgb& b);

}  // namespace test_support
