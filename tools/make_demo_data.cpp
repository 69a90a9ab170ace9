// Builds the archives of the demo program folder with the engine's own archive
// writer.
//
//   make_demo_data <program folder> <archive>=<folder>[;<folder>...] ...
//
// Each archive ("Data1", "Data3") is built from one or more source folders,
// every folder its own base (member names are relative to it), through the
// build lists of the archive module. An existing archive is updated.
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/pak_paths.h"
#include "foundation/errors.h"
#include "platform/host_paths.h"

namespace {

std::string EngineFolder(const std::string& hostFolder) {
  return foundation::AddBackslash(platform::HostToEngine(hostFolder));
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (from <= text.size()) {
    const size_t at = text.find(separator, from);
    const std::string part = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
    if (!part.empty()) parts.push_back(part);
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return parts;
}

bool BuildArchive(const std::string& name, const std::vector<std::string>& folders) {
  foundation::buildFolders.clear();
  foundation::buildFolderBases.clear();
  foundation::buildFiles.clear();
  foundation::buildFileBases.clear();
  for (const auto& folder : folders) {
    foundation::buildFolders.push_back(EngineFolder(folder));
    foundation::buildFolderBases.push_back(EngineFolder(folder));
  }
  foundation::TPak pak("make_demo_data", false, false, true, false, name, "A:\\");
  const foundation::PakBuildResult& result = pak.LastBuild();
  for (const auto& skipped : result.skipped) {
    std::fprintf(stderr, "make_demo_data: %s: skipped %s (%s)\n", name.c_str(), skipped.path.c_str(),
                 skipped.reason.c_str());
  }
  if (!result.ok) {
    std::fprintf(stderr, "make_demo_data: %s.QMP not built: %s\n", name.c_str(), result.error.c_str());
    return false;
  }
  std::printf("make_demo_data: %s.QMP: %d members written, %d kept, %zu in the archive\n", name.c_str(),
              result.added, result.reused, pak.directory.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_demo_data <program folder> <archive>=<folder>[;<folder>...] ...\n");
    return 2;
  }
  platform::SetProgramFolder(argv[1]);
  foundation::InitPPak();
  bool ok = true;
  try {
    for (int i = 2; i < argc; ++i) {
      const std::string arg = argv[i];
      const size_t equals = arg.find('=');
      if (equals == std::string::npos || equals == 0) {
        std::fprintf(stderr, "make_demo_data: expected <archive>=<folders>, got '%s'\n", arg.c_str());
        return 2;
      }
      ok = BuildArchive(arg.substr(0, equals), Split(arg.substr(equals + 1), ';')) && ok;
    }
  } catch (const foundation::EQuelError& e) {
    std::fprintf(stderr, "make_demo_data: %s\n", e.what());
    ok = false;
  }
  foundation::DonePPak();
  return ok ? 0 : 1;
}
