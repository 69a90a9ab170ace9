// map_view_snapshot OUT.tga, run in the demo program folder: builds the demo map,
// places objects of every kind from the demo definitions on it, composes one
// 1280 x 720 frame of the map view as side 1 sees it (its fog of war over what its
// units do not see) and writes the frame to OUT.tga (24 bits).
//
// Exit codes: 0 written; 1 the world, the scene or the file failed (the reason on
// standard error); 2 a wrong command line.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/layers/layers.h"
#include "graphics/opengl/tga_pictures.h"
#include "map/view/map_view.h"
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

int Snapshot(const std::string& out_name) {
  demo::OpenDemoWorld(std::filesystem::current_path().string());
  demo::StartDemoView(kViewX, kViewY, kWidth, kHeight, kViewingSide);
  const demo::TDemoSceneCount n = demo::PlaceDemoScene(kSceneColumn, kSceneRow);
  demo::RefreshDemoSight();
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
  if (argc != 2) {
    std::fprintf(stderr, "usage: map_view_snapshot OUT.tga (run in the demo program folder)\n");
    return 2;
  }
  try {
    return Snapshot(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "map_view_snapshot: %s\n", e.what());
    return 1;
  }
}
