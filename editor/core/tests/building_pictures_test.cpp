// The unit panel's building pictures: which interface file each building type
// shows.
#include <gtest/gtest.h>

#include "editor/core/building_pictures.h"
#include "simulation/definitions/def_buildings.h"
#include "simulation/definitions/definitions.h"

namespace editor {
namespace {

using simulation::Definitions;

// Checks the file name BuildingPictureFile gives for rows of the global building table, and that
// TBuildingPictures keeps a result it has already looked up. Both tests work on a blank table:
// SetUp sets the present rows aside and puts six default ones in their place, Define fills in
// single rows, and TearDown puts the old rows back so that later tests in the process find them
// unchanged.
class BuildingPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Definitions.def_buildings.types;
    // Rows 0 to 5 exist, so index 6 is the first one past the end.
    Definitions.def_buildings.types.assign(6, {});
  }
  void TearDown() override { Definitions.def_buildings.types = saved_; }
  void Define(size_t n, uint8_t nation, int32_t kind, const char* icon = "") {
    simulation::tdefbuilding& d = Definitions.def_buildings.types[n];
    d.name = "Type " + std::to_string(n);
    d.nation = nation;
    d.kind = kind;
    d.icon = icon;
  }
  std::vector<simulation::tdefbuilding> saved_;
};

TEST_F(BuildingPictures, AnIconOrTheKindsMenuFaceOfTheNation) {
  Define(1, 1, 0, "tower");
  Define(2, 1, 0);
  Define(3, 2, 0);
  Define(4, 3, 0);
  Define(5, 1, 10);
  EXPECT_EQ(BuildingPictureFile(1), "Interface\\Faces\\tower.tga");
  EXPECT_EQ(BuildingPictureFile(2), "Interface\\Amer\\Faces\\1Depot.tga");
  EXPECT_EQ(BuildingPictureFile(3), "Interface\\Rus\\Faces\\2Depot.tga");
  EXPECT_EQ(BuildingPictureFile(4), "Interface\\Arab\\Faces\\3Depot.tga");
  EXPECT_EQ(BuildingPictureFile(5), "") << "a kind without a menu of its own has no picture";
  EXPECT_EQ(BuildingPictureFile(0), "");
  EXPECT_EQ(BuildingPictureFile(6), "") << "outside the table";
}

TEST_F(BuildingPictures, AMissingFileGivesNoPictureAndIsReadOnce) {
  Define(2, 1, 0, "no such picture");
  TBuildingPictures kept;
  const TRgbPicture& p = kept.Of(2);
  EXPECT_EQ(p.width, 0);
  EXPECT_TRUE(p.pixels.empty());
  // Equal addresses show that even an empty result is stored and handed out again.
  EXPECT_EQ(&kept.Of(2), &p) << "kept, not read again";
}

}  // namespace
}  // namespace editor
