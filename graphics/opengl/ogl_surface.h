// An image in a power-of-two OpenGL texture with a CPU copy of its texels.
//
// Surfaces are 16-bit 5-6-5 or 32-bit RGBA. The image occupies the texture from
// texel (0, 0) with its rows stored bottom-up (image row r from the top is texture
// row height - 1 - r), so it draws upright through the renderer's bottom-up
// coordinates. Uploads go through the CPU copy and send only the changed
// rectangle; every upload clips its rectangle against both the source and the
// image, so a rectangle partly or wholly outside either is cut, never overrun.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/layers/zeroed_allocator.h"

namespace graphics {

struct layer32;

// Layout of 16-bit source pixels: 5-6-5 or 5-5-5 (bit 15 unused).
enum class Pixel16Format : uint8_t { Rgb565, Rgb555 };

// 5-5-5 to 5-6-5, the lowest green bit copied from the highest so white stays white.
inline uint16_t Rgb555To565(uint16_t p) {
  const uint16_t g5 = (p >> 5) & 31;
  return static_cast<uint16_t>(((p & 0x7C00) << 1) | (((g5 << 1) | (g5 >> 4)) << 5) | (p & 31));
}

// An image kept in memory and in a texture: 5-6-5 or RGBA, uploaded by rectangle, drawn by
// the renderer.
class TOGL_Surface {
 public:
  // A 5-6-5 surface; with pixels and a pitch above 0 the whole image is uploaded
  // (the pixels must hold height rows of pitchBytes).
  TOGL_Surface(int width, int height, int pitchBytes = 0, const uint16_t* pixels = nullptr);
  // An RGBA surface with zero texels.
  static std::unique_ptr<TOGL_Surface> CreateRGBA(int width, int height);
  ~TOGL_Surface();
  TOGL_Surface(const TOGL_Surface&) = delete;
  TOGL_Surface& operator=(const TOGL_Surface&) = delete;

  // New image size (5-6-5 or RGBA); true when the size was already that, else
  // the texels are zeroed and the texture storage made anew.
  bool SetSize(int width, int height);
  bool SetSizeRGBA(int width, int height);
  // Zeroes the CPU copy; ClearUpload also sends the zeroed image.
  void Clear();
  void ClearUpload();

  // Copies the width x height rectangle at (srcX, srcY) of a 16-bit source of
  // sourceRows rows of pitchBytes into the image at (dstX, dstY). An odd width
  // grows by one column where both the source row and the texture have it.
  void UploadRect565(const uint16_t* pixels, int pitchBytes, Pixel16Format format, int height, int width, int dstY,
                     int dstX, int srcY, int srcX, int sourceRows);
  // The same for 8-bit RGBA or BGRA sources of srcHeight rows of srcRowLength pixels.
  void UploadRectRGBA(int srcX, int srcY, int height, int width, int dstY, int dstX, int srcHeight, int srcRowLength,
                      const uint8_t* pixels);
  void UploadRectBGRA(int srcX, int srcY, int height, int width, int dstY, int dstX, int srcHeight, int srcRowLength,
                      const uint8_t* pixels);
  // The same for a 5-6-5 source of srcHeight rows of srcRowLength pixels.
  void UploadRect565From(int srcX, int srcY, int height, int width, int dstY, int dstX, int srcHeight,
                         int srcRowLength, const uint16_t* pixels);
  // Sends width x height 8-bit BGR texels (top row first) straight to the texture
  // at its corner, cut to the texture's size; nothing for a zero size.
  void UploadBGR(const uint8_t* pixels, int width, int height);

  // The substitute texture when one is set, else the own one.
  uint32_t Texture() const { return substituteTexture != 0 ? substituteTexture : texture_; }

  // Drawing with the renderer's current colour and texturing mode, top-down coordinates.
  void Draw(float x, float y);
  // The image rectangle at (sx, sy) of size w x h (limited to the image) at (x, y).
  void DrawRect(float x, float y, int sx, int sy, int w, int h);
  // The whole image scaled to w x h at (x, y).
  void DrawStretched(float x, float y, float w, float h);
  // The left min(w, width) columns of the bottom min(h, height) rows at (x, y)
  // (gauges that fill upward, the last row of a tiling).
  void DrawLowerPart(float x, float y, int w, int h);
  // Fills w x h from (x, y) with copies of the image, the last column and row cut.
  void DrawTiled(float x, float y, int h, int w);

  // The image's size, its texture's size (powers of two), its layout and its memory copy.
  int width() const { return width_; }
  int height() const { return height_; }
  int textureWidth() const { return texWidth_; }
  int textureHeight() const { return texHeight_; }
  bool rgba() const { return rgba_; }
  const ZeroedBytes& texels() const { return texels_; }

  uint32_t substituteTexture = 0;
  std::u16string name;

 private:
  TOGL_Surface() = default;
  void Allocate(int width, int height, bool rgba);
  void UploadBlock(int x, int y, int w, int h);
  void UploadRect32(int srcX, int srcY, int height, int width, int dstY, int dstX, int srcHeight, int srcRowLength,
                    const uint8_t* pixels, bool bgra);
  int BytesPerTexel() const { return rgba_ ? 4 : 2; }

  uint32_t texture_ = 0;
  ZeroedBytes texels_;
  int width_ = 0, height_ = 0;
  int texWidth_ = 2, texHeight_ = 2;
  bool rgba_ = false;
};

// Sends the whole copy (width x height, rows of pitch pixels) to an RGBA surface
// as BGRA texels at (x, y); the surface cuts what does not fit.
void upload_layer32(TOGL_Surface* surface, const layer32* layer, int32_t x, int32_t y);

}  // namespace graphics
