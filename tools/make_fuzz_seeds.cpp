// Writes the seed corpus of every fuzz target: <folder>/<target>/<seed>, each
// made by the project's own writers (the target's Seeds). The folder of a target
// is emptied first, so seeds that a target no longer makes go.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fuzz/fuzz_target.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
    return 2;
  }
  for (const fuzz::Target& target : fuzz::Targets()) {
    const fs::path folder = fs::path(argv[1]) / target.name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (target.start) target.start();
    const std::vector<fuzz::Seed> seeds = target.seeds();
    for (const fuzz::Seed& seed : seeds) {
      std::ofstream out(folder / seed.name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
      if (!out) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", (folder / seed.name).c_str());
        return 1;
      }
    }
    std::printf("make_fuzz_seeds: %s: %zu seeds\n", target.name, seeds.size());
  }
  return 0;
}
