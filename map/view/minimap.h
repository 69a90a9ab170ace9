// The minimap: a 256 x 200 picture of the whole map.
//
// Ground colours (the ground kind blended with its grass, shaded by slope) are
// computed in a pass of their own every five seconds and cached in the hexes; a
// full redraw, at most every half second, paints every hex from that cache with
// the occupants in their side colours, the fog (black where never seen, half
// bright where only explored), the marked areas and the deposits. A hex covers
// s quarter pixels (s = 1..8, the largest scale at which the map fits the
// panel), so small maps get blocks of pixels per hex and the largest get one
// pixel for two by two hexes.
//
// The picture is RGBA, bytes red, green, blue, 255 in memory order. Every write
// is clipped to the picture (a map wider than 256 pixels at scale 1 simply ends
// at the edge) and, while the clip switch is on, to the bounds drawn so far. A
// click is mapped from the drawn bounds to the map's pixel bounds; while nothing
// is drawn (or the bounds are a single column or row) clicks are ignored.
//
// The editor's twin paints the same picture into a 16-bit layer named "minimap"
// and shows the view's rectangle on it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/rect.h"

namespace graphics {
struct layer16;
}

namespace map {

constexpr int32_t kMinimapWidth = 256;
constexpr int32_t kMinimapHeight = 200;

// Colours (colour integers: red in the low byte).
constexpr uint32_t MinimapRGB(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }
constexpr uint32_t kMinimapDeposit1 = MinimapRGB(34, 34, 34);
constexpr uint32_t kMinimapDeposit2 = MinimapRGB(68, 232, 68);
constexpr uint32_t kMinimapCrate1 = MinimapRGB(184, 224, 232);
constexpr uint32_t kMinimapCrate4 = MinimapRGB(255, 255, 255);
constexpr uint32_t kMinimapTree = MinimapRGB(0, 56, 16);
constexpr uint32_t kMinimapEnvironment = MinimapRGB(128, 128, 128);
constexpr uint32_t kMinimapBlink = MinimapRGB(255, 0, 0);
constexpr uint32_t kMinimapAreaMark = MinimapRGB(255, 0, 0);
constexpr uint32_t kMinimapSelection = MinimapRGB(192, 192, 192);

struct TMinimapState {
  std::vector<uint32_t> pixels;  // kMinimapWidth x kMinimapHeight, empty before InitMinimap
  int32_t min_x = 1000, max_x = -1000, min_y = 1000, max_y = -1000;  // drawn bounds
  bool clip = false;
  int32_t scale = 1;
  int32_t offset_x = 0, offset_y = 0;
  uint32_t last_ground_ms = 0;
  uint32_t last_redraw_ms = 0;
  int32_t last_ring_tick = 0;
  bool blink = false;
  bool changed = false;          // the game screen shows the picture anew
  graphics::layer16* layer = nullptr;  // the editor's twin target, nil for the RGBA picture
};

void InitMinimap();  // An empty picture and its timers.
void FreeMinimap();  // Frees them.
// Each map: timers back five seconds, the scale for the current map and panel,
// bounds and picture cleared.
void ResetMinimapImage();
// The same for the editor's twin: the picture goes to the 16-bit layer.
void ResetMinimapSurface(graphics::layer16* layer);
// The scale for a map of the given columns and rows on a panel (1..8).
int32_t MinimapScaleFor(int32_t panel_width, int32_t panel_height, int32_t columns, int32_t rows);

// Ground colours of every hex into their cache.
void ComputeMinimapGround();
// The colour of a hex now; counted tells whether an occupant gave it.
uint32_t MinimapHexColour(int32_t column, int32_t row, bool& counted);
// Paints a hex (colour 0: computed) at the current scale.
void DrawMinimapHex(int32_t column, int32_t row, uint32_t colour);
// One pixel (colour integer), clipped to the picture and, with the clip switch
// on, to the drawn bounds.
void PutMinimapPixel(int32_t x, int32_t y, uint32_t colour);
// Returns whether anything was drawn.
bool RefreshMinimap(bool force);

// The RGBA word of a pixel (0 outside the picture).
uint32_t MinimapPixel(int32_t x, int32_t y);

// Clicks on the picture (game control / editor window).
void MinimapClick(int32_t x, int32_t y, bool centre, int32_t buttons);
void MinimapEditorClick(int32_t x, int32_t y, bool centre);  // The editor's click, inside the drawn bounds only.
// The map pixel a picture point stands for; false while the drawn bounds are
// empty or a single column or row.
bool MinimapToMap(int32_t x, int32_t y, int32_t& map_x, int32_t& map_y);
// The editor view's rectangle on the picture.
foundation::TRect MinimapViewRect();

}  // namespace map
