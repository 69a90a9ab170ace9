/*
 * Turns font files into pages of glyph cells, uploads those as one-channel textures and draws text
 * as one quad per character. LoadFontFile asks the manager for a loaded font first; failing that,
 * it picks a loader by extension, reads the bytes and lists the result in the manager. Bitmap
 * fonts are repacked into the same page layout, so both kinds measure and draw through
 * TOGL_Font_DFF. The page textures belong to a shared object on which each font holds one
 * reference. BeginDraw sets colour and shader mode and has to come before DrawChar or DrawText,
 * which set neither.
 */
#include "graphics/opengl/ogl_fonts.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/text/qm_font_file.h"
#include "graphics/graphics_hooks.h"
#include "graphics/opengl/dff_file.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_renderer.h"
#include "platform/host_files.h"
#include "platform/host_paths.h"

namespace graphics {

namespace {

// Scales closer than this count as one size in GetFont: asking for 1.00005 finds a font of 1.0,
// asking for 1.001 makes a clone.
constexpr double kScaleTolerance = 0.0001;

// Rounds up so that a scaled size keeps its partial pixel: 12 x 0.8 = 9.6 gives 10. Measuring and
// drawing both go through it, which keeps their widths in step.
int32_t CeilInt(double v) { return static_cast<int32_t>(std::ceil(v)); }

foundation::GlobalOwner<TOGL_Font_Manager>& ManagerHolder() { return DisplayState.FontManager; }

TOGL_Font_Base* LoadDistanceFieldFont(const std::string& fileName, std::span<const uint8_t> data, double scale) {
  std::optional<DffFontData> file = ReadDff(data, fileName);
  if (!file) return nullptr;
  // Starts with one reference, which the font made at the end takes over without an AddRef. Until
  // then this function has to free it.
  auto* shared = new TDistanceFieldFont();
  shared->Assign(std::move(*file));
  try {
    shared->CreatePageTextures();
  } catch (...) {
    // Deletes the half-made object; its destructor also deletes the textures made before the
    // throw.
    shared->Release(true);
    throw;
  }
  return new TOGL_Font_DFF(fileName, scale, shared);
}

// The requested scale is ignored because a bitmap font has one size. The glyph table can be a
// local, since the constructor copies its bitmaps into pages.
TOGL_Font_Base* LoadBitmapFont(const std::string& fileName, std::span<const uint8_t> data, double) {
  const TQMFont font(data, fileName);
  return new TOGL_Font_BMP(fileName, font);
}

}  // namespace

// --- TReferenceClass ---

void TReferenceClass::Release(bool force) {
  // With force the object goes even while others hold references, so it suits only an object
  // nobody else has a pointer to, as in the loaders' error paths. No member may be touched after
  // this line.
  if (--refCount_ <= 0 || force) delete this;
}

// --- TQMFont ---

TQMFont::TQMFont(std::span<const uint8_t> bytes, std::string_view source) : glyphs(65536) {
  foundation::QMFontData file = foundation::ReadQMFont(bytes, source, true);
  value1 = file.value1;
  value2 = file.value2;
  for (foundation::QMFontGlyph& g : file.glyphs) {
    Entry& e = glyphs[g.code];
    // Clearing the entry also drops what an earlier record of the same code stored; zero width and
    // an empty bitmap make the packing skip it.
    if (g.failed) {
      e = Entry{};
      continue;
    }
    e.width = g.width;
    e.height = g.height;
    e.check = g.check;
    e.bitmap = std::move(g.bitmap);
  }
}

// --- TDistanceFieldFont ---

TDistanceFieldFont::TDistanceFieldFont() : glyphs(65536) {}

TDistanceFieldFont::~TDistanceFieldFont() {
  // Page textures go with the context when the renderer is already gone.
  if (DisplayState.OGL && DisplayState.OGL->initialised()) {
    for (uint32_t name : pageTextures) {
      const GLuint n = name;
      if (n != 0) glDeleteTextures(1, &n);
    }
  }
}

// Fills the geometry and the glyph table from a parsed file. A record whose glyphCode is its own
// code is a real glyph; any other is an alias that keeps only its target. If code 97 names 65,
// entry 97 stores just 65 and drawing reads cell and sizes from entry 65.
void TDistanceFieldFont::Assign(DffFontData&& data) {
  pages = std::move(data.pages);
  pageCount = static_cast<uint16_t>(pages.size());
  padding = data.padding;
  cellWidth = data.cellWidth;
  cellHeight = data.cellHeight;
  cellsPerRow = data.cellsPerRow;
  rowsPerPage = data.rowsPerPage;
  cellsPerPage = int32_t(cellsPerRow) * rowsPerPage;
  // Version 1 counts as a distance field whatever the flag says; other versions follow the flag.
  distanceField = data.version == 1 || data.distanceField;
  for (const DffRecord& r : data.records) {
    Glyph& g = glyphs[r.code];
    g.glyphCode = r.glyphCode;
    if (r.glyphCode == r.code) {
      g.cell = r.cell;
      g.advance = r.advance;
      g.height = r.height;
    }
  }
  // From version 3 on, a nonzero space advance replaces what the records said about code 32, even
  // an alias.
  if (data.version >= 3 && data.spaceAdvance != 0) {
    glyphs[32].glyphCode = 32;
    glyphs[32].advance = data.spaceAdvance;
  }
  // The space always advances: 10 when the file gives it no width.
  const Glyph& space = glyphs[glyphs[32].glyphCode];
  // The width is looked up through the alias, so a space that borrows a glyph with a width keeps
  // it.
  if (glyphs[32].glyphCode == 0 || space.advance == 0) {
    glyphs[32].glyphCode = 32;
    glyphs[32].advance = 10;
  }
}

// Works in two passes: the first finds the largest glyph, which fixes the cell size, and the
// second copies bitmaps in code order into consecutive cells. The geometry has to be complete
// before the second pass, because CellPlace reads it.
void TDistanceFieldFont::AssignBitmapFont(const TQMFont& font) {
  // Cells one texel larger than the largest glyph on every side, so linear
  // filtering never reaches a neighbour. Every glyph's box is the font's full
  // height with its bitmap at the top, as the bitmap is drawn in the layers.
  int maxWidth = 0, maxHeight = 0;
  for (const TQMFont::Entry& e : font.glyphs) {
    if (e.bitmap.empty()) continue;
    maxWidth = std::max<int>(maxWidth, e.width);
    maxHeight = std::max<int>(maxHeight, e.height);
  }
  padding = 1;
  distanceField = false;
  // A largest glyph of 14 x 20 gives cells of 16 x 22, so a 512-texel page holds 32 per row in 23
  // rows, 736 in all. The minimum of 1 keeps the divisions below away from zero.
  cellWidth = static_cast<uint16_t>(std::max(maxWidth, 1) + 2 * padding);
  cellHeight = static_cast<uint16_t>(std::max(maxHeight, 1) + 2 * padding);
  cellsPerRow = static_cast<uint16_t>(kDffPageSize / cellWidth);
  rowsPerPage = static_cast<uint16_t>(kDffPageSize / cellHeight);
  cellsPerPage = int32_t(cellsPerRow) * rowsPerPage;
  if (cellsPerPage == 0) return;  // glyphs larger than a page: a font without glyphs
  int32_t cell = 0;
  for (uint32_t code = 0; code < 65536; ++code) {
    const TQMFont::Entry& e = font.glyphs[code];
    // Entries skipped here keep glyphCode 0, which DrawChar takes as no glyph.
    if (e.check != code || e.width == 0 || e.bitmap.empty()) continue;
    // Once the page limit is reached, the remaining codes stay without glyphs.
    if (cell >= cellsPerPage * kDffMaxPages) break;
    uint32_t page = 0, x = 0, y = 0;
    CellPlace(static_cast<uint32_t>(cell), page, x, y);
    while (pages.size() <= page) pages.emplace_back(kDffPageBytes, 0);
    // Bitmap row r (from the top) goes to box row maxHeight - 1 - r (from the bottom).
    for (int r = 0; r < e.height; ++r) {
      // With maxHeight 20 and padding 1, bitmap row 0 lands on y + 20 and row 19 on y + 1.
      const size_t row = y + static_cast<size_t>(padding + maxHeight - 1 - r);
      std::copy_n(&e.bitmap[static_cast<size_t>(r) * e.width], e.width,
                  &pages[page][row * kDffPageSize + x + static_cast<size_t>(padding)]);
    }
    Glyph& g = glyphs[code];
    g.glyphCode = static_cast<uint16_t>(code);
    g.cell = static_cast<uint16_t>(cell);
    g.advance = e.width;
    g.height = static_cast<uint16_t>(maxHeight);
    ++cell;
  }
  pageCount = static_cast<uint16_t>(pages.size());
  // A space with an empty bitmap got no cell above but still has to move the pen, by its own width
  // if the entry is valid and nonzero, else by 10.
  if (glyphs[32].glyphCode != 32) {
    glyphs[32].glyphCode = 32;
    glyphs[32].advance = font.glyphs[32].check == 32 && font.glyphs[32].width ? font.glyphs[32].width : 10;
  }
}

void TDistanceFieldFont::CreatePageTextures() {
  TOGL& r = Renderer();
  // Each name is stored as soon as it exists, so the destructor can delete the earlier ones if a
  // later page throws.
  for (const auto& page : pages)
    pageTextures.push_back(
        r.MakeTextureLinear(kDffPageSize, kDffPageSize, false, false, page.data(), kFormatRed, r.oneChannelFormat));
}

// Cells are numbered along a row, then row by row, then page by page. With 16 x 22 cells, 32 per
// row and 736 per page, cell 770 is number 34 of page 1, at x = 32, y = 22. The minimums of 1
// avoid dividing by zero in a font without cells.
void TDistanceFieldFont::CellPlace(uint32_t cell, uint32_t& page, uint32_t& x, uint32_t& y) const {
  const uint32_t perPage = static_cast<uint32_t>(std::max(cellsPerPage, 1));
  page = cell / perPage;
  const uint32_t c = cell % perPage;
  x = (c % std::max<uint32_t>(cellsPerRow, 1)) * cellWidth;
  y = (c / std::max<uint32_t>(cellsPerRow, 1)) * cellHeight;
}

// --- TOGL_Font_Base ---

int32_t TOGL_Font_Base::LineHeight() const { return static_cast<int32_t>(std::trunc(cellHeight * scale)); }

void TOGL_Font_Base::UpdateDistanceParams() {
  // Zero up to scale 0.25, then rising: scale 1.0 gives 0.75 x 0.4 = 0.3, and from about 1.275 it
  // stays at 0.41.
  smoothing = std::min<double>(kMaxSmoothing, std::max(scale - kScaleOffset, 0.0) * kSmoothingFactor);
  // Stays at 0.58 from scale 1.0 upwards and grows for smaller text: scale 0.5 gives 0.5 x 0.2 +
  // 0.58 = 0.68.
  threshold = std::max(1 - std::min(scale, 1.0), 0.0) * kThresholdFactor + kThresholdBase;
}

void TOGL_Font_Base::BeginDraw(float r, float g, float b, float a) {
  TOGL& renderer = Renderer();
  renderer.SetColor(r, g, b, a);
  renderer.SetTexturing(distanceField ? 4 : 2);
  if (distanceField) {
    // Both zero means not computed yet, since a computed threshold is at least 0.58. After a
    // change of scale, UpdateDistanceParams has to be called explicitly.
    if (smoothing == 0 && threshold == 0) UpdateDistanceParams();
    renderer.SetDistanceParams(static_cast<float>(smoothing), static_cast<float>(threshold));
  }
}

TOGL_Font_Base* TOGL_Font_Base::CloneAtSize(double) { return nullptr; }

// There is one saved value, not a stack, so each push needs its pop before the next push.
void TOGL_Font_Base::PushSpacing(int16_t value) {
  savedSpacing = extraSpacing;
  extraSpacing = value;
}

void TOGL_Font_Base::PopSpacing() { extraSpacing = savedSpacing; }

// --- TOGL_Font_DFF ---

TOGL_Font_DFF::TOGL_Font_DFF(std::string name, double fontScale, TDistanceFieldFont* shared) : shared_(shared) {
  fileName = std::move(name);
  scale = fontScale;
  distanceField = shared->distanceField;
  cellWidth = shared->cellWidth;
  cellHeight = shared->cellHeight;
}

TOGL_Font_DFF::~TOGL_Font_DFF() {
  if (shared_) shared_->Release(false);
}

// Follows one alias step. A code without a glyph resolves to entry 0, so the pointer is never null
// and callers read it unchecked.
const TDistanceFieldFont::Glyph* TOGL_Font_DFF::Target(char16_t code) const {
  const uint16_t target = shared_->glyphs[code].glyphCode;
  return &shared_->glyphs[target];
}

// The scaled advance is rounded up and one pixel of gap added: 11 at scale 0.5 gives 6 + 1 = 7,
// plus the extra spacing.
int32_t TOGL_Font_DFF::CharAdvance(char16_t code) const {
  return CeilInt(Target(code)->advance * scale) + 1 + extraSpacing;
}

int32_t TOGL_Font_DFF::CharHeight(char16_t code) const { return CeilInt(Target(code)->height * scale); }

int32_t TOGL_Font_DFF::TextWidth(std::u16string_view text, int16_t spacing) {
  PushSpacing(spacing);
  int32_t sum = 0;
  for (char16_t c : text) sum += CharAdvance(c);
  PopSpacing();
  return sum;
}

int32_t TOGL_Font_DFF::FitText(std::u16string_view text, int32_t width, int16_t spacing) {
  PushSpacing(spacing);
  int32_t sum = 0;
  int32_t count = static_cast<int32_t>(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const int32_t advance = CharAdvance(text[i]);
    sum += advance;
    // With advances of 8 and a width of 20, the third character reaches 24; twice the excess of 4
    // is not above 8, so the result is 3. A width of 19 gives an excess of 5 and the result 2.
    if (sum > width) {
      // The overflowing character still counts when it overshoots by at most half.
      count = static_cast<int32_t>(i) + ((sum - width) * 2 <= advance ? 1 : 0);
      break;
    }
  }
  PopSpacing();
  return count;
}

int32_t TOGL_Font_DFF::DrawChar(char16_t code, float x, float y) {
  if (code == u' ') return Target(code)->advance;
  const uint16_t target = shared_->glyphs[code].glyphCode;
  if (target == 0) return 0;
  const TDistanceFieldFont::Glyph& g = shared_->glyphs[target];
  // The target must itself be a real glyph; a chain of aliases draws nothing.
  if (g.glyphCode != target || g.advance == 0 || g.height == 0) return 0;
  uint32_t page = 0, cx = 0, cy = 0;
  shared_->CellPlace(g.cell, page, cx, cy);
  if (page >= shared_->pageTextures.size()) return 0;
  const int32_t w = CeilInt(g.advance * scale);
  const int32_t h = CeilInt(g.height * scale);
  const int32_t p = CeilInt(shared_->padding * scale);
  const int32_t ch = CeilInt(shared_->cellHeight * scale);
  // Half the height left over around the glyph box, which centres it in the line: a cell of 64 and
  // a glyph of 40 at scale 0.5 give (32 - 20) / 2 = 6.
  const int32_t m = CeilInt((shared_->cellHeight * scale - h) / 2);
  glBindTexture(GL_TEXTURE_2D, shared_->pageTextures[page]);
  const float texel = 1.0f / kDffPageSize;
  // Quad and texture area both grow by the padding on each side, so the texels around the glyph
  // box are drawn too.
  Renderer().DrawQuad(x - 1 - static_cast<float>(p), y + static_cast<float>(m - ch - p + 1),
                      static_cast<float>(w + 2 * p), static_cast<float>(h + 2 * p), cx * texel, cy * texel,
                      (g.advance + 2 * shared_->padding) * texel, (g.height + 2 * shared_->padding) * texel);
  return w;
}

int32_t TOGL_Font_DFF::DrawText(std::u16string_view text, float x, float y) {
  // Turns the distance from the top into one from the bottom: y = 10 on a 600-high target gives
  // 590.
  const float top = static_cast<float>(Renderer().GetHeight()) - y;
  int32_t sum = 0;
  for (char16_t c : text) {
    DrawChar(c, x + static_cast<float>(sum), top);
    // The pen moves by CharAdvance, not by DrawChar's result, so gap and extra spacing are
    // included. The total equals TextWidth only if the same spacing is pushed around the call.
    sum += CharAdvance(c);
  }
  return sum;
}

TOGL_Font_Base* TOGL_Font_DFF::CloneAtSize(double newScale) {
  // The new font's destructor gives up one reference, so it is added here first.
  shared_->AddRef();
  return new TOGL_Font_DFF(fileName, distanceField ? newScale : 1.0, shared_);
}

// --- TOGL_Font_BMP ---

namespace {
TDistanceFieldFont* PackBitmapFont(const TQMFont& font) {
  auto* shared = new TDistanceFieldFont();
  shared->AssignBitmapFont(font);
  try {
    shared->CreatePageTextures();
  } catch (...) {
    shared->Release(true);
    throw;
  }
  return shared;
}
}  // namespace

TOGL_Font_BMP::TOGL_Font_BMP(std::string name, const TQMFont& font)
    : TOGL_Font_DFF(std::move(name), 1.0, PackBitmapFont(font)) {}

// GetFont returns bitmap fonts before it gets to cloning, so this serves direct callers, who owe a
// Release for the added reference.
TOGL_Font_Base* TOGL_Font_BMP::CloneAtSize(double) {
  AddRef();
  return this;
}

// --- TOGL_Font_Manager ---

TOGL_Font_Manager::TOGL_Font_Manager() {
  AddLoader({".dff", LoadDistanceFieldFont});
  AddLoader({".qmf", LoadDistanceFieldFont});
  AddLoader({"", LoadBitmapFont});
}

TOGL_Font_Manager::~TOGL_Font_Manager() { ReleaseAll(); }

// The search takes the first match, so a second loader for an extension already listed is not
// reached.
void TOGL_Font_Manager::AddLoader(TFontLoaderRecord record) { loaders.push_back(std::move(record)); }

uint64_t FontGeneration() { return DisplayState.FontGeneration; }

void TOGL_Font_Manager::ReleaseAll() {
  // Drops only the manager's own reference to each font; one that was given an AddRef elsewhere
  // lives on.
  ++DisplayState.FontGeneration;
  std::vector<TOGL_Font_Base*> list;
  list.swap(fonts);
  for (TOGL_Font_Base* font : list) font->Release(false);
}

// The returned pointer is borrowed: the list holds the reference and none is added for the caller.
// A bitmap font matches at any scale. With a file loaded at 1.0, asking for 0.5 appends a clone,
// which the next request for 0.5 finds.
TOGL_Font_Base* TOGL_Font_Manager::GetFont(std::string_view fileName, double scale) {
  TOGL_Font_Base* model = nullptr;
  for (TOGL_Font_Base* font : fonts) {
    if (font->fileName != fileName) continue;
    if (!font->distanceField) return font;
    if (std::abs(font->scale - scale) <= kScaleTolerance) return font;
    model = font;
  }
  if (!model) return nullptr;
  TOGL_Font_Base* clone = model->CloneAtSize(scale);
  if (clone) fonts.push_back(clone);
  return clone;
}

TOGL_Font_Manager& FontManager() {
  auto& holder = ManagerHolder();
  if (!holder) holder = std::make_unique<TOGL_Font_Manager>();
  return *holder;
}

// The manager's destructor runs ReleaseAll, so the generation goes up as well. A later FontManager
// call starts again with an empty list.
void DoneFontManager() { ManagerHolder().reset(); }

TOGL_Font_Base* LoadFontFile(std::string_view fileName, double scale) {
  TOGL_Font_Manager& manager = FontManager();
  if (TOGL_Font_Base* font = manager.GetFont(fileName, scale)) return font;
  // Case is ignored for the extension only; GetFont compares names exactly, so two spellings of
  // one file load twice.
  const std::string extension = foundation::LowerCase(foundation::ExtractFileExt(fileName));
  const auto loader = std::find_if(manager.loaders.begin(), manager.loaders.end(),
                                   [&](const TFontLoaderRecord& r) { return r.extension == extension; });
  if (loader == manager.loaders.end() || !loader->loader) return nullptr;
  std::optional<std::vector<uint8_t>> data =
      GraphicsHooks.font_file_opener ? GraphicsHooks.font_file_opener(fileName) : DefaultFontFileOpener(fileName);
  if (!data) return nullptr;
  TOGL_Font_Base* font = loader->loader(std::string(fileName), *data, scale);
  // Failures are not remembered, so the next request tries the file again.
  if (font) manager.fonts.push_back(font);
  return font;
}

// --- The font file opener ---

std::string DefaultFontFileName(std::string_view fileName) {
  // All three characters are needed: "C:font" has no backslash after the colon and is placed below
  // the program folder.
  const bool drive = fileName.size() > 2 &&
                     ((fileName[0] >= 'A' && fileName[0] <= 'Z') || (fileName[0] >= 'a' && fileName[0] <= 'z')) &&
                     fileName[1] == ':' && fileName[2] == '\\';
  if (drive) return std::string(fileName);
  return foundation::ExcludeTrailingBackslash(platform::ProgramFolderEngine()) + "\\" + std::string(fileName);
}

std::optional<std::vector<uint8_t>> DefaultFontFileOpener(std::string_view fileName) {
  // Names are checked before a path is built or the disk is touched.
  if (!foundation::IsSafeDataName(fileName)) return std::nullopt;
  const std::string host = platform::ResolveEnginePath(DefaultFontFileName(fileName));
  std::string bytes;
  if (host.empty() || !platform::HostFileExists(host) || !platform::ReadHostFile(host, bytes)) return std::nullopt;
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace graphics
