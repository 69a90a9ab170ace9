/*
 * Exercises the TGA reader and writer, the mapping of picture names and the loading of layers from
 * the data chain. The decoder tests build a small file with WriteTga, sometimes alter single
 * header bytes, and compare the decoded 16-bit pixels or the error text. Three pieces of global
 * state are touched: the software gamma, GraphicsState.use565 and the data chain. The fixture
 * restores the first two after each test, and the layer test resets the third itself.
 */
#include "engine/engine_modules.h"
#include "graphics/opengl/tga_pictures.h"

#include <gtest/gtest.h>

#include "foundation/archive/pak.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "platform/host_paths.h"
#include "test_support//program_folder.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/graphics_state.h"

namespace graphics {
namespace {

class TgaPictures : public ::testing::Test {
 protected:
  void SetUp() override { BuildSoftwareGammaFrom(0, 0); }  // no gamma: pixels as decoded
  void TearDown() override {
    ResetSoftwareGamma();
    // The flag is global, so the value the layer test sets would otherwise reach later tests.
    GraphicsState.use565 = false;
  }
};

// A 2 x 2 picture: red, green / blue, white (top row first).
std::vector<uint8_t> Bgr24() { return {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}; }

TEST_F(TgaPictures, DecodesEveryDepthInBothFormats) {
  // 256 entries of three bytes, blue first, so entry i has its red at 3 * i + 2. Entry 0 stays
  // black and no pixel uses it.
  std::vector<uint8_t> palette(768, 0);
  palette[3 * 1 + 2] = 255;  // 1 red
  palette[3 * 2 + 1] = 255;  // 2 green
  palette[3 * 3 + 0] = 255;  // 3 blue
  palette[3 * 4 + 0] = palette[3 * 4 + 1] = palette[3 * 4 + 2] = 255;
  const std::vector<uint8_t> bgra = {0, 0, 255, 10, 0, 255, 0, 20, 255, 0, 0, 30, 255, 255, 255, 40};
  // Low byte first: 0x7C00, 0x03E0, 0x001F, 0xFFFF. The top bit of the last word must vanish in
  // 5-5-5 (0x7FFF), and full 5-bit green 0x03E0 must widen to full 6-bit green 0x07E0.
  const std::vector<uint8_t> p16 = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0xFF};  // 1-5-5-5
  const std::vector<std::vector<uint8_t>> files = {
      WriteTga(2, 2, 8, std::vector<uint8_t>{1, 2, 3, 4}, palette), WriteTga(2, 2, 16, p16),
      WriteTga(2, 2, 24, Bgr24()), WriteTga(2, 2, 32, bgra)};
  for (bool format565 : {false, true}) {
    const std::vector<uint16_t> want = format565 ? std::vector<uint16_t>{0xF800, 0x07E0, 0x001F, 0xFFFF}
                                                 : std::vector<uint16_t>{0x7C00, 0x03E0, 0x001F, 0x7FFF};
    for (const auto& file : files) {
      const TgaPicture pic = DecodeTga(file, "interface\\t.tga", format565, true);
      EXPECT_EQ(pic.width, 2);
      EXPECT_EQ(pic.pixels, want) << int(pic.bitsPerPixel) << " bits, 565 " << format565;
      // Alpha was asked for in every call, but only the 32-bit file has any to give.
      EXPECT_EQ(pic.alpha.empty(), pic.bitsPerPixel != 32);
    }
  }
  EXPECT_EQ(DecodeTga(files[3], "t", true, true).alpha, (std::vector<uint8_t>{10, 20, 30, 40}));
}

TEST_F(TgaPictures, HonoursTheIdFieldAndTheTopOrigin) {
  std::vector<uint8_t> file = WriteTga(2, 2, 24, Bgr24());
  // Insert a 3-byte id field and flip the rows to top-first.
  file[0] = 3;
  // The id bytes go between header and pixels, which moves the first pixel from offset 18 to 21.
  file.insert(file.begin() + kTgaHeaderSize, {'a', 'b', 'c'});
  // A row is 2 x 3 = 6 bytes, so this exchanges bytes 21 to 26 with bytes 27 to 32.
  std::swap_ranges(file.begin() + 21, file.begin() + 27, file.begin() + 27);
  // Marks the rows as top-first. Without this bit the swapped rows would come out upside down,
  // with blue and white on top.
  file[17] |= 0x20;
  EXPECT_EQ(DecodeTga(file, "t", true, false).pixels, (std::vector<uint16_t>{0xF800, 0x07E0, 0x001F, 0xFFFF}));
}

TEST_F(TgaPictures, BadFilesAreErrorsNamingTheFile) {
  const std::vector<uint8_t> good = WriteTga(2, 2, 24, Bgr24());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  // Copies the good file and changes one byte, so each case has a single cause for its error.
  auto with = [&](const char* what, size_t at, uint8_t value) {
    auto b = good;
    b[at] = value;
    cases.push_back({what, b});
  };
  cases.push_back({"header incomplete", std::vector<uint8_t>(good.begin(), good.begin() + 17)});
  with("image type 10", 2, 10);       // run-length encoded
  with("image type 3", 2, 3);         // grey
  with("15 bits per pixel", 16, 15);
  with("past the end of the file", 0, 200);  // an id field longer than the file
  // Only the high byte changes: the low byte stays 2, giving 0x2302 = 8962.
  with("8962x2", 13, 0x23);           // width 0x2302
  with("past the end of the file", 14, 3);   // a third row that is not there
  with("colour map type 2", 1, 2);
  with("256 BGR entries", 2, 1);      // colour-mapped without its map
  with("8 bits per pixel", 16, 8);    // true colour of 8 bits
  for (const Case& c : cases) {
    try {
      DecodeTga(c.bytes, "interface\\bad.tga", true, false);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const foundation::ELoadError& e) {
      // The message has to carry both the file name and the cause. An exception of another type is
      // not caught here and fails the test.
      EXPECT_NE(std::string(e.what()).find("interface\\bad.tga"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
  std::vector<uint8_t> wide = good;  // 9000 x 0: too wide even without pixels
  // 0x2328 is 9000. With a height of 0 no pixel data can be missing, so only the width can cause
  // the error.
  wide[12] = 0x28, wide[13] = 0x23, wide[14] = 0;
  EXPECT_THROW(ReadTgaHeader(wide, "t"), foundation::ELoadError);
}

TEST_F(TgaPictures, PicturesWithoutPixelsDecodeToNoPixels) {
  // An 18-byte header of 0 x 1 pixels once made the decoder take the address of
  // the first pixel of an empty pixel vector.
  for (const auto& [w, h] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{0, 0}}) {
    const std::vector<uint8_t> file = WriteTga(w, h, 32, {});
    ASSERT_EQ(file.size(), static_cast<size_t>(kTgaHeaderSize));
    const TgaPicture pic = DecodeTga(file, "t", true, true);
    EXPECT_EQ(pic.width, w);
    EXPECT_EQ(pic.height, h);
    EXPECT_TRUE(pic.pixels.empty());
    EXPECT_TRUE(pic.alpha.empty());
  }
}

TEST_F(TgaPictures, PictureNamesStayInTheData) {
  EXPECT_EQ(interface_path("Buttons\\ok.tga"), "interface\\Buttons\\ok.tga");
  EXPECT_EQ(interface_path("|Cursors\\sipka2.tga"), "Cursors\\sipka2.tga");
  // Absolute names, drive letters and steps to a parent are refused, with or without the leading
  // bar that drops the interface prefix. The last name goes down one folder and up two.
  for (const char* bad : {"\\etc\\x.tga", "C:\\x.tga", "..\\x.tga", "|..\\..\\x.tga", "|\\x.tga", "a\\..\\..\\x"})
    EXPECT_THROW(interface_path(bad), foundation::EBadName) << bad;
}

TEST_F(TgaPictures, LayerFromTheDataChain) {
  test_support::TempProgramFolder folder("tga_layer");
  const auto file = WriteTga(2, 2, 24, Bgr24());
  folder.Write("data/Interface/pic.tga", std::string(file.begin(), file.end()));
  const auto empty = WriteTga(0, 1, 24, {});
  folder.Write("data/Interface/empty.tga", std::string(empty.begin(), empty.end()));
  // The folder on disk is spelled Interface while the names ask for interface, so the lookup also
  // has to bridge the difference in case.
  foundation::DataChain.gamePak = std::make_unique<foundation::TPak>(foundation::TPakOptions{
      .label = "GamePak", .sourceFolder = platform::HostToEngine((folder.Program() / "data").string() + "/")});
  GraphicsState.use565 = true;
  layer16* layer = load_tga_layer("pic.tga");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->width, 2);
  EXPECT_TRUE(layer->format565);
  // The first pixel of the second row is the blue one, which shows that the layer is stored top
  // row first.
  EXPECT_EQ(layer->Row(1)[0], 0x001F);
  free_layer(layer);
  layer = load_tga_layer("empty.tga");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->width, 0);
  EXPECT_EQ(layer->height, 1);
  free_layer(layer);
  EXPECT_THROW(load_tga_layer("missing.tga"), foundation::ELoadError);
  // The pak is held in a global, so it is reset here, before the temporary folder goes at the end
  // of the test.
  engine::ResetEngineParts({"data chain"});
}

}  // namespace
}  // namespace graphics
