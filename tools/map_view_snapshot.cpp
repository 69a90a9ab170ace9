// map_view_snapshot OUT.tga, run in the demo program folder: builds the demo map,
// places objects of every kind from the demo definitions on it, composes one
// 1280 x 720 frame of the map view as side 1 sees it (its fog of war over what its
// units do not see) and writes the frame to OUT.tga (24 bits).
//
//
// map_view_snapshot OUT.tga TICKS adds the demo fight (two hostile groups south
// of the scene) and runs TICKS ticks of the game before the frame is composed,
// so the frame shows what the fight left: the fallen, their corpses and craters.
//
// Exit codes: 0 written; 1 the world, the scene or the file failed (the reason on
// standard error); 2 a wrong command line.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/layers/layers.h"
#include "graphics/opengl/tga_pictures.h"
#include "map/drawers/craters.h"
#include "map/view/map_view.h"
#include "session/game_tick.h"
#include "simulation/objects/object_table.h"
#include "simulation/objects/world_links.h"
#include "simulation/world_step.h"
#include "map/view/object_layer.h"
#include "tools/demo_scene.h"
#include "map/view/view_frame.h"

namespace {

constexpr int32_t kWidth = 1280, kHeight = 720;
constexpr int32_t kViewX = 150, kViewY = 60;
// The hex in the middle of the view, and the side whose view it is.
constexpr int32_t kSceneColumn = 40, kSceneRow = 22;
constexpr int32_t kViewingSide = 1;

// The 5-6-5 layer as 24-bit TGA pixels (blue, green, red), top row first.
std::vector<uint8_t> BgrPixels(const graphics::layer16& layer) {
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height) * 3);
  for (int32_t y = 0; y < layer.height; ++y) {
    const uint16_t* row = layer.Row(y);
    for (int32_t x = 0; x < layer.width; ++x) {
      const uint32_t p = row[x];
      out.push_back(static_cast<uint8_t>((p & 31) * 255 / 31));
      out.push_back(static_cast<uint8_t>((p >> 5 & 63) * 255 / 63));
      out.push_back(static_cast<uint8_t>((p >> 11 & 31) * 255 / 31));
    }
  }
  return out;
}

// The people and vehicles of a side still on the map.
int32_t Standing(int32_t side) {
  int32_t n = 0;
  simulation::for_each_table_object([&](simulation::PQMUnit o) {
    const bool unit = o->kind == simulation::kKindPerson || o->kind == simulation::kKindVehicle;
    if (unit && o->placed != 0 && o->side == side && o->dying >= 0) ++n;
  });
  return n;
}

int32_t CorpseCount() {
  const auto& list = simulation::RulesState.CorpseList;
  return static_cast<int32_t>(std::distance(list.begin(), list.end()));
}

// Runs the game's ticks (the frame is drawn once, at the end); false when the
// fight left nobody fallen or no crater.
bool RunTicks(int32_t ticks) {
  const int32_t before1 = Standing(1), before2 = Standing(2), corpses = CorpseCount();
  for (int32_t t = 0; t < ticks; ++t) session::GameTick();
  std::printf("map_view_snapshot: after %d ticks side 1 has %d of %d units standing, side 2 %d of %d; %d corpses, "
              "%d craters\n",
              ticks, Standing(1), before1, Standing(2), before2, CorpseCount(), map::ActiveCraterCount());
  return CorpseCount() > corpses && map::ActiveCraterCount() > 0;
}

int Snapshot(const std::string& out_name, int32_t ticks) {
  demo::OpenDemoWorld(std::filesystem::current_path().string());
  demo::StartDemoView(kViewX, kViewY, kWidth, kHeight, kViewingSide);
  const uint32_t kinds = ticks > 0 ? demo::kSceneEverything | demo::kSceneFight : demo::kSceneEverything;
  const demo::TDemoSceneCount n = demo::PlaceDemoScene(kSceneColumn, kSceneRow, kinds);
  demo::RefreshDemoSight();
  if (ticks > 0) {
    demo::MakeFightSidesHostile();
    if (!RunTicks(ticks)) {
      std::fprintf(stderr, "map_view_snapshot: the fight left no fallen or no crater\n");
      demo::CloseDemoWorld();
      return 1;
    }
  }
  map::DrawMapFrame();
  std::printf(
      "map_view_snapshot: %d people, %d animals, %d vehicles, %d buildings, %d crates, %d flags, %d corpses, "
      "%d environment objects; %d pictures drawn\n",
      n.people, n.animals, n.vehicles, n.buildings, n.crates, n.flags, n.corpses, n.environment,
      map::MapViewData.MapViewState.pictures_drawn);
  for (const std::string& warning : demo::DemoSceneWarnings())
    std::printf("map_view_snapshot: not drawn: %s\n", warning.c_str());
  const int missing = (n.people == 0) + (n.animals == 0) + (n.vehicles == 0) + (n.buildings == 0) +
                      (n.crates == 0) + (n.flags == 0) + (n.corpses == 0) + (n.environment == 0);
  if (missing != 0) {
    std::fprintf(stderr, "map_view_snapshot: %d kinds of objects could not be placed\n", missing);
    demo::CloseDemoWorld();
    return 1;
  }
  const graphics::layer16* frame = map::GetFrameObjLayer();
  const std::vector<uint8_t> tga = graphics::WriteTga(frame->width, frame->height, 24, BgrPixels(*frame));
  demo::CloseDemoWorld();
  std::ofstream file(out_name, std::ios::binary);
  file.write(reinterpret_cast<const char*>(tga.data()), static_cast<std::streamsize>(tga.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "map_view_snapshot: cannot write %s\n", out_name.c_str());
    return 1;
  }
  std::printf("map_view_snapshot: wrote %s (%d x %d)\n", out_name.c_str(), kWidth, kHeight);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  char* end = nullptr;
  const long ticks = argc == 3 ? std::strtol(argv[2], &end, 10) : 0;
  if (argc < 2 || argc > 3 || (argc == 3 && (*end != '\0' || end == argv[2] || ticks < 1 || ticks > 1000000))) {
    std::fprintf(stderr, "usage: map_view_snapshot OUT.tga [TICKS 1..1000000] (run in the demo program folder)\n");
    return 2;
  }
  try {
    return Snapshot(argv[1], static_cast<int32_t>(ticks));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "map_view_snapshot: %s\n", e.what());
    return 1;
  }
}
