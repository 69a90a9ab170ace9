// Loading the whole demo definition set (22 definition files, buildings_anim.bin
// and the six name lists) from the demo archive, against reading the same files'
// bytes through the data chain. Goal: the load takes at most five times the read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_ratios.h"
#include "engine/engine_modules.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/data_chain.h"
#include "platform/host_paths.h"
#include "simulation/definitions/definition_files.h"
#include "simulation/definitions/definitions.h"

namespace {

// Both benchmarks take their paths from here, so their byte counts cover the same files.
std::vector<std::string> DefinitionPaths() {
  std::vector<std::string> paths;
  for (const std::string_view name : simulation::kDefinitionFiles) {
    paths.push_back(simulation::gameinit_path(std::string(name) + ".txt", false));
  }
  paths.push_back(simulation::gameinit_path("buildings_anim.bin", false));
  for (const std::string_view name : simulation::kNameLists) {
    paths.push_back(simulation::gameinit_path(std::string(name) + ".wri", true));
  }
  return paths;
}

void BM_ReadDefinitionBytes(benchmark::State& state) {
  const std::vector<std::string> paths = DefinitionPaths();
  // Grows inside the timed loop and so already covers every iteration; it is passed on below
  // without multiplying.
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& path : paths) {
      const foundation::PakBuffer data = foundation::DataReadBuffer(path);
      // A path that yields no buffer adds nothing to the count.
      if (data) bytes += static_cast<int64_t>(data->size());
      benchmark::DoNotOptimize(data);
    }
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadDefinitionBytes)->Unit(benchmark::kMicrosecond);

void BM_LoadDefinitions(benchmark::State& state) {
  const std::vector<std::string> paths = DefinitionPaths();
  int64_t bytes = 0;
  // Sizes are summed before timing starts, so these reads do not count towards the load. The sum
  // covers one pass, hence the multiplication by the iterations at the end.
  for (const std::string& path : paths) {
    if (const foundation::PakBuffer data = foundation::DataReadBuffer(path))
      bytes += static_cast<int64_t>(data->size());
  }
  for (auto _ : state) {
    simulation::load_game_definitions();
    benchmark::DoNotOptimize(simulation::Definitions.def_max_buildings);
  }
  state.SetBytesProcessed(bytes * state.iterations());
}
BENCHMARK(BM_LoadDefinitions)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path demo = QUEL_DEMO_DIR;
  // Without the demo archive there is nothing to measure, so the program stops with exit code 1
  // before any setup.
  if (!std::filesystem::exists(demo / "Data1.QMP")) {
    std::fprintf(stderr, "bench_definitions: no demo program folder at %s (build the demo_data target)\n",
                 demo.c_str());
    return 1;
  }
  // The folder, the archive module and the game archive are set up in this order before the
  // benchmarks run, since these read through the data chain.
  platform::SetProgramFolder(demo.string());
  foundation::InitPPak();
  foundation::DataChain.gamePak =
      std::make_unique<foundation::TPak>(foundation::TPakOptions{.label = "GamePak", .archiveName = "Data1"});
  // The ratio compares speeds, so 0.2 stands for five times the time: if reading takes 2 ms,
  // loading may take 10 ms.
  const int result = bench::RunWithRatios(argc, argv, {{"BM_LoadDefinitions", "BM_ReadDefinitionBytes", 0.2}});
  // The result is kept in a variable so that the data chain can be reset after the last benchmark
  // and before main returns.
  engine::ResetEngineParts({"data chain"});
  return result;
}
