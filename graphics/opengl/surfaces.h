// Surfaces, surface text and the interface's colours and fonts.
//
// A TSurf is a named image for the toolkit: a TGA picture read through the data
// chain (or a blank area of a given size), its owner control and its default
// font. Its texture (a TOGL_Surface) is built on first activation, under the
// surface mutex, and rebuilt when forced after a mode change. Surface text draws
// wide texts straight into the current target with the distance-field font that
// matches the surface's bitmap font: "|" shows the next character in the hot-key
// colour, "^" and six hexadecimal digits (blue, green, red) switch the colour.
// TSurfCache shares the surfaces made from one picture and colour key.
//
// Colours of surface text and gauges are 24-bit with red in bits 16..23.
//
// The module also keeps the interface's named colours and fonts (the UI colour
// table, which the interface definitions fill), the list of the font files in
// the data chain's fonts folder with their bitmap fonts, and the five UI fonts
// that CreateUIFonts loads at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/global_owner.h"
#include "foundation/text/dx_font.h"

namespace toolkit {
class TDXControl;
}

namespace graphics {

class TOGL_Surface;
class TOGL_Font_Base;
class TSurf;

// Flags of TSurf::TextOut.
inline constexpr uint32_t kTextBox = 1;          // background box in the background colour
inline constexpr uint32_t kTextShiftRight = 2;   // one pixel to the right
inline constexpr uint32_t kTextWrapWide = 4;     // wrap when wider than right limit - x
inline constexpr uint32_t kTextWrap = 8;         // always wrap
inline constexpr uint32_t kTextCentre = 16;      // centre between x and the right limit
inline constexpr uint32_t kTextVCentre = 32;     // centre vertically above the height
inline constexpr uint32_t kTextStrike = 256;     // strike-through
inline constexpr uint32_t kTextUnderline = 512;
inline constexpr uint32_t kTextRight = 1024;     // align to the right limit

// A named interface surface: a picture or a blank image in a texture, with the font its
// texts use.
class TSurf {
 public:
  // Registers with the owner control, or joins the global surface list without
  // one. The font is the default UI font.
  TSurf(std::string name, toolkit::TDXControl* owner);
  ~TSurf();
  TSurf(const TSurf&) = delete;
  TSurf& operator=(const TSurf&) = delete;

  // A picture (through the interface path rule) or a blank size; either frees the
  // texture, which the next activation builds.
  void SetPicture(std::string_view picture);
  // A blank image of the size instead of a picture.
  void SetSize(int32_t width, int32_t height);
  // Builds the texture when there is none yet, or always with force. False while
  // the program is closing. Raises for a linked surface and for a picture or size
  // of zero width or height; a bad picture raises ELoadError naming it.
  bool Activate(bool force = false);
  // Frees the texture; the next activation builds it again.
  void Deactivate();

  // Draws a wide text at (x, y) of the current target (flags above). Nothing is
  // drawn when (x, y) lies outside the surface or no OpenGL font matches its font.
  void TextOut(int32_t x, int32_t y, int32_t backgroundColour, int32_t hotkeyColour, int32_t textColour,
               std::u16string_view text, uint32_t flags, int32_t height, int32_t rightLimit);
  // Fills w x h at (x, y) of the current target with the colour.
  void FillRect(int32_t x, int32_t y, uint32_t colour, int32_t w, int32_t h);
  // A horizontal bar: framed green, yellow or red for 0..1, orange for -2..0 and
  // blue below -2 (value + 10).
  void DrawGauge(int32_t x, int32_t y, double value, int32_t height, int32_t width);

  // The OpenGL font that matches the surface's bitmap font (loaded when needed), or nil.
  TOGL_Font_Base* OpenGLFont();

  // Its name, picture, owner control and image.
  const std::string& name() const { return name_; }
  const std::string& picture() const { return picture_; }
  toolkit::TDXControl* owner() const { return owner_; }
  TOGL_Surface* surface() const { return surface_.get(); }

  int32_t width = 0;
  int32_t height = 0;
  int32_t colourKey = -1;
  std::vector<uint8_t> alpha;  // one byte a pixel of a 32-bit picture
  // Pixel buffers the toolkit may attach; freed with the surface.
  std::vector<uint8_t> attached1;
  std::vector<uint8_t> attached2;
  bool needsRedraw = false;
  bool cacheOwned = false;
  bool linked = false;
  bool backSurface = false;
  bool configured = false;
  foundation::TDXFont* font = nullptr;

 private:
  void Load();  // Uploads the picture (or a blank of the size) as the texture; keeps its alpha.
  void FreeAttached();
  void DrawLine(std::u16string_view text, int32_t x, int32_t y, int32_t background, int32_t hotkey, int32_t colour,
                uint32_t flags, int32_t rightLimit);

  std::string name_;
  std::string picture_;
  toolkit::TDXControl* owner_ = nullptr;
  std::unique_ptr<TOGL_Surface> surface_;
  TOGL_Font_Base* oglFont_ = nullptr;
  std::string oglFontSource_;  // the bitmap font file oglFont_ was chosen for
  uint64_t oglFontGeneration_ = 0;
};

// Surfaces shared by picture and colour key, counted by their uses.
class TSurfCache {
 public:
  ~TSurfCache();
  // The shared surface of the picture with that colour key (made on first use).
  TSurf* Get(std::string_view picture, int32_t colourKey);
  // One use less; the last frees the surface. The variable becomes nil.
  void Release(TSurf*& surface);
  // Surfaces held.
  size_t Count() const { return items_.size(); }
  // Every shared surface reads its picture again at its next activation (the
  // data chain changed); the surfaces themselves stay, so users keep them.
  void ReloadAll();

 private:
  struct Item {
    std::unique_ptr<TSurf> surface;
    std::string picture;
    int32_t colourKey = -1;
    int32_t useCount = 0;
  };
  std::vector<Item> items_;
};

// The named colours and fonts of one interface element: index 0 the default,
// 1..3 the nation styles.
struct tuicolor {
  std::array<int32_t, 4> Colors{};   // the colours, default then by nation
  std::array<std::string, 4> Fonts;  // the font names, default then by nation
};

// Element names with their records, looked up ignoring case.
class TUIColorTable {
 public:
  // The index of the element (ignoring case), -1 when absent.
  int IndexOf(std::string_view name) const;
  // Adds the element, or replaces the record of one that is there.
  void Put(std::string_view name, const tuicolor& colour);
  // The record at an index.
  const tuicolor& Get(int index) const { return items_.at(static_cast<size_t>(index)).second; }
  // The element name at an index.
  const std::string& Name(int index) const { return items_.at(static_cast<size_t>(index)).first; }
  // Empties the table.
  void Clear() { items_.clear(); }
  // Elements in the table.
  int Count() const { return static_cast<int>(items_.size()); }

 private:
  std::vector<std::pair<std::string, tuicolor>> items_;
};

// A file of the fonts folder with its bitmap font once loaded.
struct TUIFontEntry {
  std::string name;
  std::unique_ptr<foundation::TDXFont> font;
};

// --- Process-wide state ---

// The font of a named interface element for the current interface type, and its
// colour. An empty name is "Button text"; an unknown one raises
// "Unknown color: "<name>"".
foundation::TDXFont* GetUIColor(std::string_view element, int32_t& colour);
// Lists the fonts folder and loads the five UI fonts. Called again (a mod
// switch) it reads every loaded font anew from the data chain in its own
// object, so the fonts the controls hold show the new data.
void CreateUIFonts();
// "fonts\<language folder>\name" when the data has it, else "fonts\name".
std::string UIFontFileName(std::string_view name);

// The character after the first "|", '#' when there is none.
char16_t CaptionHotkeyChar(std::u16string_view text);
// Exchanges the low and the high byte of a 24-bit colour.
uint32_t SwapRedBlue(uint32_t colour);

// The head of text (with "^" colour codes taking no room) that fits width.
int32_t FitTextMarkup(TOGL_Font_Base& font, std::u16string_view text, int32_t width);
// Pixels of text, "^" colour codes taking no room.
int32_t TextWidthMarkup(TOGL_Font_Base& font, std::u16string_view text);
// Lines of a wrapped surface text (1-based starts) and the widest line's width.
std::vector<foundation::TWrapLine> BreakTextLines(TOGL_Font_Base& font, std::u16string_view text, int32_t width,
                                                  int32_t* maxWidth = nullptr);

// Frees every surface of the global list except the cache's and BlankSurf (the
// main window's shutdown).
void FreeGlobalSurfaces();

// The module's start and end: the surface mutex, BlankSurf, the cache,
// interface type 1 and CreateUIFonts as the start-up's interface fonts step; the
// end frees them with the UI fonts and the font manager.
void InitSurfaceModule();
void DoneSurfaceModule();

}  // namespace graphics
