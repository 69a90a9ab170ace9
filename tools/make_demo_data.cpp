// Builds the demo program folder's data with the engine's own writers.
//
//   make_demo_data <program folder> <archive>=<folder>[;<folder>...] ...
//   make_demo_data texts <texts source> <Texts.bin>
//
// The first form builds each archive ("Data1", "Data3", "data5") from one or
// more source folders, every folder its own base (member names are relative to
// it), through the build lists of the archive module. An existing archive is
// updated.
//
// The second form writes a texts.bin with the program's ident-list version from
// a UTF-8 source of "<number>=<text>" lines (";" starts a note line); numbers
// not listed are empty texts, and the table holds at least the 1016 texts the
// engine exports.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/pak_paths.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "foundation/text/texts_bin_writer.h"
#include "platform/host_files.h"
#include "platform/host_paths.h"
#include "foundation/archive/data_chain.h"

namespace {

constexpr int kMinimumTexts = 1016;
constexpr int kMaximumTexts = 100000;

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
  foundation::ClearBuildLists();
  for (const auto& folder : folders) {
    foundation::DataChain.buildFolders.push_back(EngineFolder(folder));
    foundation::DataChain.buildFolderBases.push_back(EngineFolder(folder));
  }
  foundation::TPak pak({.label = "make_demo_data", .quietBuild = true, .archiveName = name, .sourceFolder = "A:\\"});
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

int BuildArchives(int argc, char** argv) {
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

// texts.bin from the "<number>=<text>" source.
int BuildTexts(const std::string& source, const std::string& target) {
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "make_demo_data: cannot read %s\n", source.c_str());
    return 1;
  }
  std::vector<std::u16string> texts(kMinimumTexts);
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    const size_t equals = line.find('=');
    int32_t number = 0;
    if (equals == std::string::npos || !foundation::TryStrToInt(line.substr(0, equals), number) || number < 1 ||
        number > kMaximumTexts) {
      std::fprintf(stderr, "make_demo_data: %s:%d: expected <number>=<text> with a number from 1 to %d\n",
                   source.c_str(), lineNumber, kMaximumTexts);
      return 1;
    }
    if (static_cast<size_t>(number) > texts.size()) texts.resize(static_cast<size_t>(number));
    texts[static_cast<size_t>(number) - 1] = foundation::Utf8ToWide(line.substr(equals + 1));
  }
  const std::vector<uint8_t> bytes = foundation::BuildTextsBin(foundation::kIdentListVersion, texts);
  const std::string folder = target.substr(0, target.find_last_of('/') + 1);
  if ((!folder.empty() && !platform::CreateHostFolders(folder)) ||
      !platform::WriteHostFileAtomic(target,
                                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    std::fprintf(stderr, "make_demo_data: cannot write %s\n", target.c_str());
    return 1;
  }
  std::printf("make_demo_data: %s: %zu texts\n", target.c_str(), texts.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "texts") return BuildTexts(argv[2], argv[3]);
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: make_demo_data <program folder> <archive>=<folder>[;<folder>...] ...\n"
                 "       make_demo_data texts <texts source> <Texts.bin>\n");
    return 2;
  }
  return BuildArchives(argc, argv);
}
