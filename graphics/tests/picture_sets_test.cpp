/*
 * Writes picture sets, substitution tables and palettes with the writer, loads them by name and
 * checks what is kept, how lookups resolve and which files are refused. In the PictureSets tests
 * the file reader hook looks into a map in memory, so the bytes must be stored under their name
 * before the TPicSet or palette that reads them is made. The last test leaves the hook alone and
 * loads real files through the data chain. The pixel format and the software gamma are global and
 * act at load time, so they are set before each load that depends on them.
 */
#include "engine/engine_modules.h"
#include "graphics/pictures/picture_sets.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "foundation/archive/pak.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "graphics/graphics_hooks.h"
#include "test_support/program_folder.h"
#include "platform/host_paths.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/palette_registry.h"
#include "graphics/pictures/picture_writer.h"
#include "picture_test_support.h"
#include "graphics/layers/graphics_state.h"

using namespace graphics;
using graphics::testing::AssertText;

namespace {

// Files of the data chain, held in memory for the test.
std::map<std::string, std::vector<uint8_t>, std::less<>>& SetFiles() {
  // Keyed with std::less<>, so a string_view can be looked up without building a string.
  static std::map<std::string, std::vector<uint8_t>, std::less<>> files;
  return files;
}

// An unknown name gives nullopt, which the loader treats as a missing file, unlike a file that is
// present but broken. A found file is returned as a copy, so loading can't change the map.
std::optional<std::vector<uint8_t>> ReadFromFiles(std::string_view name) {
  auto it = SetFiles().find(name);
  if (it == SetFiles().end()) return std::nullopt;
  return it->second;
}

class PictureSets : public ::testing::Test {
 protected:
  void SetUp() override {
    // The map is static and would otherwise carry files from one test to the next.
    SetFiles().clear();
    GraphicsHooks.picture_file_reader = ReadFromFiles;
    saved565_ = GraphicsState.use565;
    GraphicsState.use565 = true;
  }
  void TearDown() override {
    GraphicsHooks.picture_file_reader = nullptr;
    GraphicsState.use565 = saved565_;
  }
  bool saved565_ = false;
};

// Makes an X picture with index 3 in every pixel. The points are extra markers that follow the two
// offsets.
PictureRecord XRecord(uint16_t w, uint16_t h, int16_t xo, int16_t yo, std::vector<int16_t> points = {}) {
  PictureRecord r;
  r.width = w;
  r.height = h;
  r.x_offset = xo;
  r.y_offset = yo;
  r.points = std::move(points);
  std::vector<int16_t> px(static_cast<size_t>(w) * h, 3);
  r.data = EncodeX(w, h, px);
  return r;
}


}  // namespace

TEST_F(PictureSets, LoadsEveryEncodingWrittenByTheWriter) {
  // A fixed seed gives the same pictures on each run, so a failure can be repeated.
  std::mt19937 rng(5);
  for (const char type : {'X', 'Z', 'S', 'A', 'E', 'T'}) {
    std::vector<PictureRecord> records;
    for (int k = 0; k < 5; ++k) records.push_back(graphics::testing::MakeRandomPicture(rng, type, true).record);
    records[1].points = {7, -8, 9};
    PictureSetOptions options;
    options.block = "made by the test";
    options.type_letter_case = 'L';  // the letter is read in any case
    SetFiles()["set"] = WritePictureSet(type, records, options);
    TPicSet set("set", false, "");
    ASSERT_TRUE(set.loaded) << type;
    EXPECT_EQ(set.type, type);
    EXPECT_EQ(set.name, "set");
    EXPECT_TRUE(set.g_flag);
    EXPECT_TRUE(set.current_format);
    ASSERT_EQ(set.Count(), 5);
    // The memory of a set is its snapshot buffer plus the data of each picture, added up in the
    // loop below.
    int64_t memory = set.SnapshotBytes();
    for (int k = 1; k <= 5; ++k) {
      const TPic* pic = set.GetPic(k);
      // Records count from 0, pictures from 1.
      const PictureRecord& r = records[static_cast<size_t>(k - 1)];
      EXPECT_TRUE(pic->Loaded());
      EXPECT_EQ(pic->type, type);
      EXPECT_EQ(pic->width, r.width);
      EXPECT_EQ(pic->x_offset, r.x_offset);
      EXPECT_EQ(pic->y_offset, r.y_offset);
      EXPECT_EQ(pic->data, r.data);
      // The rectangle is the drawing position moved by the offsets; its right and bottom edges are
      // exclusive.
      EXPECT_EQ(pic->GetRect(10, 20), (TRect{10 + r.x_offset, 20 + r.y_offset, 10 + r.x_offset + r.width,
                                              20 + r.y_offset + r.height}));
      memory += pic->DataSize();
    }
    EXPECT_EQ(set.MemorySize(), memory);
    // Marker points after the offsets, read in pairs and triples.
    const TPic* marked = set.GetPic(2);
    // The cursor starts at the offsets, the first pair. Skipping that pair leaves 7, -8, 9, which
    // one triple uses up, so the next read fails with a message.
    MarkerCursor cursor = marked->GetKulicky();
    int32_t a, b, c;
    marked->SkipKulicka(cursor);
    marked->NextKulicka3(cursor, a, b, c);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, -8);
    EXPECT_EQ(c, 9);
    EXPECT_EQ(AssertText([&] { marked->NextKulicka(cursor, a, b); }), "set[unknow] maly pocet kulicek");
    if (type == 'T') {
      uint64_t w = 0, h = 0;
      // Width and height are maximised separately, so the two may come from different pictures: 4
      // x 1 and 2 x 3 need room for 4 x 3. Each snapshot pixel takes two bytes.
      for (auto& r : records) w = std::max<uint64_t>(w, r.width), h = std::max<uint64_t>(h, r.height);
      EXPECT_EQ(set.SnapshotBytes(), static_cast<int64_t>(2 * w * h));
    } else {
      EXPECT_EQ(set.SnapshotBytes(), 0);
    }
  }
}

TEST_F(PictureSets, LookupsClampAndFollowRedirectsOnce) {
  SetFiles()["s"] = WritePictureSet('X', {XRecord(2, 2, 1, 1), XRecord(3, 1, 0, 0), XRecord(1, 1, 0, 0)});
  // Entry k belongs to picture k + 1. 0 keeps the picture itself, 1 sends picture 2 to picture 1,
  // and 9 names a picture the set does not have.
  const std::vector<int16_t> fst = {0, 1, 9};
  SetFiles()["s.fst"] = WriteFrameSubstitution(fst);
  TPicSet set("s", false, "s.fst");
  ASSERT_EQ(set.Count(), 3);
  EXPECT_EQ(set.GetPic(2), set.GetPic(1));  // picture 2 stands in for picture 1
  // The pictures list is indexed directly here, past the redirect, to show that a replaced picture
  // gives up its pixel data.
  EXPECT_TRUE(set.pictures[2]->data.empty());
  EXPECT_EQ(set.pictures[2]->width, 3);  // read, though not kept
  EXPECT_EQ(set.GetPic(3), nullptr);     // a redirect outside the list
  EXPECT_EQ(set.GetPic(-1), nullptr);
  EXPECT_FALSE(set.GetPic(0)->Loaded());  // the placeholder

  // A table shorter than the set counts as 0 for the rest.
  SetFiles()["short.fst"] = WriteFrameSubstitution(std::vector<int16_t>{0});
  TPicSet partial("s", false, "short.fst");
  // Width 1 is the third picture's own, so no redirect took place.
  EXPECT_EQ(partial.GetPic(3)->width, 1);
  // A number above the count means the last picture, while a negative one gave nullptr above.
  EXPECT_EQ(partial.GetPic(100), partial.GetPic(3));

  // A count of 2 calls for 2 + 2 * 2 = 6 bytes, and 4 are there.
  SetFiles()["bad.fst"] = {2, 0, 0, 0};
  EXPECT_EQ(AssertText([] { TPicSet bad("", false, "bad.fst"); }),
            "bad.fst: a substitution table of 4 bytes, not two bytes for its count and two for each entry");
  std::vector<uint8_t> image = {2, 0, 0, 0};
  // The same bytes handed over as an image fail with a different message, as there is no file name
  // to report.
  EXPECT_EQ(AssertText([&] { partial.load_fstfile_image(image); }), "TPicSet.load_fstfile invalid file");
}

TEST_F(PictureSets, MissingAndEmptyNamesLeaveTheSetUnloaded) {
  // Other sets may already be alive, so the test compares with this starting number and not with
  // 0.
  const size_t live = live_picture_set_count();
  {
    TPicSet missing("nowhere", false, "nowhere.fst");
    EXPECT_FALSE(missing.loaded);
    EXPECT_EQ(missing.name, "unknow");
    EXPECT_EQ(missing.Count(), 0);
    // With a count of 0, any higher number is clamped to the placeholder.
    EXPECT_EQ(missing.GetPic(1), missing.GetPic(0));
    TPicSet empty("", false, "");
    EXPECT_FALSE(empty.loaded);
    // Sets that failed to load are counted too, until they are destroyed at the end of the block.
    EXPECT_EQ(live_picture_set_count(), live + 2);
    layer16* l = create_layer_zbuffer(8, 8, "l");
    missing.draw_pic(1, l, 0, 0, nullptr);  // draws nothing, raises nothing
    missing.draw_picz(1, l, 0, 0, 5, nullptr);
    free_layer(l);
  }
  EXPECT_EQ(live_picture_set_count(), live);
}

TEST_F(PictureSets, SecondLoadFails) {
  SetFiles()["one"] = WritePictureSet('X', {XRecord(1, 1, 0, 0)});
  TPicSet set("one", false, "");
  // A set loads once. Another file needs a new TPicSet, even when the name is the same.
  EXPECT_EQ(AssertText([&] { set.load_picfile("one"); }), "TPicSet.load_picfile double loading - one");
}

TEST_F(PictureSets, PicturesWithoutMarkersAndEmptyPictures) {
  PictureRecord bare = XRecord(2, 1, 0, 0);
  bare.without_markers = true;
  PictureRecord empty;  // width 0: no data size field, no data
  empty.height = 4;
  SetFiles()["m"] = WritePictureSet('X', {bare, empty, XRecord(1, 1, -3, 4)});
  TPicSet set("m", false, "");
  ASSERT_EQ(set.Count(), 3);
  const TPic* p = set.GetPic(1);
  EXPECT_EQ(p->x_offset, 0);
  // A picture without markers gives a cursor whose position is null. Reading from it sets the
  // outputs to 0 and leaves it null, whereas a real cursor that has run out fails. The outputs
  // start at 1 to show that they are written.
  MarkerCursor nil = p->GetKulicky();
  int32_t a = 1, b = 1;
  p->NextKulicka(nil, a, b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(nil.pos, nullptr);
  EXPECT_EQ(set.GetPic(2)->DataSize(), 0);
  // The third record is read correctly only if the fields missing from the two before it were
  // accounted for.
  EXPECT_EQ(set.GetPic(3)->y_offset, 4);
  // The portrait readers give zeros past the end instead of failing.
  MarkerCursor c = set.GetPic(3)->GetKulicky();
  // The first pair is the offsets, -3 and 4. The triple after it finds nothing left and yields
  // zeros; a is passed twice, as its first and third output.
  NextPoint(c, a, b);
  EXPECT_EQ(a, -3);
  NextPoint3(c, a, b, a);
  EXPECT_EQ(a, 0);
}

TEST_F(PictureSets, AlphaSetsConvertTo555AndClampOpacity) {
  PictureRecord r;
  r.width = 2;
  r.height = 1;
  const std::vector<int32_t> px = {AlphaPixel(8, 0xF800), AlphaPixel(13, 0x07E0)};
  r.data = EncodeA(2, 1, px);
  SetFiles()["a"] = WritePictureSet('A', {r});
  // Must come before the set is built, since the colours are converted during loading.
  GraphicsState.use565 = false;
  TPicSet set("a", false, "");
  ASSERT_TRUE(set.loaded);
  const auto& d = set.GetPic(1)->data;
  // A pixel is three bytes: 0x80 plus the opacity, then the colour, low byte first. The second
  // pixel therefore starts at d[3].
  EXPECT_EQ(d[1] | d[2] << 8, 0x7C00);  // pure red 5-6-5 held as 5-5-5
  EXPECT_EQ(d[3], 0x88);                 // opacity 13 clamped to 8
  // The six-bit green 0x07E0 loses its lowest bit and becomes the five-bit 0x03E0.
  EXPECT_EQ(d[4] | d[5] << 8, 0x03E0);
}

TEST_F(PictureSets, BrokenFilesAreNotLoaded) {
  // Wraps raw bytes in an otherwise valid record, so the pixel stream is the one thing the loader
  // can object to.
  auto with_data = [](char type, uint16_t w, uint16_t h, std::vector<uint8_t> data) {
    PictureRecord r;
    r.width = w;
    r.height = h;
    r.data = std::move(data);
    return WritePictureSet(type, {r});
  };
  const std::vector<uint8_t> good = WritePictureSet('X', {XRecord(4, 3, 0, 0)});
  std::vector<uint8_t> truncated = good;
  truncated.resize(truncated.size() - 1);
  std::vector<uint8_t> bad_count = good;
  // The type letter stands at offset 6 and the two-byte picture count follows it, so this is the
  // count's low byte.
  bad_count[4 + 2 + 1] = 2;  // two pictures announced, one present
  std::vector<uint8_t> negative = good;
  const size_t size_field = 6 + 1 + 2 + 2 + 4 + 2 + 2;
  // The data size is four bytes, lowest first, so 0x80 in the last one sets the sign.
  negative[size_field + 3] = 0x80;
  std::vector<uint8_t> bad_letter = good;
  bad_letter[6] = 'Q';
  // Z row tables: offsets count from the end of the table.
  const std::vector<uint8_t> z_short_table = {0, 0, 0};
  // The single row is said to begin 100 bytes after the table, where only 2 bytes follow.
  const std::vector<uint8_t> z_far_row = {100, 0, 0, 0, 1, 0};
  const std::vector<uint8_t> z_narrow_row = {0, 0, 0, 0, 5, 0, 0, 1};  // covers 2 of 3 columns
  // T row offsets count from the start of the data, so 4 is the first byte after the one-entry
  // table. The two bytes there make one pixel of the two needed.
  const std::vector<uint8_t> t_narrow_row = {4, 0, 0, 0, 7, 0};
  // In the X streams 0x85 is a run of 5 where 8 pixels are needed, 0xC4 announces 4 copied bytes
  // with 2 present, and 0x80 is a run of length 0, which would make no progress.
  const struct {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"header", {0, 'g'}},
      {"truncated record", truncated},
      {"count beyond the records", bad_count},
      {"negative data size", negative},
      {"unknown type letter", bad_letter},
      {"X stream too short", with_data('X', 4, 2, {0x85, 1})},
      {"X copy run past the end", with_data('X', 4, 1, {0xC4, 1, 2})},
      {"X run of length 0", with_data('X', 1, 1, {0x80, 1, 0x81, 1})},
      {"S shadow run of length 0", with_data('S', 2, 1, {0x80, 0x82})},
      {"A pixel cut short", with_data('A', 1, 1, {0x88, 1})},
      {"E short", with_data('E', 3, 3, {1, 2, 3})},
      {"Z table short", with_data('Z', 1, 1, z_short_table)},
      {"Z row past the end", with_data('Z', 1, 1, z_far_row)},
      {"Z row narrower than the picture", with_data('Z', 3, 1, z_narrow_row)},
      {"T row narrower than the picture", with_data('T', 2, 1, t_narrow_row)},
  };
  for (const auto& c : cases) {
    SetFiles()["broken"] = c.file;
    TPicSet set("broken", false, "");
    // Refusal raises nothing here: the constructor returns, and the set looks just like one whose
    // file was missing.
    EXPECT_FALSE(set.loaded) << c.what;
    EXPECT_EQ(set.Count(), 0) << c.what;
    EXPECT_EQ(set.name, "unknow") << c.what;
    EXPECT_TRUE(set.picture_file_name.empty()) << c.what;
  }
  // The file the damaged copies came from loads, so it was the damage that got them refused.
  SetFiles()["good"] = good;
  TPicSet fine("good", false, "");
  EXPECT_TRUE(fine.loaded);
}

TEST_F(PictureSets, SnapshotIsSizedFromPicturesWithPixelsAndCapped) {
  // Two empty pictures, 65535 x 0 and 0 x 65535: 21 bytes that once asked for an
  // 8.6 GB snapshot (largest width times largest height of any picture).
  PictureRecord wide, high;
  wide.width = 65535;
  high.height = 65535;
  wide.without_markers = high.without_markers = true;
  SetFiles()["empty.gmt"] = WritePictureSet('T', {wide, high});
  // Nine bytes up to and including the picture count, then six for each record that has neither
  // markers nor data.
  ASSERT_EQ(SetFiles()["empty.gmt"].size(), 21u);
  TPicSet empty("empty.gmt", false, "");
  ASSERT_TRUE(empty.loaded);
  EXPECT_EQ(empty.SnapshotBytes(), 0);
  layer16* layer = create_layer(8, 8, "t");
  for (int k = 1; k <= 2; ++k) empty.GetPic(k)->draw_tr(layer, 0, 0);  // nothing to draw, nothing asserted
  free_layer(layer);

  // Beside a 3 x 2 picture the empty ones count no more.
  PictureRecord small;
  small.width = 3;
  small.height = 2;
  small.data = EncodeT(3, 2, std::vector<int32_t>{0, 1, 2, 3, 4, 5});
  SetFiles()["mixed.gmt"] = WritePictureSet('T', {wide, small, high});
  TPicSet mixed("mixed.gmt", false, "");
  ASSERT_TRUE(mixed.loaded);
  // Two bytes for each of 3 x 2 pixels; the 65535s of the empty pictures do not enter.
  EXPECT_EQ(mixed.SnapshotBytes(), 2 * 3 * 2);

  // A picture with pixels above the cap (4097 x 4096, every row one run of
  // transparent pixels shared by the row table) is refused, not allocated for.
  auto shared_rows = [](uint16_t w, uint16_t h) {
    PictureRecord r;
    r.width = w;
    r.height = h;
    // Every table entry holds the same offset, the first byte after the table. The file thus stays
    // small while the picture it describes is huge.
    const uint32_t row = 4u * h;
    for (uint16_t k = 0; k < h; ++k)
      for (int i = 0; i < 4; ++i) r.data.push_back(static_cast<uint8_t>(row >> (8 * i)));
    // A run is a length byte followed by 0xFF, at most 255 pixels. A width of 4097 takes 16 full
    // runs and one of 17.
    for (int covered = 0; covered < w; covered += 255)
      r.data.insert(r.data.end(), {static_cast<uint8_t>(std::min(255, w - covered)), 0xFF});
    return r;
  };
  // 4097 x 4096 is 16,781,312 pixels and is refused; 4097 x 4095 is 16,777,215 and is accepted, so
  // the cap lies between the two.
  SetFiles()["huge.gmt"] = WritePictureSet('T', {shared_rows(4097, 4096)});
  TPicSet refused("huge.gmt", false, "");
  EXPECT_FALSE(refused.loaded);
  EXPECT_EQ(refused.SnapshotBytes(), 0);
  SetFiles()["large.gmt"] = WritePictureSet('T', {shared_rows(4097, 4095)});  // just below the cap
  TPicSet large("large.gmt", false, "");
  EXPECT_TRUE(large.loaded);
  EXPECT_EQ(large.SnapshotBytes(), int64_t{2} * 4097 * 4095);
}

TEST_F(PictureSets, OldDepthFormatLoadsNormally) {
  std::vector<int16_t> px = {4};
  std::vector<uint8_t> steps = {2};
  PictureRecord r;
  r.width = r.height = 1;
  r.data = EncodeZ(1, 1, px, steps);
  PictureSetOptions old;
  // Both header flags are cleared in the file. They must come back as false without keeping the
  // set from loading.
  old.current_format = false;
  old.g_flag = false;
  SetFiles()["old"] = WritePictureSet('Z', {r}, old);
  TPicSet set("old", false, "");
  EXPECT_TRUE(set.loaded);
  EXPECT_FALSE(set.current_format);
  EXPECT_FALSE(set.g_flag);
}

TEST_F(PictureSets, PaletteFiles) {
  std::vector<uint16_t> colours(256);
  for (int i = 0; i < 256; ++i) colours[i] = static_cast<uint16_t>(i * 257);
  colours[1] = 0xFFFF;
  colours[2] = 0x07E0;
  SetFiles()["pal.p16"] = WritePalette16(colours);
  // The gamma table is global and would alter each colour loaded here.
  ResetSoftwareGamma();
  GraphicsState.use565 = false;
  uint16_t* p = load_palfile("pal.p16");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[1], 0x7FFF);
  EXPECT_EQ(p[2], 0x03E0);
  // The fog twin: d = (4r + 5g + b) div 30, each channel d + c div 4.
  const RGB8 c = Unpack16(p[1]);
  // With all channels at 240, d is 2400 / 30 = 80 and each channel of the twin is 80 + 60 = 140.
  // The twin of entry i stands at 256 + i.
  const int d = (4 * c.r + 5 * c.g + c.b) / 30;
  EXPECT_EQ(p[256 + 1], RGBTo16(static_cast<uint8_t>(d + c.r / 4), static_cast<uint8_t>(d + c.g / 4),
                                static_cast<uint8_t>(d + c.b / 4)));
  free_pic_palette(p);
  // The palette is freed and the caller's pointer set to null.
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(load_palfile("missing.p16"), nullptr);

  // A short file: the rest stays 0, with its fog twin.
  GraphicsState.use565 = true;
  SetFiles()["short.p16"] = WritePalette16(std::vector<uint16_t>{0xF800, 0x001F, 0x07E0});
  uint16_t* s = load_palfile("short.p16");
  EXPECT_EQ(s[2], 0x07E0);
  EXPECT_EQ(s[3], 0);
  EXPECT_EQ(s[255], 0);
  // Entry 256 is the twin of entry 0, which is red and so leaves some colour in the fog.
  EXPECT_NE(s[256], 0);
  free_pic_palette(s);
  SetFiles()["tiny.p16"] = {1, 2, 3, 4};
  EXPECT_EQ(AssertText([] { load_palfile("tiny.p16"); }), "tiny.p16: a palette of 4 bytes holds no colours");

  // The software gamma applies to every loaded colour.
  BuildSoftwareGammaFrom(-300, 1);  // subtracts 300 from each channel: everything black
  uint16_t* dark = load_palfile("short.p16");
  EXPECT_EQ(dark[0], 0);
  EXPECT_EQ(dark[1], 0);
  free_pic_palette(dark);
  // The fixture does not restore the gamma, so later loads would come out black without this.
  ResetSoftwareGamma();
}

// Not a PictureSets test, so neither the hook nor the pixel format is set up here. Names travel
// through the data chain to files in a temporary folder.
TEST(PictureSetsThroughTheDataChain, LoadsSetsTablesAndPalettesByName) {
  test_support::TempProgramFolder folder("picture_sets");
  const std::vector<int16_t> fst = {0, 1};
  const std::vector<uint16_t> colours = {0x0000, 0xF800, 0x07E0};
  auto bytes = [](const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); };
  std::vector<int16_t> px(4, 9);
  PictureRecord pic;
  pic.width = pic.height = 2;
  pic.data = EncodeX(2, 2, px);
  folder.Write("Units/man.gmx", bytes(WritePictureSet('X', {pic, pic})));
  folder.Write("Units/man.fst", bytes(WriteFrameSubstitution(fst)));
  folder.Write("Units/man.p16", bytes(WritePalette16(colours)));
  // The pak takes the program folder as its source, so the temporary folder and its files are made
  // first.
  foundation::DataChain.gamePak = std::make_unique<foundation::TPak>(
      foundation::TPakOptions{.label = "GamePak", .sourceFolder = platform::ProgramFolderEngine()});
  {
    TPicSet set("Units\\MAN.gmx", false, "units\\man.fst");  // names ignore case
    EXPECT_TRUE(set.loaded);
    EXPECT_EQ(set.Count(), 2);
    EXPECT_EQ(set.GetPic(2), set.GetPic(1));
    TPicSet missing("Units\\woman.gmx", false, "");
    EXPECT_FALSE(missing.loaded);
    uint16_t* pal = load_palfile("Units\\man.p16");
    ASSERT_NE(pal, nullptr);
    // The pixel format is whatever is in force, so either form of green may be right.
    EXPECT_EQ(pal[2], GraphicsState.use565 ? 0x07E0 : 0x03E0);
    free_pic_palette(pal);
  }
  // Runs after the block has destroyed the sets and before the temporary folder goes, so the data
  // chain does not keep a pak whose folder is gone.
  engine::ResetEngineParts({"data chain"});
}
