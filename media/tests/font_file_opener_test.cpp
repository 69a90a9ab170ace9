/*
 * Checks how font names are normalised and where the files are then looked for. Slashes of either
 * kind become single backslashes and leading ones go. The data chain is asked before the program
 * folder, and a name that climbs out with ".." finds nothing.
 */
#include "engine/engine_modules.h"
#include "media/font_file_opener.h"

#include <gtest/gtest.h>

#include "foundation/archive/pak.h"
#include "foundation/archive/data_chain.h"
#include "platform/host_paths.h"
#include "test_support//program_folder.h"

namespace media {
namespace {

TEST(FontFileOpener, NamesAreCleanedUp) {
  EXPECT_EQ(FontOpenerName("fonts/x.dff"), "fonts\\x.dff");
  EXPECT_EQ(FontOpenerName("\\fonts\\\\x.dff"), "fonts\\x.dff");
  EXPECT_EQ(FontOpenerName("//fonts//#GER//x"), "fonts\\#GER\\x");
}

TEST(FontFileOpener, DataChainFirstThenTheProgramFolder) {
  test_support::TempProgramFolder folder("font_opener");
  folder.Write("data/Fonts/a.qmf", "from the data");
  folder.Write("Fonts/a.qmf", "beside the program");
  folder.Write("Fonts/b.qmf", "only beside the program");
  folder.Write("secret.txt", "outside");
  foundation::DataChain.gamePak = std::make_unique<foundation::TPak>(foundation::TPakOptions{
      .label = "GamePak", .sourceFolder = platform::HostToEngine((folder.Program() / "data").string() + "/")});
  // Turns a missing file into "(none)", so that it cannot be confused with an empty one.
  auto text = [](std::string_view name) {
    const auto bytes = OpenFontFile(name);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(none)");
  };
  // The file is stored as a.qmf under Fonts, so this also shows that case is ignored.
  EXPECT_EQ(text("fonts/A.QMF"), "from the data");
  EXPECT_EQ(text("\\fonts\\b.qmf"), "only beside the program");
  EXPECT_EQ(text("fonts\\c.qmf"), "(none)");
  EXPECT_EQ(text("fonts\\..\\secret.txt"), "(none)") << "names stay inside the data folders";
  engine::ResetEngineParts({"data chain"});
}

}  // namespace
}  // namespace media
