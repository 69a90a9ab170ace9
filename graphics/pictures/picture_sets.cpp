/*
 * Turns picture-set, substitution and palette files into objects the draws can use, and keeps a
 * register of the live sets. A set's substitution table has to be in place before its picture
 * file, because parsing uses it to decide which records keep their data. Parsing fills a separate
 * result, and the set takes it over only when the whole file has passed. GraphicsState.use565 is
 * read during loading to choose the colour format, so it must be settled by then. The set's draw
 * methods find their picture through GetPic and forward to it.
 */
#include "graphics/pictures/picture_sets.h"

#include <algorithm>
#include <cstring>

#include "foundation/byte_reader.h"
#include "foundation/errors.h"
#include "foundation/log_channels.h"
#include "foundation/obj_log.h"
#include "foundation/pascal.h"
#include "graphics/layers/colour_utils.h"
#include "graphics/layers/graphics_files.h"
#include "graphics/layers/layers.h"
#include "graphics/layers/palette_registry.h"
#include "graphics/pictures/picture_encodings.h"
#include "graphics/layers/graphics_state.h"

namespace graphics {

namespace {

constexpr const char* kPictureSetsUnit = "U_pic2";
constexpr int kWarningChannel = 13;

// The register stores untyped pointers and casts them back to TPicSet, so nothing else may be
// added to it.
class TPSlog : public foundation::TObjLog {
 public:
  TPSlog() : TObjLog("TPicSet", sizeof(TPicSet)) {}
  void DumpObject(const void* object) override {
    foundation::WriteLog(9, Name() + ": " + static_cast<const TPicSet*>(object)->set_name);
  }
  int64_t TotalMemory() const {
    int64_t total = 0;
    for (const void* o : Objects()) total += static_cast<const TPicSet*>(o)->MemorySize();
    return total;
  }
};

TPSlog& SetLog() {
  // Built on first use, so even a set with static lifetime can register itself, and the log then
  // outlives that set.
  static TPSlog log;
  return log;
}

std::string Cut60(std::string_view s) { return std::string(s.substr(0, 60)); }

}  // namespace

void pic_set_show_hidden(bool show) { GraphicsState.pic_show_hidden = show; }

// --- TPic -----------------------------------------------------------------------

TRect TPic::GetRect(int32_t x, int32_t y) const {
  // Right and bottom are exclusive. With x 100, offset -8 and width 16 the rectangle runs from 92
  // to 108.
  const int32_t left = x + x_offset, top = y + y_offset;
  return TRect{left, top, left + width, top + height};
}

MarkerCursor TPic::GetKulicky() const {
  if (markers.empty()) return {};
  // The cursor points into the markers vector and is valid only while the picture and that vector
  // stay unchanged. It starts at the head of the block, so the first pair read is the x and y
  // offsets; SkipKulicka steps over them.
  return MarkerCursor{markers.data(), markers.data() + markers.size()};
}

namespace {

// Reads count words at the cursor; false (and nothing read) when they do not fit.
bool ReadWords(MarkerCursor& c, int count, int32_t* out) {
  // A nil cursor stands for a picture without a marker block and can be read any number of times.
  if (c.pos == nullptr) {
    for (int i = 0; i < count; ++i) out[i] = 0;
    return true;
  }
  // A word takes two bytes. A refused read leaves both the cursor and the output untouched.
  if (c.end - c.pos < 2 * count) return false;
  // The words fit (checked above); each is a little-endian 16-bit signed value.
  for (int i = 0; i < count; ++i)
    out[i] = static_cast<int16_t>(static_cast<uint16_t>(c.pos[2 * i] | c.pos[2 * i + 1] << 8));
  c.pos += 2 * count;
  return true;
}

}  // namespace

void TPic::NextKulicka(MarkerCursor& cursor, int32_t& a, int32_t& b) const {
  int32_t v[2];
  const std::string owner = set != nullptr ? set->set_name : std::string();
  // The read itself takes place inside the assertion's condition, so QUEL_ASSERT must evaluate
  // that condition in every build.
  QUEL_ASSERT(ReadWords(cursor, 2, v), owner + "[unknow] maly pocet kulicek", kPictureSetsUnit);
  a = v[0];
  b = v[1];
}

void TPic::NextKulicka3(MarkerCursor& cursor, int32_t& a, int32_t& b, int32_t& c) const {
  int32_t v[3];
  const std::string owner = set != nullptr ? set->set_name : std::string();
  QUEL_ASSERT(ReadWords(cursor, 3, v), owner + "[unknow] maly pocet kulicek", kPictureSetsUnit);
  a = v[0];
  b = v[1];
  c = v[2];
}

void TPic::SkipKulicka(MarkerCursor& cursor) const {
  int32_t a, b;
  NextKulicka(cursor, a, b);
}

void NextPoint(MarkerCursor& cursor, int32_t& a, int32_t& b) {
  int32_t v[2] = {0, 0};
  // The zeros set above remain when the read is refused. Moving to the end also drops a partial
  // point: in a 6-byte block the first call takes 4 bytes, the second gives 0, 0 and skips the
  // last 2.
  if (!ReadWords(cursor, 2, v)) cursor.pos = cursor.end;
  a = v[0];
  b = v[1];
}

void NextPoint3(MarkerCursor& cursor, int32_t& a, int32_t& b, int32_t& c) {
  int32_t v[3] = {0, 0, 0};
  if (!ReadWords(cursor, 3, v)) cursor.pos = cursor.end;
  a = v[0];
  b = v[1];
  c = v[2];
}

void TPic::ConvertTo555() {
  if (type == 'A' && !data.empty()) ConvertAStreamTo555(width, height, data);
}

// --- TPicSet --------------------------------------------------------------------

TPicSet::TPicSet(std::string_view picture_file_name_in, bool do_not_load,
                 std::string_view fst_file_name)
    : set_name(Cut60(picture_file_name_in)) {
  // The placeholder makes the k-th record of a file entry k of the vector. FreePics and loading
  // both keep it, so GetPic has an entry to fall back on.
  pictures.push_back(std::make_unique<TPic>());
  pictures[0]->set = this;
  if (!do_not_load) {
    if (!fst_file_name.empty()) load_fstfile(fst_file_name);
    if (!picture_file_name_in.empty()) load_picfile(picture_file_name_in);
  }
  // Registered last: if an exception leaves the loading above, the destructor does not run, and an
  // earlier entry would stay in the register pointing at a dead object.
  SetLog().Add(this);
}

TPicSet::~TPicSet() {
  FreePics();
  FreeFst();
  SetLog().Remove(this);
}

// Keeps the placeholder. The file name and the loaded flag stay as they are, so the set still
// refuses a second picture file.
void TPicSet::FreePics() { pictures.resize(1); }
void TPicSet::FreeFst() { substitution.reset(); }

bool TPicSet::load_fstfile(std::string_view name_in) {
  auto bytes = ReadPictureFile(name_in);
  if (!bytes) return false;
  // The file's name with what is wrong, for the player whose mod holds it.
  const int64_t count = bytes->size() >= 2 ? static_cast<int16_t>((*bytes)[0] | ((*bytes)[1] << 8)) : -1;
  QUEL_ASSERT(count >= 0 && static_cast<int64_t>(bytes->size()) == 2 * count + 2,
              std::string(name_in) + ": a substitution table of " + std::to_string(bytes->size()) +
                  " bytes, not two bytes for its count and two for each entry",
              kPictureSetsUnit);
  load_fstfile_image(*bytes);
  return true;
}

void TPicSet::load_fstfile_image(std::span<const uint8_t> bytes) {
  foundation::ByteReader r(bytes, "substitution table");
  const int64_t count = r.Has(2) ? r.I16() : -1;
  QUEL_ASSERT(count >= 0 && static_cast<int64_t>(bytes.size()) == 2 * count + 2,
              "TPicSet.load_fstfile invalid file", kPictureSetsUnit);
  // The count stays in the table as element 0, so the entry for picture k is found at index k
  // without an adjustment.
  std::vector<int16_t> table(static_cast<size_t>(count) + 1);
  r.Seek(0);
  for (int16_t& entry : table) entry = r.I16();
  substitution = std::move(table);
}

bool TPicSet::load_picfile(std::string_view name_in) {
  // The name is set only by a successful load, so a file that was missing or refused may be
  // followed by another attempt.
  QUEL_ASSERT(picture_file_name.empty(),
              "TPicSet.load_picfile double loading - " + std::string(name_in), kPictureSetsUnit);
  auto bytes = ReadPictureFile(name_in);
  if (!bytes) return false;
  return load_picfile_image(name_in, *bytes);
}

namespace {

// Holds the parse result apart from the set, so a file that fails halfway leaves the set
// unchanged.
struct ParsedSet {
  char type = 0;
  bool g_flag = false;
  bool current_format = false;
  std::vector<std::unique_ptr<TPic>> pictures;
};

// Reads and checks a whole picture-set file image; throws ELoadError naming what is
// wrong and where.
ParsedSet ParsePictureSet(std::string_view file_name, std::span<const uint8_t> bytes,
                          const std::optional<std::vector<int16_t>>& substitution) {
  foundation::ByteReader r(bytes, std::string(file_name));
  ParsedSet out;
  if (!r.Has(6)) r.Fail("header too short");
  out.g_flag = bytes[1] == 'g';
  out.current_format = bytes[2] == '.';
  // Bytes 4 and 5 give the length of the block to pass over; with length 0 the type letter is at
  // byte 6.
  r.Seek(4);
  r.Skip(r.U16());
  out.type = foundation::UpCase(static_cast<char>(r.U8()));
  if (!IsPictureType(out.type)) r.Fail(std::string("unknown picture type '") + out.type + "'");
  const uint16_t count = r.U16();
  out.pictures.reserve(static_cast<size_t>(count) + 1);
  for (uint32_t k = 1; k <= count; ++k) {
    auto pic = std::make_unique<TPic>();
    pic->type = out.type;
    const uint64_t record = r.position();
    const uint16_t marker_length = r.U16();
    const auto marker_block = r.Bytes(marker_length);
    // A reader of its own confines the offsets to the marker block. A block too short for an
    // offset leaves it at 0.
    foundation::ByteReader markers(marker_block, std::string(file_name));
    if (marker_length >= 2) pic->x_offset = markers.I16();
    if (marker_length >= 4) pic->y_offset = markers.I16();
    pic->width = r.U16();
    pic->height = r.U16();
    int32_t size = 0;
    // The size field is present only for a picture with area. Reading it for an empty one would
    // shift every later record.
    if (pic->width > 0 && pic->height > 0) {
      size = r.I32();
      if (size < 0) r.Fail("picture " + std::to_string(k) + " has a negative data size");
    }
    const auto pixels = r.Bytes(static_cast<uint64_t>(size));
    // Pictures beyond the end of the table, or with no table at all, get 0 and keep their own
    // data. The target is not checked here; GetPic does that when the picture is asked for.
    const int16_t redirect =
        substitution && k < substitution->size() ? (*substitution)[k] : int16_t{0};
    if (redirect != 0) {
      // Drawn through another picture: the record is read but nothing of it is kept.
      pic->redirect = redirect;
    } else {
      // The product is formed in 64 bits: 4096 x 4096 is just allowed, 5000 x 5000 is refused.
      if (out.type == 'T' && size > 0 && uint64_t(pic->width) * pic->height > kMaxSnapshotPixels)
        throw foundation::ELoadError(std::string(file_name) + ": picture " + std::to_string(k) + " of " +
                                     std::to_string(pic->width) + " x " + std::to_string(pic->height) +
                                     " pixels is larger than a snapshot picture may be");
      pic->markers.assign(marker_block.begin(), marker_block.end());
      pic->data.assign(pixels.begin(), pixels.end());
      pic->data_size = size;
      // Checks the copy, since the A check may change opacities and the file image is read-only. A
      // picture that has area but a data size of 0 also fails here.
      const std::string fault = ValidatePictureData(out.type, pic->width, pic->height, pic->data);
      if (!fault.empty())
        throw foundation::ELoadError(std::string(file_name) + ": picture " + std::to_string(k) +
                                     " (record at offset " + std::to_string(record) + "): " + fault);
    }
    pic->loaded = true;
    out.pictures.push_back(std::move(pic));
  }
  return out;
}

}  // namespace

bool TPicSet::load_picfile_image(std::string_view name_in, std::span<const uint8_t> bytes) {
  QUEL_ASSERT(picture_file_name.empty(),
              "TPicSet.load_picfile double loading - " + std::string(name_in), kPictureSetsUnit);
  ParsedSet parsed;
  try {
    // Only ELoadError counts as a bad file; any other exception goes on to the caller.
    parsed = ParsePictureSet(name_in, bytes, substitution);
  } catch (const foundation::ELoadError& e) {
    foundation::WriteLog(kWarningChannel,
                         std::string("*** ERROR *** Picture set not loaded: ") + e.what());
    return false;
  }
  picture_file_name = Cut60(name_in);
  g_flag = parsed.g_flag;
  current_format = parsed.current_format;
  type = parsed.type;
  if (type == 'Z' && !current_format)
    foundation::WriteLog(kWarningChannel,
                         "*** WARNING *** File \"" + std::string(name_in) + "\" contains OLD ZBUFFER");
  pictures.resize(1);
  for (auto& pic : parsed.pictures) {
    // draw_tr reaches the snapshot through this pointer, and the marker readers take the set's
    // name from it. It stays valid because a set can be neither copied nor moved.
    pic->set = this;
    // Only A data holds colour words; E, X and Z take theirs from a palette. The choice is made
    // once, so changing use565 later does not convert pictures already loaded.
    if (!GraphicsState.use565 && type == 'A' && pic->redirect == 0) pic->ConvertTo555();
    pictures.push_back(std::move(pic));
  }
  loaded = true;
  name = std::string(name_in);
  if (type == 'T') {
    // 2 x width x height bytes over the pictures that have pixels (empty and
    // redirected ones draw nothing), and never more than the largest picture the
    // parse allows: a cut of any picture still fits.
    uint64_t width = 0, height = 0;
    // Width and height are maximised separately: pictures of 100 x 20 and 30 x 80 give room for
    // 100 x 80, or 8000 words.
    for (size_t k = 1; k < pictures.size(); ++k) {
      if (pictures[k]->data.empty()) continue;
      width = std::max<uint64_t>(width, pictures[k]->width);
      height = std::max<uint64_t>(height, pictures[k]->height);
    }
    const uint64_t pixels = std::min(width * height, kMaxSnapshotPixels);
    if (pixels > 0) snapshot.assign(static_cast<size_t>(pixels), 0);
  }
  return true;
}

TPic* TPicSet::GetPic(int32_t n) const {
  if (n < 0) return nullptr;
  const auto size = static_cast<int32_t>(pictures.size());
  // In a set of 5 pictures size is 6, so n = 9 gives picture 5. A set with only the placeholder
  // gives that for any n from 0 up, and it draws nothing.
  TPic* pic = pictures[static_cast<size_t>(std::min(n, size - 1))].get();
  if (pic->redirect != 0) {
    // The target's own redirect is not followed. If it has one, it holds no pixel data, and
    // drawing it does nothing.
    if (pic->redirect < 0 || pic->redirect >= size) return nullptr;
    pic = pictures[static_cast<size_t>(pic->redirect)].get();
  }
  return pic;
}

int64_t TPicSet::MemorySize() const {
  int64_t total = SnapshotBytes();
  // Redirected pictures add 0, as their data_size is never set. Marker blocks are not counted.
  for (size_t k = 1; k < pictures.size(); ++k) total += pictures[k]->data_size;
  return total;
}

void TPicSet::draw_pic(uint16_t n, layer16* layer, int32_t x, int32_t y,
                       const uint16_t* palette) const {
  // n is unsigned here, so a nil picture can only come from a redirect outside the list.
  if (const TPic* pic = GetPic(n)) pic->draw_pic(layer, x, y, palette);
}

void TPicSet::draw_picz(uint16_t n, layer16* layer, int32_t x, int32_t y, int32_t depth,
                        const uint16_t* palette) const {
  if (const TPic* pic = GetPic(n)) pic->draw_picz(layer, x, y, depth, palette);
}

void TPicSet::draw_piczup(uint16_t n, layer16* layer, int32_t x, int32_t y, int32_t mode,
                          int32_t depth, int32_t bias, const uint16_t* palette) const {
  if (const TPic* pic = GetPic(n)) pic->draw_piczup(layer, x, y, mode, depth, bias, palette);
}

void TPicSet::draw_picz_v(uint16_t n, layer16* layer, int32_t x, int32_t y, int32_t& visible,
                          int32_t& hidden, int32_t depth, const uint16_t* palette) const {
  // With a nil picture, visible and hidden keep the values the caller gave them.
  if (const TPic* pic = GetPic(n)) pic->draw_picz_v(layer, x, y, visible, hidden, depth, palette);
}

// --- Palettes ---------------------------------------------------------------------

uint16_t* load_palfile(std::string_view name) {
  auto bytes = ReadPictureFile(name);
  if (!bytes) return nullptr;
  // The file's name with what is wrong, for the player whose mod holds it.
  QUEL_ASSERT(bytes->size() > 4,
              std::string(name) + ": a palette of " + std::to_string(bytes->size()) + " bytes holds no colours",
              kPictureSetsUnit);
  return load_palfile_image(*bytes);
}

uint16_t* load_palfile_image(std::span<const uint8_t> bytes) {
  QUEL_ASSERT(bytes.size() > 4, "", kPictureSetsUnit);
  uint16_t* palette = new_palette16();
  // Halving drops an odd last byte: a 7-byte image gives 3 colours.
  const size_t n = std::min<size_t>(bytes.size(), 2 * kPaletteEntries) / 2;
  foundation::ByteReader r(bytes, "palette");
  for (size_t i = 0; i < n; ++i) palette[i] = r.U16();
  for (int i = 0; i < 256; ++i) {
    if (!GraphicsState.use565) palette[i] = rgb565_to_555(palette[i]);
    ApplySoftwareGamma(palette[i]);
  }
  // Comes last so that it is given colours already converted and gamma-corrected.
  make_fog_palette(palette);
  return palette;
}

void free_pic_palette(uint16_t*& palette) {
  if (palette == nullptr) return;
  unregister_palette(palette, true);
}

// --- Register ---------------------------------------------------------------------

int64_t PicSetsMemory() { return SetLog().TotalMemory(); }
size_t live_picture_set_count() { return SetLog().Objects().size(); }

size_t loaded_picture_set_count() {
  size_t n = 0;
  // A set whose file was refused, or that was built without loading, is live but has its flag
  // still false.
  for (const void* o : SetLog().Objects()) n += static_cast<const TPicSet*>(o)->loaded ? 1 : 0;
  return n;
}
void dump_picture_set_log() { SetLog().Dump(); }

}  // namespace graphics
