// The editor's information overlay over the map view: the hex grid following
// the heights with slope marks, the water surface as a mesh, the selection, the
// shown areas' colours, the unreachable marks, the per-hex debug numbers, the
// range marks and a "NO BASE" label over every building of no base.
//
// The overlay is one 16-bit bitmap (the engine's pixel format) of the view's
// size plus a margin of 40 pixels left and right and 100 above and below, so
// that hexes just outside the view are drawn whole; black (0) is transparent
// and the visible part (at (40, 100), the view's size) is pasted over the
// finished frame. It is drawn only on request: the map view's overlay redraw
// flag, which drawing clears.
//
// Zoom: only the outlines and the "NO BASE" labels follow the zoom-out factor;
// every other pass keeps the positions of zoom 1.
//
// The same drawing of the whole map is the bitmap export's "_info.bmp": a
// 24-bit picture with red registration marks in two corners.
//
// Beside it lives the tiles layer: a picture that, once loaded, replaces the
// ground in every redrawn rectangle of the view, anchored to the view's
// top-left corner.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "foundation/rect.h"
#include "graphics/pictures/png_files.h"

namespace graphics {
struct layer16;
}

namespace editor {

// The view the overlay covers: the origin in map pixels, the size in screen
// pixels and the zoom-out factor 1, 2, 4 or 8 (the covered map pixels are the
// size times the zoom).
struct TOverlayView {
  int32_t origin_x = 0, origin_y = 0;
  int32_t width = 0, height = 0;
  int32_t zoom = 1;
};

// A 16-bit picture in the engine's pixel format, top row first.
struct TPicture16 {
  int32_t width = 0, height = 0;
  std::vector<uint16_t> pixels;
  uint16_t At(int32_t x, int32_t y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

// The overlay's raw stipple colours (RGB565 whatever the pixel format).
constexpr uint16_t kSelectedHexPixel = 0xFFFF;

class TInfoOverlay {
 public:
  static constexpr int32_t kMarginX = 40;
  static constexpr int32_t kMarginY = 100;

  // `CreateOverlayBitmap`: the bitmap for the view, the numbers off.
  void Create(const TOverlayView& view);
  // `DrawMapOverlay`: the redraw flag cleared, the bitmap at the view's size
  // plus margins showing the overlay of the view.
  void Draw(const TOverlayView& view);
  // `PasteOverlay`: every non-black pixel of the visible part over the target
  // of width x height pixels, whose row i row_of gives, from its left end.
  void Paste(const std::function<uint16_t*(int32_t row)>& row_of, int32_t width, int32_t height) const;
  // `ExportOverlayBitmap` as a picture: the whole map's overlay with the grid
  // on, black included, and the registration marks. The view is the caller's
  // to restore afterwards (it is redrawn on the next request).
  graphics::TRgbImage WholeMapPicture();
  // The whole map's picture written as a 24-bit bitmap file (engine path);
  // EInOutError when it cannot be written.
  void ExportOverlayBitmap(std::string_view file);

  const TPicture16& Bitmap() const { return bitmap_; }
  // The visible part's top-left corner in the bitmap.
  int32_t VisibleX() const { return kMarginX; }
  int32_t VisibleY() const { return kMarginY; }

  // Switches (set by the menus and the develop window).
  bool grid_visible = true;     // "&Grid Visible"
  bool selection_shown = true;  // Selection, "&Hide" / "S&how"
  bool slope_marks = true;      // nothing switches them off
  // `InfoLabelMode`: -1 no numbers; bit 0 zeros too, bit 1 two hex digits.
  int32_t info_label_mode = -1;

 private:
  void Resize(int32_t width, int32_t height);
  void Plot(int32_t x, int32_t y, uint16_t colour);
  // A canvas line from (x0, y0) towards (x1, y1), the end pixel left out.
  void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t colour);
  void Text(std::string_view text, int32_t x, int32_t y, uint16_t colour);
  void OutlinePass(int32_t column, int32_t row);
  void WaterPass(int32_t column, int32_t row);
  // `FillSelectedHex` (odd x, even y; white border towards unselected hexes)
  // and `FillHexStipple` (even x, odd y).
  void FillSelectedHex(int32_t column, int32_t row);
  void FillHexStipple(int32_t column, int32_t row, uint16_t colour);
  void StippleBand(int32_t column, int32_t row, bool odd_x_even_y, uint16_t colour);
  void NoBasePass();

  TPicture16 bitmap_;
  TOverlayView view_;
  int32_t first_row_ = 0, first_column_ = 0, visible_columns_ = 0, visible_rows_ = 0;
};

// The area colours of the hexes (the mean colour of the shown areas that
// cover each hex, 0 for none), kept in each hex's overlay colour and mark.
void SumAreaColours();

// The tiles layer: a picture (24-bit, red, green, blue) that replaces the
// ground in every redrawn rectangle of the view once loaded, kept in RGB565
// whatever the pixel format.
class TTilesLayer {
 public:
  // `LoadTilesLayer`: the picture converted, replacing the last one.
  void Load(const graphics::TRgbImage& picture);
  bool Loaded() const { return picture_.width > 0; }
  // `DrawTilesLayerRect`: the rectangle of the view layer (logical layer
  // pixels, right and bottom exclusive) copied from the same rectangle of the
  // tiles picture, limited to the picture.
  void DrawRect(graphics::layer16* target, const foundation::TRect& layer_rect) const;
  const TPicture16& Picture() const { return picture_; }

 private:
  TPicture16 picture_;
};

}  // namespace editor
