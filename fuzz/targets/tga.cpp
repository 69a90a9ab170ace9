// TGA pictures of the interface: the header check and the decoder in both pixel
// formats with alpha, the layer loader through the data chain (the bytes as the
// interface picture of an archive held in memory), and the round trip: the
// picture's rows and palette written again with the TGA writer decode to the same
// pixels and alpha.
#include <cstdio>
#include <cstdlib>

#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/data_chain.h"
#include "fuzz/fuzz_target.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/tga_pictures.h"
#include "test_support/fixture_writers.h"
#include "graphics/layers/graphics_state.h"

namespace {

void Start() {
  foundation::InitPPak();
  graphics::BuildSoftwareGammaFrom(0, 0);
}

// Call this only after the input has decoded, as Run does: the offsets and sizes of its header are
// used here directly to take bytes from the input.
void RoundTrip(std::span<const uint8_t> input, const graphics::TgaPicture& pic) {
  const graphics::TgaHeader h = graphics::ReadTgaHeader(input, "fuzz.tga");
  const size_t rowBytes = size_t(h.width) * (h.bitsPerPixel / 8);
  std::vector<uint8_t> rows;
  for (size_t row = 0; row < h.height; ++row) {
    // Gathers the rows from the top down whatever the file's order. In a bottom-up picture of
    // height 3, row 0 comes from stored row 2 and row 2 from stored row 0.
    const size_t source = h.TopDown() ? row : h.height - 1 - row;
    const auto at = input.begin() + static_cast<std::ptrdiff_t>(h.pixelOffset + source * rowBytes);
    rows.insert(rows.end(), at, at + static_cast<std::ptrdiff_t>(rowBytes));
  }
  std::span<const uint8_t> palette;
  // Image type 1 is the colour-mapped kind, with 256 entries of 3 bytes, 768 in all; for the other
  // types the palette stays an empty span.
  if (h.imageType == 1) palette = input.subspan(h.paletteOffset, 768);
  const std::vector<uint8_t> written = graphics::WriteTga(h.width, h.height, h.bitsPerPixel, rows, palette);
  const graphics::TgaPicture again = graphics::DecodeTga(written, "again.tga", true, true);
  if (again.width != pic.width || again.height != pic.height || again.pixels != pic.pixels ||
      again.alpha != pic.alpha) {
    std::fprintf(stderr, "tga: the picture written again decodes differently\n");
    std::abort();
  }
}

void Run(std::span<const uint8_t> input) {
  graphics::GraphicsState.use565 = false;
  graphics::DecodeTga(input, "fuzz.tga", false, false);
  const graphics::TgaPicture pic = graphics::DecodeTga(input, "fuzz.tga", true, true);
  RoundTrip(input, pic);
  graphics::GraphicsState.use565 = true;
  // The input becomes the one stored entry of an archive, under the Interface folder, while the
  // loader below is asked for the bare file name.
  foundation::DataChain.gamePak = foundation::TPak::FromBytes(
      "GamePak", test_support::ArchiveImage({{"Interface\\fuzz.tga", foundation::kPakStored, {input.begin(), input.end()}}}),
      "\\fuzz\\data1");
  // Works from a destructor so that the layer and the archive are also given up when the loader
  // throws. The global data chain then holds no archive of this input when the next one starts.
  struct Cleanup {
    graphics::layer16* layer = nullptr;
    ~Cleanup() {
      graphics::free_layer(layer);
      foundation::DataChain.gamePak.reset();
    }
  } cleanup;
  // Loaded with use565 switched on and held against the picture decoded earlier with both flags
  // true; sizes are compared first because the loops below index both by the picture's size.
  cleanup.layer = graphics::load_tga_layer("fuzz.tga");
  if (cleanup.layer->width != pic.width || cleanup.layer->height != pic.height) std::abort();
  for (int32_t y = 0; y < pic.height; ++y)
    for (int32_t x = 0; x < pic.width; ++x)
      if (cleanup.layer->Row(y)[x] != pic.pixels[size_t(y) * size_t(pic.width) + size_t(x)]) std::abort();
}

std::vector<fuzz::Seed> Seeds() {
  std::vector<uint8_t> palette(768);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i * 7);
  // Sized for the largest seed, 5 * 3 pixels of 4 bytes. The smaller depths need only its front:
  // 15 bytes at 8 bits, 30 at 16 and 45 at 24.
  std::vector<uint8_t> pixels(5 * 3 * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37 + 5);
  std::vector<uint8_t> topDown = graphics::WriteTga(5, 3, 24, pixels);
  // Byte 17 is the image descriptor, and bit 0x20 says that the first stored row is the top one.
  // The pixel bytes stay as they were, so this seed shows the same rows in the opposite order.
  topDown[17] |= 0x20;
  std::vector<uint8_t> withId = graphics::WriteTga(2, 2, 16, pixels);
  // Byte 0 holds the length of the identification field that follows the header. It must match the
  // three bytes inserted below, since the pixel data is found by skipping that many.
  withId[0] = 3;
  withId.insert(withId.begin() + graphics::kTgaHeaderSize, {'i', 'd', '!'});
  return {
      {"mapped.tga", graphics::WriteTga(5, 3, 8, pixels, palette)},
      {"16.tga", graphics::WriteTga(5, 3, 16, pixels)},
      {"24.tga", graphics::WriteTga(5, 3, 24, pixels)},
      {"32.tga", graphics::WriteTga(5, 3, 32, pixels)},
      {"top_down.tga", topDown},
      {"id.tga", withId},
  };
}

}  // namespace

QUEL_FUZZ_TARGET(tga, &Run, &Seeds, &Start);
