// Fonts for OpenGL text.
//
// Text is drawn glyph by glyph as quads from font pages held in 512 x 512
// one-channel textures. A TDistanceFieldFont holds one font file's pages and
// glyph table and is shared, by reference count, by every TOGL_Font_DFF made from
// that file: the font manager loads each file once and serves other sizes as
// clones over the same pages. Distance-field pages are drawn in texturing mode 4
// (the renderer's threshold and smoothing, which depend on the scale); fonts that
// are not distance fields hold glyph coverage and draw in mode 2.
//
// Loaders by extension: ".dff" and ".qmf" are distance-field files (dff_file.h);
// a name without extension is a QMFONT2 bitmap font (qm_font_file.h), whose
// glyphs TOGL_Font_BMP packs into coverage pages once, so that bitmap fonts draw
// through the same path at their one size.
//
// Font files are read through the process-wide font file opener: by default a
// file below the program folder; the media module installs its data-chain opener
// at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace graphics {

struct DffFontData;

// A reference-counted object: 1 reference after construction.
class TReferenceClass {
 public:
  TReferenceClass() = default;
  virtual ~TReferenceClass() = default;
  TReferenceClass(const TReferenceClass&) = delete;
  TReferenceClass& operator=(const TReferenceClass&) = delete;

  // Drops one reference and frees the object when none is left, or always with force.
  virtual void Release(bool force = false);
  // One reference more, and the count of them.
  void AddRef() { ++refCount_; }
  int32_t RefCount() const { return refCount_; }

 private:
  int32_t refCount_ = 1;
};

// The glyph table of a QMFONT2 file with its bitmaps.
class TQMFont {
 public:
  struct Entry {
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t check = 0;
    std::vector<uint8_t> bitmap;  // width x height, top row first
  };
  // Reads the file image; ELoadError naming source when it is broken.
  TQMFont(std::span<const uint8_t> bytes, std::string_view source);
  // The glyph of a character code.
  const Entry& Get(char16_t code) const { return glyphs[code]; }

  std::vector<Entry> glyphs;  // 65536
  uint16_t value1 = 0;
  uint16_t value2 = 0;
};

// The pages and glyph table of one font file, shared by its fonts.
class TDistanceFieldFont : public TReferenceClass {
 public:
  struct Glyph {
    uint16_t glyphCode = 0;  // equal to its own index for a real glyph, another code for an alias
    uint16_t advance = 0;
    uint16_t height = 0;
    uint16_t cell = 0;
  };

  TDistanceFieldFont();
  // Deletes the page textures while an OpenGL context is current.
  ~TDistanceFieldFont() override;

  // Takes pages, geometry and glyphs of a file read by ReadDff.
  void Assign(DffFontData&& data);
  // Packs the glyphs of a bitmap font into coverage pages (not a distance field).
  void AssignBitmapFont(const TQMFont& font);
  // One texture per page (one channel, linear filtering, repeat, unflipped).
  void CreatePageTextures();

  const Glyph& GlyphOf(char16_t code) const { return glyphs[code]; }
  // Texel position of a cell in its page.
  void CellPlace(uint32_t cell, uint32_t& page, uint32_t& x, uint32_t& y) const;

  std::vector<uint32_t> pageTextures;
  std::vector<std::vector<uint8_t>> pages;  // 512 x 512 bytes each
  uint16_t pageCount = 0;
  std::vector<Glyph> glyphs;  // 65536
  int32_t padding = 8;
  uint16_t cellWidth = 0;
  uint16_t cellHeight = 0;
  uint16_t cellsPerRow = 0;
  uint16_t rowsPerPage = 0;
  int32_t cellsPerPage = 0;
  bool distanceField = true;
};

// A font the OpenGL renderer draws with, at one scale.
class TOGL_Font_Base : public TReferenceClass {
 public:
  static constexpr float kSmoothingFactor = 0.4f;
  static constexpr float kScaleOffset = 0.25f;
  static constexpr float kMaxSmoothing = 0.41f;
  static constexpr float kThresholdBase = 0.58f;
  static constexpr float kThresholdFactor = 0.2f;

  // Trunc(cell height x scale).
  virtual int32_t LineHeight() const;
  // Smoothing and threshold of distance-field drawing for the scale.
  virtual void UpdateDistanceParams();
  // Pixels the pen moves on after the character.
  virtual int32_t CharAdvance(char16_t code) const = 0;
  // Pixels of the character's glyph from its top to its bottom.
  virtual int32_t CharHeight(char16_t code) const = 0;
  // Sum of CharAdvance with the extra spacing set to spacing for the call.
  virtual int32_t TextWidth(std::u16string_view text, int16_t spacing) = 0;
  // Characters of the head of text that fit width (the last one may overshoot
  // by up to half its advance).
  virtual int32_t FitText(std::u16string_view text, int32_t width, int16_t spacing) = 0;
  // Draws one character with the pen at x and the line's top at y counted from
  // the bottom of the target; returns its drawn width.
  virtual int32_t DrawChar(char16_t code, float x, float y) = 0;
  // Draws a text with the line's top-left at (x, y), y from the top; returns its width.
  virtual int32_t DrawText(std::u16string_view text, float x, float y) = 0;
  // Colour and texturing mode (and the distance parameters) for the glyphs that follow.
  virtual void BeginDraw(float r, float g, float b, float a);
  // A font of the same file at another scale (one more reference for the caller), or nil.
  virtual TOGL_Font_Base* CloneAtSize(double scale);
  // Sets the extra spacing, keeping the one before; PopSpacing puts it back.
  virtual void PushSpacing(int16_t value);
  virtual void PopSpacing();

  double scale = 1.0;
  std::string fileName;
  uint16_t cellWidth = 0;
  uint16_t cellHeight = 0;
  int16_t extraSpacing = 0;
  int16_t savedSpacing = 0;
  bool distanceField = false;
  double smoothing = 0;
  double threshold = 0;
};

// A font of a distance-field file (or a bitmap font's pages), over its shared glyphs.
class TOGL_Font_DFF : public TOGL_Font_Base {
 public:
  // Takes over one reference of the shared font.
  TOGL_Font_DFF(std::string fileName, double scale, TDistanceFieldFont* shared);
  ~TOGL_Font_DFF() override;

  int32_t CharAdvance(char16_t code) const override;
  int32_t CharHeight(char16_t code) const override;
  int32_t TextWidth(std::u16string_view text, int16_t spacing) override;
  int32_t FitText(std::u16string_view text, int32_t width, int16_t spacing) override;
  int32_t DrawChar(char16_t code, float x, float y) override;
  int32_t DrawText(std::u16string_view text, float x, float y) override;
  TOGL_Font_Base* CloneAtSize(double scale) override;

  TDistanceFieldFont* shared() const { return shared_; }

 protected:
  // The glyph a code draws with, or nil when it has none.
  const TDistanceFieldFont::Glyph* Target(char16_t code) const;
  TDistanceFieldFont* shared_;
};

// A bitmap font at its one size; clones are the font itself.
class TOGL_Font_BMP : public TOGL_Font_DFF {
 public:
  TOGL_Font_BMP(std::string fileName, const TQMFont& font);
  TOGL_Font_Base* CloneAtSize(double scale) override;
};

// Reads a font file image into a font of the given scale, or nil.
using TFontLoader = std::function<TOGL_Font_Base*(const std::string& fileName, std::span<const uint8_t> data, double scale)>;
struct TFontLoaderRecord {
  std::string extension;  // lower case with its dot; empty for names without extension
  TFontLoader loader = nullptr;
};

// The loaded fonts, one per file and scale, and the loaders by file extension.
class TOGL_Font_Manager {
 public:
  TOGL_Font_Manager();
  ~TOGL_Font_Manager();
  TOGL_Font_Manager(const TOGL_Font_Manager&) = delete;
  TOGL_Font_Manager& operator=(const TOGL_Font_Manager&) = delete;

  // A loaded font of that file at that scale (within 0.0001), a new clone of one
  // at another scale, or nil.
  TOGL_Font_Base* GetFont(std::string_view fileName, double scale);
  // Registers the loader of an extension.
  void AddLoader(TFontLoaderRecord record);
  // Releases every loaded font and empties the list.
  void ReleaseAll();

  std::vector<TFontLoaderRecord> loaders;
  std::vector<TOGL_Font_Base*> fonts;
};

// Counts the times the loaded fonts were given up (ReleaseAll, the manager's
// end), so that holders of a font can tell theirs is gone.
uint64_t FontGeneration();

// The process-wide font manager with the standard loaders, made on first use.
TOGL_Font_Manager& FontManager();
// Frees it with every font (module end, tests).
void DoneFontManager();

// GetFont, else reads the file through the font file opener
// (GraphicsHooks.font_file_opener, else DefaultFontFileOpener) and loads it with the
// loader of its extension. Nil when no loader fits, the file is missing, or its
// magic or version is unknown; a broken file raises ELoadError naming it.
TOGL_Font_Base* LoadFontFile(std::string_view fileName, double scale);

// The default opener's file: a drive form ("C:\...") as it is, any other name
// below the program folder.
std::string DefaultFontFileName(std::string_view fileName);
// Reads the default opener's file; names that could leave the program folder give nothing.
std::optional<std::vector<uint8_t>> DefaultFontFileOpener(std::string_view fileName);

}  // namespace graphics
