// Off-screen drawing target whose picture ends up in a texture.
//
// Between Begin and End the renderer draws into the buffer instead of the window
// (GetWidth and GetHeight report the buffer's size); afterwards the buffer's
// texture holds the picture, to be drawn scaled into the window. The buffer is a
// framebuffer object with the texture as its colour attachment, sharing the
// window's context; a driver without framebuffer objects gives a buffer that is
// not valid, and the caller then draws into the window directly.
#pragma once

#include <cstdint>
#include <memory>

namespace graphics {

// The size of an off-screen buffer the renderer can draw into.
class TOGL_Renderer_PBuffer {
 public:
  virtual ~TOGL_Renderer_PBuffer() = default;
  int width = 0;
  int height = 0;
};

// An off-screen buffer: a framebuffer object and the texture it draws into.
class TOGL_PBuffer : public TOGL_Renderer_PBuffer {
 public:
  // Makes the buffer of the size; valid() says whether the driver gave it.
  TOGL_PBuffer(int width, int height);
  ~TOGL_PBuffer() override;
  TOGL_PBuffer(const TOGL_PBuffer&) = delete;
  TOGL_PBuffer& operator=(const TOGL_PBuffer&) = delete;

  // Makes the buffer the renderer's target and clears it (black).
  void Begin();
  // Finishes drawing into the buffer; the window is the target again.
  void End();
  // True when the buffer's framebuffer object is gone or no longer complete.
  bool IsLost() const;
  // Replaces a valid buffer that the driver lost by a new one of the same size.
  static void RecreateIfLost(std::unique_ptr<TOGL_PBuffer>& pbuffer);

  bool valid() const { return valid_; }
  uint32_t texture() const { return texture_; }

 private:
  bool valid_ = false;
  bool extFunctions_ = false;  // the EXT entry points instead of the core ones
  uint32_t framebuffer_ = 0;
  uint32_t texture_ = 0;
  float savedClear_[4] = {0, 0, 0, 1};
};

}  // namespace graphics
