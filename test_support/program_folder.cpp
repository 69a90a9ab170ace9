/*
 * Redirects the engine's process-wide program folder into a temporary folder and clears the
 * setting afterwards, so that nothing carries over from one test to the next. TempProgramFolder
 * does this together with the registry root, while ProgramFolderTest also resets the other global
 * state the archive code uses. The fixture's file helpers take names relative to the program
 * folder and put folder_ in front before they go to the platform layer.
 */
#include "engine/engine_modules.h"
#include "test_support/program_folder.h"

#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/command_line.h"
#include "foundation/archive/data_chain.h"
#include "foundation/engine_start.h"
#include "foundation/archive/language_setup.h"
#include "platform/files.h"
#include "platform/host_paths.h"
#include "platform/registry.h"
#include "foundation/process_helpers.h"
#include "foundation/foundation_hooks.h"

namespace test_support {

namespace fs = std::filesystem;

TempProgramFolder::TempProgramFolder(std::string_view tag) : temp_(tag) {
  fs::create_directories(Program());
  platform::SetProgramFolder(Program().string());
  platform::SetRegistryRoot(Registry().string());
}

// This body runs before temp_ is destroyed, so the engine has let go of both paths by the time the
// temporary folder goes.
TempProgramFolder::~TempProgramFolder() {
  platform::SetProgramFolder("");
  platform::SetRegistryRoot("");
}

void TempProgramFolder::Write(std::string_view relative, std::string_view bytes) const {
  WriteHostFile(Program() / relative, bytes);
}

void ProgramFolderTest::SetUp() {
  temp_ = std::make_unique<TempFolder>("pak");
  host_ = temp_->Host().string() + "/";
  platform::SetProgramFolder(host_);
  // Read back after SetProgramFolder, because this is the engine's form of the path just set in
  // host form; Path() builds on it.
  folder_ = platform::ProgramFolderEngine();
  foundation::SetCommandLineArgs({});
  foundation::ProcessState.isEditorProgram = false;
  engine::ResetEngineParts({"language folders"});
  foundation::InitPPak();
  foundation::FoundationHooks.archive_missing = nullptr;
}

void ProgramFolderTest::TearDown() {
  // The data chain is reset while the archive module is still running, and temp_ is released last,
  // once the program folder no longer points into it.
  engine::ResetEngineParts({"data chain"});
  foundation::DonePPak();
  foundation::FoundationHooks.archive_missing = nullptr;
  foundation::ProcessState.isEditorProgram = false;
  engine::ResetEngineParts({"language folders"});
  foundation::SetCommandLineArgs({});
  platform::SetProgramFolder("");
  temp_.reset();
}

std::string ProgramFolderTest::Host(const std::string& relative) const {
  return platform::ResolveEnginePath(Path(relative));
}

void ProgramFolderTest::Write(const std::string& relative, const Bytes& bytes) {
  WriteHostFile(platform::EngineToHost(Path(relative)), bytes);
}

Bytes ProgramFolderTest::Read(const std::string& relative) const {
  const std::string text = ReadHostFile(Host(relative));
  return Bytes(text.begin(), text.end());
}

bool ProgramFolderTest::Exists(const std::string& relative) const {
  return platform::GetFileStatus(Path(relative)).exists;
}

// Both names go to TPak as given, not through Path(). The result of Build is dropped on purpose,
// since the caller gets the fuller LastBuild record instead.
foundation::PakBuildResult ProgramFolderTest::BuildArchive(const std::string& relative,
                                                           const std::string& sourceRelative, bool official,
                                                           bool noCompress, bool noScramble, int mode) {
  foundation::TPak pak({.label = "test build",
                        .deferOpen = true,
                        .noScramble = noScramble,
                        .quietBuild = true,
                        .noCompress = noCompress,
                        .archiveName = relative,
                        .sourceFolder = sourceRelative});
  // Has to be set before Build runs, as it is a member of the object and not one of the
  // constructor's options.
  pak.official = official;
  pak.Build(mode);
  return pak.LastBuild();
}

// Nothing is sorted here; the names keep the order in which ListFolder returns them.
std::vector<std::string> ProgramFolderTest::FolderNames(const std::string& relative) const {
  std::vector<std::string> names;
  for (const auto& e : platform::ListFolder(Path(relative))) names.push_back(e.name);
  return names;
}

}  // namespace test_support
