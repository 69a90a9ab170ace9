/*
 * Checks the conversion between backslash engine paths and slash host paths, the form in which
 * paths are shown, the lookup of files on disk without regard to case, and the override of the
 * program folder. The lookup test needs a real temporary folder. The override outlives the call
 * that sets it, so its test ends by putting the real folder back.
 */
#include "platform/host_paths.h"
#include "test_support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace platform;


TEST(HostPaths, EngineAndHostForms) {
  EXPECT_EQ(EngineToHost("\\home\\u\\a.txt"), "/home/u/a.txt");
  EXPECT_EQ(EngineToHost("C:\\x"), "");
  EXPECT_EQ(HostToEngine("/home/u/"), "\\home\\u\\");
}

TEST(HostPaths, ShownPathsAreInTheHostForm) {
  EXPECT_EQ(ShownPath("\\home\\me\\quel\\Data1.QMP"), "/home/me/quel/Data1.QMP");
  EXPECT_EQ(ShownPath("\\home\\me\\quel\\\\UserProfiles\\\\a"), "/home/me/quel/UserProfiles/a");
  EXPECT_EQ(ShownPath("/home//me/quel/"), "/home/me/quel/");
  // The leading bar is kept as it is; only the separators after it change.
  EXPECT_EQ(ShownPath("|\\home\\me\\data5"), "|/home/me/data5");
  EXPECT_EQ(ShownPath("Interface\\sipka2.tga"), "Interface/sipka2.tga");
  EXPECT_EQ(ShownPath("/already/host"), "/already/host");
  EXPECT_EQ(ShownPath("C:\\x"), "C:\\x") << "a drive form has no host meaning and shows as it is";
}

TEST(HostPaths, ResolvesEveryComponentIgnoringCase) {
  test_support::TempFolder temp("paths");
  temp.Write("Data/GameInit/Weapons.TXT", "x");
  // The base keeps its real spelling, since the expected results repeat it unchanged; only the
  // part behind it is given in another case.
  const std::string base = temp.Host().string() + "/";
  EXPECT_EQ(ResolveHostPath(base + "data/gameinit/weapons.txt"), base + "Data/GameInit/Weapons.TXT");
  // A missing tail is kept as given after the last existing component.
  EXPECT_EQ(ResolveHostPath(base + "DATA/new/File.txt"), base + "Data/new/File.txt");
  EXPECT_EQ(ResolveEnginePath(HostToEngine(base) + "DATA\\GAMEINIT\\"), base + "Data/GameInit/");
}

TEST(HostPaths, ProgramFolderOverride) {
  const std::string real = ProgramFolder();
  ASSERT_FALSE(real.empty());
  EXPECT_EQ(real.back(), '/');
  SetProgramFolder("/tmp/quel_demo");
  EXPECT_EQ(ProgramFolder(), "/tmp/quel_demo/");
  EXPECT_EQ(ProgramFolderEngine(), "\\tmp\\quel_demo\\");
  // A folder named from the current one is taken from there, whole.
  SetProgramFolder("demo");
  EXPECT_EQ(ProgramFolder(), (std::filesystem::current_path() / "demo").string() + "/");
  // Doubled separators and "." steps of the name are gone.
  SetProgramFolder("/tmp//quel_demo/./");
  EXPECT_EQ(ProgramFolder(), "/tmp/quel_demo/");
  // An empty name drops the override, so tests that run later see the real folder.
  SetProgramFolder("");
  EXPECT_EQ(ProgramFolder(), real);
}
