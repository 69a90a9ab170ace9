// The side composition and start check as a table: each lobby state against a
// small map description, with the start message it must give, and the draws
// that every machine must make alike.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/game_tables.h"
#include "foundation/multi_def.h"
#include "foundation/random_streams.h"
#include "multiplayer/multi_desc.h"
#include "multiplayer/side_composition.h"

namespace multiplayer {
namespace {

// Builds small maps from description text and lobbies from short player lists, runs ComposeSides
// on them and checks the resulting message or sides. Map goes through the same bytes that
// ReadMultiDesc takes from a description file, so the parser is exercised too. The table covers
// the start check's messages, and the single tests after it cover shared sides, the launch, and
// the draws for colours, positions and nations. A fixed seed in Lobby keeps the draws repeatable.
TMultiMap Map(std::u16string_view text) {
  const std::vector<uint8_t> bytes = MultiDescFileBytes(text);
  return ReadMultiDesc(bytes, "test.wri");
}

// Two teams of two positions each; team 1's positions allow only nation 1.
TMultiMap TeamsMap() {
  // The letters after a position's name are the nations it allows: U is nation 1 and A is nation
  // 2. The cases below count on positions 1 and 2 belonging to West and 3 and 4 to East.
  return Map(u"TEAMS_DEFINITION TEAMS 2 2 TEAM 1 West PLAYERS 1 2 POSITION 1 W1 U POSITION 2 W2 U "
             u"TEAM 2 East PLAYERS 1 2 POSITION 3 E1 UAR POSITION 4 E2 AR END_TEAMS_DEFINITION");
}
// Eight positions outside any team, two to eight sides.
TMultiMap FreeMap() {
  // Position 8 alone allows a single nation, which the nation tests below rely on. Changing its
  // letter breaks them.
  return Map(u"CANSPECTATE TRUE TEAMS_DEFINITION TEAMS 2 8 POSITION 1 P1 UAR POSITION 2 P2 UAR POSITION 3 P3 UAR "
             u"POSITION 4 P4 UAR POSITION 5 P5 UAR POSITION 6 P6 UAR POSITION 7 P7 UAR POSITION 8 P8 A "
             u"END_TEAMS_DEFINITION");
}

// Three positions without teams, no minimum and at most two sides.
TMultiMap OpenMap() {
  // The -1 stands for no minimum, so a lone player gets the OnePlayer message here instead of
  // TooFewSides.
  return Map(u"TEAMS_DEFINITION TEAMS -1 2 POSITION 1 P1 UAR POSITION 2 P2 UAR POSITION 3 P3 UAR "
             u"END_TEAMS_DEFINITION");
}

// Colour, position and nation stay at their defaults, which leaves them to be drawn. The player is
// ready, so a case fails only for what it changes itself.
TSidePlayer Player(const char* name, int32_t team, int32_t slot) {
  TSidePlayer p;
  p.name = name;
  p.team = team;
  p.slot = slot;
  p.ready = true;
  return p;
}

// own_index 0 makes the first player the one at this machine. It decides own_side but must not
// influence the draws.
TSideSetup Lobby(std::vector<TSidePlayer> players) {
  TSideSetup s;
  s.seed = 12345;
  s.own_index = 0;
  s.players = std::move(players);
  return s;
}

// One row of the table. The set-up is a function, so it is built when its test runs, and a row can
// alter single fields of a lobby before handing it over.
struct TCase {
  const char* what;
  int map_kind;  // 0 free, 1 teams, 2 open
  std::function<TSideSetup()> setup;
  int32_t message;
  std::vector<foundation::TextArg> args;
};

class StartCheck : public ::testing::TestWithParam<TCase> {};

TEST_P(StartCheck, GivesItsMessage) {
  const TCase& c = GetParam();
  const TSideComposition r = ComposeSides(c.setup(), c.map_kind == 1 ? TeamsMap() : c.map_kind == 2 ? OpenMap() : FreeMap());
  EXPECT_EQ(r.message, c.message) << c.what;
  EXPECT_EQ(r.startable, c.message == start_message::CanStart) << c.what;
  // Empty args mean that the row makes no claim about them. A message that does carry arguments
  // passes unchecked unless the row lists them.
  if (!c.args.empty()) {
    EXPECT_EQ(r.args, c.args) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    SideComposition, StartCheck,
    ::testing::Values(
        TCase{"two sides on the free map", 0, [] { return Lobby({Player("a", 0, 0), Player("b", 0, 1)}); },
              start_message::CanStart, {}},
        TCase{"one player", 0, [] { return Lobby({Player("a", 0, 0)}); }, start_message::TooFewSides,
              {int64_t{2}}},
        TCase{"one player on a map without a minimum", 2, [] { return Lobby({Player("a", 0, 0)}); },
              start_message::OnePlayer, {}},
        TCase{"three sides on a map of two", 2,
              [] { return Lobby({Player("a", 0, 0), Player("b", 0, 1), Player("c", 0, 2)}); },
              start_message::TooManySidesOfMap, {int64_t{2}}},
        TCase{"a ninth side", 0,
              [] {
                std::vector<TSidePlayer> ps;
                // Slots 0 to 8 outside any team make nine sides. The free map's own limit is
                // eight, yet the expected message is the general TooManySides and not the map's
                // TooManySidesOfMap.
                for (int i = 0; i < 9; ++i) ps.push_back(Player("p", 0, i));
                return Lobby(ps);
              },
              start_message::TooManySides, {}},
        TCase{"one team in use of two", 1, [] { return Lobby({Player("a", 1, 0), Player("b", 1, 1)}); },
              start_message::TooFewTeams, {int64_t{2}}},
        TCase{"two teams", 1, [] { return Lobby({Player("a", 1, 0), Player("b", 2, 0)}); },
              start_message::CanStart, {}},
        TCase{"the same colour twice", 0,
              [] {
                TSideSetup s = Lobby({Player("a", 0, 0), Player("b", 0, 1)});
                s.players[0].colour = s.players[1].colour = 3;
                return s;
              },
              start_message::ColourTwice, {}},
        TCase{"the same position twice", 0,
              [] {
                TSideSetup s = Lobby({Player("a", 0, 0), Player("b", 0, 1)});
                // The message's argument is the name of the contested position, P2 for number 2,
                // and not its number.
                s.players[0].position = s.players[1].position = 2;
                return s;
              },
              start_message::PositionTaken, {std::u16string(u"P2")}},
        TCase{"a position of the other team's slot", 1,
              [] {
                TSideSetup s = Lobby({Player("a", 1, 0), Player("b", 2, 0)});
                // Entry 0 belongs to team 1 and entry 1 to team 2, so team 1 sits on West.
                // Position 3 is East's E1, and the arguments name first the position, then the
                // slot it should have come from.
                s.team_map_slots = {1, 2};
                s.players[0].position = 3;
                return s;
              },
              start_message::PositionNotInSlot, {std::u16string(u"E1"), std::u16string(u"West")}},
        TCase{"two teams on one map slot", 1,
              [] {
                TSideSetup s = Lobby({Player("a", 1, 0), Player("b", 2, 0)});
                s.team_map_slots = {2, 2};
                return s;
              },
              start_message::SlotTwice, {}},
        TCase{"a nation the position does not allow", 0,
              [] {
                TSideSetup s = Lobby({Player("a", 0, 0), Player("b", 0, 1)});
                // Position 8 allows only nation 2, so the chosen nation 1 is refused even though
                // both choices are valid by themselves.
                s.players[0].position = 8;
                s.players[0].nation = 1;
                return s;
              },
              start_message::NationNotAllowed, {}},
        TCase{"a nation no free position of the slot allows", 1,
              [] {
                TSideSetup s = Lobby({Player("a", 1, 0), Player("b", 2, 0)});
                s.team_map_slots = {1, 2};
                // No position is chosen here. West offers only positions for nation 1, so nation 3
                // finds none and the check fails before any position could be drawn.
                s.players[0].nation = 3;
                return s;
              },
              start_message::NoPositionForNation, {}},
        TCase{"a player not ready", 0,
              [] {
                TSideSetup s = Lobby({Player("a", 0, 0), Player("b", 0, 1)});
                s.players[1].ready = false;
                return s;
              },
              start_message::NotReady, {}}));

TEST(SideComposition, TwoPlayersOfOneSlotFormOneSide) {
  const TSideComposition r = ComposeSides(Lobby({Player("a", 0, 0), Player("b", 0, 0), Player("c", 0, 1)}), FreeMap());
  ASSERT_TRUE(r.startable) << r.message;
  ASSERT_EQ(r.candidates.size(), 2u);
  EXPECT_EQ(r.candidates[0].names, "a b");
  EXPECT_EQ(r.candidates[0].members, (std::vector<int32_t>{0, 1}));
  // The sides are indexed by colour, while the candidates stand in the order of the lobby.
  // own_side is such a colour too, not an index into the candidates.
  const foundation::TMultiSide& side = r.sides[static_cast<size_t>(r.candidates[0].colour)];
  EXPECT_EQ(side.names, "a b");
  EXPECT_EQ(side.memberCount, 2);
  EXPECT_EQ(side.members[1], 1);
  // A member list ends with -1: two members fill entries 0 and 1, and entry 2 marks the end.
  EXPECT_EQ(side.members[2], -1);
  EXPECT_EQ(r.own_side, r.candidates[0].colour);
  for (const TSideCandidate& c : r.candidates) {
    EXPECT_GE(c.position, 1);
    EXPECT_GE(c.nation, 1);
    EXPECT_TRUE(FreeMap().positions[static_cast<size_t>(c.position)].Allows(c.nation));
  }
}

// The launch gives every member its side's colour, a computer player's too,
// so that the game finds which side a computer plays.
TEST(SideComposition, TheLaunchPlaysEveryMemberOnItsSide) {
  const TSideComposition r = ComposeSides(Lobby({Player("a", 1, 0), Player("b", 1, 0), Player("COMP0", 2, 0)}), TeamsMap());
  ASSERT_TRUE(r.startable) << r.message;
  ASSERT_EQ(r.candidates.size(), 2u);
  // PlayComposedSides and MultiGetPlayerIsComp work with the global game state here, so it is
  // saved and put back for the tests that follow. Keep to EXPECT between here and the restore,
  // because a failing ASSERT would return early and leave the globals changed.
  const foundation::TMultiDef saved = foundation::MultiDef;
  const uint8_t saved_flag = foundation::GameTables.multiplayer_flag;
  foundation::TMultiDef& def = foundation::MultiDef;
  def = {};
  def.playerCount = 3;
  def.players[2].computer = 1;
  PlayComposedSides(r, def);
  foundation::GameTables.multiplayer_flag = 1;
  for (const TSideCandidate& c : r.candidates) {
    EXPECT_EQ(def.Colors[static_cast<size_t>(c.colour)].names, c.names);
    for (const int32_t member : c.members) EXPECT_EQ(def.players[static_cast<size_t>(member)].colour, c.colour) << member;
    // Only COMP0's side may count as a computer's. The lookup goes by colour, so it works only if
    // the launch has written that colour to the member.
    EXPECT_EQ(foundation::MultiGetPlayerIsComp(c.colour), c.names == "COMP0") << c.names;
  }
  foundation::GameTables.multiplayer_flag = saved_flag;
  foundation::MultiDef = saved;
}

TEST(SideComposition, EveryMachineDrawsTheSameFromTheSeed) {
  TSideSetup s = Lobby({Player("a", 1, 0), Player("b", 2, 0), Player("c", 2, 1)});
  const TMultiMap map = TeamsMap();
  const TSideComposition first = ComposeSides(s, map);
  ASSERT_TRUE(first.startable) << first.message;
  // Another machine, with other draws made on the stream in between.
  for (int i = 0; i < 5; ++i) foundation::RandStream(22, 100);
  // Only the machine's own player changes, from a to c. The seed and the players stay the same, so
  // the draws must match and just own_side may differ.
  s.own_index = 2;
  const TSideComposition second = ComposeSides(s, map);
  ASSERT_EQ(first.candidates.size(), second.candidates.size());
  for (size_t i = 0; i < first.candidates.size(); ++i) {
    EXPECT_EQ(first.candidates[i].colour, second.candidates[i].colour);
    EXPECT_EQ(first.candidates[i].position, second.candidates[i].position);
    EXPECT_EQ(first.candidates[i].nation, second.candidates[i].nation);
  }
  // Teams are indexed by their number. Players b and c hold slots 0 and 1 of team 2, which gives
  // it two sides.
  EXPECT_EQ(first.teams[2].SideCount, 2);
  EXPECT_EQ(second.own_side, second.candidates[2].colour);
  // Team 1 holds only nation 1's positions: wherever its slot falls, its side
  // plays a nation its position allows.
  for (const TSideCandidate& c : first.candidates)
    EXPECT_TRUE(map.positions[static_cast<size_t>(c.position)].Allows(c.nation));
}

TEST(SideComposition, RandomColoursDrawEvenAChosenColour) {
  bool changed = false;
  // A random draw may happen to give 5 again, so one seed proves nothing. The loop tries up to 20
  // seeds and ends at the first that draws another colour.
  for (int64_t seed = 1; seed <= 20 && !changed; ++seed) {
    TSideSetup s = Lobby({Player("a", 0, 0), Player("b", 0, 1)});
    s.seed = seed;
    s.players[0].colour = 5;
    s.random_colours = true;
    const TSideComposition r = ComposeSides(s, FreeMap());
    ASSERT_TRUE(r.startable);
    changed = r.candidates[0].colour != 5;
    // With the same seed and the option off, the chosen colour must stay, which shows that the
    // option alone caused the change.
    s.random_colours = false;
    EXPECT_EQ(ComposeSides(s, FreeMap()).candidates[0].colour, 5);
  }
  EXPECT_TRUE(changed) << "random colours kept the chosen colour for every seed";
}

TEST(SideComposition, RandomNationsClearTheChosenNation) {
  TMultiMap map = FreeMap();
  // Without this flag the same choice is refused with NationNotAllowed, as in the table. With it
  // the chosen nation is dropped and drawn anew from those the position allows, which leaves only
  // 2.
  map.random_nations = true;
  TSideSetup s = Lobby({Player("a", 0, 0), Player("b", 0, 1)});
  s.players[0].position = 8;  // allows nation 2 only
  s.players[0].nation = 1;
  const TSideComposition r = ComposeSides(s, map);
  ASSERT_TRUE(r.startable) << r.message;
  EXPECT_EQ(r.candidates[0].nation, 2);
}

}  // namespace
}  // namespace multiplayer
