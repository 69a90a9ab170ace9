// What the map view asks of the editor. The editor fills these at its start; in
// the game they stay empty, and an empty hook means "no editor": scale 1, not in
// game mode, no overlay, no background picture.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "foundation/rect.h"

namespace graphics {
struct layer16;
struct win;
}  // namespace graphics

namespace map {

struct TMapViewEditorHooks {
  // The editor's zoom setting: 1, 2, 4 or 8.
  std::function<int32_t()> scale;
  // The editor runs its game mode (else its edit mode).
  std::function<bool()> game_mode;
  // The game screen's debug overlay switch (shown in edit mode).
  std::function<bool()> debug_overlay;
  // Redraws the editor's overlay layers.
  std::function<void()> draw_overlay;
  // Draws the overlay into a window record after the view was pasted there.
  std::function<void(graphics::win* window)> paste_overlay;
  // Copies the editor's background picture into a rectangle of the layer (layer pixels).
  std::function<void(graphics::layer16* layer, const foundation::TRect& rect)> background;
  // Creates the overlay bitmap at the view's start-up.
  std::function<void()> create_overlay;
  // Writes the overlay of the whole map to a file.
  std::function<void(std::string_view file)> export_overlay;
};

extern TMapViewEditorHooks MapViewEditorHooks;

}  // namespace map
