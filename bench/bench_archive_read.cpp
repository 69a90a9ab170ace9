// Reading whole members of a built archive (TPak.ReadMember: file read, head
// unscrambling, inflation through libdeflate) against zlib's own uncompress of
// the same streams held in memory. Prints the ratio of the two times.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/archive/archive_format.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/pak_vfs.h"
#include "platform/host_paths.h"

namespace {

namespace fs = std::filesystem;

struct Stream {
  std::vector<uint8_t> bytes;  // the zlib stream with its head restored
  size_t size = 0;             // inflated size
};

// names and streams are filled in the same pass over the directory, so equal indices mean the same
// member. totalSize sums the inflated sizes and serves both benchmarks' rates.
struct Fixture {
  fs::path folder;
  std::unique_ptr<foundation::TPak> pak;
  std::vector<std::string> names;
  std::vector<Stream> streams;
  uint64_t totalSize = 0;
};

Fixture* fixture = nullptr;

// One step of a linear congruential generator modulo 2^32, with the state kept in the caller's x.
// The low eight bits are dropped because they repeat after short cycles, which the callers' small
// remainders would show.
uint32_t Next(uint32_t& x) {
  x = x * 1103515245u + 12345u;
  return x >> 8;
}

// Keyword text in the style of the game's data files.
std::string MakeText(size_t size, uint32_t seed) {
  static const char* words[] = {"UNIT",   "SIDE",   "NATION", "SKILL",  "WEAPON", "ARMOUR",  "SPEED",
                                "\"Blue", "settler\"", "{note}", "HEX",    "BUILDING", "DEPOT", "LAB",
                                "RANGE",  "SIGHT",  "END",    "CRATE",  "OIL",    "SIBERITE", "TASK"};
  std::string out;
  uint32_t x = seed;
  // Whole entries are appended until the size is reached, so the text can end a few bytes past it.
  while (out.size() < size) {
    out += words[Next(x) % (sizeof words / sizeof words[0])];
    out += ' ';
    out += std::to_string(Next(x) % 1000);
    out += (Next(x) % 6 == 0) ? "\r\n" : " ";
  }
  return out;
}

// Picture-like 16-bit pixels: gradients with some noise.
std::string MakeBinary(size_t size, uint32_t seed) {
  std::string out(size, '\0');
  uint32_t x = seed;
  // Pixels take two bytes each; with an odd size the last byte stays zero.
  for (size_t i = 0; i + 1 < size; i += 2) {
    // The ramp restarts every 256 pixels and rises by one every 512. At i = 1026 the pixel number
    // is 513, which gives 1 * 33 + 1 = 34.
    uint16_t pixel = static_cast<uint16_t>(((i / 2) % 256) * 33 + (i / 1024));
    if (Next(x) % 8 == 0) pixel = static_cast<uint16_t>(Next(x));
    out[i] = static_cast<char>(pixel);
    out[i + 1] = static_cast<char>(pixel >> 8);
  }
  return out;
}

// Writes the source files, builds the archive from them, then copies each stored stream into
// memory, so that the zlib benchmark does no file reading.
void Setup() {
  fixture = new Fixture;
  std::string pattern = (fs::temp_directory_path() / "quel-bench-XXXXXX").string();
  // mkdtemp overwrites the X characters in place, so from here on pattern holds the real folder
  // name.
  if (!mkdtemp(pattern.data())) std::abort();
  fixture->folder = pattern;
  platform::SetProgramFolder(pattern);
  foundation::InitPPak();
  const fs::path source = fixture->folder / "source";
  for (int i = 0; i < 40; ++i) {
    fs::create_directories(source / "Data");
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the archive is built. Sizes run from 40000 to 118000 bytes, each file with
    // its own seed.
    std::ofstream(source / "Data" / ("text" + std::to_string(i) + ".txt"), std::ios::binary)
        << MakeText(40000 + 2000 * i, 17 + i);
  }
  for (int i = 0; i < 24; ++i) {
    fs::create_directories(source / "Pictures");
    std::ofstream(source / "Pictures" / ("pic" + std::to_string(i) + ".gmz"), std::ios::binary)
        << MakeBinary(120000 + 4000 * i, 99 + i);
  }
  const std::string engineSource = platform::HostToEngine(source.string()) + "\\";
  fixture->pak = std::make_unique<foundation::TPak>(foundation::TPakOptions{
      .label = "bench", .quietBuild = true, .archiveName = "bench", .sourceFolder = engineSource});
  foundation::TPak& pak = *fixture->pak;
  for (const auto& [name, entry] : pak.directory) {
    fixture->names.push_back(name);
    fixture->totalSize += entry->size;
    // The same stream as the archive holds, for zlib to inflate from memory.
    const int32_t handle = pak.vfs->FileOpen(name, foundation::TPakVFS::kOpenRaw);
    Stream s;
    // A raw read yields the compressed bytes, so the buffer takes the stored size; the inflated
    // size is kept separately for uncompress.
    s.bytes.resize(entry->storedSize);
    pak.vfs->FileRead(handle, s.bytes.data(), entry->storedSize);
    pak.vfs->FileClose(handle);
    // Applied to the stored bytes, this gives back the plain zlib head that uncompress needs.
    foundation::ScrambleZlibHead(s.bytes);
    s.size = entry->size;
    fixture->streams.push_back(std::move(s));
  }
}

// The archive is released before its module is shut down and its folder deleted. The fixture goes
// last because its folder path is still needed for the removal.
void Teardown() {
  fixture->pak.reset();
  foundation::DonePPak();
  fs::remove_all(fixture->folder);
  delete fixture;
}

void BM_ReadMember(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& name : fixture->names) {
      foundation::TPakEntry entry;
      auto data = fixture->pak->ReadMember(name, entry);
      benchmark::DoNotOptimize(data);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture->totalSize));
}

void BM_ZlibUncompress(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& s : fixture->streams) {
      // A new buffer for every stream puts allocation and zero filling inside the measured time.
      std::vector<uint8_t> out(s.size);
      // uncompress takes the buffer's capacity in length and overwrites it with the size produced,
      // so it is set anew for each stream.
      uLongf length = static_cast<uLongf>(s.size);
      if (uncompress(out.data(), &length, s.bytes.data(), static_cast<uLong>(s.bytes.size())) != Z_OK) {
        // A run marked this way carries an error, so RatioReporter keeps no time for it and main
        // prints no ratio.
        state.SkipWithError("uncompress failed");
      }
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture->totalSize));
}

// Both benchmarks use the same unit because main divides their reported times directly.
BENCHMARK(BM_ReadMember)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of every benchmark for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      // Aggregates such as mean and median are left out. When a benchmark is repeated under one
      // name, the last repetition's time replaces the earlier ones.
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        times[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Setup();
  std::printf("Archive: %zu members, %.1f MB inflated, %.1f MB stored\n", fixture->names.size(),
              fixture->totalSize / 1e6, fixture->pak->dataEnd / 1e6);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto ours = reporter.times.find("BM_ReadMember");
  const auto zlib = reporter.times.find("BM_ZlibUncompress");
  // Either time may be absent, for instance when a command-line filter leaves out one benchmark;
  // the ratio is then skipped.
  if (ours != reporter.times.end() && zlib != reporter.times.end() && ours->second > 0) {
    // zlib's time is on top, so above 1 the member read is faster: 30 ms against 10 ms prints
    // 3.00x.
    std::printf("Whole-member read vs zlib uncompress: %.2fx\n", zlib->second / ours->second);
  }
  Teardown();
  benchmark::Shutdown();
  return 0;
}
