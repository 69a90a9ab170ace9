// The faces: composing one 80 x 100 portrait of the demo face data with its 20
// talking frames, and one frame of the face bar with 60 people whose pictures
// come from the face cache (the tiles' updates and their scaled pictures; the
// OpenGL upload and drawing are not part of it).
#include <benchmark/benchmark.h>

#include "bench/bench_ratios.h"
#include "foundation/game_tables.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/layers/layers.h"
#include "screens/face_bar.h"
#include "screens/face_images.h"
#include "tools/demo_faces.h"
#include "screens/screens_state.h"

namespace {

using namespace screens;

// A portrait with the first pickable component of every slot and the first colours.
std::unique_ptr<TXichtPortret> FirstFace(TXichtTyp& type) {
  auto p = std::make_unique<TXichtPortret>(&type);
  for (int slot = 1; slot <= kFaceSlotCount; ++slot)
    for (auto& k : type.slots[slot]->components)
      if (!k->animationFrame) {
        p->components[slot] = k.get();
        break;
      }
  for (int kind = 1; kind <= kFaceColourKindCount; ++kind)
    type.colourKinds[kind]->chosen = type.colourKinds[kind]->colours.empty() ? 0 : 1;
  p->ApplyColours();
  return p;
}

void BM_ComposePortrait(benchmark::State& state) {
  graphics::GraphicsState.use565 = true;
  const auto type = demo::DemoFaceType("male");
  const auto portrait = FirstFace(*type);
  for (auto _ : state) {
    portrait->GenerujPortret();
    portrait->GenerateAnimations();
    benchmark::DoNotOptimize(portrait->lowerFrames[4].pixels.data());
  }
}
BENCHMARK(BM_ComposePortrait);

void BM_FaceBarFrame(benchmark::State& state) {
  constexpr int kPeople = 60;
  graphics::GraphicsState.use565 = true;
  foundation::GameTables.PlayerSide = 1;
  const auto type = demo::DemoFaceType("male");
  std::vector<std::unique_ptr<TXichtPortret>> portraits;
  std::vector<simulation::TQMHuman> people(kPeople);
  for (int n = 1; n <= kPeople; ++n) {
    simulation::TQMHuman& p = people[static_cast<size_t>(n - 1)];
    p.kind = simulation::kKindPerson;
    p.cislo = static_cast<int16_t>(n);
    p.side = 1;
    p.placed = 1;
    p.selected = 1;
    p.maxhealth = 1000;
    p.health = 10 * n;
    p.sortnum = n % 7;
    portraits.push_back(FirstFace(*type));
    p.portrait = portraits.back().get();
    simulation::WorldState.ObjectTable[static_cast<size_t>(n)] = &p;
  }
  simulation::WorldState.ObjectTableCount = kPeople;
  auto* panel = toolkit::NewControl<toolkit::TDXControl>(nullptr, 0, 0, 900, 140, u"FacePanel");
  for (int b = 0; b < kFaceBoxCount; ++b) {
    ScreensState.FaceBar.Boxes[static_cast<size_t>(b)] =
        toolkit::NewControl<TFaceBox>(panel, 300 * b, 0, b == 0 ? 500 : 200, 140, u"FaceBox");
    ScreensState.FaceBar.Boxes[static_cast<size_t>(b)]->BoxNumber = b;
  }
  ScreensState.FaceBar.RebuildRequested = true;
  TFaceBarFrame frame;
  frame.mainUnit = &people[0];
  UpdateFaceBar(frame);  // the rebuild and the face cache, once
  uint32_t now = 0;
  for (auto _ : state) {
    frame.now = now += 16;
    UpdateFaceBar(frame);
    for (int t = 0; t < ScreensState.FaceBar.FaceTileCount; ++t) {
      TDXFace& f = *ScreensState.FaceBar.FaceTiles[static_cast<size_t>(t)].control;
      benchmark::DoNotOptimize(ScaledFace(*f.FaceImage, f.Width - 6, f.Height - 12));
    }
  }
  state.counters["tiles"] = ScreensState.FaceBar.FaceTileCount;
  FreeFaceTiles();
  for (TFaceBox*& box : ScreensState.FaceBar.Boxes) toolkit::FreeControl(box);
  panel->Free();
  for (int n = 1; n <= kPeople; ++n) simulation::WorldState.ObjectTable[static_cast<size_t>(n)] = nullptr;
  simulation::WorldState.ObjectTableCount = 0;
  ResetFaceImages();
}
BENCHMARK(BM_FaceBarFrame);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {}, {{"BM_ComposePortrait", 1e-3}, {"BM_FaceBarFrame", 200e-6}});
}
