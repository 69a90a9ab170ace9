// Writes the demo faces: the face types' files into the face archive's folder
// and the demo gallery into the game data's.
//
//   make_demo_faces <face folder> <game data folder>
#include <cstdio>
#include <filesystem>

#include "tools/demo_faces.h"
#include "tools/demo_files.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_demo_faces <face folder> <game data folder>\n");
    return 2;
  }
  const std::filesystem::path faces = argv[1], data = argv[2];
  try {
    std::filesystem::remove_all(faces);
    std::filesystem::remove_all(data);
    const auto files = demo::DemoFaceFiles();
    for (const auto& [name, bytes] : files) demo::WriteDemoFile(faces, name, bytes);
    const auto male = demo::DemoFaceType("male");
    const std::string gallery = demo::DemoGalleryText(*male);
    demo::WriteDemoFile(data, "Gallery\\demo.xgl", std::vector<uint8_t>(gallery.begin(), gallery.end()));
    std::printf("make_demo_faces: %zu face files in %s, a gallery in %s\n", files.size(), faces.string().c_str(),
                data.string().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_demo_faces: %s\n", e.what());
    return 1;
  }
  return 0;
}
