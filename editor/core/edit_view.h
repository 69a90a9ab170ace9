// The edited map and its edit-mode view: the editor's start map and the frames
// that draw the map into the engine's 16-bit view layer, which the main window
// shows as it is.
//
// Edit mode draws with the fog off (everything visible) from the ground picture
// that the engine generates from the node mesh, so height and terrain edits show
// once the ground picture is updated at the changed hexes (terrain_refresh.h).
#pragma once

#include <cstdint>

namespace graphics {
struct layer16;
}

namespace editor {

// The size of the map the editor starts with.
constexpr int32_t kStartMapWidth = 60;
constexpr int32_t kStartMapHeight = 60;

// A new empty map of width x height hexes becomes the edited map, with its terrain
// computed, its ground picture generated and the view started over it at the
// origin with the given size. A map edited before is freed first.
void StartNewEditMap(int32_t width, int32_t height, int32_t view_width, int32_t view_height);
// The current map, made by the caller with its terrain computed and its grass
// taken as drawn, becomes the edited map: its ground picture generated and the
// view started over it at the origin with the given size.
void StartEditViewOnCurrentMap(int32_t view_width, int32_t view_height);
// The view at a new size (the view panel was resized); sizes held to 1..65535.
void SetEditViewSize(int32_t width, int32_t height);
// The view's top-left map pixel, held to the map's pixel bounds.
void SetEditViewOrigin(int32_t x, int32_t y);
// One edit-mode frame; the composed layer (nil without a map).
const graphics::layer16* DrawEditView();
// The map's pixel bounds for the scroll bars: left, top, right, bottom.
struct TMapPixelBounds {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
TMapPixelBounds EditMapPixelBounds();
// The view and the map taken down (program end).
void EndEditMap();
// The view of the current map ended (its sectors freed), the map kept: before
// the map is replaced under it.
void EndEditView();

}  // namespace editor
