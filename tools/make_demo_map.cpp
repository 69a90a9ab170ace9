// Writes the files of the demo map (tools/demo_map.h) under an output folder by
// their engine names ("groundbi\DemoValley.gbi" -> <output>/groundbi/DemoValley.gbi).
//
//   make_demo_map <output folder>
#include <cstdio>
#include <filesystem>

#include "tools/demo_files.h"
#include "tools/demo_map.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_map <output folder>\n");
    return 2;
  }
  const std::filesystem::path output = argv[1];
  try {
    std::filesystem::remove_all(output);
    const auto files = demo::DemoMapFiles();
    for (const auto& [name, bytes] : files) demo::WriteDemoFile(output, name, bytes);
    std::printf("make_demo_map: %zu files in %s\n", files.size(), output.string().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_demo_map: %s\n", e.what());
    return 1;
  }
  return 0;
}
