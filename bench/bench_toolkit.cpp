// The interface toolkit: routing mouse moves over a busy form, and repainting a
// full-screen form after one control changed against repainting all of it.
//
// The form is 1024 x 768 with 200 controls, buttons and check boxes in a grid of
// 20 x 10 cells. The moves sweep the grid row by row, so the pointer enters and
// leaves controls as a player's does. The repaint is the toolkit's paint pass
// (RenderDirtyTree); drawing with OpenGL follows every frame in either case and is
// not part of it.
#include <cstdint>
#include <memory>
#include <vector>

#include "bench_ratios.h"
#include "engine/engine_modules.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/surfaces.h"
#include "platform/window_messages.h"
#include "toolkit/desktop.h"
#include "toolkit/event_routing.h"
#include "toolkit/interface_startup.h"
#include "toolkit/plain_controls.h"
#include "toolkit/ui_colours.h"
#include "tools/demo_skin.h"

namespace {

using namespace toolkit;

constexpr int kColumns = 20, kRows = 10, kCellW = 1024 / kColumns, kCellH = 768 / kRows;

struct BusyForm {
  BusyForm() {
    engine::StartEngineModule("surfaces and UI fonts");
    engine::StartEngineModule("interface toolkit");
    graphics::DisplayState.DisplaySettings.windowed = true;
    const TInterfaceSkin skin = demo::DemoSkin();
    LoadUIColorsFromText(WriteUIColors(skin.numbered, skin.named), "UIColors.txt");
    desktop.reset(NewControl<TDXDesktop>(nullptr, 0, 0, 1024, 768, u"Desktop"));
    desktop->Show();
    form = MakeControl<TDXForm>(desktop.get(), 0, 0, 1024, 768, u"Busy form");
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        const int x = c * kCellW + 4, y = r * kCellH + 4;
        if ((r + c) % 2)
          controls.push_back(MakeControl<TDXGenericButton>(form.get(), x, y, kCellW - 8, kCellH - 8, u"button"));
        else
          controls.push_back(MakeControl<TDXCheckBox>(form.get(), x, y, kCellW - 8, kCellH - 8, u"check"));
      }
    form->Show();
    desktop->RenderDirtyTree();
  }
  ~BusyForm() {
    controls.clear();
    form.reset();
    desktop.reset();
    engine::EndEngineModule("interface toolkit");
    engine::EndEngineModule("surfaces and UI fonts");
  }
  std::unique_ptr<TDXDesktop> desktop;
  OwnedControl<TDXForm> form;
  std::vector<OwnedControl<TDXControl>> controls;
};

void BM_Route10000MouseMoves(benchmark::State& state) {
  BusyForm f;
  std::vector<intptr_t> points;
  for (int i = 0; i < 10000; ++i) {
    const int x = (i * 7) % 1024, y = (i / 146) * 11 % 768;
    points.push_back(platform::MakePointParam(x, y));
  }
  for (auto _ : state)
    for (intptr_t p : points) RouteWindowMessage(f.desktop.get(), platform::wm::MouseMove, 0, p);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}

void BM_RepaintAfterOneControlChanged(benchmark::State& state) {
  BusyForm f;
  size_t next = 0;
  for (auto _ : state) {
    f.controls[next]->Invalidate();
    next = (next + 1) % f.controls.size();
    f.desktop->RenderDirtyTree();
  }
}

void BM_RepaintWholeForm(benchmark::State& state) {
  BusyForm f;
  for (auto _ : state) {
    f.form->Invalidate();
    f.desktop->RenderDirtyTree();
  }
}

BENCHMARK(BM_Route10000MouseMoves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAfterOneControlChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintWholeForm)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // 10,000 moves under 10 ms is under 1 us a move.
  return bench::RunWithRatios(argc, argv, {}, {{"BM_Route10000MouseMoves", 0.010}},
                              {{"BM_RepaintAfterOneControlChanged", "BM_RepaintWholeForm", 0.2}});
}
