/*
 * Keeps an image twice, in a byte buffer (texels_) and in an OpenGL texture, and draws it through
 * the renderer's textured quad. Both copies have power-of-two sides, with the image in the corner
 * at texel (0, 0) and its bottom row first. A rectangle upload clips the request, writes its rows
 * flipped into the buffer, then sends just that block to the texture; the BGR upload goes straight
 * to the texture. Drawing turns pixel sizes into fractions of the texture's sides. The calls that
 * touch the texture need the OpenGL context current.
 */
#include "graphics/opengl/ogl_surface.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "foundation/errors.h"
#include "foundation/log_channels.h"
#include "graphics/layers/graphics_exceptions.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/ogl_renderer.h"

namespace graphics {

namespace {

// Clips a copy of a w x h rectangle from (sx, sy) of a srcW x srcH source to
// (dx, dy) of a dstW x dstH target: corners outside move in and shrink the
// rectangle on both sides. False when nothing is left.
bool ClipCopy(int& sx, int& sy, int& dx, int& dy, int& w, int& h, int srcW, int srcH, int dstW, int dstH) {
  // 64-bit copies keep the sums below from overflowing on extreme coordinates.
  int64_t x0 = sx, y0 = sy, x1 = dx, y1 = dy, cw = w, ch = h;
  // The count and the other side must move before x0 is zeroed. With sx = -3, dx = 2, w = 10 the
  // copy becomes x0 = 0, x1 = 5, cw = 7. Later steps only raise the coordinates, so none turns
  // negative again.
  if (x0 < 0) cw += x0, x1 -= x0, x0 = 0;
  if (y0 < 0) ch += y0, y1 -= y0, y0 = 0;
  if (x1 < 0) cw += x1, x0 -= x1, x1 = 0;
  if (y1 < 0) ch += y1, y0 -= y1, y1 = 0;
  cw = std::min({cw, int64_t(srcW) - x0, int64_t(dstW) - x1});
  ch = std::min({ch, int64_t(srcH) - y0, int64_t(dstH) - y1});
  if (cw <= 0 || ch <= 0) return false;
  sx = static_cast<int>(x0), sy = static_cast<int>(y0), dx = static_cast<int>(x1), dy = static_cast<int>(y1);
  w = static_cast<int>(cw), h = static_cast<int>(ch);
  return true;
}

// The 2048 fallback covers a query that leaves size at 0.
int MaxTextureSize() {
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  return size > 0 ? size : 2048;
}

}  // namespace

// Copies height_ rows, the height after Allocate's limit, so pixels must hold that many rows of
// pitchBytes each. With null pixels the image stays zero.
TOGL_Surface::TOGL_Surface(int width, int height, int pitchBytes, const uint16_t* pixels) {
  Allocate(width, height, false);
  if (pixels && pitchBytes > 0)
    UploadRect565(pixels, pitchBytes, Pixel16Format::Rgb565, height_, width_, 0, 0, 0, 0, height_);
}

// The result takes the 32-bit uploads only; the 16-bit ones return without effect on it.
std::unique_ptr<TOGL_Surface> TOGL_Surface::CreateRGBA(int width, int height) {
  std::unique_ptr<TOGL_Surface> s(new TOGL_Surface());
  s->Allocate(width, height, true);
  return s;
}

TOGL_Surface::~TOGL_Surface() {
  if (texture_ != 0) {
    GLuint name = texture_;
    glDeleteTextures(1, &name);
  }
}

// Makes or remakes the storage, losing the earlier contents. The size is cut to the driver's
// limit, so width_ and height_ can end up smaller than asked; 300 x 200 gets a 512 x 256 texture.
// A negative size throws before any member changes.
void TOGL_Surface::Allocate(int width, int height, bool rgba) {
  if (width < 0 || height < 0) throw foundation::ERangeError();
  const int maxSize = MaxTextureSize();
  width_ = std::min(width, maxSize);
  height_ = std::min(height, maxSize);
  texWidth_ = static_cast<int>(OGL_NextPow2(static_cast<uint32_t>(width_)));
  texHeight_ = static_cast<int>(OGL_NextPow2(static_cast<uint32_t>(height_)));
  rgba_ = rgba;
  // A fresh zero buffer: most of it is written by the image's upload, and the
  // rest (the power-of-two margin) is only read.
  texels_ = ZeroedBytes(static_cast<size_t>(texWidth_) * static_cast<size_t>(texHeight_) * 4);
  // A resize keeps the texture name and replaces only its storage.
  if (texture_ == 0) {
    GLuint name = 0;
    glGenTextures(1, &name);
    texture_ = name;
  }
  glBindTexture(GL_TEXTURE_2D, texture_);
  OGL_SetTexParams(GL_TEXTURE_2D, GL_REPEAT, GL_REPEAT, false, GL_NEAREST, GL_NEAREST);
  if (rgba_)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texWidth_, texHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels_.data());
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, texWidth_, texHeight_, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, texels_.data());
}

// True means the storage and its pixels were kept; false means they were remade as zeros and the
// caller has to upload the image again. An RGBA surface of the same size is remade too, as 5-6-5.
bool TOGL_Surface::SetSize(int width, int height) {
  if (!rgba_ && width == width_ && height == height_) return true;
  Allocate(width, height, false);
  return false;
}

bool TOGL_Surface::SetSizeRGBA(int width, int height) {
  if (rgba_ && width == width_ && height == height_) return true;
  Allocate(width, height, true);
  return false;
}

// Changes the buffer only; the texture keeps its old picture until a block is uploaded.
void TOGL_Surface::Clear() { std::fill(texels_.begin(), texels_.end(), 0); }

void TOGL_Surface::ClearUpload() {
  Clear();
  UploadBlock(0, 0, width_, height_);
}

// Sends the texels of the texture rectangle (x, y, w, h), y from the bottom.
void TOGL_Surface::UploadBlock(int x, int y, int w, int h) {
  // The buffer is laid out like the texture, so x and y serve both as the skip into the buffer and
  // as the target position.
  if (w <= 0 || h <= 0) return;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, texWidth_);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, x);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, y);
  if (rgba_)
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, texels_.data());
  else
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, texels_.data());
  // Pixel store settings belong to the context, so leftovers would shift the rows read by other
  // texture uploads.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

// pitchBytes is the source row's length in bytes; sourceRows bounds the rows that may be read.
void TOGL_Surface::UploadRect565(const uint16_t* pixels, int pitchBytes, Pixel16Format format, int height, int width,
                                 int dstY, int dstX, int srcY, int srcX, int sourceRows) {
  if (!pixels || pitchBytes < 2 || rgba_) return;
  const int sourceWidth = pitchBytes / 2;
  if (!ClipCopy(srcX, srcY, dstX, dstY, width, height, sourceWidth, sourceRows, width_, height_)) return;
  // Uploads go by pairs of columns where the source row and the texture allow.
  if ((width & 1) && srcX + width < sourceWidth && dstX + width < texWidth_) ++width;
  const auto* source = reinterpret_cast<const uint8_t*>(pixels);
  for (int r = 0; r < height; ++r) {
    const uint8_t* from = source + static_cast<size_t>(srcY + r) * static_cast<size_t>(pitchBytes) +
                          static_cast<size_t>(srcX) * 2;
    // Flips the row: with height_ = 10 and dstY = 2, the first source row goes to buffer row 7.
    const size_t row = static_cast<size_t>(height_ - 1 - (dstY + r));
    uint8_t* to = &texels_[(row * static_cast<size_t>(texWidth_) + static_cast<size_t>(dstX)) * 2];
    if (format == Pixel16Format::Rgb565) {
      std::memcpy(to, from, static_cast<size_t>(width) * 2);
    } else {
      for (int c = 0; c < width; ++c) {
        uint16_t p;
        // Copied through memcpy because an odd pitch can leave from on an odd address.
        std::memcpy(&p, from + c * 2, 2);
        p = Rgb555To565(p);
        std::memcpy(to + c * 2, &p, 2);
      }
    }
  }
  // The block starts at its lowest row: height_ = 10, dstY = 2 and height = 3 give 5, covering
  // rows 5 to 7.
  UploadBlock(dstX, height_ - dstY - height, width, height);
}

// srcRowLength counts pixels, not bytes. A 5-6-5 surface ignores the call.
void TOGL_Surface::UploadRect32(int srcX, int srcY, int height, int width, int dstY, int dstX, int srcHeight,
                                int srcRowLength, const uint8_t* pixels, bool bgra) {
  if (!pixels || !rgba_ || srcRowLength <= 0) return;
  if (!ClipCopy(srcX, srcY, dstX, dstY, width, height, srcRowLength, srcHeight, width_, height_)) return;
  for (int r = 0; r < height; ++r) {
    const uint8_t* from = pixels + (static_cast<size_t>(srcY + r) * static_cast<size_t>(srcRowLength) +
                                    static_cast<size_t>(srcX)) * 4;
    const size_t row = static_cast<size_t>(height_ - 1 - (dstY + r));
    uint8_t* to = &texels_[(row * static_cast<size_t>(texWidth_) + static_cast<size_t>(dstX)) * 4];
    if (!bgra) {
      std::memcpy(to, from, static_cast<size_t>(width) * 4);
    } else {
      // Swaps red and blue into the texture's RGBA order and keeps the fourth byte.
      for (int c = 0; c < width; ++c) {
        to[c * 4 + 0] = from[c * 4 + 2];
        to[c * 4 + 1] = from[c * 4 + 1];
        to[c * 4 + 2] = from[c * 4 + 0];
        to[c * 4 + 3] = from[c * 4 + 3];
      }
    }
  }
  UploadBlock(dstX, height_ - dstY - height, width, height);
}

void TOGL_Surface::UploadRectRGBA(int srcX, int srcY, int height, int width, int dstY, int dstX, int srcHeight,
                                  int srcRowLength, const uint8_t* pixels) {
  UploadRect32(srcX, srcY, height, width, dstY, dstX, srcHeight, srcRowLength, pixels, false);
}

void TOGL_Surface::UploadRectBGRA(int srcX, int srcY, int height, int width, int dstY, int dstX, int srcHeight,
                                  int srcRowLength, const uint8_t* pixels) {
  UploadRect32(srcX, srcY, height, width, dstY, dstX, srcHeight, srcRowLength, pixels, true);
}

// Unlike UploadRect565, the row length is in pixels, the source must already be 5-6-5, and the
// width is never rounded up.
void TOGL_Surface::UploadRect565From(int srcX, int srcY, int height, int width, int dstY, int dstX, int srcHeight,
                                     int srcRowLength, const uint16_t* pixels) {
  if (!pixels || rgba_ || srcRowLength <= 0) return;
  if (!ClipCopy(srcX, srcY, dstX, dstY, width, height, srcRowLength, srcHeight, width_, height_)) return;
  for (int r = 0; r < height; ++r) {
    const uint16_t* from = pixels + static_cast<size_t>(srcY + r) * static_cast<size_t>(srcRowLength) +
                           static_cast<size_t>(srcX);
    const size_t row = static_cast<size_t>(height_ - 1 - (dstY + r));
    std::memcpy(&texels_[(row * static_cast<size_t>(texWidth_) + static_cast<size_t>(dstX)) * 2], from,
                static_cast<size_t>(width) * 2);
  }
  UploadBlock(dstX, height_ - dstY - height, width, height);
}

// Rows are not flipped, so the source's first row becomes the bottom of the image. texels_ is left
// as it was.
void TOGL_Surface::UploadBGR(const uint8_t* pixels, int width, int height) {
  if (!pixels || width <= 0 || height <= 0) return;
  glBindTexture(GL_TEXTURE_2D, texture_);
  // The row length stays the full source width even when the copy is cut to texWidth_, so that
  // rows still start in the right place.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, std::min(width, texWidth_), std::min(height, texHeight_), GL_BGR,
                  GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void TOGL_Surface::Draw(float x, float y) {
  OGL_DrawTexRect(Texture(), x, y, static_cast<float>(width_), static_cast<float>(height_),
                  double(width_) / texWidth_, double(height_) / texHeight_, 0, 0);
}

// sy counts from the image's top, while texture coordinates start at the bottom: height_ = 100, sy
// = 10 and h = 20 start at row 70. Only w and h are limited, so the caller keeps sx + w and sy + h
// inside the image.
void TOGL_Surface::DrawRect(float x, float y, int sx, int sy, int w, int h) {
  w = std::min(w, width_);
  h = std::min(h, height_);
  OGL_DrawTexRect(Texture(), x, y, static_cast<float>(w), static_cast<float>(h), double(w) / texWidth_,
                  double(h) / texHeight_, double(sx) / texWidth_, double(height_ - sy - h) / texHeight_);
}

// Texture origin (0, 0) is the bottom left, so a smaller h shows the image's last h rows.
void TOGL_Surface::DrawLowerPart(float x, float y, int w, int h) {
  w = std::min(w, width_);
  h = std::min(h, height_);
  if (w <= 0 || h <= 0) return;
  OGL_DrawTexRect(Texture(), x, y, static_cast<float>(w), static_cast<float>(h), double(w) / texWidth_,
                  double(h) / texHeight_, 0, 0);
}

void TOGL_Surface::DrawTiled(float x, float y, int h, int w) {
  try {
    if (w == width_ && h == height_) {
      Draw(x, y);
      return;
    }
    // Guards the divisions below against an empty image.
    if (width_ <= 0 || height_ <= 0) return;
    // Rounds up so that a partial tile fills the rest: w = 250 with width_ = 100 gives 3 columns,
    // the last 50 wide.
    const int rows = (h + height_ - 1) / height_;
    const int columns = (w + width_ - 1) / width_;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        DrawLowerPart(x + static_cast<float>(c * width_), y + static_cast<float>(r * height_),
                      std::min(width_, w - c * width_), std::min(height_, h - r * height_));
  } catch (...) {
    // A tiling that cannot be drawn leaves the area as it was.
    foundation::WriteLog(13, "Tiled surface not drawn: " + foundation::CurrentExceptionMessage());
  }
}

void TOGL_Surface::DrawStretched(float x, float y, float w, float h) {
  OGL_DrawTexRect(Texture(), x, y, w, h, double(width_) / texWidth_, double(height_) / texHeight_, 0, 0);
}

// Null arguments throw, but a layer without pixels or size is skipped quietly. The surface must be
// RGBA for the copy to happen. x and y may be negative; the part outside is clipped.
void upload_layer32(TOGL_Surface* surface, const layer32* layer, int32_t x, int32_t y) {
  if (surface == nullptr) throw ELayerException("upload_layer32: surface=nil");
  if (layer == nullptr) throw ELayerException("upload_layer32: layer=nil");
  if (layer->pixels == nullptr || layer->width <= 0 || layer->height <= 0) return;
  surface->UploadRectBGRA(0, 0, layer->height, layer->width, y, x, layer->height, layer->pitch,
                          reinterpret_cast<const uint8_t*>(layer->pixels));
}

}  // namespace graphics
