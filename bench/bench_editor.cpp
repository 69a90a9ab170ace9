// The editor's two interactive costs:
// - a height stroke of the raise tool over 500 hexes of the start map, followed by
//   the quick terrain refresh and a redraw of a 1280 x 720 edit view, against the
//   goal of 16 ms (one frame at 60 Hz);
// - undo of a whole-map height snapshot on the largest map the grid holds (321 x
//   400 hexes) after an edit that changed every hex, with the terrain that comes
//   back with the heights, against the goal of 10 ms (undo and redo in turn; the
//   view's ground picture, made again afterwards, is the view's own cost).
// The baseline is copying the largest map's height bytes hex by hex (the least a
// snapshot restore costs).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_ratios.h"
#include "editor/core/edit_view.h"
#include "editor/core/mouse_tools.h"
#include "editor/core/terrain_refresh.h"
#include "editor/core/undo_history.h"
#include "foundation/random_streams.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/layers/layers.h"
#include "map/model/heights.h"
#include "map/model/map_grid.h"

namespace {

constexpr int32_t kStrokeHexes = 500;

void BM_CopyHeights(benchmark::State& state) {
  map::FreeCurrentMap();
  map::CreateMap(321, 400);
  std::vector<uint8_t> copy;
  for (auto _ : state) {
    copy.clear();
    map::ForEachHexIn(nullptr, [&](int32_t c, int32_t r) { copy.push_back(map::Hex(c, r).height_level); });
    benchmark::DoNotOptimize(copy.data());
  }
  map::FreeCurrentMap();
}
BENCHMARK(BM_CopyHeights)->Unit(benchmark::kMillisecond);

void BM_HeightStrokeAndRedraw(benchmark::State& state) {
  graphics::GraphicsState.use565 = true;
  editor::StartNewEditMap(editor::kStartMapWidth, editor::kStartMapHeight, 1280, 720);
  editor::DrawEditView();
  editor::TMouseTools tools;
  tools.ToolHandClick(editor::kToolRaiseHex);
  // The stroke's hexes: rows 2.. of the start map, ten rows of fifty.
  std::vector<map::TPoint> pixels;
  for (int32_t i = 0; i < kStrokeHexes; ++i) {
    const int32_t r = 2 + i / 50, offset = (r % 2 == 0) ? i % 50 : 49 - i % 50;
    pixels.push_back(map::hex2pixel(map::MapModel.CurrentMap->first_column[static_cast<size_t>(r)] + 4 + offset, r));
  }
  for (auto _ : state) {
    tools.EditorMouseDown(editor::kButtonLeft, editor::kLeftButton, pixels[0].x, pixels[0].y);
    for (size_t i = 1; i < pixels.size(); ++i) tools.EditorMouseMove(editor::kLeftButton, pixels[i].x, pixels[i].y);
    tools.EditorMouseUp(editor::kButtonLeft, 0, pixels.back().x, pixels.back().y);
    editor::RefreshChangedTerrain(true);
    benchmark::DoNotOptimize(editor::DrawEditView());
    state.PauseTiming();
    tools.undo.Undo();
    editor::RefreshChangedTerrain(true);
    state.ResumeTiming();
  }
  editor::EndEditMap();
}
BENCHMARK(BM_HeightStrokeAndRedraw)->Unit(benchmark::kMillisecond);

void BM_UndoWholeMapHeights(benchmark::State& state) {
  map::FreeCurrentMap();
  map::CreateMap(321, 400);
  map::ForEachHexIn(nullptr, [](int32_t c, int32_t r) {
    map::Hex(c, r).height_level = static_cast<uint8_t>(((c * 13) / 17 + (r * 7) / 11) % 6);
  });
  map::RecomputeTerrain();
  editor::TUndoHistory history;
  history.PushUndoHeights("Bench");
  // The edit that is undone changes every hex: each undo and redo writes the
  // whole map's heights and terrain.
  map::ForEachHexIn(nullptr, [](int32_t c, int32_t r) { ++map::Hex(c, r).height_level; });
  map::RecomputeTerrain();
  bool undo = true;
  for (auto _ : state) {
    if (undo) {
      history.Undo();
    } else {
      history.Redo();
    }
    undo = !undo;
    benchmark::ClobberMemory();
  }
  map::FreeCurrentMap();
}
BENCHMARK(BM_UndoWholeMapHeights)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  foundation::InitRandomStreams(1);
  return bench::RunWithRatios(argc, argv, {{"BM_UndoWholeMapHeights", "BM_CopyHeights", 0}},
                              {{"BM_HeightStrokeAndRedraw", 16e-3}, {"BM_UndoWholeMapHeights", 10e-3}});
}
