// Player profiles in a temporary program folder and registry: create, rename,
// delete, hostile names and the side choice's question.
#include "game/player_profiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/archive/data_chain.h"
#include "foundation/game_tables.h"
#include "foundation/pascal.h"
#include "foundation/reg_tree.h"
#include "platform/host_paths.h"
#include "test_support/program_folder.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The profile functions take no folder argument, so the fixture points process-wide state at a
// temporary folder before each test and clears it afterwards. GoogleTest builds a new fixture
// object per test; as a member, folder_ exists before SetUp runs and outlives TearDown.
class PlayerProfiles : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::DataChain.gameFolder = platform::ProgramFolderEngine();
    foundation::InitRegistryTrees();
  }
  // SetProfile leaves its choice in the global GameTables, so without this reset a later test in
  // the same process would start with the previous test's profile.
  void TearDown() override {
    foundation::GameTables.ProfileRegTree.reset();
    foundation::GameTables.CurrentProfile.clear();
    foundation::DoneRegistryTrees();
    foundation::DataChain.gameFolder.clear();
  }
  // Gives the path on disk, so a test can check folders directly instead of relying on what
  // ListProfiles reports.
  fs::path ProfileHost(const std::string& name) const { return folder_.Program() / "UserProfiles" / "normal" / name; }

  test_support::TempProgramFolder folder_{"profiles"};
};

TEST_F(PlayerProfiles, CreateListRenameAndDelete) {
  EXPECT_TRUE(ListProfiles().empty());
  ASSERT_EQ(CreateProfile(u"Anna"), ProfileResult::Done);
  ASSERT_EQ(CreateProfile(u"Boris"), ProfileResult::Done);
  EXPECT_EQ(CreateProfile(u"Anna"), ProfileResult::Done) << "an existing folder is reused";
  // Vector equality checks order and count too: creating Anna a second time must not add a third
  // entry.
  EXPECT_EQ(ListProfiles(), (std::vector<std::u16string>{u"Anna", u"Boris"}));
  // The save marks the folder's contents: finding it under Clara later shows that the rename
  // carried the files along.
  test_support::WriteHostFile(ProfileHost("Anna") / "GameSaves" / "one.qmp", "save");

  // Anna has to be the current profile before the rename, or the check that CurrentProfile follows
  // would prove nothing.
  foundation::SetProfile(u"Anna");
  ASSERT_EQ(RenameProfile(u"Anna", u"Clara"), ProfileResult::Done);
  EXPECT_EQ(foundation::GameTables.CurrentProfile, u"Clara") << "the current profile follows its folder";
  EXPECT_TRUE(fs::exists(ProfileHost("Clara") / "GameSaves" / "one.qmp"));
  EXPECT_FALSE(fs::exists(ProfileHost("Anna")));

  // Renaming onto another profile leaves both untouched.
  EXPECT_EQ(RenameProfile(u"Clara", u"Boris"), ProfileResult::Exists);
  EXPECT_TRUE(fs::exists(ProfileHost("Clara") / "GameSaves" / "one.qmp"));
  EXPECT_TRUE(fs::exists(ProfileHost("Boris")));
  EXPECT_EQ(RenameProfile(u"Nobody", u"Dora"), ProfileResult::Missing);

  ASSERT_EQ(DeleteProfile(u"Clara"), ProfileResult::Done);
  EXPECT_EQ(ListProfiles(), (std::vector<std::u16string>{u"Boris"}));
  EXPECT_EQ(DeleteProfile(u"Clara"), ProfileResult::Missing);
}

TEST_F(PlayerProfiles, HostileAndOverlongNamesAreRefusedEverywhere) {
  ASSERT_EQ(CreateProfile(u"Anna"), ProfileResult::Done);
  // TenLetters has ten characters and NineChars below has nine, which pins the longest valid name
  // at nine.
  for (const std::u16string name : {u"", u".", u"..", u"..\\x", u"../x", u"a/b", u"a\\b", u"c:", u"x*", u"a?",
                                    u"q\"", u"<a>", u"a|b", u"a;b", u"a@b", u"a^b", u"a,b", u"a.b", u"TenLetters",
                                    u"a\tb"}) {
    EXPECT_FALSE(IsValidProfileName(name)) << foundation::WideToUtf8(name);
    EXPECT_EQ(CreateProfile(name), ProfileResult::BadName) << foundation::WideToUtf8(name);
    // Anna exists and is a valid name, so BadName here can only come from the new name.
    EXPECT_EQ(RenameProfile(u"Anna", name), ProfileResult::BadName) << foundation::WideToUtf8(name);
    // No such profile exists, yet the answer is BadName and not Missing: the name is judged first.
    EXPECT_EQ(DeleteProfile(name), ProfileResult::BadName) << foundation::WideToUtf8(name);
  }
  EXPECT_TRUE(IsValidProfileName(u"NineChars"));
  EXPECT_TRUE(fs::exists(ProfileHost("Anna")));
  // A count of one shows that no refused name left a listed profile behind.
  EXPECT_EQ(ListProfiles().size(), 1u);
}

TEST_F(PlayerProfiles, DeletingAProfileNeverFollowsALink) {
  ASSERT_EQ(CreateProfile(u"Anna"), ProfileResult::Done);
  const fs::path outside = folder_.Root() / "outside";
  test_support::WriteHostFile(outside / "keep.txt", "keep");
  fs::create_directory_symlink(outside, ProfileHost("Anna") / "link");
  // A profile that is itself a link is not listed, so it is not deleted either.
  fs::create_directory_symlink(outside, ProfileHost("Linked"));
  EXPECT_EQ(ListProfiles(), (std::vector<std::u16string>{u"Anna"}));
  // Linked is a well-formed name, so the refusal is Missing rather than BadName.
  EXPECT_EQ(DeleteProfile(u"Linked"), ProfileResult::Missing);
  // Anna's folder still holds the link, so this delete must succeed while keep.txt beyond it
  // survives.
  ASSERT_EQ(DeleteProfile(u"Anna"), ProfileResult::Done);
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

TEST_F(PlayerProfiles, SideChoiceAndTheRussianQuestionPerProfile) {
  EXPECT_EQ(CampaignOfSide(2), "Am");
  EXPECT_EQ(CampaignOfSide(3), "Ru");
  EXPECT_EQ(CampaignOfSide(5), "Ar");
  EXPECT_EQ(CampaignOfSide(1), "");
  EXPECT_EQ(CampaignOfSide(4), "");
  foundation::SetProfile(u"Anna");
  EXPECT_FALSE(RussianCampaignAllowed());
  AllowRussianCampaign();
  EXPECT_TRUE(RussianCampaignAllowed());
  // Anna has already allowed it, so an answer shared between profiles would show up here as true.
  foundation::SetProfile(u"Boris");
  EXPECT_FALSE(RussianCampaignAllowed()) << "each profile answers for itself";
}

}  // namespace
}  // namespace game
