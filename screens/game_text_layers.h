// The text and face layers over the game window: 15 right-hand layers for the
// message lines, 7 left-hand layers for the lines of a dialogue and one layer
// with the face of the person who speaks.
//
// Each text layer shows one line on a half-transparent black box exactly as wide
// as the text (+ 10 pixels); a right-aligned layer keeps its right edge 10
// pixels inside its parent's. The animation layer's refreshes decide each tick
// what the layers show (through the map drawers' hooks, which the game screens'
// module start points here); the layers measure, place and draw it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/rect.h"
#include "toolkit/control.h"

namespace graphics {
struct layer16;
struct layer32;
class TOGL_Surface;
}  // namespace graphics

namespace screens {

constexpr int32_t kLeftTextLayers = 7;
constexpr int32_t kRightTextLayers = 15;
// The timed hint lines the scripts' hint slots fill, at the top left.
constexpr int32_t kHintLineLayers = 4;

// A control over the game window that repaints in every pass.
class TTopLayer : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  void Init() override;   // hiding leaves a placeholder that repaints the area
  void Paint() override;  // invalidates again
  // The software form of the look into a 16-bit layer (no caller draws this way).
  virtual void PaintTo(graphics::layer16* layer);
};

// One line of text on a half-transparent box.
class TTextLayer : public TTopLayer {
 public:
  using TTopLayer::TTopLayer;
  bool RightAligned = false;  // the right edge stays 10 pixels inside the parent's
  std::u16string Text;        // the line shown, with colour codes
  foundation::TRect TextRect{};  // the text's extent as last measured

  void Init() override;
  void Draw() override;
  // Measures and shows a new text (an empty text leaves the layer hidden); the
  // same text again changes nothing.
  void SetText(const std::u16string& text);
};

// The face of the person who speaks.
class TXichtLayer : public TTopLayer {
 public:
  using TTopLayer::TTopLayer;
  graphics::layer16* FaceLayer = nullptr;            // 80 x 100 "xichtlayer", owned
  graphics::layer32* FaceLayer32 = nullptr;          // owned, nil until a face is shown
  std::unique_ptr<graphics::TOGL_Surface> FaceSurface;  // nil until a face is shown

  ~TXichtLayer() override;
  void Init() override;
  void BeforeDestroy() override;
  void Draw() override;
  void PaintTo(graphics::layer16* layer) override;
  // Copies a width x height 0x00RRGGBB face into FaceLayer32 and the surface
  // (each made or resized to that size) and shows the layer; nil pixels hide it.
  void ShowFace(const uint32_t* pixels, int32_t width, int32_t height);
};

// The layers and their placing (a part of ScreensState).
struct TGameTextLayersState {
  TXichtLayer* FaceLayerControl = nullptr;                          // "Xicht"
  std::array<TTextLayer*, kLeftTextLayers + 1> LeftTextLayers{};    // 1..7
  std::array<TTextLayer*, kRightTextLayers + 1> RightTextLayers{};  // 1..15
  std::array<TTextLayer*, kHintLineLayers> HintLineLayers{};        // 0..3
  int32_t LastBase = 0;         // the last base + 10
  int32_t LastScreenWidth = 0;  // the virtual screen width of the last placing
};

// Creates the 23 layers and the 4 hint lines, hidden, as children of the game
// window (face layer first).
void CreateTopLayers(toolkit::TDXControl* gameWindow);
// Frees the layers and forgets them (the game screen's end, tests).
void FreeTopLayers();
// Places the right layers below the line base of the game window; re-measures
// them when the virtual screen width changed. Visibility is kept.
void ArrangeTextLayers(int32_t base);

// The animation layer's hooks of the dialogue and subtitle labels and of the
// face layer, and the scripts' timed hint lines, pointed at these layers (the
// game screen links' start; the module table's end empties them). Each does
// nothing while its layer is not there.
void HookTopLayers();

}  // namespace screens
