// The picture exports' base name: the export folder, the map's group folder
// made inside it, and the map's name; and the refusals.
#include "editor/core/map_picture_exports.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "test_support/program_folder.h"

namespace editor {
namespace {

class ExportBase : public test_support::ProgramFolderTest {};

TEST_F(ExportBase, TheGroupFolderIsMadeInsideTheExportFolder) {
  std::string error;
  EXPECT_EQ(ExportBaseName(Path("out\\"), "_skirmish\\Valley", error), Path("out\\_skirmish\\Valley"));
  EXPECT_EQ(error, "");
  EXPECT_TRUE(platform::FolderExists(Path("out\\_skirmish")));
  EXPECT_EQ(ExportBaseName(Path("flat"), "Valley", error), Path("flat\\default\\Valley"))
      << "a map without a group is in the default group";
  EXPECT_TRUE(platform::FolderExists(Path("flat\\default")));
  EXPECT_EQ(ExportBaseName(Path("out"), "", error), "");
  EXPECT_EQ(error, "The map has no name yet: save it first");
  error.clear();
  EXPECT_EQ(ExportBaseName("", "Valley", error), "");
  EXPECT_EQ(error, "No export folder was given");
}

TEST_F(ExportBase, ExportsWithoutAMapSayWhy) {
  EXPECT_EQ(ExportMapBitmaps(Path("x")), "There is no map to export");
  EXPECT_FALSE(Exists("x.bmp"));
}

}  // namespace
}  // namespace editor
