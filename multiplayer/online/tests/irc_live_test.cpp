// The lobby chat against a real IRC server: Debian's ngircd, started on a free
// loopback port with a configuration written here (no root, no system
// service). Clients register, join the lobby channel, see each other in its
// user list, talk, act, ask each other's version, and a nick in use is
// replaced by a new name. Skipped when ngircd is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "multiplayer/online/irc_lobby.h"
#include "multiplayer/online/tests/ngircd_process.h"
#include "multiplayer/online/tests/online_test_support.h"
#include "multiplayer/online/utf8_text.h"

namespace multiplayer {
namespace {

namespace fs = std::filesystem;
using testing::WaitUntil;

struct TLog : TIrcMessagesView {
  void Clear() override { lines.clear(); }
  void Append(const TIrcText& m) override { lines.push_back(Utf16ToUtf8(IrcPlainText(m))); }
  std::vector<std::string> lines;
};
struct TUserList : TIrcUsersView {
  void Clear() override { names.clear(); }
  void Add(const std::u16string& shown, int32_t, const std::u16string&) override { names.push_back(Utf16ToUtf8(shown)); }
  std::u16string SelectedStored() const override { return {}; }
  bool SelectStored(const std::u16string&) override { return true; }
  std::vector<std::string> names;
};

// One player of the IRC lobby.
struct TChatter {
  explicit TChatter(const std::string& name) : name(name) {
    TIrcLobbySettings s;
    s.channel_name = "#lobby";
    s.version_text = "QM IRC v2.0;QuelOGL v1.0";
    s.clock_text = [] { return std::string("12:30"); };
    s.random = [](int32_t) { return 42; };
    s.set_multiplayer_name = [this](const std::string& n) { renamed = n; };
    lobby = std::make_unique<TIRCThread_2013>(s);
    lobby->irc.OnReceive = [this](const std::string& line) { received.push_back(line); };
  }
  void Connect(int port) {
    lobby->SetIdentity(CleanNick(name, true), CleanNick("_QMP_" + name, false), std::nullopt,
                       CleanNick("R" + name + "N", true));
    lobby->ConnectIrc("127.0.0.1", std::to_string(port), &log, &users);
  }
  bool Joined() const {
    return lobby->channels.current() && lobby->channels.current()->name == "#lobby";
  }
  bool LogHas(const std::string& line) const { return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end(); }
  bool Received(const std::string& part) const {
    for (const std::string& r : received)
      if (r.find(part) != std::string::npos) return true;
    return false;
  }
  bool Lists(const std::string& user) const { return std::find(users.names.begin(), users.names.end(), user) != users.names.end(); }

  std::string name, renamed;
  std::unique_ptr<TIRCThread_2013> lobby;
  TLog log;
  TUserList users;
  std::vector<std::string> received;
};

class IrcLive : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef QUEL_NGIRCD
    GTEST_SKIP() << "ngircd is not installed (scripts/install-deps.sh installs it)";
#else
    folder_ = fs::temp_directory_path() / ("quel_irc_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(server_.Start(QUEL_NGIRCD, folder_, "#lobby")) << "ngircd did not start";
    port_ = server_.port();
#endif
  }
  void TearDown() override {
    server_.Stop();
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }
  // Ticks the chatters until the condition holds.
  bool Until(const std::vector<TChatter*>& chatters, const std::function<bool()>& condition) {
    return WaitUntil([&] {
      for (TChatter* c : chatters) c->lobby->Tick();
      return condition();
    });
  }

  online_testing::TNgircdProcess server_;
  fs::path folder_;
  int port_ = 0;
};

TEST_F(IrcLive, TwoPlayersMeetTalkAndAct) {
  TChatter alice("Alice"), bob("Bob");
  alice.Connect(port_);
  bob.Connect(port_);
  ASSERT_TRUE(Until({&alice, &bob}, [&] { return alice.Joined() && bob.Joined(); }))
      << "states " << int(alice.lobby->irc.state()) << " " << int(bob.lobby->irc.state());
  EXPECT_EQ(alice.lobby->irc.Nick(), "_QMP_Alice");
  EXPECT_EQ(alice.lobby->channels.ChannelAt(0)->name, "irc.quel.test");
  // Each sees the other in the channel's user list, without the game prefix.
  ASSERT_TRUE(Until({&alice, &bob}, [&] { return alice.Lists("Bob") && bob.Lists("Alice"); }));
  alice.lobby->SendChat(u"hello bob", std::nullopt);
  ASSERT_TRUE(Until({&alice, &bob}, [&] { return bob.LogHas(" Alice: hello bob"); }));
  EXPECT_TRUE(alice.LogHas(" Alice: hello bob"));
  bob.lobby->SendChat(u"/me waves", std::nullopt);
  ASSERT_TRUE(Until({&alice, &bob}, [&] { return alice.LogHas(" ** Bob waves **"); }));
  bob.lobby->SendChat(u"only you", std::string("_QMP_Alice"));
  ASSERT_TRUE(Until({&alice, &bob}, [&] { return alice.LogHas(" (12:30) From Bob: only you"); }));
  // A CTCP version request is answered with the client's version text.
  bob.lobby->irc.SendLine("PRIVMSG _QMP_Alice :\x01VERSION\x01");
  ASSERT_TRUE(Until({&alice, &bob}, [&] { return bob.Received("\x01VERSION QM IRC v2.0;QuelOGL v1.0\x01"); }));
  // A nick change reaches the other.
  bob.lobby->SendChat(u"/nick Robert", std::nullopt);
  EXPECT_EQ(bob.renamed, "Robert");
  ASSERT_TRUE(Until({&alice, &bob}, [&] {
    return bob.lobby->irc.Nick() == "_QMP_Robert" && alice.Received(":_QMP_Bob!") && alice.Received(" NICK ");
  }));
  // Leaving: the other sees the quit.
  alice.lobby->LeaveIrc();
  ASSERT_TRUE(Until({&alice, &bob}, [&] { return bob.LogHas(" (12:30) Alice Quit") && !alice.lobby->IsActive(); }));
  EXPECT_EQ(alice.lobby->channels.ChannelCount(), 0);
}

TEST_F(IrcLive, ANickInUseGetsANewName) {
  TChatter first("Alice"), second("Alice");
  first.Connect(port_);
  ASSERT_TRUE(Until({&first}, [&] { return first.Joined(); }));
  second.Connect(port_);
  ASSERT_TRUE(Until({&first, &second}, [&] { return second.Joined(); }));
  // The user name's first characters and a number: the new multiplayer name.
  EXPECT_EQ(second.renamed, "Ali42");
  EXPECT_EQ(second.lobby->irc.Nick(), "_QMP_Ali42");
  ASSERT_TRUE(Until({&first, &second}, [&] { return first.Lists("Ali42"); }));
}

TEST_F(IrcLive, AnUnreachableServerEndsDisconnected) {
  TChatter lonely("Lonely");
  lonely.lobby->SetIdentity("lonely", "_QMP_Lonely", std::nullopt, "RlonelyN");
  const int closed = online_testing::FreeLoopbackPort(SOCK_STREAM);
  lonely.lobby->ConnectIrc("127.0.0.1", std::to_string(closed), &lonely.log, &lonely.users);
  EXPECT_TRUE(lonely.lobby->IsActive());
  ASSERT_TRUE(Until({&lonely}, [&] { return !lonely.lobby->IsActive(); }));
  EXPECT_EQ(lonely.lobby->channels.ChannelCount(), 0);
}

}  // namespace
}  // namespace multiplayer
