#include "graphics/opengl/software_cursor.h"

#include <cstring>
#include <string>
#include <vector>

#include "graphics/layers/layers.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/surfaces.h"
#include "graphics/graphics_hooks.h"

namespace graphics {

namespace {

constexpr const char* kCursorPictures[3] = {"sipka2", "sipka_hodiny", "sipka_dead"};
constexpr size_t kCursorPixels = static_cast<size_t>(kCursorSize) * kCursorSize;

// The cursor's buffer and switches, in the display's owner record.
std::vector<uint32_t>& g_conversion = DisplayState.SoftwareCursor.conversion;
bool& g_hidden = DisplayState.SoftwareCursor.hidden;
bool& g_hiddenInFrame = DisplayState.SoftwareCursor.hidden_in_frame;
bool& g_rememberedHidden = DisplayState.SoftwareCursor.remembered_hidden;

// A blank 64 x 64 texture in MouseSurf when it has none yet.
TOGL_Surface* EnsureCursorSurface() {
  if (!DisplayState.MouseSurf) return nullptr;
  if (!DisplayState.MouseSurf->surface()) {
    DisplayState.MouseSurf->SetSize(kCursorSize, kCursorSize);
    DisplayState.MouseSurf->Activate();
  }
  return DisplayState.MouseSurf->surface();
}

}  // namespace

void SetCursorPixels(const uint16_t* pixels, int pitchBytes, bool flip) {
  if (!pixels || pitchBytes < kCursorSize * 2) return;
  g_conversion.resize(kCursorPixels);
  for (int row = 0; row < kCursorSize; ++row) {
    const auto* source =
        reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(row) * pitchBytes);
    uint32_t* texels = &g_conversion[static_cast<size_t>(flip ? kCursorSize - 1 - row : row) * kCursorSize];
    for (int x = 0; x < kCursorSize; ++x) {
      const uint32_t c = Pixel16To32(source[x], true);
      // The widening fills the low bits, so black reads (7, 3, 7).
      const bool black = (c & 0xFF) <= 7 && ((c >> 8) & 0xFF) <= 3 && ((c >> 16) & 0xFF) <= 7;
      texels[x] = black ? (c & 0x00FFFFFFu) : (c | 0xFF000000u);
    }
  }
  TOGL_Surface* surface = EnsureCursorSurface();
  if (!surface) return;
  // A 5-6-5 texture (the picture MouseSurf was made with) becomes a 64 x 64 RGBA one.
  surface->SetSizeRGBA(kCursorSize, kCursorSize);
  surface->UploadRectBGRA(0, 0, kCursorSize, kCursorSize, 0, 0, kCursorSize, kCursorSize,
                          reinterpret_cast<const uint8_t*>(g_conversion.data()));
}

void LoadCursorPictures() {
  for (int k = 0; k < 3; ++k) {
    delete DisplayState.MouseCursors[static_cast<size_t>(k)];
    DisplayState.MouseCursors[static_cast<size_t>(k)] = nullptr;
    auto* surface = new TSurf("MouseCursor" + std::to_string(k), nullptr);
    // Owned here: the window's shutdown frees the global surfaces without these.
    surface->cacheOwned = true;
    DisplayState.MouseCursors[static_cast<size_t>(k)] = surface;
    surface->SetPicture(std::string(kCursorPictures[k]) + ".tga");
    surface->Activate();
  }
}

void LoadCursorPicture(int k) {
  if (k < 0 || k > 2) return;
  TSurf* picture = DisplayState.MouseCursors[static_cast<size_t>(k)];
  if (!picture || !picture->surface()) return;
  const TOGL_Surface& s = *picture->surface();
  if (s.rgba() || s.width() < kCursorSize || s.height() < kCursorSize) return;
  // The CPU copy holds the picture bottom-up in a texture-wide pitch: the rows of
  // the picture's top 64 x 64 corner are the last 64 rows of the image, flipped.
  const int pitch = s.textureWidth() * 2;
  const auto* texels = reinterpret_cast<const uint16_t*>(s.texels().data() +
                                                          static_cast<size_t>(s.height() - kCursorSize) * pitch);
  SetCursorPixels(texels, pitch, true);
}

void HideMouseCursor() { g_hidden = true; }

void ShowMouseCursor() {
  g_hidden = false;
  LoadCursorPicture(0);
}

void UpdateCursorPicture() {
  if (!g_hidden) {
    const layer16* layer =
        GraphicsHooks.window_session.cursor_layer ? GraphicsHooks.window_session.cursor_layer() : nullptr;
    if (layer && layer->width >= kCursorSize && layer->height >= kCursorSize)
      SetCursorPixels(layer->pixels, layer->pitch, false);
    g_rememberedHidden = false;
  } else if (g_hidden != g_rememberedHidden) {
    if (DisplayState.MouseSurf && DisplayState.MouseSurf->surface())
      DisplayState.MouseSurf->surface()->ClearUpload();
    else
      EnsureCursorSurface();
  }
  g_hiddenInFrame = g_hidden;
}

bool CursorHiddenInFrame() { return g_hiddenInFrame; }

void ResetSoftwareCursor() {
  for (TSurf*& s : DisplayState.MouseCursors) {
    delete s;
    s = nullptr;
  }
  g_conversion.clear();
  g_conversion.shrink_to_fit();
  g_hidden = g_hiddenInFrame = g_rememberedHidden = false;
}

}  // namespace graphics
