/*
 * Lets exporters that work on the current view write the whole map instead. A scope object
 * replaces the global view record with one spanning the map, the export runs against it, and
 * destructors put the record back and rebuild what was made at the wider size. The ground exports
 * need only the scaled size and a new ground layer, while the composed view runs the normal frame
 * code at scale 1 and copies the object layer's pixels out. Destruction order matters throughout:
 * the old view must be back before a layer or frame is made for it.
 */
#include "map/view/map_exports.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/game_tables.h"
#include "graphics/layers/layers.h"
#include "graphics/pictures/bitmap_files.h"
#include "map/view/file_io.h"
#include "map/view/ground_layer.h"
#include "map/model/map_grid.h"
#include "map/view/map_view.h"
#include "map/view/map_view_hooks.h"

namespace map {

namespace {

// Keeps the view record (and the editor's zoom) while an export changes them, and
// puts them back however the export ends.
class TWholeMapView {
 public:
  // With window_size the real width and height change too and the scale is forced to 1, because
  // DrawMapFrame recomputes the scaled size from width times scale and would overwrite the values
  // set here. Without it only the scaled size changes.
  explicit TWholeMapView(bool window_size)
      : saved_(foundation::GameTables.MapView), saved_scale_(MapViewHooks.editor.scale) {
    foundation::TMapViewRecord& v = foundation::GameTables.MapView;
    const TRect bounds = MapModel.CurrentMap != nullptr ? MapModel.CurrentMap->pixel_bounds : TRect{};
    // The record holds 16-bit sizes, so the map's pixel bounds must span fewer than 65536 pixels
    // each way.
    const auto width = static_cast<uint16_t>(bounds.Right - bounds.Left);
    const auto height = static_cast<uint16_t>(bounds.Bottom - bounds.Top);
    v.x = bounds.Left;
    v.y = bounds.Top;
    v.scaledWidth = width;
    v.scaledHeight = height;
    if (window_size) {
      v.width = width;
      v.height = height;
      MapViewHooks.editor.scale = [] { return 1; };
    }
  }
  ~TWholeMapView() {
    foundation::GameTables.MapView = saved_;
    MapViewHooks.editor.scale = saved_scale_;
  }
  TWholeMapView(const TWholeMapView&) = delete;
  TWholeMapView& operator=(const TWholeMapView&) = delete;

 private:
  foundation::TMapViewRecord saved_;
  std::function<int32_t()> saved_scale_;
};

// The ground layer at the whole map's size for one of the ground's exports; the
// layer is made at the view's size again afterwards and the next frame redraws
// everything.
void ExportWholeGround(void (*export_ground)(std::string_view), std::string_view file) {
  if (MapModel.CurrentMap == nullptr) return;
  struct TRestoreGround {
    ~TRestoreGround() {
      RecreateGroundLayer();
      RequestViewRedraw();
    }
  } restore_after;
  // Declared after restore_after and so destroyed before it: the old view is back when
  // RecreateGroundLayer runs again. Swapped, the layer would stay at map size.
  TWholeMapView whole(false);
  RecreateGroundLayer();
  export_ground(file);
}

// The object layer's pixels, top row first, read through its scroll origin.
std::vector<uint16_t> LayerPixels(const graphics::layer16& layer) {
  const int32_t w = layer.width, h = layer.height;
  std::vector<uint16_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int32_t y = 0; y < h; ++y) {
    // The layer is a ring starting at its scroll origin. The second modulo keeps negative origins
    // in range: with h = 100, y = 10 and origin -30, -20 becomes row 80.
    const uint16_t* row = layer.Row(((y + layer.origin_y) % h + h) % h);
    for (int32_t x = 0; x < w; ++x)
      out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          row[((x + layer.origin_x) % w + w) % w];
  }
  return out;
}

}  // namespace

std::string GroundImageExportName(std::string_view file) {
  // A dot before the last slash belongs to a folder: "a.b/c" gives "a.b/c_256", while "a/c.bmp"
  // gives "a/c_256.bmp".
  const size_t slash = file.find_last_of("\\/");
  const size_t dot = file.find_last_of('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return std::string(file) + "_256";
  return std::string(file.substr(0, dot)) + "_256" + std::string(file.substr(dot));
}

void ExportMapGroundFull(std::string_view file) {
  if (MapModel.CurrentMap == nullptr) return;
  ExportWholeGround(&ExportGround, file);
  // Written beside the 24-bit export rather than over it.
  ExportGroundImage256(GroundImageExportName(file));
}

void ExportGroundImage(std::string_view file) { ExportGroundImage256(file); }

TWholeMapPixels ComposeWholeMap() {
  TWholeMapPixels out;
  if (MapModel.CurrentMap == nullptr) return out;
  struct TRecompose {
    ~TRecompose() {
      RedrawMapFrame();
      DrawMapFrame();
    }
  } recompose_after;
  // Destroyed before recompose_after, so the closing frames are composed with the old view and
  // scale. The pixels are a copy and outlive that redraw.
  TWholeMapView whole(true);
  RedrawMapFrame();
  DrawMapFrame();
  const graphics::layer16* layer = GetFrameObjLayer();
  if (layer == nullptr || layer->width <= 0 || layer->height <= 0) return out;
  out.width = layer->width;
  out.height = layer->height;
  out.format565 = layer->format565;
  out.pixels = LayerPixels(*layer);
  return out;
}

void ExportMapViewFull(std::string_view file) {
  const TWholeMapPixels whole = ComposeWholeMap();
  // Empty pixels mean there was no map or no usable object layer, and no file is written.
  if (whole.pixels.empty()) return;
  WriteEngineFile(file, graphics::WriteBitmap16(whole.width, whole.height, whole.pixels, whole.format565));
}

void ExportMapTerrainFull(std::string_view file) { ExportWholeGround(&ExportGrassOnly, file); }

void ExportMapOverlayFull(std::string_view file) {
  if (MapModel.CurrentMap == nullptr || !MapViewHooks.editor.export_overlay) return;
  {
    TWholeMapView whole(false);
    MapViewHooks.editor.export_overlay(file);
  }
  RequestViewRefresh();
}

}  // namespace map
