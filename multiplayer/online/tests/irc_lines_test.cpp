// The IRC component and the lobby chat session on recorded server lines: the
// tokenizer, registration, nick and mode handling, and how each line becomes a
// chat message, a channel or an answer.
#include <gtest/gtest.h>

#include <algorithm>

#include "multiplayer/online/irc_lobby.h"
#include "multiplayer/online/utf8_text.h"

namespace multiplayer {
namespace {

// Token 0 is the prefix and is empty when the line has none, so the command stays at index 1. A
// parameter starting with ":" takes the rest of the line, so "hi :there" is one token. A block
// between two \x01 marks is also one token despite its blanks, and several blanks in a row
// separate only once.
TEST(IrcTokens, LinesCutIntoPrefixCommandAndParameters) {
  struct TCase {
    std::string line;
    std::vector<std::string> tokens;
  } cases[] = {
      {":irc.test 001 alice :Welcome to the net", {"irc.test", "001", "alice", "Welcome to the net"}},
      {"PING :irc.test", {"", "PING", "irc.test"}},
      {"PING irc.test", {"", "PING", "irc.test"}},
      {":a!u@h PRIVMSG #lobby :hi :there", {"a!u@h", "PRIVMSG", "#lobby", "hi :there"}},
      {":a!u@h PRIVMSG bob :\x01VERSION\x01", {"a!u@h", "PRIVMSG", "bob", "\x01VERSION\x01"}},
      {":a!u@h PRIVMSG bob \x01PING 1 2\x01 x", {"a!u@h", "PRIVMSG", "bob", "\x01PING 1 2\x01", "x"}},
      {":srv 353 me =  #lobby   :a b", {"srv", "353", "me", "=", "#lobby", "a b"}},
      {"", {""}},
      {":only", {"only"}},
  };
  for (const TCase& c : cases) {
    TIrcToken t;
    t.SetLine(c.line);
    std::vector<std::string> got;
    for (size_t i = 0; i < t.Count(); ++i) got.push_back(t.GetToken(i));
    EXPECT_EQ(got, c.tokens) << c.line;
  }
  TIrcToken ctcp;
  // With 2 as second argument the inside of a CTCP block is cut without its marks, and the word
  // itself is token 0, with no place kept for a prefix.
  ctcp.SetLine("\x01PING 123\x01", 2);
  EXPECT_EQ(ctcp.GetToken(0), "PING");
  EXPECT_EQ(ctcp.GetToken(1), "123");
}

// The line offers 2 + 200 + 1 = 203 tokens, and those past the bound are dropped.
TEST(IrcTokens, AHostileLineIsBounded) {
  std::string line = ":p CMD";
  for (int i = 0; i < 200; ++i) line += " p" + std::to_string(i);
  line += " " + std::string(5000, 'x');
  TIrcToken t;
  t.SetLine(line);
  EXPECT_EQ(t.Count(), TIrcToken::kMaxTokens);
  for (size_t i = 0; i < t.Count(); ++i) EXPECT_LE(t.GetToken(i).size(), TIrcToken::kTokenLimit);
  // Index 100 would have been "p98". Past the bound GetToken gives an empty text instead of
  // reading outside the list, so callers may ask for parameters that did not arrive.
  EXPECT_EQ(t.GetToken(100), "");
}

// The lines a component sends, while it may send them.
struct TSent {
  explicit TSent(TWexIrc& irc) : irc_(irc) {
    // Captures this object, so it has to stay alive as long as the component may send.
    irc.OnSend = [this](const std::string& line) {
      // OnSend is called in other states too, although the socket then gets nothing. Only states 4
      // (registering) and 5 (registered) count as sent.
      if (irc_.state() == 4 || irc_.state() == 5) lines.push_back(line);
    };
  }
  std::string Last() const { return lines.empty() ? std::string() : lines.back(); }
  // The line was sent (the MODE of an identity may follow it).
  bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
  std::vector<std::string> lines;
  TWexIrc& irc_;
};

TEST(IrcComponent, PingModesAndNicks) {
  TWexIrc irc;
  TSent sent(irc);
  int mode_events = 0;
  irc.OnUserModeChanged = [&] { ++mode_events; };
  irc.SetNick("alice");
  irc.AltNick = "alice_";
  // State 4 is the registration phase: lines may be sent and a 433 is acted on. The 001 line below
  // moves the component to state 5.
  irc.SetStateForTest(4);
  irc.SetNick("alice");
  EXPECT_EQ(sent.Last(), "NICK alice");
  // The answer carries the bare parameter: the colon and either form of line end are removed.
  irc.ReceiveLine("PING :irc.test\r\n");
  EXPECT_EQ(sent.Last(), "PONG irc.test");
  irc.ReceiveLine("PING :second\n");
  EXPECT_EQ(sent.Last(), "PONG second");
  // The wanted nick is in use: AltNick once, then the component gives up.
  irc.ReceiveLine(":irc.test 433 * alice :Nickname already in use");
  EXPECT_EQ(sent.Last(), "NICK alice_");
  irc.ReceiveLine(":irc.test 433 * alice_ :Nickname already in use");
  EXPECT_EQ(sent.Last(), "QUIT :Nick conflict");
  // The 001 line decides the identity: its first parameter becomes the nick and its prefix the
  // server's name, whatever was asked for before.
  irc.ReceiveLine(":irc.test 001 alice_ :Welcome");
  EXPECT_EQ(irc.state(), 5);
  EXPECT_EQ(irc.Nick(), "alice_");
  EXPECT_EQ(irc.ServerName(), "irc.test");
  // Registered, a 433 changes nothing.
  const size_t before = sent.lines.size();
  irc.ReceiveLine(":irc.test 433 * x :in use");
  EXPECT_EQ(sent.lines.size(), before);
  // Modes.
  irc.SetUserModes(umInvisible);
  EXPECT_EQ(sent.Last(), "MODE alice_ +i");
  // The server also reports w, which was not asked for; the component takes over what the server
  // says.
  irc.ReceiveLine(":alice_ MODE alice_ :+iw");
  EXPECT_EQ(irc.UserModes(), umInvisible | umWallops);
  EXPECT_EQ(mode_events, 1);
  // The MODE of another nick must leave the player's modes and the event count alone.
  irc.ReceiveLine(":bob MODE bob :+o");
  EXPECT_EQ(mode_events, 1);
  EXPECT_EQ(irc.UserModes(), umInvisible | umWallops);
  // Only the difference to the known modes is sent: i and w are set and w is wanted, so the line
  // is "-i".
  irc.SetUserModes(umWallops);
  EXPECT_EQ(sent.Last(), "MODE alice_ -i");
  // The server has not confirmed the "-i", so the known modes are still i and w. The change to the
  // operator mode alone is therefore "-iw+o".
  EXPECT_EQ(irc.ModeString(umOperator), "-iw+o");
  // A nick change of the player follows.
  irc.ReceiveLine(":alice_!u@h NICK :carol");
  EXPECT_EQ(irc.Nick(), "carol");
}

TEST(IrcComponent, NothingIsSentOutsideRegistration) {
  TWexIrc irc;
  std::vector<std::string> seen;
  irc.OnSend = [&](const std::string& line) { seen.push_back(line); };
  irc.SetStateForTest(1);
  irc.SendLine("PRIVMSG #x :hi");
  EXPECT_EQ(seen, (std::vector<std::string>{"PRIVMSG #x :hi"}));  // seen, but the socket gets nothing in state 1
  EXPECT_EQ(TWexIrc::NickFromPrefix("a!b@c"), "a");
  // A prefix without "!" gives no nick here, while NickOfPrefix, checked in the last test, returns
  // such a prefix unchanged.
  EXPECT_EQ(TWexIrc::NickFromPrefix("server"), "");
}

// Views that keep what the manager shows.
struct TMessages : TIrcMessagesView {
  void Clear() override { lines.clear(); }
  void Append(const TIrcText& m) override { lines.push_back(Utf16ToUtf8(IrcPlainText(m))); }
  std::vector<std::string> lines;
};
struct TUsers : TIrcUsersView {
  // Only the entries go; the selection stays until SelectStored finds another name.
  void Clear() override { entries.clear(); }
  void Add(const std::u16string& shown, int32_t colour, const std::u16string& stored) override {
    // One text per entry, shown name / colour / stored name, so that a test can compare the whole
    // list at once.
    entries.push_back(Utf16ToUtf8(shown) + "/" + std::to_string(colour) + "/" + Utf16ToUtf8(stored));
  }
  std::u16string SelectedStored() const override { return selected; }
  // A name that is no longer listed gives false and leaves the selection as it was.
  bool SelectStored(const std::u16string& s) override {
    for (const std::string& e : entries)
      if (e.substr(e.rfind('/') + 1) == Utf16ToUtf8(s)) {
        selected = s;
        return true;
      }
    return false;
  }
  std::vector<std::string> entries;
  std::u16string selected;
};

// A lobby session without a socket: the tests hand it server lines and read what it would send,
// its channel logs and the two views. Clock, time and random number are fixed, so the texts can be
// compared whole.
class IrcLobbyLines : public ::testing::Test {
 protected:
  void SetUp() override {
    TIrcLobbySettings s;
    s.channel_name = "#lobby";
    s.version_text = "QM IRC v2.0;QuelOGL v1.0";
    s.clock_text = [] { return std::string("12:30"); };
    s.time_text = [] { return std::string("12:30:05"); };
    s.get_my_ip = [this] { return my_ip; };
    s.copy_to_clipboard = [this](const std::u16string& t) { clipboard = Utf16ToUtf8(t); };
    s.set_multiplayer_name = [this](const std::string& n) { multiplayer_name = n; };
    s.random = [](int32_t) { return 42; };
    lobby = std::make_unique<TIRCThread_2013>(s);
    sent = std::make_unique<TSent>(lobby->irc);
    lobby->PrepareChannels("irc.test", "6667", &messages, &users);
    lobby->SetIdentity("alice", "_QMP_alice", std::nullopt, "RaliceN");
    // The state is set by hand because nothing connects. It has to come before the 001 line, so
    // that this line completes the registration and the JOIN that follows is recorded.
    lobby->irc.SetStateForTest(4);
    Line(":irc.test 001 _QMP_alice :Welcome to the test net");
  }
  void Line(const std::string& line) {
    lobby->irc.ReceiveLine(line);
    // The session does part of its work in Tick, so it is called after each line, before a test
    // looks at the result.
    lobby->Tick();
  }
  // The messages of a channel without their colours.
  std::vector<std::string> Log(const std::string& channel) {
    std::vector<std::string> out;
    // An unknown channel gives an empty log, so LastOf may be asked for a channel that was not
    // opened.
    if (TIRCChannel* c = lobby->channels.FindChannel(channel))
      for (const TIrcText& m : c->messages) out.push_back(Utf16ToUtf8(IrcPlainText(m)));
    return out;
  }
  std::string LastOf(const std::string& channel) {
    const std::vector<std::string> log = Log(channel);
    return log.empty() ? std::string() : log.back();
  }
  // The order a server uses: the player's own JOIN opens the channel, 353 brings the names, and
  // 366 ends the list. The marks "@" and "+" before a nick are channel ranks and not part of the
  // name.
  void Join() {
    Line(":_QMP_alice!u@h JOIN :#lobby");
    Line(":irc.test 353 _QMP_alice = #lobby :@_QMP_alice +_QMP_bob carol");
    Line(":irc.test 366 _QMP_alice #lobby :End of NAMES list");
  }

  TMessages messages;
  TUsers users;
  std::unique_ptr<TIRCThread_2013> lobby;
  std::unique_ptr<TSent> sent;
  std::string my_ip = "127.0.0.1", clipboard, multiplayer_name;
};

TEST_F(IrcLobbyLines, RegistrationJoinsTheChannelAndShowsItsUsers) {
  EXPECT_TRUE(sent->Has("JOIN #lobby"));
  EXPECT_EQ(lobby->channels.ChannelAt(0)->name, "irc.test");
  EXPECT_EQ(LastOf("irc.test"), " Welcome to the test net");
  Join();
  EXPECT_EQ(lobby->channels.current()->name, "#lobby");
  // The shown name loses the rank mark and the game prefix, while the stored one keeps the prefix,
  // as private messages need the full nick. Players with the prefix get colour 0. Carol has none
  // and gets 5592405, which is 0x555555, a grey.
  EXPECT_EQ(users.entries, (std::vector<std::string>{"All/0/", "alice/0/_QMP_alice", "bob/0/_QMP_bob",
                                                     "carol/5592405/carol"}));
  Line(":irc.test 332 _QMP_alice #lobby :Welcome, players");
  EXPECT_EQ(LastOf("#lobby"), " Welcome, players");
  // The view gets the line as well because its channel is the current one.
  EXPECT_EQ(messages.lines.back(), " Welcome, players");
}

TEST_F(IrcLobbyLines, OthersJoinTalkAndLeave) {
  Join();
  Line(":_QMP_bob!u@h JOIN #lobby");
  EXPECT_EQ(LastOf("#lobby"), " (12:30) bob Joined");
  // The join line carries no rank marks, so the whole user list is asked for again.
  EXPECT_EQ(sent->Last(), "NAMES #lobby");
  Line(":_QMP_bob!u@h PRIVMSG #lobby :hello all");
  EXPECT_EQ(LastOf("#lobby"), " bob: hello all");
  // A private line goes to the first joined channel, marked as such.
  Line(":carol!u@h PRIVMSG _QMP_alice :psst");
  EXPECT_EQ(LastOf("#lobby"), " (12:30) From carol: psst");
  Line(":_QMP_bob!u@h PART #lobby");
  EXPECT_EQ(LastOf("#lobby"), " (12:30) bob Left");
  // A QUIT names no channel, unlike a PART, yet the note has to appear in the channel's log.
  Line(":carol!u@h QUIT :bye");
  EXPECT_EQ(LastOf("#lobby"), " (12:30) carol Quit");
  // Own part removes the channel.
  Line(":_QMP_alice!u@h PART #lobby");
  EXPECT_EQ(lobby->channels.FindChannel("#lobby"), nullptr);
  // With the current channel gone, the server's own channel at index 0 is selected, so there is
  // still a current one.
  EXPECT_EQ(lobby->channels.current()->name, "irc.test");
}

TEST_F(IrcLobbyLines, NoticesNamesAndUnknownLines) {
  Join();
  Line(":irc.test NOTICE * :*** Looking up your hostname");
  EXPECT_EQ(LastOf("irc.test"), " (NOTICE) *** Looking up your hostname");
  Line(":dave!u@h NOTICE _QMP_alice :hi there");
  // A notice from a user opens a channel named after the sender, while one from the server goes to
  // the server's channel.
  EXPECT_EQ(LastOf("dave"), " (NOTICE) hi there");
  // A names reply for a channel not joined is shown in the current one.
  Line(":irc.test 353 _QMP_alice = #other :x y");
  // The names are shown at the end of the list, so 353 alone is not enough here.
  Line(":irc.test 366 _QMP_alice #other :End");
  EXPECT_EQ(LastOf("#lobby"), " (NAMES) #other:x y");
  Line(":irc.test 999 _QMP_alice odd :line");
  // An unhandled line is shown with all its tokens, the prefix first.
  EXPECT_EQ(LastOf("irc.test"), " Unknown Command: \"irc.test\", \"999\", \"_QMP_alice\", \"odd\", \"line\"");
  Line(":irc.test 376 _QMP_alice :End of MOTD");  // handled, shows nothing
  EXPECT_EQ(LastOf("irc.test").find("MOTD"), std::string::npos);
}

TEST_F(IrcLobbyLines, CtcpRequestsAreAnsweredOnlyForVersionAndPing) {
  Line(":bob!u@h PRIVMSG _QMP_alice :\x01VERSION\x01");
  EXPECT_EQ(sent->Last(), "NOTICE bob :\x01VERSION QM IRC v2.0;QuelOGL v1.0\x01");
  Line(":bob!u@h PRIVMSG _QMP_alice :\x01PING 1234\x01");
  // The argument goes back unchanged, since the asker measures the delay with it.
  EXPECT_EQ(sent->Last(), "NOTICE bob :\x01PING 1234\x01");
  const size_t before = sent->lines.size();
  // The literal is split because a \x escape takes every hexadecimal digit after it: "\x01DCC" in
  // one piece would swallow the D, C and C. The same holds for the A of ACTION, but not for
  // VERSION or PING.
  Line(":bob!u@h PRIVMSG _QMP_alice :\x01" "DCC SEND /etc/passwd 1 2 3\x01");
  EXPECT_EQ(sent->lines.size(), before);
  Line(":bob!u@h NOTICE _QMP_alice :\x01VERSION x\x01");  // a CTCP reply: ignored
  // A plain notice would have opened this channel. That it is missing also shows that the answered
  // requests before it opened none.
  EXPECT_EQ(lobby->channels.FindChannel("bob"), nullptr);
  Line(":bob!u@h PRIVMSG _QMP_alice :\x01" "ACTION waves\x01");
  // No channel is joined in this test, so the private action goes to one named after the sender.
  // With #lobby joined, a private line is shown there.
  EXPECT_EQ(LastOf("bob"), " ** bob waves **");
}

TEST_F(IrcLobbyLines, TypedLinesAndSlashCommands) {
  // Without a channel the text is a raw line for the server.
  lobby->channels.SelectChannel(nullptr);
  lobby->SendChat(u"WHOIS bob", std::nullopt);
  EXPECT_EQ(sent->Last(), "WHOIS bob");
  Join();
  lobby->SendChat(u"hello ^cred", std::nullopt);
  // The typed "^c" becomes the IRC colour character \x03, and the letters after it stay text.
  EXPECT_EQ(sent->Last(), "PRIVMSG #lobby :hello \x03red");
  // An IRC server does not send a channel message back to its author, so the client has to log its
  // own line.
  EXPECT_EQ(LastOf("#lobby"), " alice: hello \x03red");
  // The second argument is the recipient's stored nick: the server gets it with the prefix, the
  // log shows it without.
  lobby->SendChat(u"just you", std::string("_QMP_bob"));
  EXPECT_EQ(sent->Last(), "PRIVMSG _QMP_bob :just you");
  EXPECT_EQ(LastOf("#lobby"), " (12:30) To bob: just you");
  lobby->SendChat(u"/me dances", std::nullopt);
  EXPECT_EQ(sent->Last(), "PRIVMSG #lobby :\x01" "ACTION dances\x01");
  EXPECT_EQ(LastOf("#lobby"), " ** alice dances **");
  lobby->SendChat(u"/help", std::nullopt);
  // The help consists of several lines; only the last is compared.
  EXPECT_EQ(LastOf("#lobby"), "   /togglescreen - Toggles between Fullscreen and Windowed mode");
  lobby->SendChat(u"/time", std::nullopt);
  EXPECT_EQ(LastOf("#lobby"), " Local Time: 12:30:05");
  lobby->SendChat(u"/myip", std::nullopt);
  EXPECT_EQ(LastOf("#lobby"), " Your IP is: 127.0.0.1");
  EXPECT_EQ(clipboard, "127.0.0.1");
  // The text "ERROR" in place of an address marks a failed query.
  my_ip = "ERROR";
  lobby->SendChat(u"/myip", std::nullopt);
  EXPECT_EQ(LastOf("#lobby"), " Error recieving IP from MasterServer");
  // The nick command without a name changes nothing; with one it renames.
  const size_t before = sent->lines.size();
  lobby->SendChat(u"/nick", std::nullopt);
  EXPECT_EQ(sent->lines.size(), before);
  EXPECT_EQ(multiplayer_name, "");
  lobby->SendChat(u"/nick Zed 2", std::nullopt);
  EXPECT_EQ(multiplayer_name, "Zed 2");
  // The multiplayer name keeps its blank, but a nick cannot hold one, so "Zed 2" becomes
  // "_QMP_Zed2".
  EXPECT_TRUE(sent->Has("NICK _QMP_Zed2"));
  lobby->SendChat(u"/clear", std::nullopt);
  // The view is brought up to date by the Tick, not by the command alone.
  lobby->Tick();
  EXPECT_TRUE(Log("#lobby").empty());
  EXPECT_TRUE(messages.lines.empty());
  lobby->SendChat(u"/leave", std::nullopt);
  // The command only sends the PART; the channel is removed when the server's own PART line for
  // the player comes back.
  EXPECT_EQ(sent->Last(), "PART #lobby");
}

TEST_F(IrcLobbyLines, ANickInUseBecomesANewMultiplayerName) {
  TIRCThread_2013& l = *lobby;
  // SetUp has already registered the player, and a registered client ignores a 433. The state is
  // therefore taken back to registering first.
  l.irc.SetStateForTest(0);
  l.irc.SetStateForTest(4);
  Line(":irc.test 433 * _QMP_alice :Nickname is already in use");
  // The first (length - 7) characters of the user name and a number.
  EXPECT_EQ(multiplayer_name, "ali42");
  EXPECT_TRUE(sent->Has("NICK _QMP_ali42"));
}

TEST_F(IrcLobbyLines, LogsAndListsAreBounded) {
  Join();
  for (int i = 0; i < 1001; ++i) Line(":_QMP_bob!u@h PRIVMSG #lobby :line " + std::to_string(i));
  const std::vector<std::string> log = Log("#lobby");
  ASSERT_EQ(log.size(), TIRCChannel::kMaxMessages);
  EXPECT_EQ(log.front(), " bob: line 1");
  // Private notices from many senders make no more than the bounded channels.
  for (int i = 0; i < 100; ++i) Line(":u" + std::to_string(i) + "!x@h NOTICE _QMP_alice :spam");
  EXPECT_LE(lobby->channels.ChannelCount(), static_cast<int32_t>(TIRCChannelManager::kMaxChannels));
  // A names flood keeps the user list bounded.
  std::string names;
  for (int i = 0; i < 3000; ++i) names += " n" + std::to_string(i);
  Line(":irc.test 353 _QMP_alice = #lobby :" + names);
  Line(":irc.test 366 _QMP_alice #lobby :End");
  // The lobby channel also has to survive the flood of notices above, or FindChannel would give
  // null here.
  EXPECT_LE(lobby->channels.FindChannel("#lobby")->users.size(), TIRCChannel::kMaxUsers);
}

TEST(IrcNames, CleanAndDisplayNames) {
  // With true, letters after the first become lower case; with false the case stays, which the
  // prefix "_QMP_" needs. Blanks and ";" are removed both ways, while brackets may stay in a nick.
  EXPECT_EQ(CleanNick("Ab Cd;[x]", true), "Abcd[x]");
  EXPECT_EQ(CleanNick("_QMP_Ab Cd", false), "_QMP_AbCd");
  EXPECT_EQ(DisplayName("@_QMP_bob"), "bob");
  EXPECT_EQ(DisplayName("+carol"), "carol");
  EXPECT_EQ(NickOfPrefix("a!b@c"), "a");
  EXPECT_EQ(NickOfPrefix("server"), "server");
}

}  // namespace
}  // namespace multiplayer
