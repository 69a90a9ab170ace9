// The achievements with the optional store library: none at all, one that does
// not start, and the tests' own stand-in (fake_store_library.cpp, copied into a
// temporary program folder as QMSteam.so): unlocks pending until the store's
// statistics arrive, retried every 3 seconds of frame time, ignored under a
// mod, ids the store does not know, ACHCLEAR and a missing entry point.
#include "game/achievements.h"
#include "game/steam_binding.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/archive/data_chain.h"
#include "game/game_shell_state.h"
#include "platform/host_paths.h"
#include "test_support/temp_folder.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class Achievements : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<test_support::TempFolder>("achievements");
    program_ = platform::HostToEngine(folder_->Host().string() + "/");
  }
  // The store and the manager are shut down before dlclose, while the library's code is still held
  // by this handle. control_ stays null in a test without a store. modActive is global and would
  // otherwise carry over into the next test.
  void TearDown() override {
    ShutdownSteam();
    DoneAchievements();
    if (control_) dlclose(control_);
    foundation::DataChain.modActive = false;
  }
  // The stand-in library in the program folder, reset to the init result and
  // the ids the store lists; the test reaches its controls through its own handle.
  void InstallStore(int32_t initResult, const char* known) {
    const fs::path library = folder_->Host() / kSteamLibraryName;
    fs::copy_file(QUEL_FAKE_STORE_LIBRARY, library, fs::copy_options::overwrite_existing);
    // Opening the same file again yields the same loaded copy, so what is set through this handle
    // is what the game's binding meets. That is why the reset has to come before BindSteamLibrary:
    // the init result must already be in place.
    control_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(control_, nullptr) << dlerror();
    Call<void (*)(int32_t, const char*)>("FakeStore_Reset")(initResult, known);
  }
  // dlsym returns an untyped address, so F must match the exported function's signature exactly;
  // the compiler cannot check it. InstallStore must have run first.
  template <class F>
  F Call(const char* name) {
    void* f = dlsym(control_, name);
    EXPECT_NE(f, nullptr) << name;
    return reinterpret_cast<F>(f);
  }
  int32_t Sets(const char* id) { return Call<int32_t (*)(const char*)>("FakeStore_Sets")(id); }
  TAchManager& Manager() { return *GameShellState.achievements.manager; }
  // For registered ids only: Find gives null for others, and the result is dereferenced.
  const TAchievementEntry& Entry(const char* id) { return *Manager().Find(id); }
  // Binds and lets the statistics arrive in one frame.
  void StartWithStats() {
    BindSteamLibrary(program_);
    ASSERT_TRUE(IsSteamActive());
    Call<void (*)()>("FakeStore_SendStats")();
    // A frame of zero seconds delivers the statistics without moving the retry clock, so a
    // following SteamFrame(0, 3.0) makes a full interval by itself.
    SteamFrame(0, 0.0);
    ASSERT_TRUE(Manager().ready);
  }

  std::unique_ptr<test_support::TempFolder> folder_;
  std::string program_;
  void* control_ = nullptr;
};

TEST_F(Achievements, WithoutTheLibraryUnlocksCollectAndNothingLeaves) {
  InitAchievements(false);
  BindSteamLibrary(program_);
  EXPECT_FALSE(IsSteamActive());
  EXPECT_TRUE(SteamUserName().empty());
  EXPECT_EQ(SteamUserId(), 0u);
  ScriptUnlockAchievement("ACH_EON");
  SteamFrame(0, 10.0);
  EXPECT_TRUE(Entry("ACH_EON").achieved);
  // Ten seconds would cover several retries, yet the unlock stays pending because no store took
  // it; the local record holds it meanwhile.
  EXPECT_EQ(Entry("ACH_EON").pending, AchievementPending::Set);
  EXPECT_TRUE(GameShellState.achievements.local->Achieved("ACH_EON"));
  EXPECT_EQ(Manager().KnownCount(), 0);
  EXPECT_TRUE(GameShellState.steam.currentPlayers.empty());
}

TEST_F(Achievements, ALibraryWhoseInitDoesNotAnswerOneIsLeftAlone) {
  InstallStore(0, "ACH_EON");
  InitAchievements(false);
  BindSteamLibrary(program_);
  EXPECT_FALSE(IsSteamActive());
  EXPECT_EQ(Call<int32_t (*)(int32_t)>("FakeStore_HasCallback")(0), 0) << "no callback registered";
  SteamFrame(0, 1.0);
  EXPECT_EQ(Call<int32_t (*)()>("FakeStore_RunCallbacks")(), 0);
}

TEST_F(Achievements, AnUnlockBeforeTheStatisticsIsSentInTheFirstPassAfterThem) {
  InstallStore(1, "ACH_EON,ACH_GBA");
  InitAchievements(false);
  BindSteamLibrary(program_);
  ASSERT_TRUE(IsSteamActive());
  EXPECT_EQ(SteamUserName(), u"Fake player");
  ScriptUnlockAchievement("ACH_EON");
  SteamFrame(0, 5.0);
  EXPECT_EQ(Sets("ACH_EON"), 0) << "nothing is sent before the statistics";
  Call<void (*)()>("FakeStore_SendStats")();
  // Half a second is less than the retry interval, so the set goes out in the very frame that
  // brings the statistics.
  SteamFrame(0, 0.5);
  EXPECT_EQ(Sets("ACH_EON"), 1);
  EXPECT_EQ(Entry("ACH_EON").pending, AchievementPending::None);
  EXPECT_EQ(Manager().KnownCount(), 2);
  EXPECT_EQ(Manager().unlockedCount, 1);
  // The store's icon: 4 x 2 red pixels.
  ASSERT_EQ(Entry("ACH_EON").icon.size(), 8u);
  // Full red in a 5-6-5 pixel: the top five bits set, the other eleven clear.
  EXPECT_EQ(Entry("ACH_EON").icon[0], 0xF800);
}

TEST_F(Achievements, AFailedSetIsRetriedEveryThreeSecondsOfFrameTime) {
  InstallStore(1, "ACH_EON,ACH_GBA");
  InitAchievements(false);
  StartWithStats();
  Call<void (*)(int32_t)>("FakeStore_FailSets")(1);
  ScriptUnlockAchievement("ACH_GBA");
  SteamFrame(0, 3.0);  // the first pass: the set fails
  EXPECT_EQ(Sets("ACH_GBA"), 0);
  EXPECT_EQ(Entry("ACH_GBA").pending, AchievementPending::Set);
  SteamFrame(0, 2.9);
  EXPECT_EQ(Sets("ACH_GBA"), 0) << "no pass before 3 seconds";
  SteamFrame(0, 0.1);
  EXPECT_EQ(Sets("ACH_GBA"), 1);
  // Unlocking it again sends it once more.
  ScriptUnlockAchievement("ACH_GBA");
  SteamFrame(0, 3.0);
  EXPECT_EQ(Sets("ACH_GBA"), 2);
}

TEST_F(Achievements, UnderAModScriptsUnlockNothing) {
  InstallStore(1, "ACH_EON");
  InitAchievements(false);
  StartWithStats();
  // Set only after the store is bound and ready, so the mod is the one thing that can hold the
  // unlock back.
  foundation::DataChain.modActive = true;
  ScriptUnlockAchievement("ACH_EON");
  SteamFrame(0, 3.0);
  EXPECT_FALSE(Entry("ACH_EON").achieved);
  EXPECT_FALSE(GameShellState.achievements.local->Achieved("ACH_EON"));
  EXPECT_EQ(Sets("ACH_EON"), 0);
}

TEST_F(Achievements, IdsTheStoreDoesNotListNeverStayPendingAndUnregisteredOnesAreIgnored) {
  InstallStore(1, "ACH_EON");
  InitAchievements(false);
  StartWithStats();
  // This id has an entry in the manager but is not in the store's list: it counts as achieved
  // locally, and its pending mark is dropped without a set.
  ScriptUnlockAchievement("ACH_FMR");
  ScriptUnlockAchievement("ACH_NOT_REGISTERED");
  EXPECT_EQ(Manager().Find("ACH_NOT_REGISTERED"), nullptr);
  SteamFrame(0, 3.0);
  EXPECT_TRUE(Entry("ACH_FMR").achieved);
  EXPECT_EQ(Entry("ACH_FMR").pending, AchievementPending::None);
  EXPECT_EQ(Sets("ACH_FMR"), 0);
  EXPECT_FALSE(Manager().pending);
}

TEST_F(Achievements, AchClearClearsWhatTheStoreKnowsWhenItsStatisticsArrive) {
  InstallStore(1, "ACH_EON,ACH_GBA");
  // Must follow InstallStore, whose reset would come too late after it, and precede the
  // statistics, so that they arrive with the achievement already held.
  Call<void (*)(const char*)>("FakeStore_SetAchieved")("ACH_EON");
  InitAchievements(true);
  StartWithStats();
  SteamFrame(0, 3.0);
  EXPECT_EQ(Call<int32_t (*)(const char*)>("FakeStore_Clears")("ACH_EON"), 1);
  EXPECT_FALSE(Entry("ACH_EON").achieved);
  EXPECT_EQ(Call<int32_t (*)(const char*)>("FakeStore_IsAchieved")("ACH_EON"), 0);
  // A script unlocks it again.
  ScriptUnlockAchievement("ACH_EON");
  SteamFrame(0, 3.0);
  EXPECT_EQ(Call<int32_t (*)(const char*)>("FakeStore_IsAchieved")("ACH_EON"), 1);
}

TEST_F(Achievements, AMissingEntryPointDisablesItsOperationAlone) {
  InstallStore(1, "ACH_EON");
  InitAchievements(false);
  StartWithStats();
  // Removed after binding, so every other entry point stays as it was bound.
  GameShellState.steam.entry.SetAchievement = nullptr;
  ScriptUnlockAchievement("ACH_EON");
  SteamFrame(0, 3.0);
  EXPECT_EQ(Entry("ACH_EON").pending, AchievementPending::Set) << "stays pending";
  Call<void (*)(int32_t)>("FakeStore_SetPlayers")(3);
  SteamFrame(0, 0.0);
  EXPECT_EQ(GameShellState.steam.currentPlayers, "42") << "the rest still works";
}

}  // namespace
}  // namespace game
