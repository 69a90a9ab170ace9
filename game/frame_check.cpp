#include "game/frame_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "foundation/game_tables.h"
#include "graphics/graphics_hooks.h"
#include "graphics/layers/layers.h"
#include "graphics/opengl/tga_pictures.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/opengl/ogl_surface.h"
#include "map/drawers/drawers_state.h"
#include "map/view/map_view.h"
#include "map/view/picture_registration.h"
#include "map/view/object_layer.h"
#include "map/view/view_frame.h"
#include "session/local/local_state.h"
#include "screens/game_screen.h"
#include "screens/game_window_control.h"
#include "screens/screens_state.h"
#include "session/synchronised/session_values.h"

namespace game {

namespace {

struct TFrameCheck {
  std::filesystem::path folder;
  int32_t last_tick = -1;
  std::set<std::string> pictures_written;  // the kinds whose pictures were written
  // The compositor's frame count as the last check left it: a frame was
  // composed since when it moved on.
  int32_t frames = -1;
  uint32_t second = 0;
};

bool FrameComposedSince(const TFrameCheck& check) {
  const map::TMapViewState& s = map::MapViewData.MapViewState;
  return s.frames_this_second != check.frames || s.second_start != check.second;
}

std::vector<uint16_t> LayerPixels(const graphics::layer16& layer) {
  std::vector<uint16_t> pixels;
  pixels.reserve(static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height));
  for (int32_t y = 0; y < layer.height; ++y) pixels.insert(pixels.end(), layer.Row(y), layer.Row(y) + layer.width);
  return pixels;
}

void WritePicture(const std::filesystem::path& file, const std::vector<uint16_t>& pixels, int32_t width,
                  int32_t height) {
  std::vector<uint8_t> bgr;
  bgr.reserve(pixels.size() * 3);
  for (const uint16_t p : pixels) {
    bgr.push_back(static_cast<uint8_t>((p & 31) * 255 / 31));
    bgr.push_back(static_cast<uint8_t>((p >> 5 & 63) * 255 / 63));
    bgr.push_back(static_cast<uint8_t>((p >> 11 & 31) * 255 / 31));
  }
  const std::vector<uint8_t> tga = graphics::WriteTga(width, height, 24, bgr);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(tga.data()),
                                              static_cast<std::streamsize>(tga.size()));
}

// Where two pictures of one size differ: the count and the bounding box.
struct TDifference {
  int64_t pixels = 0;
  int32_t left = 0, top = 0, right = -1, bottom = -1;
};

TDifference Compare(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int32_t width, int32_t height) {
  TDifference d{0, width, height, -1, -1};
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
      if (a[at] == b[at]) continue;
      ++d.pixels;
      d.left = std::min(d.left, x);
      d.top = std::min(d.top, y);
      d.right = std::max(d.right, x + 1);
      d.bottom = std::max(d.bottom, y + 1);
    }
  return d;
}

// The map window's surface, as its texture holds it (rows bottom-up in the
// surface's copy); empty when the window has none of the layer's size.
std::vector<uint16_t> WindowPixels(int32_t width, int32_t height) {
  const screens::TGameScreen* screen = screens::ScreensState.GameScreen.Screen;
  if (screen == nullptr || screen->GameWindow == nullptr || !screen->GameWindow->Surface) return {};
  const graphics::TOGL_Surface& surface = *screen->GameWindow->Surface;
  if (surface.rgba() || surface.width() != width || surface.height() != height) return {};
  std::vector<uint16_t> pixels;
  pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  const auto* texels = reinterpret_cast<const uint16_t*>(surface.texels().data());
  for (int32_t y = 0; y < height; ++y) {
    const uint16_t* row = texels + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(surface.textureWidth());
    pixels.insert(pixels.end(), row, row + width);
  }
  return pixels;
}

// The same state composed from scratch: fresh ground and object layers, no
// saved backgrounds, the whole view repainted. Everything the next incremental
// frame reads (the layers, the saved backgrounds, the change list and the
// rectangle pools, the compositor's counters) is put back afterwards, so the
// game goes on drawing as if nothing had been composed in between.
std::vector<uint16_t> ComposeFromScratch(int32_t width, int32_t height, std::vector<uint16_t>& fresh_ground) {
  map::TMapViewData& data = map::MapViewData;
  const map::TMapViewState state = data.MapViewState;
  const auto lists = std::make_unique<graphics::TChangeLists>(graphics::GraphicsState.change_lists);
  const auto pools = std::make_unique<graphics::TRectPools>(graphics::GraphicsState.rect_pools);
  const bool bounds_changed = graphics::GraphicsState.change_bounds_changed;
  graphics::layer16* ground = std::exchange(data.GroundLayer, nullptr);
  graphics::layer16* objects = std::exchange(data.ObjectLayer.layer, nullptr);
  graphics::layer32* objects32 = std::exchange(data.ObjectLayer.layer32, nullptr);
  std::unique_ptr<map::TRegBack> saved = std::exchange(map::DrawersState.AnimBack, std::make_unique<map::TRegBack>());

  // The view where the frame was composed (input since may have moved it) and
  // the frame counter of that frame.
  foundation::TMapViewRecord& view = foundation::GameTables.MapView;
  const int32_t now_x = view.x, now_y = view.y;
  view.x = state.last_x;
  view.y = state.last_y;
  if (!session::LocalSession.pause_flag && !session::LocalSession.tactical_pause) --data.MapViewState.view_frame_counter;
  data.MapViewState.last_width = -1;
  map::RequestViewRedraw();
  map::DrawMapFrame();
  std::vector<uint16_t> pixels;
  if (const graphics::layer16* fresh = map::GetObjLayer(); fresh && fresh->width == width && fresh->height == height)
    pixels = LayerPixels(*fresh);
  if (const graphics::layer16* g = data.GroundLayer; g && g->width == width && g->height == height)
    fresh_ground = LayerPixels(*g);

  view.x = now_x;
  view.y = now_y;
  graphics::free_layer(data.GroundLayer);
  graphics::free_layer(data.ObjectLayer.layer);
  graphics::free_layer32(data.ObjectLayer.layer32);
  data.GroundLayer = ground;
  data.ObjectLayer.layer = objects;
  data.ObjectLayer.layer32 = objects32;
  map::DrawersState.AnimBack = std::move(saved);
  graphics::GraphicsState.change_lists = *lists;
  graphics::GraphicsState.rect_pools = *pools;
  graphics::GraphicsState.change_bounds_changed = bounds_changed;
  data.MapViewState = state;
  return pixels;
}

// One kind of difference ("layer", "window", "ground"): its line, and the
// first time the two pictures (<kind>_shown.tga, <kind>_from_scratch.tga).
void Report(TFrameCheck& check, int32_t tick, const std::string& what, const TDifference& d,
            const std::vector<uint16_t>& shown, const std::vector<uint16_t>& scratch, int32_t width,
            int32_t height) {
  const map::TMapViewState& s = map::MapViewData.MapViewState;
  std::printf("QuelOGL: frame check %d differs in the %s %lld pixels in %d,%d,%d,%d (view at %d,%d)\n", tick,
              what.c_str(), static_cast<long long>(d.pixels), d.left, d.top, d.right, d.bottom, s.last_x, s.last_y);
  if (!check.pictures_written.insert(what).second) return;
  std::error_code ignored;
  std::filesystem::create_directories(check.folder, ignored);
  WritePicture(check.folder / (what + "_shown.tga"), shown, width, height);
  WritePicture(check.folder / (what + "_from_scratch.tga"), scratch, width, height);
}

// The frame the session composed and the window shows, against the same state
// composed anew.
void CheckFrame(TFrameCheck& check) {
  const session::TSessionValues& values = session::SessionValues;
  const map::TMapViewState& composed = map::MapViewData.MapViewState;
  if (!values.session_running) {
    check.frames = -1;
    return;
  }
  // A session's first frame only starts the count.
  if (check.frames < 0) {
    check.frames = composed.frames_this_second;
    check.second = composed.second_start;
    check.last_tick = values.current_tick;
    return;
  }
  if (values.current_tick == check.last_tick || !FrameComposedSince(check)) return;
  check.frames = composed.frames_this_second;
  check.second = composed.second_start;
  check.last_tick = values.current_tick;
  const graphics::layer16* layer = map::GetObjLayer();
  if (layer == nullptr || layer->width <= 0 || layer->height <= 0) return;
  const int32_t width = layer->width, height = layer->height;
  const std::vector<uint16_t> incremental = LayerPixels(*layer);
  // The window took the picture when its paint ran since.
  const std::vector<uint16_t> window = composed.new_picture ? std::vector<uint16_t>() : WindowPixels(width, height);
  const graphics::layer16* ground_layer = map::MapViewData.GroundLayer;
  const std::vector<uint16_t> ground =
      ground_layer && ground_layer->width == width && ground_layer->height == height ? LayerPixels(*ground_layer)
                                                                                    : std::vector<uint16_t>();
  std::vector<uint16_t> fresh_ground;
  const std::vector<uint16_t> scratch = ComposeFromScratch(width, height, fresh_ground);
  const int32_t tick = values.current_tick;
  if (scratch.empty()) {
    std::printf("QuelOGL: frame check %d differs in size\n", tick);
    std::fflush(stdout);
    return;
  }
  const TDifference layer_difference = Compare(incremental, scratch, width, height);
  const TDifference window_difference =
      window.empty() ? TDifference{} : Compare(window, scratch, width, height);
  if (layer_difference.pixels != 0) {
    Report(check, tick, "layer", layer_difference, incremental, scratch, width, height);
    // Whether the ground layer itself went stale (terrain, grass) or only the
    // copy of it with the objects.
    if (!ground.empty() && ground.size() == fresh_ground.size()) {
      const TDifference d = Compare(ground, fresh_ground, width, height);
      if (d.pixels != 0) Report(check, tick, "ground", d, ground, fresh_ground, width, height);
    }
  }
  if (window_difference.pixels != 0)
    Report(check, tick, "window", window_difference, window, scratch, width, height);
  if (layer_difference.pixels == 0 && window_difference.pixels == 0)
    std::printf("QuelOGL: frame check %d equal%s\n", tick, window.empty() ? "" : " in the layer and the window");
  std::fflush(stdout);
}

}  // namespace

void InstallFrameCheckIfAsked() {
  const char* folder = std::getenv("QUEL_TEST_FRAME_CHECK");
  if (folder == nullptr || *folder == '\0') return;
  std::function<bool()>& step = graphics::GraphicsHooks.main_frame;
  TFrameCheck first;
  first.folder = folder;
  step = [frame = step, check = std::move(first)]() mutable {
    const bool drawn = frame && frame();
    CheckFrame(check);
    return drawn;
  };
}

}  // namespace game
