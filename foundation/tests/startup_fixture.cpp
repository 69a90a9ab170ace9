/*
 * Builds a small but complete program folder and runs the engine's start-up and shutdown around
 * each test. A test normally calls MakeGoodFolder, then either Start, or InitModules followed by
 * its own GlobalInit. InitModules records that the modules are up, and TearDown uses that record
 * to shut them down only when needed. Members reads an archive back so that a test can check what
 * was packed.
 */
#include "foundation/tests/startup_fixture.h"

#include <algorithm>
#include <cstdio>

#include "foundation/archive/pak.h"
#include "engine/engine_modules.h"
#include "foundation/engine_start.h"
#include "foundation/startup/engine_startup.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "foundation/text/texts_bin_writer.h"
#include "media/wave_writer.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "toolkit/interface_skin_files.h"
#include "foundation/process_helpers.h"

namespace startup_test {

using test_support::TextsBin;

void StartupTest::SetUp() {
  ProgramFolderTest::SetUp();
  platform::SetRegistryRoot(host_ + "registry/");
}

// Runs in the reverse order of the set-up: the modules finish while the registry root and the
// program folder are still in place.
void StartupTest::TearDown() {
  if (modulesStarted_) {
    engine::EngineModuleDone();
    engine::ResetEngineModules();
  }
  platform::SetRegistryRoot("");
  ProgramFolderTest::TearDown();
}

// The ASSERT lines leave only this function when an archive fails to build; the calling test goes
// on unless it checks for a fatal failure.
void StartupTest::MakeGoodFolder() {
  Write("s\\data1\\Texts\\texts.bin",
        TextsBin({{10, u"Data one"}, {419, u"Commander"}, {492, u"Archive missing"}, {996, u"Shale"},
                  {997, u"shale"}}));
  // Data\x.txt is also in data5 with other contents, so a test can tell which archive answered;
  // only1.txt exists in Data1 alone.
  Write("s\\data1\\Data\\x.txt", "data1 x");
  Write("s\\data1\\Data\\only1.txt", "only in Data1");
  for (const auto& [name, contents] : toolkit::MinimalInterfaceFiles()) Write("s\\data1\\" + name, contents);
  ASSERT_TRUE(BuildArchive("Data1", "s\\data1").ok);
  // The sound archive: one music track.
  Write("s\\data2\\hudba\\Menu.wav", media::WriteWave({1, 16, 22050}, media::SampleBytes(std::vector<int16_t>(64, 100))));
  ASSERT_TRUE(BuildArchive("Data2", "s\\data2").ok);
  Write("s\\data3\\Faces\\faces.txt", "FACE_PARTS END_OF_FACE_PARTS");
  ASSERT_TRUE(BuildArchive("Data3", "s\\data3").ok);
  Write("s\\data5\\Data\\x.txt", "data5 x");
  platform::CreateFolders(Path("Disk2"));
  ASSERT_TRUE(BuildArchive("Disk2\\data5", "s\\data5").ok);
}

void StartupTest::InitModules(const std::vector<std::string>& args, bool editor) {
  std::vector<std::string> argvText = {"QuelOGL"};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of argvText, so it must be complete before this loop and
  // unchanged after it. They are valid only until this function returns.
  for (std::string& a : argvText) argv.push_back(a.data());
  // Set before the module initialisation so that the modules already see which program they belong
  // to.
  foundation::ProcessState.isEditorProgram = editor;
  engine::EngineModuleInit(static_cast<int>(argv.size()), argv.data());
  modulesStarted_ = true;
}

void StartupTest::Start(const std::vector<std::string>& args, bool editor) {
  InitModules(args, editor);
  foundation::GlobalInit();
}

std::vector<std::string> StartupTest::Members(const std::string& archive) {
  foundation::TPak pak({.label = "test reader", .archiveName = archive});
  std::vector<std::string> names;
  for (const auto& [name, entry] : pak.directory) names.push_back(foundation::UpperCase(name));
  // Sorted after the change to upper case, so the result does not depend on the directory's own
  // order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace startup_test
