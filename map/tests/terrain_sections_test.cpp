// The terrain sections file: every section kind drawn with its pixels and depths,
// the height plane, the picture of version-2 files and the override beside a file,
// files the loader ignores, and a table of damaged files made by the writer.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/byte_reader.h"
#include "foundation/errors.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/pictures/png_files.h"
#include "test_support/memory_files.h"
#include "map/model/terrain_sections_file.h"
#include "map/tests/map_test_support.h"
#include "map/view/view_frame.h"
#include "graphics/layers/graphics_state.h"

namespace map {
namespace {

// Gives each palette index its own mix of channels, so that reading the wrong byte tends to show
// as a wrong colour. Blue is i * 7 cut to eight bits: index 37 gives 259, stored as 3.
std::array<uint16_t, 256> TestPalette() {
  std::array<uint16_t, 256> p{};
  for (size_t i = 0; i < 256; ++i)
    p[i] = graphics::Pack565(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7));
  return p;
}

// Fills section data with bytes 0..250 that repeat after 251 positions. Since 251 divides into
// neither 56 nor 28, the byte one row down differs from the one above it, and a reader that slips
// a row or uses the wrong row length is noticed. The seed shifts the start: seed 1 begins at 17.
std::vector<uint8_t> Pattern(size_t size, int seed) {
  std::vector<uint8_t> v(size);
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>((i * 31 + static_cast<size_t>(seed) * 17) % 251);
  return v;
}

// Takes the data length from SectionDataSize, so the record fits its kind; the reference field
// keeps its default, which matters only for kind 4.
TSectionRecord Section(uint8_t kind, int seed) {
  TSectionRecord s;
  s.kind = kind;
  s.data = Pattern(static_cast<size_t>(SectionDataSize(kind)), seed);
  return s;
}

// Three columns, two rows: kinds 1, 2, 3 / 129, 4 (-> section 0), 130; two waves.
TTerrainSectionsFile AllKinds() {
  TTerrainSectionsFile f;
  f.columns = 3;
  f.rows = 2;
  f.palette565 = TestPalette();
  // Sections are listed row by row: index = row * 3 + column, so indices 0..2 form the upper row
  // and index 3 starts the lower one. The kind-4 record at index 4 carries no data, just the
  // reference to section 0.
  f.sections = {Section(1, 1), Section(2, 2), Section(3, 3), Section(129, 4), TSectionRecord{4, {}, 0},
                Section(130, 6)};
  f.waves = {TWavePath{10, 20, 3, {2, 18, 34}}, TWavePath{-5, 7, 0, std::vector<uint8_t>(50, 2)}};
  return f;
}

class TerrainSections : public testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    // The view shows the section grid from its corner: layer pixel = section pixel.
    SetView(-56, -96, 168, 96);
    // 168 x 96 is three sections of 56 pixels by two of 48, exactly the grid of AllKinds.
    layer_ = graphics::create_layer_zbuffer(168, 96, "test");
  }
  void TearDown() override {
    graphics::free_layer(layer_);
    MapTest::TearDown();
  }
  // Stores the file as bytes made by the writer, so loading it in a test runs the real reader.
  void Put(const std::string& name, const TTerrainSectionsFile& f) { files_.Put(name, TerrainSectionsToBytes(f)); }
  // Fills the layer with a sentinel colour and depth.
  void Fill() {
    for (int32_t y = 0; y < layer_->height; ++y) {
      std::fill(layer_->Row(y), layer_->Row(y) + layer_->width, uint16_t{0x1234});
      // Depth 7 lies below 32, the lowest depth a drawn section gets in these tests, so a pixel
      // still holding 7 had no depth written.
      std::fill(layer_->ZRow(y), layer_->ZRow(y) + layer_->width, uint16_t{7});
    }
  }
  uint16_t Pixel(int32_t x, int32_t y) const { return layer_->Row(y)[x]; }
  uint16_t Depth(int32_t x, int32_t y) const { return layer_->ZRow(y)[x]; }

  test_support::MemoryFiles files_;
  graphics::layer16* layer_ = nullptr;
};

TEST_F(TerrainSections, EveryKindDrawsItsPixelsAndDepths) {
  const TTerrainSectionsFile f = AllKinds();
  Put("groundbi\\t.gbi", f);
  ASSERT_TRUE(LoadTerrainSections("groundbi\\t.gbi"));
  EXPECT_EQ(MapViewData.WavePaths, f.waves);
  Fill();
  DrawTerrainSections(layer_, TRect{0, 0, 168, 96});
  const auto& pal = f.palette565;
  const auto& s = f.sections;
  // One pass over a single section's area checks all six sections, by adding 56 or 112 to x and 48
  // to y.
  for (int32_t y = 0; y < 48; ++y) {
    for (int32_t x = 0; x < 56; ++x) {
      ASSERT_EQ(Pixel(x, y), pal[s[0].data[static_cast<size_t>(y * 56 + x)]]) << x << "," << y;
      // Kind 2 keeps 28 bytes a row, each drawn two pixels wide: x = 4 and x = 5 both read byte 2
      // of the row.
      ASSERT_EQ(Pixel(56 + x, y), pal[s[1].data[static_cast<size_t>(y * 28 + x / 2)]]);
      // Kind 3 is halved both ways, so a byte covers 2 x 2 pixels: (5, 7) reads byte 3 * 28 + 2 =
      // 86.
      ASSERT_EQ(Pixel(112 + x, y), pal[s[2].data[static_cast<size_t>(y / 2 * 28 + x / 2)]]);
      ASSERT_EQ(Depth(x, y), 32);
      ASSERT_EQ(Depth(56 + x, y), 32);
      ASSERT_EQ(Depth(112 + x, y), 32);
      // Kind 129: colours of kind 1 and the plane's byte b as ((b x 257) and C03F) + 32.
      ASSERT_EQ(Pixel(x, 48 + y), pal[s[3].data[static_cast<size_t>(y * 56 + x)]]);
      // The height plane follows the 56 * 48 = 2688 colour bytes and has the same row layout.
      const uint8_t b = s[3].data[static_cast<size_t>(2688 + y * 56 + x)];
      // The top two bits of b move to the top of the depth word and the low six stay at the
      // bottom: b = 0xC5 gives 0xC005 + 32 = 0xC025. The largest result, 0xC05F, still fits in 16
      // bits.
      ASSERT_EQ(Depth(x, 48 + y), ((b & 0xC0) << 8 | (b & 0x3F)) + 32);
      // Kind 4 draws section 0; kind 130 draws nothing.
      ASSERT_EQ(Pixel(56 + x, 48 + y), Pixel(x, y));
      ASSERT_EQ(Pixel(112 + x, 48 + y), 0x1234);
      ASSERT_EQ(Depth(112 + x, 48 + y), 7);
    }
  }
}

// Draws a 16 x 4 part of the kind-2 section, source columns 4..19 and rows 30..33, at layer
// position (10, 10). Right and bottom edges are exclusive.
TEST_F(TerrainSections, HalfWidthSectionPartStartsAtItsRow) {
  Put("t.gbi", AllKinds());
  ASSERT_TRUE(LoadTerrainSections("t.gbi"));
  Fill();
  DrawTerrainSection(layer_, 1, 0, TRect{10, 10, 26, 14}, TRect{4, 30, 20, 34});
  const TTerrainSectionsFile f = AllKinds();
  const std::vector<uint8_t>& data = f.sections[1].data;
  // Source row 30 starts at byte 30 * 28 = 840, and source column 4 is byte 2 of that row.
  EXPECT_EQ(Pixel(10, 10), TestPalette()[data[840 + 2]]);
  // Layer pixel (25, 13) is source column 19, byte 9, in row 33, three rows of 28 bytes further
  // on.
  EXPECT_EQ(Pixel(25, 13), TestPalette()[data[840 + 3 * 28 + 9]]);
  EXPECT_EQ(Pixel(9, 10), 0x1234);
  // With two pixels to a byte, a part that starts at odd column 5 and is 15 pixels wide would
  // split bytes; it raises an assertion instead of being drawn.
  EXPECT_THROW(DrawTerrainSection(layer_, 1, 0, TRect{10, 10, 25, 14}, TRect{5, 30, 20, 34}),
               foundation::EAssertionFailed);
}

// Heights are asked for in map pixels, where (-56, -96) is the grid's corner. Pixels without a
// height plane under them answer 0.
TEST_F(TerrainSections, HeightAtAPixelReadsThePlaneOfKind129) {
  TTerrainSectionsFile f = AllKinds();
  f.sections[0] = Section(129, 9);
  f.sections[0].data[2688] = 77;
  Put("t.gbi", f);
  ASSERT_TRUE(LoadTerrainSections("t.gbi"));
  EXPECT_EQ(TerrainSectionHeightAt(-56, -96), 77);
  // 50 pixels down is row 2 of the lower sections, so the answer comes from section 3, at plane
  // byte 2 * 56 + 5.
  EXPECT_EQ(TerrainSectionHeightAt(-56 + 5, -96 + 50), f.sections[3].data[2688 + 2 * 56 + 5]);
  // x = 60 is 116 pixels from the grid's left edge, which falls in column 2.
  EXPECT_EQ(TerrainSectionHeightAt(60, -96), 0);        // kind 3
  // One pixel left of the grid is offset -1, and -1 / 56 is 0 in C++, so division alone would put
  // it in column 0.
  EXPECT_EQ(TerrainSectionHeightAt(-57, -96), 0);       // left of the grid
  EXPECT_EQ(TerrainSectionHeightAt(1000, 1000), 0);     // past it
}

// An ignored file differs from a damaged one: loading fails in both cases, but here the error text
// stays empty.
TEST_F(TerrainSections, FilesToIgnoreLoadNothingAndReportNothing) {
  std::vector<uint8_t> v3 = TerrainSectionsToBytes(AllKinds());
  v3[0] = 3;
  files_.Put("v3.gbi", v3);
  std::vector<uint8_t> small = TerrainSectionsToBytes(AllKinds());
  // One less than the 48 pixel rows of a section.
  small[8] = 47;
  files_.Put("small.gbi", small);
  // Four bytes hold the version and nothing more. A file cut later, at 14 bytes, counts as damaged
  // and does report an error.
  files_.Put("short.gbi", {1, 0, 0, 0});
  for (const char* name : {"v3.gbi", "small.gbi", "short.gbi", "missing.gbi"}) {
    EXPECT_FALSE(LoadTerrainSections(name)) << name;
    EXPECT_FALSE(TerrainSectionsLoaded());
    EXPECT_EQ(TerrainSectionsError(), "") << name;
  }
}

// Red encodes the column and green the row, so a pixel's colour tells which picture pixel it came
// from. The products fit a byte up to 127 columns and 63 rows; the largest picture here, 100 x 60,
// reaches 198 and 236.
graphics::TRgbImage Gradient(int32_t w, int32_t h) {
  graphics::TRgbImage image;
  image.width = w;
  image.height = h;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      image.rgb.push_back(static_cast<uint8_t>(x * 2));
      image.rgb.push_back(static_cast<uint8_t>(y * 4));
      image.rgb.push_back(200);
    }
  }
  return image;
}

// The picture is smaller than the 168 x 96 grid on purpose: beyond it the layer must turn black
// instead of keeping the sentinel, and depth 32 is written over the whole rectangle.
TEST_F(TerrainSections, VersionTwoDrawsItsPictureOverTheWholeRectangle) {
  TTerrainSectionsFile f;
  f.version = 2;
  f.columns = 3;
  f.rows = 2;
  f.picture = graphics::EncodePng(Gradient(100, 60));
  Put("v2.gbi", f);
  ASSERT_TRUE(LoadTerrainSections("v2.gbi"));
  ASSERT_NE(TerrainOverridePicture(), nullptr);
  Fill();
  DrawTerrainSections(layer_, TRect{0, 0, 168, 96});
  for (int32_t y = 0; y < 96; ++y) {
    for (int32_t x = 0; x < 168; ++x) {
      const uint16_t expected = x < 100 && y < 60 ? graphics::Pack565(static_cast<uint8_t>(x * 2),
                                                                      static_cast<uint8_t>(y * 4), 200)
                                                  : 0;
      ASSERT_EQ(Pixel(x, y), expected) << x << "," << y;
      ASSERT_EQ(Depth(x, y), 32);
    }
  }
}

TEST_F(TerrainSections, AnOverrideBesideTheFileReplacesThePaletteColours) {
  Put("o.gbi", AllKinds());
  files_.Put("o.gbi.png", graphics::EncodePng(Gradient(60, 20)));
  ASSERT_TRUE(LoadTerrainSections("o.gbi"));
  EXPECT_EQ(TerrainOverrideName(), "o.gbi");
  Fill();
  DrawTerrainSections(layer_, TRect{0, 0, 168, 96});
  EXPECT_EQ(Pixel(3, 5), graphics::Pack565(6, 20, 200));
  EXPECT_EQ(Pixel(59, 19), graphics::Pack565(118, 76, 200));
  // Column 60 is pixel 4 of section 1, which at two pixels a byte is byte 2 of the row.
  EXPECT_EQ(Pixel(60, 19), TestPalette()[AllKinds().sections[1].data[19 * 28 + 2]]);  // beside the picture
  EXPECT_EQ(Pixel(3, 20), TestPalette()[AllKinds().sections[0].data[20 * 56 + 3]]);   // below it
  // An override that does not decode leaves the one in place.
  files_.Put("o.gbi.png", {1, 2, 3});
  LoadPNGOverrideImage("o.gbi");
  EXPECT_EQ(TerrainOverridePicture()->width, 60);
}

// The file stores its palette as 565, so with the flag off the loaded entries must come out as
// 555. The flag is global and is set back at the end for the tests that follow.
TEST_F(TerrainSections, PaletteFollowsThePixelFormat) {
  graphics::GraphicsState.use565 = false;
  Put("t.gbi", AllKinds());
  ASSERT_TRUE(LoadTerrainSections("t.gbi"));
  EXPECT_EQ(TerrainPalette()[200], graphics::rgb565_to_555(TestPalette()[200]));
  EXPECT_NE(TerrainPalette()[256 + 200], 0);  // the fog twin
  graphics::GraphicsState.use565 = true;
}

// Compares both directions, with and without a picture: equal records show that the reader loses
// nothing, and equal bytes show that the writer puts back what was read.
TEST_F(TerrainSections, WriterAndReaderAgree) {
  TTerrainSectionsFile f = AllKinds();
  f.picture = graphics::EncodePng(Gradient(8, 8));
  for (const TTerrainSectionsFile& file : {f, AllKinds()}) {
    const std::vector<uint8_t> bytes = TerrainSectionsToBytes(file);
    const auto read = TerrainSectionsFromBytes(bytes, "t.gbi");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, file);
    EXPECT_EQ(TerrainSectionsToBytes(*read), bytes);
  }
}

// Offsets in a file of one kind-1 section (AllKinds reduced to 1 x 1, one wave).
constexpr size_t kPalette = 20, kFirstSection = 20 + 512, kMarker = kFirstSection + 1 + 2688,
                 kEndMarker = kMarker + 4, kWaves = kEndMarker + 4;

// Builds the smallest useful file. Its palette starts at 20, the section's kind byte at 532, the
// 1234 marker at 3221, the 5678 marker at 3225 and the wave count at 3229; the last four bytes are
// the picture length. The damage cases depend on this layout.
std::vector<uint8_t> OneSection() {
  TTerrainSectionsFile f;
  f.columns = f.rows = 1;
  f.palette565 = TestPalette();
  f.sections = {Section(1, 1)};
  f.waves = {TWavePath{1, 2, 3, {4, 5, 6}}};
  return TerrainSectionsToBytes(f);
}

// Overwrites four bytes, low byte first: 1235 becomes D3 04 00 00. Going through uint32_t makes -1
// four FF bytes. The caller must leave at least four bytes from the offset on.
void Put32(std::vector<uint8_t>& v, size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i) v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// Each case damages one place in a fresh valid file. Loading must fail, leave no sections loaded
// and report an error made of the file name, the expected text and an offset.
TEST_F(TerrainSections, DamagedFilesAreRefusedWithTheirPlace) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* what;
  };
  // The 14-byte cut ends inside the column count at 12..15. The huge grid asks for 100000 * 100000
  // = 10,000,000,000 sections, more than 32 bits can count.
  const std::vector<Case> cases = {
      {"cut after the size", [](auto& v) { v.resize(14); }, "bytes needed"},
      {"negative columns", [](auto& v) { Put32(v, 12, -1); }, "section grid of -1 x 1"},
      {"huge grid", [](auto& v) { Put32(v, 12, 100000); Put32(v, 16, 100000); }, "section grid"},
      {"sections past the end", [](auto& v) { Put32(v, 12, 1000); }, "sections past the end"},
      {"palette cut", [](auto& v) { v.resize(kPalette + 100); }, "bytes needed"},
      {"unknown kind", [](auto& v) { v[kFirstSection] = 7; }, "unknown section kind 7"},
      {"data cut", [](auto& v) { v.resize(kFirstSection + 1000); }, "bytes needed"},
      {"no 1234 marker", [](auto& v) { Put32(v, kMarker, 1235); }, "1234 marker"},
      {"no 5678 marker", [](auto& v) { Put32(v, kEndMarker, 0); }, "5678 end marker"},
      {"257 waves", [](auto& v) { Put32(v, kWaves, 257); }, "prilis mnoho vlnek!!"},
      {"negative waves", [](auto& v) { Put32(v, kWaves, -3); }, "negative wave path count"},
      {"wave steps past the end", [](auto& v) { Put32(v, kWaves + 12, 99999); }, "bytes needed"},
      {"wave look 8", [](auto& v) { Put32(v, kWaves + 16, 8); }, "look 8"},
      {"negative picture length", [](auto& v) { Put32(v, v.size() - 4, -2); }, "negative picture length"},
      {"picture past the end", [](auto& v) { Put32(v, v.size() - 4, 40); }, "bytes needed"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = OneSection();
    c.damage(bytes);
    files_.Put("groundbi\\bad.gbi", bytes);
    EXPECT_FALSE(LoadTerrainSections("groundbi\\bad.gbi")) << c.name;
    EXPECT_FALSE(TerrainSectionsLoaded()) << c.name;
    const std::string& error = TerrainSectionsError();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(error.rfind("groundbi\\bad.gbi: ", 0), 0u) << c.name << ": " << error;
    EXPECT_NE(error.find(c.what), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(" at offset "), std::string::npos) << c.name << ": " << error;
  }
}

TEST_F(TerrainSections, ReferencesMustNameARealSection) {
  // The file has sections 0..5, so -1 and 6 lie just outside on either side, while 4 is the
  // referring section itself, which has no pixels of its own to lend.
  for (int16_t reference : {int16_t{-1}, int16_t{6}, int16_t{4}}) {
    TTerrainSectionsFile f = AllKinds();
    f.sections[4].reference = reference;  // section 4 is the kind-4 one
    EXPECT_THROW(TerrainSectionsFromBytes(TerrainSectionsToBytes(f), "t.gbi"), foundation::ELoadError) << reference;
  }
}

// The error text sets a refused name apart from a missing file, which loads nothing but reports
// nothing either.
TEST_F(TerrainSections, NamesFromDataMustStayInside) {
  Put("t.gbi", AllKinds());
  EXPECT_FALSE(LoadTerrainSections("..\\t.gbi"));
  EXPECT_NE(TerrainSectionsError().find("bad name"), std::string::npos) << TerrainSectionsError();
}

}  // namespace
}  // namespace map
