// A join refused for another mod: the server's mod name in the reply is taken
// only when it names a mod installed beside this program (or no mod), and the
// refusals for another mod (code 6) and another mod version (code 7) are told
// apart.
#include <gtest/gtest.h>

#include <string>

#include "foundation/archive/data_chain.h"
#include "multiplayer/installed_mods.h"
#include "multiplayer/tests/peer_fixture.h"
#include "test_support/program_folder.h"

namespace {

using namespace multiplayer;
using namespace multiplayer_test;

class JoinModTest : public test_support::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    foundation::DataChain.gameFolder = Path("");
    Write("mods\\ValleyMod.ini", "[Main]\r\nMod=Valley\r\n");
    Write("mods\\ValleyMod\\readme.txt", "x");
    Write("mods\\notes.txt", "x");
  }
  void TearDown() override {
    foundation::DataChain.gameFolder.clear();
    ProgramFolderTest::TearDown();
  }
};

TEST_F(JoinModTest, OnlyTheNameOfAnInstalledModIsFound) {
  const struct {
    std::string name;
    const char* folder;  // nullptr: not found
  } cases[] = {
      {"ValleyMod", "ValleyMod"},
      {"valleymod", "ValleyMod"},  // the server compares names without case
      {"Valley", nullptr},         // the ini's Mod name is no folder name
      {"notes", nullptr},
      {"", nullptr},
      {"ValleyMod.ini", nullptr},
      {"..\\mods\\ValleyMod", nullptr},
      {"mods\\ValleyMod", nullptr},
      {"ValleyMod\\..\\ValleyMod", nullptr},
  };
  for (const auto& c : cases) {
    std::string folder = "before";
    EXPECT_EQ(FindInstalledMod(c.name, folder), c.folder != nullptr) << c.name;
    if (c.folder != nullptr) {
      EXPECT_EQ(folder, c.folder) << c.name;
    }
  }
}

TEST_F(JoinModTest, TheRepliesModNameCountsOnlyForAnInstalledMod) {
  struct Case {
    const char* what;
    std::string server_mod, join_mod;
    float join_version;
    int code;
    bool installed;
    const char* folder;
  };
  const Case cases[] = {
      {"an installed mod", "valleymod", "", 1.0f, 6, true, "ValleyMod"},
      {"a mod not installed", "hillmod", "", 1.0f, 6, false, ""},
      {"a name that is a path", "..\\mods\\ValleyMod", "", 1.0f, 6, false, ""},
      {"a server without a mod", "", "ValleyMod", 1.0f, 6, true, ""},
      {"another version of the mod", "ValleyMod", "ValleyMod", 2.0f, 7, false, ""},
  };
  for (const Case& c : cases) {
    TMultiSettings host_settings = PeerSettings("Host");
    host_settings.server.mod_name = c.server_mod;
    auto host = MakePeer(host_settings);
    host->multi->HostGame();
    ASSERT_TRUE(host->multi->IsHostActive()) << c.what;
    TMultiSettings settings = PeerSettings("Guest");
    settings.server.mod_name = c.join_mod;
    settings.server.mod_version = c.join_version;
    auto guest = MakePeer(settings);
    EXPECT_FALSE(guest->multi->JoinGame(host->multi->server()->loopback_address())) << c.what;
    EXPECT_EQ(guest->multi->join_code, c.code) << c.what;
    std::string folder = "before";
    EXPECT_EQ(guest->multi->ServerModInstalled(folder), c.installed) << c.what;
    if (c.installed) {
      EXPECT_EQ(folder, c.folder) << c.what;
    }
    // The command-line join says which of the two it was.
    std::string error;
    TCommandLineGame game;
    game.join_address = host->multi->server()->loopback_address();
    game.timeout_ms = 2000;
    EXPECT_FALSE(StartCommandLineGame(*guest->multi, game, error)) << c.what;
    const std::string says = c.code == 7        ? "another version of the mod"
                             : !c.installed     ? "a mod this program does not have"
                             : *c.folder == 0   ? "plays no mod"
                                                : "plays the mod ValleyMod";
    EXPECT_NE(error.find("(code " + std::to_string(c.code) + "): "), std::string::npos) << error;
    EXPECT_NE(error.find(says), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
