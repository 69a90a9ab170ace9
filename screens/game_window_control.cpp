/*
 * Takes the map view's composed 16-bit picture to the window's surface and passes mouse input over
 * the map to the order code. Paint merges everything that changed in the object layer into one
 * rectangle and uploads just that part; Draw then runs the base class's drawing with blending off.
 * A new picture therefore shows only after a Paint has uploaded it. HandleEvent works apart from
 * both and touches the screen's and the toolkit's shared state.
 */
#include "screens/game_window_control.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "graphics/layers/change_list.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/layers/rect.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_surface.h"
#include "map/view/map_view.h"
#include "map/view/object_layer.h"
#include "screens/game_screen.h"
#include "session/order_input.h"
#include "session/order_issuing.h"
#include "session/view_movement.h"
#include "screens/screens_state.h"

namespace screens {

namespace {

// The part of a change-list rectangle that lies on the layer.
graphics::TRect OnLayer(graphics::TRect r, const graphics::layer16& layer) {
  // Each edge is clamped on its own, so a rectangle wholly outside comes out inverted: 810..820 on
  // a layer 800 wide becomes 810..800. The emptiness test in Paint must therefore follow this
  // call.
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min(r.Right, layer.width);
  r.Bottom = std::min(r.Bottom, layer.height);
  return r;
}

}  // namespace

void TGameWindow::Paint() {
  TGameScreen* screen = ScreensState.GameScreen.Screen;
  // The skip works once. Returning here leaves new_picture and the change list untouched, so the
  // next paint still finds them.
  if (screen && screen->SkipNextMapPaint) {
    screen->SkipNextMapPaint = false;
    return;
  }
  map::TMapViewState& view = map::MapViewData.MapViewState;
  if (view.full_redraw_request) {
    view.full_redraw_request = false;
    map::RequestViewRedraw();
  }
  UploadedRects = 0;
  UploadedPixels = 0;
  const graphics::layer16* layer = map::GetObjLayer();
  if (!layer) return;
  const bool large = layer->width > kSmallestMapPicture && layer->height > kSmallestMapPicture;
  if (large) {
    if (!Surface)
      Surface = std::make_unique<graphics::TOGL_Surface>(layer->width, layer->height);
    else if (Surface->width() != layer->width || Surface->height() != layer->height)
      Surface->SetSize(layer->width, layer->height);
  }
  // new_picture is cleared only when there is a surface to receive the picture; until then the
  // request stays pending.
  if (!large || !view.new_picture || !Surface) return;
  view.new_picture = false;
  // One rectangle goes up: around everything the change list holds for this
  // picture and the frame before and what the compositor repainted. A scroll by
  // copy moved the whole layer, so then the whole view goes up: the surface
  // still holds the picture before the scroll.
  const graphics::TRect whole{0, 0, layer->width, layer->height};
  graphics::TRect bounds = graphics::kEmptyUnionRect;
  graphics::chlist_gather();
  graphics::TRect r;
  while (graphics::chlist_get(r)) bounds = graphics::RectUnion(bounds, r);
  int32_t dx = 0, dy = 0;
  if (graphics::chlist_scroll_total(dx, dy)) bounds = whole;
  if (graphics::GraphicsState.change_bounds_changed) {
    const graphics::TRect& b = graphics::change_bounds();
    // The change bounds include their last column and row, while the other rectangles end one past
    // it: the single pixel 5,7,5,7 becomes 5,7,6,8.
    bounds = graphics::RectUnion(bounds, graphics::TRect{b.Left, b.Top, b.Right + 1, b.Bottom + 1});
  }
  graphics::reset_change_bounds();
  bounds = OnLayer(bounds, *layer);
  if (graphics::RectIsEmpty(bounds)) return;
  Surface->UploadRect565From(bounds.Left, bounds.Top, bounds.Bottom - bounds.Top, bounds.Right - bounds.Left,
                             bounds.Top, bounds.Left, layer->height, layer->PitchPixels(), layer->pixels);
  UploadedRects = 1;
  UploadedPixels = graphics::RectArea(bounds);
}

bool TGameWindow::HandleEvent(toolkit::TDXEvent& event) {
  namespace kind = toolkit::event_kind;
  if (!event.IsMouse) return false;
  const bool press = event.Kind == kind::LeftDown || event.Kind == kind::RightDown;
  const bool used = press || event.Kind == kind::LeftUp || event.Kind == kind::RightUp || event.Kind == kind::Move ||
                    event.Kind == kind::Wheel;
  if (!used) return false;
  TGameScreen* screen = ScreensState.GameScreen.Screen;
  if (press && screen && screen->LogForm && screen->LogForm->Visible) screen->LogForm->Hide();
  ScreensState.GameScreen.MouseOverInterface = false;
  session::OrderInput.over_panels = false;
  toolkit::TToolkitState& tk = toolkit::ToolkitState;
  const uint8_t buttons = toolkit::shift_flag::Left | toolkit::shift_flag::Right;
  // The capture ends with the first used event whose Shift shows neither button, so letting go of
  // one of two held buttons keeps it.
  if (press)
    tk.HoverControl = this;
  else if (tk.HoverControl == this && (event.Shift & buttons) == 0)
    tk.HoverControl = nullptr;
  session::game_mouse_event(event.Shift, event.X, event.Y, event.WheelDelta);
  return false;
}

void TGameWindow::Draw() {
  if (!graphics::DisplayState.OGL) return;
  // Blending is global GL state, so it is switched on again for whatever is drawn after the map.
  glDisable(GL_BLEND);
  TDXControl::Draw();
  glEnable(GL_BLEND);
}

}  // namespace screens
