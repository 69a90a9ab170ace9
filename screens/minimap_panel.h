// The minimap of the game screen: its background picture, the minimap image
// the map view keeps up to date, centred in the "Minimap" area with a border,
// and four corner marks where the map window's view lies. A left click on the
// image centres the view there, a right click gives the order code a right
// click at that point of the map. Other events in the top band fall on the
// minimap where its background picture is opaque.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/rect.h"
#include "toolkit/desktop.h"

namespace graphics {
class TSurf;
class TOGL_Surface;
}  // namespace graphics

namespace screens {

constexpr uint32_t kMinimapBorderColour = 0x475702;  // 0xRRGGBB

// The minimap (see above).
class TMiniMap : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  std::unique_ptr<graphics::TSurf> Background;  // "MiniMapBk", MiniMap.tga
  int32_t ImageLeft = 0, ImageTop = 0;          // the image's offset in the control
  std::unique_ptr<graphics::TOGL_Surface> Image;  // the minimap image's texture
  // The top band (the first sub-minimap's height) whose events the background
  // picture decides (BackgroundTakesEvent), and that picture when the game
  // screen keeps it on the image the minimap lies on. Nil: Background decides.
  int32_t BandHeight = 0;
  const graphics::TSurf* BandPicture = nullptr;

  ~TMiniMap() override;
  void Init() override;
  void Paint() override;
  bool HandleEvent(toolkit::TDXEvent& event) override;
  void Draw() override;
  // Works out the image's offset in the "Minimap" area; false without an image.
  bool PlaceImage();
};

// The top band rule of the bottom panels: a mouse event in a panel's top band
// that nothing else took falls on the panel where its background picture is
// opaque there (alpha not 0) and goes on to the map window below where the
// picture is transparent. A picture without an alpha plane takes nothing.
bool BackgroundTakesEvent(const graphics::TSurf* picture, int32_t x, int32_t y);

// The view's corner marks on an image w x h: left, top, right, bottom in image
// pixels, from the map's scrollable area and the view's origin and size.
foundation::TRect MinimapViewMarks(const foundation::TRect& area, int32_t viewX, int32_t viewY, int32_t viewWidth,
                                   int32_t viewHeight, int32_t w, int32_t h);

}  // namespace screens
