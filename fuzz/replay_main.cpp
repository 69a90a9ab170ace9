// Replays inputs through a fuzz target's entry point, in the normal build:
//   fuzz_replay <target> <folder or file>...
// Every file of the folders (missing folders count as empty) runs once, named
// first, with the error that refused it (if any) after it; the program ends with
// 0 when every input was handled, and dies with the finding otherwise. This is how the normal suite runs every
// seed and every regression input.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz_replay <target> <folder or file>...\n");
    return 2;
  }
  const fuzz::Target* target = fuzz::FindTarget(argv[1]);
  if (!target) {
    std::fprintf(stderr, "fuzz_replay: no target named %s\n", argv[1]);
    return 2;
  }
  std::vector<fs::path> inputs;
  for (int i = 2; i < argc; ++i) {
    std::error_code ec;
    if (fs::is_directory(argv[i], ec)) {
      for (const auto& e : fs::recursive_directory_iterator(argv[i]))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.') inputs.push_back(e.path());
    } else if (fs::is_regular_file(argv[i], ec)) {
      inputs.push_back(argv[i]);
    }
  }
  std::sort(inputs.begin(), inputs.end());
  for (const fs::path& p : inputs) {
    std::fprintf(stderr, "%s\n", p.c_str());
    std::ifstream in(p, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string refused = fuzz::RunOne(*target, bytes);
    if (!refused.empty()) std::fprintf(stderr, "  refused: %s\n", refused.c_str());
  }
  std::printf("fuzz_replay %s: %zu inputs handled\n", target->name, inputs.size());
  return 0;
}
