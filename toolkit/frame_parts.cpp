/*
 * Turns the parts of a look into live picture and caption controls and keeps them in
 * ToolkitState.FrameParts, one list per key, so that they can be shown, moved or freed together.
 * TileW and TileH must be known before BuildFrameParts places anything; measureFirst has
 * MeasureFrameElement fill them on the spot. Both fetch their parts through GetCompPart, which
 * settles the picture name and its size. The cache holds plain pointers to the controls, and the
 * freeing functions drop the entry along with them.
 */
#include "toolkit/frame_parts.h"

#include <algorithm>
#include <climits>
#include <map>

#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_renderer.h"
#include "graphics/opengl/surfaces.h"
#include "toolkit/desktop.h"
#include "toolkit/images.h"

namespace toolkit {

namespace {

// The parts built, in the toolkit's owner record.
std::map<std::string, std::vector<TImg>>& Cache() { return ToolkitState.FrameParts; }

// The match is exact, case and space included. A part without a position is no corner, so
// BuildFrameParts tests for that itself.
bool IsCorner(std::string_view p) {
  return p == "Left top" || p == "Right top" || p == "Left bottom" || p == "Right bottom";
}
// "Middle middle" belongs to the middle column and the middle row, so it grows in both directions.
bool InMiddleColumn(std::string_view p) { return p == "Middle top" || p == "Middle middle" || p == "Middle bottom"; }
bool InMiddleRow(std::string_view p) { return p == "Left middle" || p == "Middle middle" || p == "Right middle"; }
bool InRightColumn(std::string_view p) { return p == "Right top" || p == "Right middle" || p == "Right bottom"; }
bool InBottomRow(std::string_view p) { return p == "Left bottom" || p == "Middle bottom" || p == "Right bottom"; }

// Sums are made in 64 bits and held at the int32 limits here instead of wrapping: 3000000000
// becomes 2147483647.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// An image part has ImageCtl set and a caption part TextCtl, so both are handed over; clearing the
// list then drops the dead pointers.
void FreeParts(std::vector<TImg>& parts) {
  for (TImg& p : parts) {
    FreeControl(p.ImageCtl);
    FreeControl(p.TextCtl);
  }
  parts.clear();
}

}  // namespace

// --- TText ---

void TText::Init() {
  TDXControl::Init();
  // BuildFrameParts replaces this with a non-empty caption only, so an element with a text style
  // but no caption shows "Text".
  Caption = u"Text";
  Centered = false;
}

void TText::Draw() {
  int32_t colour = 0;
  // The font goes in first because TextWidth and FontHeight below measure on this canvas.
  Canvas->Font = graphics::GetUIColor(TextStyle, colour);
  int32_t x = 0, y = 0;
  if (Centered) {
    // A caption 51 wide in a font 16 high starts at (-25, -8), which puts its middle on the
    // corner.
    x -= Canvas->TextWidth(Caption) / 2;
    y -= Canvas->FontHeight() / 2;
  }
  Canvas->TextOut(x, y, Width, Height, 0, Caption, colour, colour, 0);
}

// --- Looks and elements ---

void GetCompPart(std::string_view look, int32_t index, int32_t& X, std::string& Image, std::string& Position,
                 int32_t& W, int32_t& H, int32_t& Y) {
  // The index is checked before anything is written, so the outputs keep their values when this
  // throws.
  const std::vector<TComp>* parts = FindLook(look);
  if (!parts || index < 0 || static_cast<size_t>(index) >= parts->size())
    throw foundation::EQuelError("Name_of_Comp: " + std::string(look) + "\rItemIndex: " + std::to_string(index));
  const TComp& part = (*parts)[static_cast<size_t>(index)];
  X = part.X;
  Y = part.Y;
  Position = part.Position;
  Image = part.Image;
  const int32_t width = graphics::DisplayState.VirtualScreenWidth;
  // At a width of 800, "1024Frame" becomes "800Frame". The size is looked up after this and the
  // lower-casing, so the sizes list must hold the final name.
  if (Image.rfind("1024", 0) == 0 && (width == 800 || width == 640)) Image = std::to_string(width) + Image.substr(4);
  Image = foundation::LowerCase(Image);
  const TUISize* size = FindUISize(Image);
  W = size ? size->Width : 0;
  H = size ? size->Height : 0;
}

void CopyElement(const OElement& source, OElement& target) {
  // The target's offsets are saved across the whole-struct copy, so a field added to OElement is
  // copied without a change here.
  const int32_t minX = target.MinX, minY = target.MinY;
  target = source;
  target.MinX = minX;
  target.MinY = minY;
}

void GetTemplateElement(std::string_view templateName, std::string_view name, OElement& element) {
  const TUITemplate* t = FindTemplate(templateName);
  if (!t) return;
  for (const OElement& e : t->elements)
    if (e.Name == name) {
      CopyElement(e, element);
      return;
    }
}

void MeasureFrameElement(OElement& E, bool usePartPositions) {
  const std::vector<TComp>* parts = FindLook(E.Style);
  if (!parts || parts->empty()) {
    E.MinX = E.MinY = 0;
    E.Width = E.Height = 0;
    E.TileW = E.TileH = 0;
    return;
  }
  // The limits start reversed so that the first part replaces them. The order of parts matters:
  // were "Right top" listed before "Middle top" in the header's example, TileW would still be 0 at
  // the corner, its edge would come to 30 + 10 = 40, the middle's to 3 x 20 + 10 = 70, and Width
  // would be 70 instead of 80.
  int64_t minX = INT32_MAX, minY = INT32_MAX, maxX = -INT32_MAX, maxY = -INT32_MAX;
  int64_t tileW = 0, tileH = 0;
  const int64_t cx = E.CountX, cy = E.CountY;
  for (int32_t i = 0; i < static_cast<int32_t>(parts->size()); ++i) {
    int32_t x32 = 0, y32 = 0, w32 = 0, h32 = 0;
    std::string image, position;
    GetCompPart(E.Style, i, x32, image, position, w32, h32, y32);
    // Without part positions each part counts as the element's Kind, whatever word the look gives
    // it.
    if (!usePartPositions) position = E.Kind;
    const int64_t X = x32, Y = y32, W = w32, H = h32;
    minX = std::min(minX, X);
    minY = std::min(minY, Y);
    if (position.empty() || position == "Left top") {
      maxX = std::max(maxX, X + W);
      maxY = std::max(maxY, Y + H);
    } else if (position == "Middle top") {
      tileW = std::max(tileW, W);
      maxX = std::max(maxX, cx * tileW + X);
      maxY = std::max(maxY, Y + H);
    } else if (position == "Right top") {
      // X already lies behind one tile, so CountX - 1 further tiles are added; a middle part
      // counts CountX tiles from its own left edge.
      maxX = std::max(maxX, (cx - 1) * tileW + X + W);
      maxY = std::max(maxY, Y + H);
    } else if (position == "Left middle") {
      tileH = std::max(tileH, H);
      maxX = std::max(maxX, X + W);
      maxY = std::max(maxY, cy * tileH + Y);
    } else if (position == "Middle middle") {
      tileW = std::max(tileW, W);
      tileH = std::max(tileH, H);
      maxX = std::max(maxX, cx * tileW + X);
      maxY = std::max(maxY, cy * tileH + Y);
    } else if (position == "Right middle") {
      tileH = std::max(tileH, H);
      maxX = std::max(maxX, (cx - 1) * tileW + X + W);
      maxY = std::max(maxY, cy * tileH + Y);
    } else if (position == "Left bottom") {
      maxX = std::max(maxX, X + W);
      maxY = std::max(maxY, (cy - 1) * tileH + Y + H);
    } else if (position == "Middle bottom") {
      tileW = std::max(tileW, W);
      maxX = std::max(maxX, cx * tileW + X);
      maxY = std::max(maxY, (cy - 1) * tileH + Y + H);
    } else if (position == "Right bottom") {
      maxX = std::max(maxX, (cx - 1) * tileW + X + W);
      maxY = std::max(maxY, (cy - 1) * tileH + Y + H);
    }
  }
  E.MinX = Clamp32(minX);
  E.MinY = Clamp32(minY);
  E.Width = Clamp32(maxX - minX);
  E.Height = Clamp32(maxY - minY);
  E.TileW = Clamp32(tileW);
  E.TileH = Clamp32(tileH);
}

std::string FramePartsKey(std::string_view templateName, std::string_view style, std::string_view suffix) {
  return std::string(templateName) + " " + std::string(style) + " " + std::string(suffix);
}

void BuildFrameParts(std::string_view templateName, OElement& E, std::string_view suffix, bool measureFirst,
                     bool offsetByElement, TDXControl* owner, bool usePartPositions) {
  const std::string key = FramePartsKey(templateName, E.Style, suffix);
  // Earlier parts go before the look is searched, so a key whose look is missing loses them too.
  FreeFrameParts(key);
  std::vector<TImg> built;
  if (const std::vector<TComp>* look = FindLook(E.Style)) {
    // The loop needs the tile sizes; without measureFirst the element must bring them from an
    // earlier measuring.
    if (measureFirst) MeasureFrameElement(E, true);
    const std::string nation = GetUINationName();
    for (int32_t i = 0; i < static_cast<int32_t>(look->size()); ++i) {
      int32_t x = 0, y = 0, w = 0, h = 0;
      std::string image, position;
      GetCompPart(E.Style, i, x, image, position, w, h, y);
      if (!usePartPositions) position = E.Kind;
      int64_t X = x, Y = y;
      if (offsetByElement) X += E.X, Y += E.Y;
      if (InRightColumn(position)) X += int64_t{E.TileW} * (E.CountX - 1);
      // A "Left bottom" part at y 30 with TileH 20 and CountY 4 moves to 30 + 20 x 3 = 90.
      if (InBottomRow(position)) Y += int64_t{E.TileH} * (E.CountY - 1);
      // -1 means no repeat in this direction, and the listed size is used below. "Middle top" with
      // CountX 3 and TileW 20 becomes 60 wide and keeps its listed height.
      const int64_t tileWidth = InMiddleColumn(position) ? int64_t{E.CountX} * E.TileW : -1;
      const int64_t tileHeight = InMiddleRow(position) ? int64_t{E.CountY} * E.TileH : -1;
      TImg part;
      part.X = Clamp32(X);
      part.Y = Clamp32(Y);
      part.Image = image;
      const std::u16string name = u"Img(" + foundation::AnsiToWide(image) + u")";
      const bool tiled = !position.empty() && !IsCorner(position);
      part.ImageCtl = NewControl<TDXImage2>(owner, part.X, part.Y, tiled && tileWidth >= 0 ? Clamp32(tileWidth) : w,
                                            tiled && tileHeight >= 0 ? Clamp32(tileHeight) : h, name);
      part.ImageCtl->Tiled = tiled;
      const std::string file = nation + "\\edit\\" + image + ".tga";
      // A part whose file is absent still gets its control, but HasPicture stays false and Draw
      // shows nothing for it.
      if (foundation::DataFileExists("Interface\\" + file, false)) {
        part.ImageCtl->SetPicture(file, 255);
        // Builds the texture now; otherwise the first Draw would do it through Ready.
        if (graphics::DisplayState.OGL) part.ImageCtl->Picture->Activate();
      }
      built.push_back(std::move(part));
    }
  }
  if (!E.TextStyle.empty()) {
    TImg caption;
    // The corner lies in the middle of the element (80 x 40 gives 40, 20), since a centred TText
    // draws around its corner.
    caption.X = E.Width / 2;
    caption.Y = E.Height / 2;
    caption.TextCtl = NewControl<TText>(owner, caption.X, caption.Y, E.Width, E.Height, u"Text");
    caption.TextCtl->Centered = true;
    if (!E.Caption.empty()) caption.TextCtl->Caption = E.Caption;
    caption.TextCtl->TextStyle = E.TextStyle;
    built.push_back(std::move(caption));
  }
  // The key is stored even with an empty list, so FramePartKeyCount counts it and FrameParts
  // returns a list rather than nil.
  Cache()[key] = std::move(built);
}

void SetFramePartsVisible(const std::string& key, bool visible) {
  auto it = Cache().find(key);
  if (it == Cache().end()) return;
  for (TImg& p : it->second) {
    if (p.ImageCtl) p.ImageCtl->SetVisible(visible);
    if (p.TextCtl) p.TextCtl->SetVisible(visible);
  }
}

void MoveFrameParts(const std::string& key, int32_t x, int32_t y) {
  auto it = Cache().find(key);
  if (it == Cache().end()) return;
  for (TImg& p : it->second)
    for (TDXControl* c : {static_cast<TDXControl*>(p.ImageCtl), static_cast<TDXControl*>(p.TextCtl)})
      if (c) {
        c->Left = x;
        c->Top = y;
      }
}

void FreeFrameParts(const std::string& key) {
  auto it = Cache().find(key);
  if (it == Cache().end()) return;
  // The list leaves the cache before its controls are freed, so code running during their
  // destruction cannot find half-freed parts under the key.
  std::vector<TImg> parts = std::move(it->second);
  Cache().erase(it);
  FreeParts(parts);
}

// The pointer survives changes to other keys, as map entries do not move, but building this key
// again or freeing it ends it.
const std::vector<TImg>* FrameParts(const std::string& key) {
  auto it = Cache().find(key);
  return it == Cache().end() ? nullptr : &it->second;
}

size_t FramePartKeyCount() { return Cache().size(); }

void FreeAllFrameParts() {
  // The cache is emptied before the controls are destroyed, as in FreeFrameParts. The clear() is
  // needed because a moved-from map has no guaranteed content.
  auto all = std::move(Cache());
  Cache().clear();
  for (auto& [key, parts] : all) FreeParts(parts);
}

}  // namespace toolkit
