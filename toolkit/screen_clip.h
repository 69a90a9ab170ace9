// Clipping of drawing to a rectangle of the virtual screen (OpenGL scissor).
#pragma once

#include <cstdint>

namespace toolkit {

// Drawing until the scope ends stays inside the rectangle (virtual screen pixels).
// Nothing happens without a renderer.
class TScreenClip {
 public:
  TScreenClip(int32_t x, int32_t y, int32_t w, int32_t h);
  ~TScreenClip();
  TScreenClip(const TScreenClip&) = delete;
  TScreenClip& operator=(const TScreenClip&) = delete;

 private:
  bool active_ = false;
};

}  // namespace toolkit
