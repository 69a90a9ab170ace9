/*
 * Manages the interface's surfaces, their pictures, their text and the fonts and colours they use.
 * A surface first gets a picture name or a size, and Activate then builds its texture through Load
 * under a shared mutex. TextOut finds the OpenGL font, breaks or cuts the text and hands each line
 * to DrawLine, with the measuring helpers skipping the same colour codes the drawing consumes. The
 * cache shares picture surfaces by use count. Surfaces, fonts and tables hang on DisplayState, so
 * InitSurfaceModule comes first and DoneSurfaceModule last.
 */
#include "graphics/opengl/surfaces.h"

#include <algorithm>
#include <cmath>

#include "foundation/hook_ledger.h"
#include "foundation/text/language_texts.h"
#include "foundation/archive/data_chain.h"
#include "foundation/startup/engine_startup.h"
#include "foundation/errors.h"
#include "foundation/archive/language_setup.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/archive/file_lists.h"
#include "foundation/tmutex.h"
#include "graphics/graphics_hooks.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/ogl_fonts.h"
#include "graphics/opengl/ogl_renderer.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/tga_pictures.h"
#include "foundation/process_helpers.h"
#include "graphics/opengl/game_window.h"
#include "graphics/layers/graphics_state.h"
#include "foundation/foundation_hooks.h"

namespace graphics {


namespace {

constexpr int kSurfaceLogChannel = 2;

// Returns the owner itself, so that callers can create and reset the mutex through it.
foundation::GlobalOwner<foundation::TMutex>& SurfaceMutex() { return DisplayState.SurfaceLock; }

bool IsBlank(char16_t c) { return c == u' ' || c == u'\n'; }

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The colour of a "^" code: six hexadecimal digits naming blue, green, red (other
// characters in it are ignored).
int32_t ColourCode(std::u16string_view digits) {
  uint32_t value = 0;
  for (char16_t c : digits) {
    const int d = HexDigit(c);
    if (d >= 0) value = value << 4 | static_cast<uint32_t>(d);
  }
  // "FF8000" reads as 0xFF8000 (blue FF, green 80, red 00) and comes out as 0x0080FF, with red in
  // the high byte as SetColour expects.
  return static_cast<int32_t>(SwapRedBlue(value & 0xFFFFFF));
}

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: 0xFF0000 begins drawing
// with (1, 0, 0, 1).
void SetColour(TOGL_Font_Base& font, int32_t colour) {
  const auto c = static_cast<uint32_t>(colour);
  font.BeginDraw(static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(c & 0xFF) / 255.0f, 1.0f);
}

// Cuts every character up to and including the space from both ends, so tabs and line ends go too;
// a text of nothing else becomes empty.
std::u16string TrimBlanks(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] <= u' ') ++b;
  while (e > b && s[e - 1] <= u' ') --e;
  return std::u16string(s.substr(b, e - b));
}

}  // namespace

// --- Text measures with colour codes ---

int32_t TextWidthMarkup(TOGL_Font_Base& font, std::u16string_view text) {
  int32_t sum = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'^') {
      // Together with the loop's own step this passes the caret and its six digits, which take no
      // width.
      i += 6;
      continue;
    }
    sum += font.CharAdvance(text[i]);
  }
  return sum;
}

// Counts the leading characters that fit in width, with colour codes counted as characters but
// free of width. With advances of 10 and a width of 25, "abc" gives 2 and "^0000FFabc" gives 9.
int32_t FitTextMarkup(TOGL_Font_Base& font, std::u16string_view text, int32_t width) {
  int32_t sum = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == u'^') {
      // A code cut short by the end of the text must not push the count past that end.
      i = std::min(text.size(), i + 7);
      continue;
    }
    sum += font.CharAdvance(text[i]);
    if (sum > width) break;
    ++i;
  }
  return static_cast<int32_t>(i);
}

// Splits the text into lines with 1-based starts. With advances of 10 and a width of 80, "one two
// three" first fits 8 characters, goes back to the blank and gives {1, 7}, then {9, 5}. A carriage
// return ends a line, while a newline is just another blank.
std::vector<foundation::TWrapLine> BreakTextLines(TOGL_Font_Base& font, std::u16string_view text, int32_t width,
                                                  int32_t* maxWidth) {
  std::vector<foundation::TWrapLine> lines;
  int32_t widest = 0;
  size_t pos = 0;
  while (true) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (pos >= text.size()) break;
    size_t n = static_cast<size_t>(FitTextMarkup(font, text.substr(pos), width));
    // Shortens the fitted part to the first carriage return; the search below then starts on that
    // character and steps over it.
    for (size_t i = pos; i < pos + n; ++i)
      if (text[i] == u'\r') {
        n = i - pos;
        break;
      }
    size_t length = n;
    size_t next = pos + n;
    // A word wider than the line has no blank to go back to, so it is cut where it stops fitting.
    if (pos + n < text.size()) {
      // Back from the end to the last blank or carriage return; break after it.
      for (size_t q = pos + n; q > pos; --q)
        if (IsBlank(text[q]) || text[q] == u'\r') {
          length = q - pos;
          next = q + 1;
          break;
        }
    }
    // With a length of 0 the position would not move on, and the loop would never end.
    if (length == 0) break;
    lines.push_back({static_cast<int32_t>(pos + 1), static_cast<int32_t>(length)});
    widest = std::max(widest, TextWidthMarkup(font, text.substr(pos, length)));
    pos = next;
  }
  if (maxWidth) *maxWidth = widest;
  return lines;
}

// --- TSurf ---

TSurf::TSurf(std::string name, toolkit::TDXControl* owner) : name_(std::move(name)), owner_(owner) {
  // A surface with an owner is registered with that control, one without joins the global list;
  // the destructor undoes whichever was done.
  if (owner_) {
    if (GraphicsHooks.surface_registration) GraphicsHooks.surface_registration(owner_, this, true);
  } else {
    DisplayState.GlobalSurfaces.push_back(this);
  }
  // A borrowed pointer, null while the interface fonts are not yet made; CreateUIFonts fills it in
  // later for BlankSurf.
  font = DisplayState.UIFonts[0].get();
}

TSurf::~TSurf() {
  FreeAttached();
  if (owner_) {
    if (GraphicsHooks.surface_registration) GraphicsHooks.surface_registration(owner_, this, false);
  } else {
    std::erase(DisplayState.GlobalSurfaces, this);
  }
  surface_.reset();
}

void TSurf::FreeAttached() {
  attached1 = {};
  attached2 = {};
}

// Records only the name and drops the old texture. The size stays 0 until Load reads it from the
// picture's header, so Activate has to follow.
void TSurf::SetPicture(std::string_view picture) {
  configured = true;
  linked = false;
  alpha = {};
  FreeAttached();
  surface_.reset();
  picture_ = picture;
  width = height = 0;
}

void TSurf::SetSize(int32_t w, int32_t h) {
  configured = true;
  linked = false;
  alpha = {};
  FreeAttached();
  surface_.reset();
  // An empty picture name makes Load build a blank texture of this size.
  picture_.clear();
  width = w;
  height = h;
}

// Returns false without loading while the window is closing. An existing texture is kept unless
// force is set; Load's errors pass on to the caller.
bool TSurf::Activate(bool force) {
  if (DisplayState.GameWindowClosing) return false;
  if (linked) throw foundation::EQuelError("LINKED surfaces not allowed here");
  auto& mutex = SurfaceMutex();
  if (!mutex) mutex = std::make_unique<foundation::TMutex>();
  foundation::TMutexLock lock(*mutex);
  if (!surface_ || force) Load();
  return true;
}

void TSurf::Load() {
  std::vector<uint8_t> file;
  std::string fileName;
  if (!picture_.empty()) {
    fileName = interface_path(picture_);
    file = ReadInterfacePicture(picture_);
    const TgaHeader header = ReadTgaHeader(file, fileName);
    width = header.width;
    height = header.height;
  }
  alpha = {};
  if (width <= 0 || height <= 0)
    throw foundation::EQuelError("Cannot create image(" + picture_ + "). Invalid dimensions: " +
                                 std::to_string(width) + "x" + std::to_string(height));
  if (!picture_.empty()) {
    // The same use565 switch picks the decoded layout here and the layout named in the upload
    // below; the two must agree.
    TgaPicture pic = DecodeTga(file, fileName, GraphicsState.use565, true);
    alpha = std::move(pic.alpha);
    auto s = std::make_unique<TOGL_Surface>(width, height);
    s->UploadRect565(pic.pixels.data(), width * 2, GraphicsState.use565 ? Pixel16Format::Rgb565 : Pixel16Format::Rgb555,
                     height, width, 0, 0, 0, 0, height);
    s->name = foundation::AnsiToWide(name_);
    // Replaced only once the new texture is filled, so an exception on the way leaves the previous
    // texture in place.
    surface_ = std::move(s);
    needsRedraw = false;
  } else if (!surface_) {
    // A forced load of a surface without a picture keeps the texture it already has.
    surface_ = std::make_unique<TOGL_Surface>(width, height);
    surface_->name = foundation::AnsiToWide(name_);
  }
}

// Frees the alpha data only; the texture stays.
void TSurf::Deactivate() {
  if (configured && foundation::LogsEnabled()) foundation::WriteLog(kSurfaceLogChannel, "Deactivating: " + name_);
  alpha = {};
}

TOGL_Font_Base* TSurf::OpenGLFont() {
  if (!font) return nullptr;
  // The font found last time serves until the file name or the font generation changes. A null
  // result is remembered in the same way, so a failed load is not tried again on every draw.
  if (oglFont_ && oglFontSource_ == font->FileName() && oglFontGeneration_ == FontGeneration()) return oglFont_;
  // fonts\#GER\tahoma_bold_10 -> fonts\tahoma_bold_10.qmf
  std::string name = font->FileName();
  const size_t hash = name.find('#');
  // The five characters are the '#', three letters and the backslash.
  if (hash != std::string::npos) name.erase(hash, 5);
  name = foundation::ChangeFileExt(name, ".qmf");
  TOGL_Font_Base* loaded = LoadFontFile(name, 1.0);
  oglFont_ = loaded;
  oglFontSource_ = font->FileName();
  oglFontGeneration_ = FontGeneration();
  return oglFont_;
}

void TSurf::TextOut(int32_t x, int32_t y, int32_t backgroundColour, int32_t hotkeyColour, int32_t textColour,
                    std::u16string_view text, uint32_t flags, int32_t textHeight, int32_t rightLimit) {
  TOGL_Font_Base* gl = OpenGLFont();
  if (!gl) return;
  // The starting point must lie inside the surface, or nothing is drawn.
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  // rightLimit is a coordinate, not a width: x 20 and rightLimit 120 leave 100 pixels.
  const int32_t limit = rightLimit - x;
  // kTextWrap breaks in any case, kTextWrapWide only when the text is wider than the room.
  const bool wrap = (flags & kTextWrap) || ((flags & kTextWrapWide) && font->TextWidth(text) > limit);
  if (wrap) {
    const auto lines = BreakTextLines(*gl, text, limit);
    int32_t top = y;
    // textHeight acts as the y of the lower edge: with y 10, textHeight 110 and three lines of 20,
    // the top moves down by (110 - 10 - 60) / 2 = 20.
    if ((flags & kTextVCentre) && textHeight != 0)
      top += (textHeight - y - gl->LineHeight() * static_cast<int32_t>(lines.size())) / 2;
    for (size_t i = 0; i < lines.size(); ++i)
      DrawLine(text.substr(static_cast<size_t>(lines[i].start - 1), static_cast<size_t>(lines[i].length)), x,
               top + static_cast<int32_t>(i) * font->HeaderValue2(), backgroundColour, hotkeyColour, textColour,
               flags, rightLimit);
  } else {
    // Without wrapping, whatever does not fit is left out.
    const int32_t n = FitTextMarkup(*gl, text, limit);
    int32_t top = y;
    if ((flags & kTextVCentre) && textHeight != 0) top += (textHeight - y - gl->LineHeight()) / 2;
    DrawLine(text.substr(0, static_cast<size_t>(n)), x, top, backgroundColour, hotkeyColour, textColour, flags,
             rightLimit);
  }
}

void TSurf::DrawLine(std::u16string_view line, int32_t x, int32_t y, int32_t background, int32_t hotkey,
                     int32_t colour, uint32_t flags, int32_t rightLimit) {
  // A blank line draws nothing at all, not even its box or underline, and leaves LastTextColour
  // alone.
  if (TrimBlanks(line).empty()) return;
  // TextOut has set oglFont_ through OpenGLFont and checked it; DrawLine relies on that.
  TOGL_Font_Base& gl = *oglFont_;
  TOGL& renderer = Renderer();
  const int32_t width = TextWidthMarkup(gl, line);
  // x 10, rightLimit 110 and width 40 move x to 40. kTextRight comes after and overrides the
  // centring.
  if (flags & kTextCentre) x += (rightLimit - x - width) / 2;
  if (flags & kTextRight) x = rightLimit - width;
  if (flags & kTextShiftRight) x += 1;
  const int32_t s = foundation::LanguageTexts.ExtraCharSpacing;
  const int32_t lineHeight = gl.LineHeight();
  // Drawn before the characters, as it would cover them otherwise.
  if (flags & kTextBox)
    OGL_FillRect(static_cast<uint32_t>(background), static_cast<float>(x - s), static_cast<float>(y - s),
                 static_cast<float>(width + 2 * s), static_cast<float>(lineHeight + 2 * s));

  int32_t current = colour;
  SetColour(gl, current);
  OGL_SetTextFlag((flags & kTextShiftRight) != 0);
  // Characters are placed bottom-up from the window's height, while the rectangles take y from the
  // top: in a window 600 high, y 100 becomes 500.
  const float top = static_cast<float>(renderer.GetHeight() - y);
  int32_t advance = 0;
  bool hot = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char16_t c = line[i];
    // The bar is not drawn; it colours just the next character drawn. A negative hotkey colour
    // leaves the colour as it is.
    if (c == u'|') {
      if (hotkey >= 0) SetColour(gl, hotkey);
      hot = true;
      continue;
    }
    if (c == u'^') {
      current = ColourCode(line.substr(i + 1, 6));
      i += 6;
      // A code between the bar and its character is only remembered, so the hotkey colour holds
      // until that character is drawn.
      if (!hot) SetColour(gl, current);
      continue;
    }
    gl.DrawChar(c, static_cast<float>(x + advance), top);
    advance += gl.CharAdvance(c);
    if (hot) {
      hot = false;
      SetColour(gl, current);
    }
  }
  // The strike and underline take the colour in force at the end of the line, which a code may
  // have changed.
  if (flags & kTextStrike)
    OGL_FillRect(static_cast<uint32_t>(current), static_cast<float>(x - s),
                 static_cast<float>(y + s + lineHeight / 2 + 1), static_cast<float>(width + 2 * s), 1);
  if (flags & kTextUnderline)
    OGL_FillRect(static_cast<uint32_t>(current), static_cast<float>(x - s), static_cast<float>(y + s + lineHeight - 1),
                 static_cast<float>(width + 2 * s), 1);
  // Puts back white and texturing mode 1, so that later drawing is not tinted by the text.
  renderer.SetColor(1, 1, 1, 1);
  renderer.SetTexturing(1);
  DisplayState.LastTextColour = current;
}

void TSurf::FillRect(int32_t x, int32_t y, uint32_t colour, int32_t w, int32_t h) {
  OGL_FillRect(colour, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

// The range of value picks the bar: from 0 up a framed bar, from -2 to below 0 a plain bar of
// -value, and below -2 a plain bar of -(value + 10). With a gauge 102 wide, 0.3 fills 30 pixels,
// -0.5 fills 50 and -10.4 fills 40.
void TSurf::DrawGauge(int32_t x, int32_t y, double value, int32_t gaugeHeight, int32_t gaugeWidth) {
  const double inner = gaugeWidth - 2;
  // A bar never runs backwards: lengths below 0 draw nothing.
  auto bar = [](double length) { return static_cast<float>(std::max<int64_t>(0, foundation::Round(length))); };
  const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
  if (value >= 0) {
    OGL_FillRect(0, fx, fy, static_cast<float>(gaugeWidth), static_cast<float>(gaugeHeight));
    OGL_FillRect(0, fx + 1, fy + 1, static_cast<float>(gaugeWidth - 2), static_cast<float>(gaugeHeight - 2));
    // The limits belong to the lower step: exactly 0.5 is yellow and exactly 0.25 is red.
    const uint32_t colour = value > 0.5 ? 0x46D646 : value > 0.25 ? 0xFFFF00 : 0xFF0000;
    const float length = bar(inner * value);
    if (length > 0 && gaugeHeight > 2) OGL_FillRect(colour, fx + 1, fy + 1, length, static_cast<float>(gaugeHeight - 2));
  } else if (value >= -2) {
    const float length = bar(inner * -value);
    if (length > 0) OGL_FillRect(0xFAAA32, fx + 1, fy, length, static_cast<float>(gaugeHeight));
  } else {
    const float length = bar(inner * -(value + 10));
    if (length > 0) OGL_FillRect(0x00B0EF, fx + 1, fy, length, static_cast<float>(gaugeHeight));
  }
}

// --- TSurfCache ---

TSurfCache::~TSurfCache() { items_.clear(); }

void TSurfCache::ReloadAll() {
  // SetPicture drops the texture but keeps the surface object, so pointers held by users stay
  // valid; the file is read at the next Activate.
  for (Item& item : items_) item.surface->SetPicture(item.picture);
}

// Shares one surface for each pair of picture and colour key, comparing names exactly. Every Get
// needs its Release. The surface comes back unloaded when new, and its address stays the same as
// the list grows, because the list holds pointers.
TSurf* TSurfCache::Get(std::string_view picture, int32_t colourKey) {
  for (Item& item : items_)
    if (item.picture == picture && item.colourKey == colourKey) {
      ++item.useCount;
      return item.surface.get();
    }
  Item item;
  item.surface = std::make_unique<TSurf>(std::string(picture) + "/CacheImSurf", nullptr);
  item.surface->SetPicture(picture);
  item.surface->colourKey = colourKey;
  // With no owner the surface also joins the global list; this mark keeps FreeGlobalSurfaces from
  // deleting what the cache owns.
  item.surface->cacheOwned = true;
  item.picture = picture;
  item.colourKey = colourKey;
  item.useCount = 1;
  items_.push_back(std::move(item));
  return items_.back().surface.get();
}

// The last release destroys the surface. The caller's pointer is set to null even when the cache
// does not know it.
void TSurfCache::Release(TSurf*& surface) {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].surface.get() == surface) {
      if (--items_[i].useCount <= 0) items_.erase(items_.begin() + static_cast<ptrdiff_t>(i));
      break;
    }
  surface = nullptr;
}

// --- Interface colours and fonts ---

int TUIColorTable::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (foundation::SameText(items_[i].first, name)) return static_cast<int>(i);
  return -1;
}

// Replaces the colour of an entry whose name matches regardless of case, else adds one, so names
// stay unique.
void TUIColorTable::Put(std::string_view name, const tuicolor& colour) {
  const int i = IndexOf(name);
  if (i >= 0) items_[static_cast<size_t>(i)].second = colour;
  else items_.emplace_back(std::string(name), colour);
}

// Prefers the language folder's file and falls back to the common one without checking that it
// exists.
std::string UIFontFileName(std::string_view name) {
  if (!foundation::ProcessState.langFolder.empty()) {
    const std::string local = "fonts\\" + foundation::ProcessState.langFolder + "\\" + std::string(name);
    if (foundation::DataFileExists(local, false)) return local;
  }
  return "fonts\\" + std::string(name);
}

// Sets colour and returns the font for an interface element; an unknown name throws. When the font
// list is empty, colour is still set and the result is null.
foundation::TDXFont* GetUIColor(std::string_view element, int32_t& colour) {
  const std::string name = element.empty() ? std::string("Button text") : std::string(element);
  const int index = DisplayState.UIColorTable.IndexOf(name);
  if (index < 0) throw foundation::EQuelError("Unknown color: \"" + name + "\"");
  const tuicolor& entry = DisplayState.UIColorTable.Get(index);
  // Types from 1 up cycle through columns 1 to 3, so type 4 uses column 1 again; lower types use
  // column 0.
  const size_t column = DisplayState.UIType >= 1 ? static_cast<size_t>((DisplayState.UIType - 1) % 3 + 1) : 0;
  colour = entry.Colors[column];
  std::string fontName = entry.Fonts[column];
  if (fontName.empty()) fontName = "tahoma_bold_10";
  if (DisplayState.UIFontList.empty()) return nullptr;
  // A font that is not in the fonts folder is the folder's first.
  auto it = std::find_if(DisplayState.UIFontList.begin(), DisplayState.UIFontList.end(),
                         [&](const TUIFontEntry& e) { return foundation::SameText(e.name, fontName); });
  if (it == DisplayState.UIFontList.end()) it = DisplayState.UIFontList.begin();
  // Fonts are read at first use; the list itself starts with names only.
  if (!it->font) it->font = std::make_unique<foundation::TDXFont>(UIFontFileName(it->name));
  return it->font.get();
}

namespace {

// A font read again; one whose new file is broken stays as it was, with the
// reason in the log.
void ReloadKeeping(foundation::TDXFont& font, const std::string& file) {
  try {
    font.Reload(file);
  } catch (const foundation::ELoadError& e) {
    foundation::WriteLog(4, std::string("The interface font stays as it was: ") + e.what());
  }
}

}  // namespace

void CreateUIFonts() {
  // Controls keep the fonts they were given, so a font of a name that stays is
  // read again in place and one whose file went is kept aside.
  std::vector<TUIFontEntry> previous = std::move(DisplayState.UIFontList);
  DisplayState.UIFontList.clear();
  std::unique_ptr<foundation::TFileList> files;
  foundation::DataFindFiles("fonts", "*.*", "", nullptr, nullptr, files);
  if (files)
    for (const foundation::TFileInfo& info : files->Items())
      if (std::none_of(DisplayState.UIFontList.begin(), DisplayState.UIFontList.end(),
                       [&](const TUIFontEntry& e) { return foundation::SameText(e.name, info.name); }))
        DisplayState.UIFontList.push_back({info.name, nullptr});
  // Only fonts already loaded matter here; the others had not been handed out and are read on
  // demand.
  for (TUIFontEntry& old : previous) {
    if (!old.font) continue;
    auto kept = std::find_if(DisplayState.UIFontList.begin(), DisplayState.UIFontList.end(),
                             [&](const TUIFontEntry& e) { return foundation::SameText(e.name, old.name); });
    if (kept == DisplayState.UIFontList.end()) {
      // Kept alive because surfaces and controls may still point to it.
      DisplayState.RetiredUIFonts.push_back(std::move(old.font));
      continue;
    }
    ReloadKeeping(*old.font, UIFontFileName(kept->name));
    // Moving the owner leaves the font at its address, so pointers to it show the reloaded font.
    kept->font = std::move(old.font);
  }
  static const char* const kUnicode[5] = {"fonts\\Arial Unicode MS 12,0", "fonts\\Arial Unicode MS 14,0",
                                          "fonts\\Arial Unicode MS 15,0", "fonts\\Arial Unicode MS 19,0",
                                          "fonts\\Arial Unicode MS 21,0"};
  static const char* const kTahoma[5] = {"tahoma_bold_10", "tahoma_bold_11", "tahoma_bold_12", "tahoma_bold_13",
                                         "tahoma_bold_20"};
  // Each slot indexes the two name tables, so UIFonts must not have more than their five entries.
  for (size_t i = 0; i < DisplayState.UIFonts.size(); ++i) {
    const std::string file = foundation::ProcessState.isJapanese ? std::string(kUnicode[i]) : UIFontFileName(kTahoma[i]);
    if (DisplayState.UIFonts[i]) ReloadKeeping(*DisplayState.UIFonts[i], file);
    else DisplayState.UIFonts[i] = std::make_unique<foundation::TDXFont>(file);
  }
  // BlankSurf may have been made before any font existed.
  if (DisplayState.BlankSurf && !DisplayState.BlankSurf->font)
    DisplayState.BlankSurf->font = DisplayState.UIFonts[0].get();
}

// "Sa|ve" gives 'v'; a text without a bar, or with the first bar at its end, gives '#'.
char16_t CaptionHotkeyChar(std::u16string_view text) {
  const size_t bar = text.find(u'|');
  if (bar == std::u16string_view::npos || bar + 1 >= text.size()) return u'#';
  return text[bar + 1];
}

// Keeps the top byte and green: 0x11223344 becomes 0x11443322. Applying it twice restores the
// colour.
uint32_t SwapRedBlue(uint32_t colour) {
  return (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}

// --- Module start and end ---

void FreeGlobalSurfaces() {
  // Works on a copy, since each destructor removes its surface from the global list.
  std::vector<TSurf*> list = DisplayState.GlobalSurfaces;
  for (TSurf* s : list)
    if (s != DisplayState.BlankSurf.get() && !s->cacheOwned) delete s;
}

void InitSurfaceModule() {
  // Objects that already exist are kept, so a repeated start does not replace surfaces in use.
  if (!SurfaceMutex()) SurfaceMutex() = std::make_unique<foundation::TMutex>();
  DisplayState.UIType = 1;
  DisplayState.GameWindowClosing = false;
  if (!DisplayState.SurfCache) DisplayState.SurfCache = std::make_unique<TSurfCache>();
  if (!DisplayState.BlankSurf) DisplayState.BlankSurf = std::make_unique<TSurf>("BlankSurf", nullptr);
  // The engine start-up loads the interface fonts through this step.
  foundation::SetHook(foundation::FoundationHooks.create_ui_fonts, CreateUIFonts);
}

void DoneSurfaceModule() {
  // Surfaces go before the fonts they point to, and the mutex that guards loading goes last.
  DisplayState.SurfCache.reset();
  DisplayState.BlankSurf.reset();
  for (auto& f : DisplayState.UIFonts) f.reset();
  DisplayState.UIFontList.clear();
  DisplayState.RetiredUIFonts.clear();
  DisplayState.UIColorTable.Clear();
  DoneFontManager();
  SurfaceMutex().reset();
}

}  // namespace graphics
