/*
 * Shows text labels and a talking face above the map, as child controls of the game window. The
 * controls are made by CreateTopLayers and reached through ScreensState.TextLayers, while
 * HookTopLayers connects them to the animation layer and the scripts' timed hints. Text passes
 * through ShowOrHide to SetText, which measures it and sizes the label; a face picture is copied
 * and uploaded by ShowFace. The Draw methods then put both on the screen, and only when OpenGL is
 * in use.
 */
#include "screens/game_text_layers.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "foundation/hook_ledger.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_renderer.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/surfaces.h"
#include "map/drawers/map_drawers_hooks.h"
#include "foundation/pascal.h"
#include "DUZA/duza_hooks.h"
#include "map/view/layer_text.h"
#include "screens/faces/face_data.h"
#include "session/message_lines.h"
#include "screens/screens_state.h"

namespace screens {


namespace {

constexpr int32_t kTextMargin = 10;
constexpr uint32_t kNoWrapNoAlign = 64;
// The colour a text layer starts in; the message lines set their own.
constexpr int32_t kStartColour = 0xFFFFFF;

// The layer's block owns the pixels and its pixels member only points into it. The pitch equals
// the width, so rows follow each other without gaps and ShowFace can copy a whole picture at once.
graphics::layer32* NewLayer32(int32_t width, int32_t height) {
  auto* layer = new graphics::layer32;
  layer->width = width;
  layer->height = height;
  layer->pitch = width;
  layer->block = std::make_unique<uint32_t[]>(static_cast<size_t>(width) * static_cast<size_t>(height));
  layer->pixels = layer->block.get();
  layer->clip = foundation::TRect{0, 0, width, height};
  return layer;
}

// Callers count labels from 0 but these arrays are filled from 1, so index 0 is slot 1. An index
// out of range gives null, which ShowOrHide ignores.
TTextLayer* Layer(bool left, int32_t index) {
  auto& s = ScreensState.TextLayers;
  if (index < 0) return nullptr;
  if (left) return index < kLeftTextLayers ? s.LeftTextLayers[static_cast<size_t>(index) + 1] : nullptr;
  return index < kRightTextLayers ? s.RightTextLayers[static_cast<size_t>(index) + 1] : nullptr;
}

// A label written by the refreshes: shown with its text, or hidden.
void ShowOrHide(TTextLayer* layer, const std::u16string& text, bool shown) {
  if (!layer) return;
  if (!shown) {
    layer->Hide();
    return;
  }
  layer->SetText(text);
  // SetText returns early on unchanged text, so a label that was hidden and gets the same text
  // again is only shown by this call.
  if (!layer->Text.empty()) layer->Show();
}
void Label(bool left, int32_t index, const std::u16string& text, bool shown) {
  ShowOrHide(Layer(left, index), text, shown);
}

}  // namespace

// --- TTopLayer ---

void TTopLayer::Init() {
  TDXControl::Init();
  // The frame tick invalidates the game window's children that have this flag, so the layer is
  // repainted over the moving map.
  LeaveFake = true;
}

void TTopLayer::Paint() { Invalidate(); }

void TTopLayer::PaintTo(graphics::layer16*) {}

// --- TTextLayer ---

void TTextLayer::Init() {
  TTopLayer::Init();
  Text.clear();
  RightAligned = false;
}

void TTextLayer::SetText(const std::u16string& text) {
  // Repeated text costs no new measuring. ArrangeTextLayers has to get past this test when it
  // wants the label placed again.
  if (text == Text) return;
  Text = text;
  map::TextExtent(0, 0, Text, TextRect);
  Hide();
  const int32_t w = TextRect.Right - TextRect.Left + kTextMargin;
  if (w > 1 && TextRect.Bottom - TextRect.Top > 1) {
    Width = w;
    // A right-aligned label keeps its right edge 10 pixels from the parent's: with a parent 800
    // wide and w 110, Left becomes 680. The place thus depends on the text's width and is worked
    // out anew for each new text.
    if (RightAligned && Parent) Left = Parent->Width - w - kTextMargin;
    Show();
  }
}

void TTextLayer::Draw() {
  TTopLayer::Draw();
  graphics::TSurf* surface = Canvas->Surface();
  if (surface) surface->font = map::GetTextFont();
  if (Text.empty() || !graphics::DisplayState.OGL) return;
  // A half-transparent black box behind the text keeps it readable on the map. The text starts 5
  // pixels in, half of the margin that SetText added to the width.
  graphics::OGL_FillRectColorF(static_cast<float>(ScreenLeft()), static_cast<float>(ScreenTop()),
                               static_cast<float>(Width), static_cast<float>(Height), 0, 0, 0, 0.5f);
  if (surface)
    surface->TextOut(ScreenLeft() + 5, ScreenTop(), 0, -1, kStartColour, Text, kNoWrapNoAlign, 0,
                     graphics::DisplayState.VirtualScreenWidth);
}

// --- TXichtLayer ---

TXichtLayer::~TXichtLayer() = default;

void TXichtLayer::Init() {
  TTopLayer::Init();
  FaceLayer = graphics::create_layer(kPortraitWidth, kPortraitHeight, "xichtlayer");
  // The 32-bit copy and the OpenGL surface are made by ShowFace, once a picture and its size are
  // known.
  FaceLayer32 = nullptr;
  FaceSurface.reset();
}

void TXichtLayer::BeforeDestroy() {
  graphics::free_layer(FaceLayer);
  FaceSurface.reset();
  graphics::free_layer32(FaceLayer32);
  TTopLayer::BeforeDestroy();
}

void TXichtLayer::Draw() {
  TTopLayer::Draw();
  if (!FaceSurface || !graphics::DisplayState.OGL) return;
  // Without blending the face covers the map fully, whatever its alpha values are. Blending is on
  // again for what is drawn next.
  glDisable(GL_BLEND);
  FaceSurface->DrawStretched(static_cast<float>(ScreenLeft()), static_cast<float>(ScreenTop()),
                             static_cast<float>(Width), static_cast<float>(Height));
  glEnable(GL_BLEND);
}

void TXichtLayer::PaintTo(graphics::layer16* layer) {
  if (layer && FaceLayer) graphics::paste_layer2layer(FaceLayer, layer);
}

// The caller's pixels must hold width times height values and are needed only during the call,
// since they are copied. A missing or empty picture hides the face.
void TXichtLayer::ShowFace(const uint32_t* pixels, int32_t width, int32_t height) {
  if (!pixels || width <= 0 || height <= 0) {
    Hide();
    return;
  }
  // The buffer is kept while the size stays the same, so a talking face does not allocate for each
  // picture.
  if (!FaceLayer32 || FaceLayer32->width != width || FaceLayer32->height != height) {
    graphics::free_layer32(FaceLayer32);
    FaceLayer32 = NewLayer32(width, height);
  }
  std::memcpy(FaceLayer32->pixels, pixels, FaceLayer32->PixelCount() * sizeof(uint32_t));
  if (graphics::DisplayState.OGL) {
    if (!FaceSurface)
      FaceSurface = graphics::TOGL_Surface::CreateRGBA(width, height);
    else
      FaceSurface->SetSizeRGBA(width, height);
    graphics::upload_layer32(FaceSurface.get(), FaceLayer32, 0, 0);
  }
  Show();
}

// --- Creation and placing ---

void CreateTopLayers(toolkit::TDXControl* gameWindow) {
  auto& s = ScreensState.TextLayers;
  s.FaceLayerControl = toolkit::NewControl<TXichtLayer>(gameWindow, 10, 85, kPortraitWidth, kPortraitHeight, u"Xicht");
  s.FaceLayerControl->Hide();
  for (int32_t n = 1; n <= kLeftTextLayers; ++n) {
    TTextLayer* layer = toolkit::NewControl<TTextLayer>(gameWindow, 10, 170 + 15 * n, 100, 15,
                                                       u"LTextLayer " + foundation::AnsiToWide(foundation::IntToStr(n)));
    layer->Hide();
    s.LeftTextLayers[static_cast<size_t>(n)] = layer;
  }
  for (int32_t n = 1; n <= kRightTextLayers; ++n) {
    TTextLayer* layer = toolkit::NewControl<TTextLayer>(gameWindow, 0, 50 + 15 * n, 100, 15,
                                                       u"RTextLayer " + foundation::AnsiToWide(foundation::IntToStr(n)));
    // Set after creation because Init turns it off. The left position of 0 is replaced when
    // SetText first shows a text.
    layer->RightAligned = true;
    layer->Hide();
    s.RightTextLayers[static_cast<size_t>(n)] = layer;
  }
  // Above the face layer, clear of the message and dialogue lines.
  for (int32_t n = 0; n < kHintLineLayers; ++n) {
    TTextLayer* layer = toolkit::NewControl<TTextLayer>(gameWindow, 10, 10 + 15 * n, 100, 15,
                                                       u"HintLine " + foundation::AnsiToWide(foundation::IntToStr(n)));
    layer->Hide();
    s.HintLineLayers[static_cast<size_t>(n)] = layer;
  }
}

void FreeTopLayers() {
  auto& s = ScreensState.TextLayers;
  for (TTextLayer*& layer : s.HintLineLayers) toolkit::FreeControl(layer);
  for (TTextLayer*& layer : s.RightTextLayers) toolkit::FreeControl(layer);
  for (TTextLayer*& layer : s.LeftTextLayers) toolkit::FreeControl(layer);
  toolkit::FreeControl(s.FaceLayerControl);
  // With both values cleared, the next ArrangeTextLayers places and aligns newly made labels
  // instead of taking them as already arranged.
  s.LastBase = 0;
  s.LastScreenWidth = 0;
}

// Moves the right-hand labels to start below base, 15 pixels apart: base 55 puts the first at 65
// and the second at 80. LastBase holds the first label's top, which is base + 10.
void ArrangeTextLayers(int32_t base) {
  auto& s = ScreensState.TextLayers;
  for (int32_t i = 1; i <= kRightTextLayers; ++i) {
    TTextLayer* layer = s.RightTextLayers[static_cast<size_t>(i)];
    if (!layer) continue;
    const bool visible = layer->Visible;
    if (base + 10 != s.LastBase) {
      layer->Hide();
      layer->Top = 15 * i + base - 5;
      layer->Show();
    }
    if (graphics::DisplayState.VirtualScreenWidth != s.LastScreenWidth) {
      const std::u16string text = layer->Text;
      layer->Text = std::u16string(1, char16_t{1});
      layer->SetText(text);
    }
    // The steps above can show a hidden label, so its earlier visibility is put back.
    layer->SetVisible(visible);
  }
  s.LastBase = base + 10;
  s.LastScreenWidth = graphics::DisplayState.VirtualScreenWidth;
}

// --- The animation layer's hooks ---

void HookTopLayers() {
  auto& hooks = map::MapDrawersHooks.anim_layer;
  foundation::SetHook(hooks.dialogue_label,
                      [](int32_t index, const std::u16string& text, bool shown) { Label(true, index, text, shown); });
  foundation::SetHook(hooks.subtitle_label,
                      [](int32_t index, const std::u16string& text, bool shown) { Label(false, index, text, shown); });
  // The right-hand labels show the session's message lines: the sync line and
  // the scripts' display lists.
  foundation::SetHook(hooks.subtitles, [] {
    const session::TMessageLinesState& m = session::MessageLines;
    // The count is clamped so that the copy stays within the message lines even if it is negative
    // or too large.
    const auto count = static_cast<size_t>(std::clamp(m.count, 0, session::kMessageLineCount));
    return std::vector<std::u16string>(m.lines.begin(), m.lines.begin() + static_cast<std::ptrdiff_t>(count));
  });
  foundation::SetHook(hooks.show_face, [](const uint32_t* pixels, int32_t width, int32_t height) {
    // The control is looked up at each call, so the hook can be set before CreateTopLayers has
    // run.
    if (TXichtLayer* face = ScreensState.TextLayers.FaceLayerControl) face->ShowFace(pixels, width, height);
  });
  foundation::SetHook(duza::DuzaHooks.timed_hint_line, [](int32_t line, bool shown, const std::u16string& text) {
    if (line >= 0 && line < kHintLineLayers)
      ShowOrHide(ScreensState.TextLayers.HintLineLayers[static_cast<size_t>(line)], text, shown);
  });
}

}  // namespace screens
