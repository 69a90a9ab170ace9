/*
 * Copies the used part of the map view's minimap picture into a texture, draws it with a border
 * and view marks, and turns presses on it into map clicks. Paint fills the texture; Draw puts it
 * on the screen and leaves the image out until Paint has made one. Draw and HandleEvent both call
 * PlaceImage before they use the offset, so drawing and hit testing agree on where the image lies.
 */
#include "screens/minimap_panel.h"

#include <algorithm>
#include <cmath>

#include "foundation/game_tables.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_renderer.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/surfaces.h"
#include "map/model/map_grid.h"
#include "map/view/view_frame.h"
#include "map/view/minimap.h"
#include "toolkit/interface_parameters.h"

namespace screens {

namespace ek = toolkit::event_kind;

namespace {

constexpr int32_t kMarkLength = 6;

const toolkit::TUIRect& MinimapArea() { return toolkit::CurrentUIEntry(*toolkit::GetUIParameter("Minimap")); }

// The used part of the minimap image: width and height (negative while nothing
// is drawn) and its corner in the 256 x 200 picture.
struct TUsedImage {
  int32_t left = 0, top = 0, w = -1, h = -1;
};
// The bounds are inclusive, hence the + 1: min_x 10 and max_x 19 give a width of 10.
TUsedImage UsedImage() {
  const map::TMinimapState& s = map::MapViewData.MinimapState;
  return {s.min_x, s.min_y, s.max_x - s.min_x + 1, s.max_y - s.min_y + 1};
}

bool HaveMap() { return map::MapModel.CurrentMap != nullptr; }

}  // namespace

// Scales the view's edges from map units to image pixels, rounding to the nearest. With an area
// from 0 to 1000, a view at 250 that is 500 wide and w = 200, Left is 50 and Right is 200 * 750 /
// 1000 = 150.
foundation::TRect MinimapViewMarks(const foundation::TRect& area, int32_t viewX, int32_t viewY, int32_t viewWidth,
                                   int32_t viewHeight, int32_t w, int32_t h) {
  // At least 1, so an empty area does not divide by zero; as doubles they also keep the divisions
  // below from truncating.
  const double aw = std::max(area.Right - area.Left, 1), ah = std::max(area.Bottom - area.Top, 1);
  foundation::TRect r;
  r.Left = static_cast<int32_t>(std::lround((viewX - area.Left) / aw * w));
  r.Top = static_cast<int32_t>(std::lround((viewY - area.Top) / ah * h));
  r.Right = static_cast<int32_t>(std::lround(w * (viewX + viewWidth - area.Left) / aw));
  r.Bottom = static_cast<int32_t>(std::lround(h * (viewY + viewHeight - area.Top) / ah));
  // A view ending exactly at the area's right edge gives w here, which the limits below turn into
  // the last column, w - 1.
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min(r.Right, w - 1);
  r.Bottom = std::min(r.Bottom, h - 1);
  return r;
}

bool BackgroundTakesEvent(const graphics::TSurf* picture, int32_t x, int32_t y) {
  if (!picture || x < 0 || y < 0 || x >= picture->width || y >= picture->height) return false;
  const size_t i = static_cast<size_t>(y) * static_cast<size_t>(picture->width) + static_cast<size_t>(x);
  return i < picture->alpha.size() && picture->alpha[i] != 0;
}

TMiniMap::~TMiniMap() = default;

void TMiniMap::Init() {
  TDXControl::Init();
  Background = std::make_unique<graphics::TSurf>("MiniMapBk", this);
}

bool TMiniMap::PlaceImage() {
  const TUsedImage used = UsedImage();
  if (used.w < 0 || used.h < 0) return false;
  const toolkit::TUIRect& p = MinimapArea();
  // Half the spare room goes to each side: an area 200 wide with 160 used puts the image 20 from
  // the area's left.
  ImageLeft = p.Left + (p.Width - used.w) / 2;
  ImageTop = p.Top + (p.Height - used.h) / 2;
  return true;
}

void TMiniMap::Paint() {
  if (!HaveMap() || !graphics::DisplayState.OGL) return;
  const map::TMinimapState& s = map::MapViewData.MinimapState;
  const TUsedImage used = UsedImage();
  if (s.pixels.empty() || used.w < 0 || used.h < 0) return;
  const toolkit::TUIRect& p = MinimapArea();
  const int32_t w = std::min(used.w, p.Width), h = std::min(used.h, p.Height);
  if (w <= 0 || h <= 0) return;
  // The used size can change between paints, so an existing texture is resized to it.
  if (!Image) Image = graphics::TOGL_Surface::CreateRGBA(w, h);
  else Image->SetSizeRGBA(w, h);
  // Heights come before widths in this call, for the rectangle and for the whole picture alike.
  Image->UploadRectRGBA(used.left, used.top, h, w, 0, 0, map::kMinimapHeight, map::kMinimapWidth,
                        reinterpret_cast<const uint8_t*>(s.pixels.data()));
}

void TMiniMap::Draw() {
  TDXControl::Draw();
  if (!graphics::DisplayState.OGL) return;
  if (Background && Background->width > 0) {
    if (!Background->surface()) Background->Activate();
    if (Background->surface())
      Background->surface()->Draw(static_cast<float>(ScreenLeft()), static_cast<float>(ScreenTop()));
  }
  if (!Image || !PlaceImage()) return;
  const TUsedImage used = UsedImage();
  const toolkit::TUIRect& p = MinimapArea();
  const int32_t w = std::min(used.w, p.Width), h = std::min(used.h, p.Height);
  const float sx = static_cast<float>(ScreenLeft() + ImageLeft), sy = static_cast<float>(ScreenTop() + ImageTop);
  // Filled two pixels larger than the image and drawn first, so the image laid on it at + 1 leaves
  // a border one pixel wide.
  graphics::OGL_FillRect(kMinimapBorderColour, sx, sy, static_cast<float>(w + 2), static_cast<float>(h + 2));
  if (!HaveMap()) return;
  Image->DrawRect(sx + 1, sy + 1, 0, 0, w, h);
  const foundation::TMapViewRecord& v = foundation::GameTables.MapView;
  const auto& in = map::MapModel.CurrentMap->inner_bounds;
  const foundation::TRect m = MinimapViewMarks(in, v.x, v.y, v.scaledWidth,
                                               v.scaledHeight, used.w, used.h);
  int32_t colour = 0;
  graphics::GetUIColor("Minimap Frame", colour);
  const auto line = [&](int32_t x, int32_t y, int32_t lw, int32_t lh) {
    graphics::OGL_FillRect(static_cast<uint32_t>(colour), sx + static_cast<float>(x), sy + static_cast<float>(y),
                           static_cast<float>(lw), static_cast<float>(lh));
  };
  // With Right 50 the right-hand horizontal lines cover columns 45 to 50; with Bottom 40 the lower
  // vertical lines cover rows 34 to 39 and the lower horizontal ones lie on row 39.
  line(m.Left, m.Top, kMarkLength, 1);
  line(m.Left, m.Top, 1, kMarkLength);
  line(m.Right - 5, m.Top, kMarkLength, 1);
  line(m.Right, m.Top, 1, kMarkLength);
  line(m.Left, m.Bottom - 1, kMarkLength, 1);
  line(m.Left, m.Bottom - kMarkLength, 1, kMarkLength);
  line(m.Right - 5, m.Bottom - 1, kMarkLength, 1);
  line(m.Right, m.Bottom - kMarkLength, 1, kMarkLength);
}

bool TMiniMap::HandleEvent(toolkit::TDXEvent& event) {
  TDXControl::HandleEvent(event);
  if (!event.IsMouse) return false;
  if (HaveMap() && (event.Kind == ek::LeftDown || event.Kind == ek::RightDown) && PlaceImage()) {
    const TUsedImage used = UsedImage();
    const int32_t x = event.X - ImageLeft, y = event.Y - ImageTop;
    if (x >= 0 && y >= 0 && x < used.w && y < used.h) {
      // The image begins at the used part's corner, so that corner is added back: x 30 with
      // used.left 8 is column 38 of the picture.
      map::MinimapClick(x + used.left, y + used.top, event.Kind == ek::LeftDown, event.Shift);
      return true;
    }
  }
  if (event.Y >= BandHeight) return false;
  return BackgroundTakesEvent(BandPicture ? BandPicture : Background.get(), event.X, event.Y);
}

}  // namespace screens
