/*
 * Reads and writes PNG data in memory through libpng's simplified API, where one png_image carries
 * size, format and error text from call to call. DecodePng checks the size between reading the
 * header and reading the pixels; the two public encoders share Encode and differ only in pixel
 * format.
 */
#include "graphics/pictures/png_files.h"

#include <png.h>

#include <string>

#include "foundation/errors.h"

namespace graphics {

TRgbImage DecodePng(std::span<const uint8_t> bytes, std::string_view source) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // The message argument is built before the call, so image.message is read before png_image_free
  // runs. The exception is returned for the caller to throw.
  auto fail = [&](const std::string& what) -> foundation::ELoadError {
    png_image_free(&image);
    return foundation::ELoadError(std::string(source) + ": " + what);
  };
  if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    throw fail(std::string("not a PNG picture (") + image.message + ")");
  // The product is 64-bit: 32768 x 2048 is just allowed, 32768 x 2049 refused.
  if (image.width < 1 || image.height < 1 || image.width > static_cast<uint32_t>(kMaxPngSide) ||
      image.height > static_cast<uint32_t>(kMaxPngSide) ||
      static_cast<int64_t>(image.width) * image.height > kMaxPngPixels) {
    throw fail("PNG picture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
               " pixels is too large");
  }
  // Set after the header read, which fills in the file's own format; PNG_IMAGE_SIZE then counts
  // three bytes a pixel.
  image.format = PNG_FORMAT_RGB;
  TRgbImage out;
  out.width = static_cast<int32_t>(image.width);
  out.height = static_cast<int32_t>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  // Transparent pixels are composed over black.
  const png_color black{0, 0, 0};
  if (!png_image_finish_read(&image, &black, out.rgb.data(), 0, nullptr))
    throw fail(std::string("broken PNG picture (") + image.message + ")");
  png_image_free(&image);
  return out;
}

namespace {

// The vector must hold width x height pixels of the format, since libpng gets only a bare pointer.
std::vector<uint8_t> Encode(int32_t width, int32_t height, uint32_t format, const std::vector<uint8_t>& pixels) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<uint32_t>(width);
  png.height = static_cast<uint32_t>(height);
  png.format = format;
  // The first call has a null buffer and only reports the size; the second writes the data.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr))
    throw foundation::EQuelError(std::string("EncodePng: ") + png.message);
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, pixels.data(), 0, nullptr))
    throw foundation::EQuelError(std::string("EncodePng: ") + png.message);
  out.resize(size);
  return out;
}

}  // namespace

std::vector<uint8_t> EncodePng(const TRgbImage& image) {
  return Encode(image.width, image.height, PNG_FORMAT_RGB, image.rgb);
}

std::vector<uint8_t> EncodePngRgba(const TRgbaImage& image) {
  return Encode(image.width, image.height, PNG_FORMAT_RGBA, image.rgba);
}

}  // namespace graphics
