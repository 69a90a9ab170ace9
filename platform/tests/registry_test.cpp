/*
 * Checks a registry that is kept in files below a root folder: names that ignore case, values of
 * any bytes, keys that stay inside the root, concurrent writers, and where the root lies by
 * default. The fixture points the root, which all keys share, at a fresh temporary folder and
 * resets it afterwards. Several tests write through one RegistryKey and read through another, so a
 * value must not live in the key object alone.
 */
#include "platform/registry.h"
#include "test_support/temp_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace platform;

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = std::make_unique<test_support::TempFolder>("registry");
    root_ = temp_->Host();
    SetRegistryRoot((root_ / "registry").string());
  }
  void TearDown() override {
    // The root is reset before its folder is removed, so it never names a folder that is gone.
    SetRegistryRoot("");
    temp_.reset();
  }
  std::unique_ptr<test_support::TempFolder> temp_;
  fs::path root_;
};

}  // namespace

TEST_F(RegistryTest, OpeningWritesNothingAndMissingValuesFail) {
  RegistryKey key("Software\\Vesno\\Quelmark");
  ASSERT_TRUE(key.Valid());
  std::string v;
  EXPECT_FALSE(key.ReadValue("anything", v));
  EXPECT_FALSE(fs::exists(root_ / "registry"));
}

TEST_F(RegistryTest, KeysAndNamesIgnoreCaseAndKeepWhatWasWritten) {
  RegistryKey key("Software\\Vesno\\Quelmark\\normal\\Player");
  ASSERT_TRUE(key.WriteValue("VolumeMusic", "-400"));
  ASSERT_TRUE(key.WriteValue("volumemusic", "-300"));  // same value, other spelling
  // Doubled and trailing separators must not matter either, so both spellings lead to the same
  // folder.
  RegistryKey other("SOFTWARE\\vesno\\\\QUELMARK\\Normal\\player\\");
  std::string v;
  ASSERT_TRUE(other.ReadValue("VOLUMEMUSIC", v));
  EXPECT_EQ(v, "-300");
  EXPECT_EQ(key.Folder(), other.Folder());
}

TEST_F(RegistryTest, AnyNameAndValueRoundTripsThroughTheFile) {
  RegistryKey key("Software\\Vesno\\Quelmark");
  const std::string longValue(100000, 'x');
  // These contain what a line-based file would misread: an equals sign in a name, line breaks, a
  // zero byte, and %41, which must come back as typed and not as the letter A. The length 3 keeps
  // the zero and the b behind it in the string.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"normal\\profile", "Player"},
      {"a=b%c", "line1\r\nline2=\x01%41"},
      {"empty", ""},
      {"long", longValue},
      {"zero", std::string("a\0b", 3)},
      {"utf8 \xC4\x8D", "\xC5\x99\xC3\xA1"},
  };
  for (const auto& [name, value] : cases) ASSERT_TRUE(key.WriteValue(name, value)) << name;
  RegistryKey again("Software\\Vesno\\Quelmark");
  for (const auto& [name, value] : cases) {
    std::string read;
    ASSERT_TRUE(again.ReadValue(name, read)) << name;
    EXPECT_EQ(read, value) << name;
  }
  EXPECT_TRUE(again.DeleteValue("EMPTY"));
  std::string read;
  EXPECT_FALSE(again.ReadValue("empty", read));
  // Deleting one value must leave the others of the same key in place.
  EXPECT_TRUE(again.ReadValue("long", read));
}

TEST_F(RegistryTest, KeyNamesCannotLeaveTheRoot) {
  RegistryKey key("Software\\..\\..\\.\\a/b\\.hidden");
  ASSERT_TRUE(key.WriteValue("x", "1"));
  const std::string base = (root_ / "registry").string();
  ASSERT_EQ(key.Folder().compare(0, base.size(), base), 0);
  // The walk covers the whole temporary folder and not just the registry in it, so that a file
  // written beside the root would be found.
  for (const auto& e : fs::recursive_directory_iterator(root_)) {
    const std::string p = e.path().string();
    EXPECT_EQ(p.compare(0, base.size(), base), 0) << p;
    EXPECT_EQ(e.path().filename().string().find('/'), std::string::npos);
  }
  // ".." and "." became ordinary, escaped folder names.
  EXPECT_TRUE(fs::exists(root_ / "registry" / "software" / "%2E." / "%2E." / "%2E" / "a%2Fb" / "%2Ehidden"));
}

TEST_F(RegistryTest, ConcurrentWritersLoseNoValue) {
  // Every write is a read-modify-write of the key's one file; without the lock
  // two writers would drop each other's values.
  constexpr int kThreads = 6, kWrites = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      // Each thread has a key object of its own, so a lock inside the object would not be enough.
      // All 6 * 25 = 150 values must be there in the end.
      RegistryKey key("Software\\Vesno\\Editor");
      for (int i = 0; i < kWrites; ++i) {
        key.WriteValue("t" + std::to_string(t) + "_" + std::to_string(i), std::to_string(i));
      }
    });
  }
  for (auto& th : threads) th.join();
  RegistryKey key("Software\\Vesno\\Editor");
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kWrites; ++i) {
      std::string v;
      ASSERT_TRUE(key.ReadValue("T" + std::to_string(t) + "_" + std::to_string(i), v));
      EXPECT_EQ(v, std::to_string(i));
    }
  }
}

namespace {
// Sets or clears an environment variable for one scope.
class EnvGuard {
 public:
  EnvGuard(const char* name, const char* value) : name_(name) {
    // The old value is copied, because the pointer from getenv may no longer hold after the
    // variable is changed.
    if (const char* old = std::getenv(name)) saved_ = old, had_ = true;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~EnvGuard() {
    if (had_) ::setenv(name_, saved_.c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard, as a string literal does.
  const char* name_;
  std::string saved_;
  // Tells a variable that was unset from one that was set but empty, so each is put back as it
  // was.
  bool had_ = false;
};
}  // namespace

TEST_F(RegistryTest, RootFollowsTheXdgConfigFolder) {
  // Drops the fixture's root, so that the environment decides.
  SetRegistryRoot("");
  EnvGuard noOverride("QUEL_REGISTRY_ROOT", nullptr);
  {
    EnvGuard xdg("XDG_CONFIG_HOME", "/xdg/config");
    EXPECT_EQ(RegistryRoot(), "/xdg/config/quel/registry/");
  }
  {
    EnvGuard xdg("XDG_CONFIG_HOME", "relative/is/ignored");
    EnvGuard home("HOME", "/home/someone");
    EXPECT_EQ(RegistryRoot(), "/home/someone/.config/quel/registry/");
  }
  {
    // With neither variable set there is no place for a root: the key is invalid, and reads and
    // writes fail without falling back to some other folder.
    EnvGuard xdg("XDG_CONFIG_HOME", nullptr);
    EnvGuard home("HOME", nullptr);
    RegistryKey key("Software\\Vesno\\Quelmark");
    EXPECT_FALSE(key.Valid());
    EXPECT_FALSE(key.WriteValue("a", "b"));
    std::string v;
    EXPECT_FALSE(key.ReadValue("a", v));
  }
}
