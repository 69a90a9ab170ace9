/*
 * Reads the window's pixels back from OpenGL and writes them as numbered picture files. Both kinds
 * of screenshot share the same path: read the window, build the whole file in memory, choose the
 * next free name, then write. The BMP gets a header built here, while the TGA reuses a template's
 * bytes and replaces only its pixels. Both need the renderer and its current context, and both
 * clear the caller's file name first, so it is filled only on success.
 */
#include "graphics/opengl/screenshots.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/byte_reader.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "graphics/opengl/ogl_renderer.h"
#include "graphics/opengl/surfaces.h"
#include "graphics/opengl/tga_pictures.h"
#include "platform/files.h"
#include "platform/host_paths.h"
#include "graphics/pictures/area_scaling.h"
#include "graphics/opengl/game_window.h"

namespace graphics {

namespace {

constexpr uint32_t kBmpHeaderSize = 54;  // file header and info header

// Writes the whole buffer; a short write removes the file again.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
  platform::HostFile file;
  if (!file.Open(path, platform::HostFile::Mode::Create)) return false;
  // Data counts as written only once Sync has succeeded too; the file is closed before a failed
  // one is deleted.
  const bool ok = file.Write(bytes.data(), bytes.size()) && file.Sync();
  file.Close();
  if (!ok) platform::DeleteFile(path);
  return ok;
}

// The window's pixels, bottom row first, in the given format and pixel size.
std::vector<uint8_t> ReadWindow(int width, int height, GLenum format, size_t bytesPerPixel) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * bytesPerPixel);
  if (pixels.empty()) return pixels;
  // With OpenGL's default alignment of 4, rows would be padded and overrun the buffer: 5 BGR
  // pixels take 15 bytes, but 16 would be written.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// Width of the first global surface marked as back surface, or 0 when there is none, which leads
// to the 1024 template.
int BackSurfaceWidth() {
  for (TSurf* s : DisplayState.GlobalSurfaces)
    if (s->backSurface) return s->width;
  return 0;
}

}  // namespace

// Ignores case and needs at least one digit followed directly by a dot: "screenshot012.tga" gives
// 12, "ScreenShot.bmp" and "ScreenShot12a.bmp" give -1.
int ScreenshotNumber(std::string_view fileName) {
  constexpr std::string_view kPrefix = "SCREENSHOT";
  const std::string upper = foundation::UpperCase(fileName);
  if (upper.compare(0, kPrefix.size(), kPrefix) != 0) return -1;
  size_t end = kPrefix.size();
  while (end < upper.size() && upper[end] >= '0' && upper[end] <= '9') ++end;
  // At most nine digits are accepted, so the value fits a 32-bit int and adding 1 to it cannot
  // overflow.
  if (end == kPrefix.size() || end - kPrefix.size() > 9 || end >= upper.size() || upper[end] != '.') return -1;
  return foundation::StrToInt(upper.substr(kPrefix.size(), end - kPrefix.size()));
}

std::string NextScreenshotName(std::string_view folder, std::string_view extension) {
  // Starting at -1 makes the first name in a folder ScreenShot000. Gaps are not filled: with 002
  // and 007 present the next is 008. Only files of the same extension count.
  int highest = -1;
  for (const platform::FolderEntry& e : platform::ListFolder(folder)) {
    if (!e.isFile) continue;
    if (!foundation::SameText(foundation::ExtractFileExt(e.name), extension)) continue;
    highest = std::max(highest, ScreenshotNumber(e.name));
  }
  std::string number = std::to_string(highest + 1);
  if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
  return foundation::IncludeTrailingBackslash(folder) + "ScreenShot" + number + std::string(extension);
}

bool TakeScreenshotBMP(std::string& fileName) {
  fileName.clear();
  TOGL& renderer = Renderer();
  const int width = renderer.width, height = renderer.height;
  if (width <= 0 || height <= 0) return false;
  const std::vector<uint8_t> pixels = ReadWindow(width, height, GL_BGR, 3);
  // BMP rows run bottom-up as OpenGL returns them, each padded to 4 bytes.
  const size_t row = static_cast<size_t>(width) * 3;
  // Rounds up to a multiple of 4: width 5 gives a row of 15 bytes and a stride of 16.
  const size_t stride = (row + 3) & ~size_t(3);
  const size_t imageBytes = stride * static_cast<size_t>(height);
  std::vector<uint8_t> bmp;
  bmp.reserve(kBmpHeaderSize + imageBytes);
  foundation::AppendBytes(bmp, "BM");
  foundation::AppendU32(bmp, static_cast<uint32_t>(kBmpHeaderSize + imageBytes));
  foundation::AppendU32(bmp, 0);               // reserved
  foundation::AppendU32(bmp, kBmpHeaderSize);  // pixels start
  foundation::AppendU32(bmp, 40);              // info header size
  foundation::AppendU32(bmp, static_cast<uint32_t>(width));
  // A positive height tells readers of the format that the bottom row comes first.
  foundation::AppendU32(bmp, static_cast<uint32_t>(height));
  foundation::AppendU16(bmp, 1);   // planes
  foundation::AppendU16(bmp, 24);  // bits per pixel
  foundation::AppendU32(bmp, 0);   // uncompressed
  foundation::AppendU32(bmp, static_cast<uint32_t>(imageBytes));
  // Of the header's 54 bytes 38 are written so far; this zeroes the other 16 and also the padding
  // at the end of each row.
  bmp.resize(kBmpHeaderSize + imageBytes, 0);  // resolution and colour counts stay 0
  for (int y = 0; y < height; ++y)
    std::memcpy(&bmp[kBmpHeaderSize + static_cast<size_t>(y) * stride], &pixels[static_cast<size_t>(y) * row], row);

  const std::string folder = platform::ProgramFolderEngine() + "Screenshots";
  if (!platform::CreateFolders(folder)) return false;
  const std::string name = NextScreenshotName(folder, ".bmp");
  if (!WriteWhole(name, bmp)) return false;
  fileName = name;
  return true;
}

bool TakeScreenshotTGA(TScreenshotKind kind, std::string& fileName) {
  fileName.clear();
  std::string templateName = "Interface\\SaveTemplate.tga";
  // The Save kind keeps the plain template name set above.
  if (kind == TScreenshotKind::Screen) {
    const int backWidth = BackSurfaceWidth();
    templateName = backWidth == 640   ? "Interface\\SaveTemplate640.tga"
                   : backWidth == 800 ? "Interface\\SaveTemplate800.tga"
                                      : "Interface\\SaveTemplate1024.tga";
  }
  int64_t size = 0;
  foundation::PakBuffer data = foundation::DataReadFile(templateName, size);
  if (!data || size < 0) return false;
  std::vector<uint8_t> picture = std::move(*data);
  const TgaHeader header = ReadTgaHeader(picture, templateName);
  // The loop below stores two bytes for each pixel straight into the template's data, so any other
  // layout must be refused here.
  if (header.imageType != 2 || header.bitsPerPixel != 16 || header.width == 0 || header.height == 0)
    throw foundation::ELoadError(templateName + ": a screenshot template must be an uncompressed 16-bit picture");

  TOGL& renderer = Renderer();
  const int width = renderer.width, height = renderer.height;
  if (width <= 0 || height <= 0) return false;
  std::vector<uint8_t> window = ReadWindow(width, height, GL_BGRA, 4);
  const int W = header.width, H = header.height;
  // The window is resampled to the template's size; from here on the buffer holds W x H pixels.
  if (width != W || height != H) {
    std::vector<uint8_t> scaled(static_cast<size_t>(W) * static_cast<size_t>(H) * 4);
    ScaleDownAreaAverage(scaled.data(), W, H, width * 4, height, width, window.data(), W * 4);
    window.swap(scaled);
  }
  // OpenGL gives the bottom row first, which is the file's order unless the
  // template stores its rows from the top.
  for (int y = 0; y < H; ++y) {
    // In a top-down template of 3 rows, the window's bottom row 0 goes to file row 2.
    const int fileRow = header.TopDown() ? H - 1 - y : y;
    const uint8_t* src = &window[static_cast<size_t>(y) * static_cast<size_t>(W) * 4];
    uint8_t* dst = &picture[header.pixelOffset + static_cast<size_t>(fileRow) * static_cast<size_t>(W) * 2];
    for (int x = 0; x < W; ++x) {
      const uint8_t* p = src + x * 4;
      // Packs BGRA into 5-5-5 with bit 15 set, dropping the low three bits of each channel: red
      // 24, green 16, blue 8 becomes 0x8000 | 3 << 10 | 2 << 5 | 1 = 0x8C41.
      foundation::StoreU16(dst + x * 2,
                           static_cast<uint16_t>(0x8000 | (p[2] >> 3) << 10 | (p[1] >> 3) << 5 | (p[0] >> 3)));
    }
  }
  const std::string name = NextScreenshotName(platform::ProgramFolderEngine(), ".tga");
  if (!WriteWhole(name, picture)) return false;
  fileName = name;
  return true;
}

}  // namespace graphics
