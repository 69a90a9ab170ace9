// The lobby's requests as the host's server checks them (sessions on loopback),
// the typed address of the address window, and the chat lines cut to a width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "multiplayer/address_text.h"
#include "multiplayer/chat_lines.h"
#include "foundation/multi_def.h"
#include "multiplayer/tests/peer_fixture.h"

namespace {

using namespace multiplayer_test;

// --- lobby requests --------------------------------------------------------------

// The lobby of a host and two guests on the demo-like map: two positions, no teams.
class LobbyRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    peers_ = MakeLobby(3);
    // Two positions, no teams and no spectators: the refusals of position 3, team 1 and a
    // spectator below rest on these limits.
    peers_[0]->multi->server()->SetMapLimits(2, 0, false);
  }
  void TearDown() override {
    for (auto& p : peers_) p->multi->Close();
  }
  // Peer 0 is the host, whose session also owns the server; peers 1 and 2 are the guests, and the
  // tests use the same numbers as player indexes.
  TMulti& Session(size_t i) { return *peers_[i]->multi; }
  // Player i's record as peer viewer sees it.
  foundation::TMultiPlayer Seen(size_t viewer, int32_t i) {
    // The record is returned by value and copied before the lock goes, so a test can poll it while
    // the session's threads keep changing the lobby.
    foundation::TMutexLock lock(Session(viewer).lobby_mutex);
    return Session(viewer).lobby.def.players[static_cast<size_t>(i)];
  }
  // The texts of the messages peer i received.
  std::vector<std::string> Messages(size_t i) {
    foundation::TMutexLock lock(Session(i).messages_mutex);
    std::vector<std::string> texts;
    for (const TMessageRecord& m : Session(i).messages)
      if (m.kind == kMessageText) texts.push_back(m.text);
    return texts;
  }
  bool Refused(size_t i, const std::string& why) {
    // Each poll takes a fresh copy of the messages and compares whole texts, so a reason must
    // match to the letter; the prefix is added here and left out of the tests' reasons.
    return WaitUntil([&] {
      for (const std::string& t : Messages(i))
        if (t == "Refused: " + why) return true;
      return false;
    }, kLongWait);
  }
  std::vector<std::unique_ptr<TTestPeer>> peers_;
};

TEST_F(LobbyRequests, AColourOfAnotherSideIsRefusedToTheAskerAlone) {
  Session(1).SendLobbyRequest(5, 3, "", 0, 0);
  // The two guests are separate senders, so the first colour must be in the host's lobby before
  // the second guest asks, or either of them could win it.
  ASSERT_TRUE(WaitUntil([&] { return Seen(0, 1).colour == 3; }, kLongWait));
  Session(2).SendLobbyRequest(5, 3, "", 0, 0);
  ASSERT_TRUE(Refused(2, "colour 3 is taken by another side"));
  EXPECT_EQ(Seen(0, 2).colour, 0);
  // Checked only after guest 2's refusal has arrived, so the server has already answered by the
  // time guest 1's messages are found empty.
  EXPECT_TRUE(Messages(1).empty());
  // A side's own members may share its colour: guest 2 joins guest 1's side.
  Session(2).SendLobbyRequest(3, 0, "", -1, Seen(0, 1).sideSlot);
  ASSERT_TRUE(WaitUntil([&] { return Seen(0, 2).sideSlot == Seen(0, 1).sideSlot; }, kLongWait));
  Session(2).SendLobbyRequest(5, 3, "", 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return Seen(0, 2).colour == 3; }, kLongWait));
}

// One request and the refusal it must draw: value, a and b go into the request unchanged, and why
// is the reason without its "Refused: " prefix.
struct TRefusal {
  const char* what;
  uint8_t kind;
  int32_t value, a, b;
  const char* why;
};

class LobbyRefusals : public LobbyRequests, public ::testing::WithParamInterface<TRefusal> {};

TEST_P(LobbyRefusals, TheServerRefusesWithItsReason) {
  const TRefusal& r = GetParam();
  // Taken before the request, so that the comparison after the refusal shows the request left the
  // player's team, side, position and nation as they were.
  const foundation::TMultiPlayer before = Seen(0, 1);
  Session(1).SendLobbyRequest(r.kind, r.value, "", r.a, r.b);
  ASSERT_TRUE(Refused(1, r.why)) << r.what;
  const foundation::TMultiPlayer after = Seen(0, 1);
  EXPECT_EQ(after.team, before.team);
  EXPECT_EQ(after.sideSlot, before.sideSlot);
  EXPECT_EQ(after.position, before.position);
  EXPECT_EQ(after.nation, before.nation);
}

// Each row breaks one rule. The team row passes slot -1, which names no slot, so that the team is
// what gets refused; the slot row keeps team 0 and asks for slot 40.
INSTANTIATE_TEST_SUITE_P(
    Lobby, LobbyRefusals,
    ::testing::Values(TRefusal{"a position beyond the map", 2, 3, 0, 0, "position 3 is not on the map"},
                      TRefusal{"a nation beyond 3", 1, 7, 0, 0, "nation 7 is none of 0 to 3"},
                      TRefusal{"a team on a map without teams", 3, 1, 0, -1, "team 1 is not on the map"},
                      TRefusal{"a side slot beyond 11", 3, 0, 0, 40, "side slot 40 is none of 0 to 11"},
                      TRefusal{"a colour beyond 8", 5, 9, 0, 0, "colour 9 is none of 0 to 8"},
                      TRefusal{"a spectator on a map without", 18, 1, 0, 0, "the map has no spectators"}));

TEST_F(LobbyRequests, ALockedSideTakesNoOneElseAndATakenPositionIsRefused) {
  // Kind 7 with value 1 locks the guest's side. Only the position is waited for below, so the test
  // counts on one session's requests being handled in the order they were sent.
  Session(1).SendLobbyRequest(7, 1, "", 0, 0);
  Session(1).SendLobbyRequest(2, 2, "", 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return Seen(0, 1).position == 2; }, kLongWait));
  const int32_t slot = Seen(0, 1).sideSlot;
  // Kind 3 carries the team in its value and the wanted side slot in its last argument.
  Session(2).SendLobbyRequest(3, 0, "", -1, slot);
  ASSERT_TRUE(Refused(2, "the side " + std::to_string(slot) + " of team 0 is locked"));
  Session(2).SendLobbyRequest(2, 2, "", 0, 0);
  ASSERT_TRUE(Refused(2, "position 2 is taken by another side"));
  EXPECT_NE(Seen(0, 2).sideSlot, slot);
}

TEST_F(LobbyRequests, AGuestCannotMakeTheHostsRequests) {
  // The request is expected to be dropped and counted, not answered with a reason, so the wait
  // below looks for growth over this starting count.
  const int64_t drops = Session(0).server()->drops.count();
  Session(1).SendLobbyRequest(10, 0, "Elsewhere\\", 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return Session(0).server()->drops.count() > drops; }, kLongWait));
  // Held until the test body ends, which is before TearDown closes the sessions.
  foundation::TMutexLock lock(Session(0).lobby_mutex);
  EXPECT_NE(Session(0).lobby.def.mapName, "Elsewhere\\");
}

// --- in-game chat to sides ---------------------------------------------------------

// A launched game of four players: sides 1 (players 0, 1), 2 (player 2), and
// player 3 watching as a spectator on side 3.
class GameChat : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::TMultiDef& def = foundation::MultiDef;
    def = {};
    def.playerCount = 4;
    for (int32_t i = 0; i < 4; ++i) {
      def.players[static_cast<size_t>(i)].name = "P" + std::to_string(i);
      def.players[static_cast<size_t>(i)].active = 1;
    }
    def.players[3].spectator = 1;
    // Fills side n with player indexes; unused member places hold -1, since 0 is a real player.
    const auto side = [&](int32_t n, std::vector<int32_t> members) {
      foundation::TMultiSide& s = def.Colors[static_cast<size_t>(n)];
      s.members.fill(-1);
      s.memberCount = static_cast<int32_t>(members.size());
      for (size_t m = 0; m < members.size(); ++m) s.members[m] = members[m];
    };
    side(1, {0, 1});
    side(2, {2});
    side(3, {3});
    multi_ = std::make_unique<TMulti>(PeerSettings("chat"));
  }
  // The definition is global to the program, so it is cleared here or the next test would start
  // with these four players.
  void TearDown() override { foundation::ClearMultiDef(); }
  void Own(int32_t index) {
    foundation::TMutexLock lock(multi_->lobby_mutex);
    multi_->lobby.def.ownIndex = index;
  }
  // The texts pile up over a whole test, so later sends are found at later indexes.
  std::vector<std::string> Sent() {
    foundation::TMutexLock lock(multi_->messages_mutex);
    return multi_->game_texts;
  }
  std::unique_ptr<TMulti> multi_;
};

TEST_F(GameChat, GoesToTheOwnAndMarkedSidesAndEverySpectator) {
  Own(2);
  multi_->chat_sides.fill(0);
  multi_->SendChat("hold the bridge");
  multi_->chat_sides[1] = 1;  // side 1 became an ally
  multi_->SendChat("coming");
  multi_->SendChat("  ");     // blanks only: nothing
  Own(3);
  multi_->SendChat("watching");
  // A text starts with the receivers' player numbers, ended by \x01. Player 2's first line reaches
  // its own side and spectator 3; marking side 1 adds players 0 and 1. The spectator's own line
  // reaches player 2 too, though the test marked only side 1.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"23\x01[P2#0]  hold the bridge", "0123\x01[P2#0]  coming",
                                                "0123\x01[P3#0]  watching"}));
}

TEST_F(GameChat, LongLinesAreCutIntoPiecesOfNinety) {
  Own(0);
  multi_->chat_sides.fill(0);
  multi_->SendChatWrapped(std::string(200, 'x'));
  const std::vector<std::string> sent = Sent();
  ASSERT_EQ(sent.size(), 3u);
  // Players 0 and 1 are the own side and 3 the spectator. The \x01 escape takes in every hex digit
  // after it, so a text starting with 0-9 or a-f right behind it would need a split literal.
  const std::string head = "013\x01[P0#0]  ";
  // 200 characters make 90 + 90 + 20. The head and the dots are not counted in the 90, and only
  // the first piece gets the dots.
  EXPECT_EQ(sent[0], head + std::string(90, 'x') + "...");
  EXPECT_EQ(sent[1], head + std::string(90, 'x'));
  EXPECT_EQ(sent[2], head + std::string(20, 'x'));
  // Cut at the last blank within the 90, which is dropped.
  multi_->SendChatWrapped(std::string(85, 'a') + " " + std::string(10, 'b'));
  EXPECT_EQ(Sent()[3], head + std::string(85, 'a') + "...");
  EXPECT_EQ(Sent()[4], head + std::string(10, 'b'));
}

TEST_F(GameChat, ScriptTextsGoToTheMarkedAndOwnSides) {
  Own(0);
  multi_->chat_sides.fill(0);
  // Side 3 is marked and side 1 is the sender's own, so players 0, 1 and 3 receive the text, which
  // carries no sender's name; player 2 is left out.
  multi_->chat_sides[3] = 1;
  multi_->SendToSides("Player P2 was defeated");
  EXPECT_EQ(Sent(), (std::vector<std::string>{"013\x01Player P2 was defeated"}));
}

// --- typed addresses -------------------------------------------------------------

TEST(ParseAddress, AcceptsOnlyWhatWritesBackTheSame) {
  struct TCase {
    const char* text;
    bool accepted;
    uint16_t port;
  };
  for (const TCase& c : {TCase{"127.0.0.1", true, 27963}, TCase{"127.0.0.1:4000", true, 4000},
                         TCase{"10.1.2.3:65535", true, 65535}, TCase{"127.0.0.01", false, 0},
                         TCase{"127.0.0", false, 0}, TCase{"256.0.0.1", false, 0}, TCase{"1.2.3.4:", false, 0},
                         TCase{"1.2.3.4:080", false, 0}, TCase{"1.2.3.4 ", false, 0}, TCase{"", false, 0},
                         TCase{"a.b.c.d", false, 0}, TCase{"1.2.3.4.5", false, 0}}) {
    const auto address = multiplayer::ParseAddress(c.text);
    EXPECT_EQ(address.has_value(), c.accepted) << c.text;
    // A refused text has no address to read a port from; the 0 in those rows is never compared.
    if (address) {
      EXPECT_EQ(multiplayer::AddressPort(*address), c.port) << c.text;
    }
  }
}

// --- chat lines ------------------------------------------------------------------

TEST(ChatLines, WordsStayTogetherAndFollowingLinesAreIndented) {
  // Counts every character as one unit wide, so the widths below are plain character counts.
  const auto chars = [](std::u16string_view t) { return static_cast<int32_t>(t.size()); };
  const std::vector<std::u16string> lines = multiplayer::WrapChatLine(u"[Anna] one two three four five", 16, chars);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], u"[Anna] one two");
  // "#7 " stands for an indent as wide as "[Anna] " and counts as 7, not as its own characters:
  // "three four" would need 7 + 10 = 17 of 16, while "four five" fits exactly with 7 + 9.
  EXPECT_EQ(lines[1], u"#7 three");
  EXPECT_EQ(lines[2], u"#7 four five");
  // A word wider than the line is cut inside.
  const std::vector<std::u16string> cut = multiplayer::WrapChatLine(u"[A] abcdefghijkl", 8, chars);
  // The indent of 4 leaves 4 of the 8, so the word is cut every four characters, starting on a new
  // line after the name.
  EXPECT_EQ(cut, (std::vector<std::u16string>{u"[A]", u"#4 abcd", u"#4 efgh", u"#4 ijkl"}));
  EXPECT_TRUE(multiplayer::WrapChatLine(u"", 10, chars).empty());
}

}  // namespace
