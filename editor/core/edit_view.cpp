/*
 * Starts, sizes, scrolls, draws and ends the edit-mode view over the engine's current map. A
 * single flag records whether a view is up: starting sets it, ending clears it, and drawing gives
 * null without it. Size and origin live in the engine's shared map view record, and scrolling
 * holds the origin to the map's pixel bounds. Ending the map takes the view down first, as the
 * view is built over that map.
 */
#include "editor/core/edit_view.h"

#include <algorithm>

#include "foundation/game_tables.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "map/model/heights.h"
#include "map/model/map_grid.h"
#include "map/view/ground_layer.h"
#include "map/view/map_view.h"
#include "map/view/screen_sectors.h"
#include "map/view/visibility_mode.h"

namespace editor {

namespace {

constexpr uint8_t kFogOff = 1;  // the visibility mode of edit mode
// The frame's status text colour, which the interface definitions give the game.
constexpr const char* kStatusTextElement = "GameScreen Vypisy text";

// Held to the range before the cast: 0 gives 1, and 70000 gives 65535, where a bare cast would
// wrap to 4464.
uint16_t ViewSize(int32_t size) { return static_cast<uint16_t>(std::clamp(size, 1, 65535)); }

bool view_started = false;

}  // namespace

void EndEditView() {
  if (!view_started) return;
  map::DoneMapView();
  map::FreeSectors();
  view_started = false;
}

void StartNewEditMap(int32_t width, int32_t height, int32_t view_width, int32_t view_height) {
  EndEditMap();
  map::CreateMap(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  map::RecomputeTerrain();
  map::SaveNodeDrawState();
  StartEditViewOnCurrentMap(view_width, view_height);
}

void StartEditViewOnCurrentMap(int32_t view_width, int32_t view_height) {
  EndEditView();
  // Put only when the name is missing, so a colour already loaded for it is kept.
  if (graphics::DisplayState.UIColorTable.IndexOf(kStatusTextElement) < 0)
    graphics::DisplayState.UIColorTable.Put(kStatusTextElement, graphics::tuicolor{});
  foundation::TMapViewRecord& v = foundation::GameTables.MapView;
  v.x = 0;
  v.y = 0;
  v.width = v.scaledWidth = ViewSize(view_width);
  v.height = v.scaledHeight = ViewSize(view_height);
  map::MapViewData.SeeAll = kFogOff;
  map::InitMapView();
  map::MapViewSessionStart();
  map::CreateGroundImage256();
  if (!map::SectorsExist()) map::BuildSectors();
  map::RequestViewRedraw();
  view_started = true;
}

void SetEditViewSize(int32_t width, int32_t height) {
  foundation::TMapViewRecord& v = foundation::GameTables.MapView;
  v.width = v.scaledWidth = ViewSize(width);
  v.height = v.scaledHeight = ViewSize(height);
  map::SetViewResized();
  map::RequestViewRedraw();
}

void SetEditViewOrigin(int32_t x, int32_t y) {
  const TMapPixelBounds b = EditMapPixelBounds();
  // The upper limit is never below the left bound, because std::clamp needs low <= high. With
  // bounds 0..800 and a view 1000 wide it is max(0, -200) = 0, so x stays at 0.
  foundation::GameTables.MapView.x = std::clamp(x, b.left, std::max(b.left, b.right - foundation::GameTables.MapView.width));
  foundation::GameTables.MapView.y = std::clamp(y, b.top, std::max(b.top, b.bottom - foundation::GameTables.MapView.height));
  // The overlay follows the view.
  map::RequestViewRefresh();
}

const graphics::layer16* DrawEditView() {
  if (!view_started || map::MapModel.CurrentMap == nullptr) return nullptr;
  map::DrawMapFrame();
  return map::GetFrameObjLayer();
}

TMapPixelBounds EditMapPixelBounds() {
  if (map::MapModel.CurrentMap == nullptr) return {};
  const foundation::TRect& r = map::MapModel.CurrentMap->pixel_bounds;
  return {r.Left, r.Top, r.Right, r.Bottom};
}

void EndEditMap() {
  EndEditView();
  map::ClearHexPointList();
  map::FreeCurrentMap();
}

}  // namespace editor
