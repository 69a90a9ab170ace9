// Three mp_peer programs play the demo mission together through the game
// program's multiplayer module over a faulty loopback transport (10% loss,
// duplication and reordering) with the session's sync check on: every peer
// runs every tick, the check compares records to the end and finds no
// mismatch, and the peers' digests and final states are equal.
//
// The suite's run covers the mission's first 6,000 ticks (three minutes of
// the game, in which both bases build, make a vehicle and research; under the
// address sanitizer, which slows every peer's world step some fourfold, the
// first 3,000, in which the bases build and the faults are at work) at the
// server's fastest speed with the protocol's lengths cut to a tenth: 1 ms a
// tick, and a lost datagram resent after a tenth of its period (under the
// sanitizer, where a peer's tick may take longer than that, to a fifth). Nobody
// asks for a drop, so a program that stalls on a loaded machine is waited
// for and the game goes on the same. The soak (make soak) sets
// QUEL_MISSION_SYNC_TICKS and plays that many ticks on the game's own clock,
// 10 ms a tick.
//
// A peer that sends an order for a unit of another side, as a cheating
// program would, has it refused by every peer alike, while every order of the
// peers for their own units is played.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "multiplayer/tests/peer_programs.h"

namespace {

using multiplayer_test::Args;
using multiplayer_test::Field;
using multiplayer_test::Lines;
using multiplayer_test::TPeerPrograms;

TEST(MultiplayerMissionSync, ThreePeersPlayTheDemoMissionUnderFaultsWithoutMismatch) {
  const char* soak_ticks = std::getenv("QUEL_MISSION_SYNC_TICKS");
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kSuiteTicks = 3000;
  constexpr multiplayer::TProtocolClock kSuiteClock = multiplayer_test::kTestClock;
#else
  constexpr int kSuiteTicks = 6000;
  constexpr multiplayer::TProtocolClock kSuiteClock{10};
#endif
  const int ticks = soak_ticks != nullptr ? std::atoi(soak_ticks) : kSuiteTicks;
  ASSERT_GE(ticks, 500);
  const Args common = {"--mission", QUEL_DEMO_MISSION, "--program", QUEL_DEMO_DIR, "--drop-after", "0"};
  TPeerPrograms programs(soak_ticks != nullptr ? multiplayer::TProtocolClock{} : kSuiteClock);
  Args host = {"3", std::to_string(ticks), "11", "--faults", "1", "--tick-ms", "10"};
  host.insert(host.end(), common.begin(), common.end());
  ASSERT_TRUE(programs.Host(host)) << programs.Result(0).output;
  for (int i = 1; i < 3; ++i) {
    Args join = {std::to_string(ticks), std::to_string(20 + i), "--faults", std::to_string(1 + i)};
    join.insert(join.end(), common.begin(), common.end());
    programs.Join(join);
  }
  programs.Wait();
  // Every peer's output is shown when one fails: the one that stopped first
  // need not be the first in the list.
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(programs.Result(i).exitCode, 0) << "peer " << i << ": " << programs.Result(i).output;
  if (HasFailure()) return;
  const std::string& first = programs.Result(0).output;
  for (size_t i = 0; i < 3; ++i) {
    const std::string& output = programs.Result(i).output;
    // The digests every 500 ticks and the final state agree.
    EXPECT_EQ(Lines(output), Lines(first)) << "peer " << i << ": " << output;
    EXPECT_EQ(static_cast<int>(Lines(output).size()), ticks / 500) << "peer " << i;
    EXPECT_EQ(Field(output, "state"), Field(first, "state")) << "peer " << i;
    EXPECT_EQ(Field(output, "end"), "0") << "peer " << i;
    // "sync <last fully compared tick> <mismatches> <desynchronised>": the
    // records of all three positions were compared up to the last ticks. A
    // record rides with the orders, which a lost datagram or a stalled
    // program holds back by a resend period or a silence, some hundred ticks.
    int last_full = -1, mismatches = -1, desynchronised = -1;
    std::istringstream(Field(output, "sync")) >> last_full >> mismatches >> desynchronised;
    EXPECT_GE(last_full, ticks - 1000) << "peer " << i << ": " << output;
    EXPECT_EQ(mismatches, 0) << "peer " << i;
    EXPECT_EQ(desynchronised, 0) << "peer " << i;
  }
}

TEST(MultiplayerMissionSync, AnOrderForAnotherSidesUnitIsRefusedByEveryPeer) {
  constexpr int kTicks = 300;
  // Nobody asks for a drop: a program that stalls on a loaded machine is
  // waited for, never dropped (a dropped player's world goes its own way).
  const Args common = {"--mission", QUEL_DEMO_MISSION, "--program", QUEL_DEMO_DIR, "--drop-after", "0"};
  TPeerPrograms programs;
  Args host = {"3", std::to_string(kTicks), "11", "--tick-ms", "10"};
  host.insert(host.end(), common.begin(), common.end());
  ASSERT_TRUE(programs.Host(host)) << programs.Result(0).output;
  for (int i = 1; i < 3; ++i) {
    Args join = {std::to_string(kTicks), std::to_string(20 + i)};
    if (i == 1) join.insert(join.end(), {"--forge-at", "40"});  // position 1 plays side 2
    join.insert(join.end(), common.begin(), common.end());
    programs.Join(join);
  }
  programs.Wait();
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(programs.Result(i).exitCode, 0) << "peer " << i << ": " << programs.Result(i).output;
  if (HasFailure()) return;
  // The forger named a person of side 1, which is the host's.
  int forged = 0;
  std::istringstream(Field(programs.Result(1).output, "forged unit")) >> forged;
  EXPECT_GT(forged, 0) << programs.Result(1).output;
  EXPECT_EQ(Field(programs.Result(0).output, "forged"), "");
  const std::string& first = programs.Result(0).output;
  for (size_t i = 0; i < 3; ++i) {
    const std::string& output = programs.Result(i).output;
    // Eleven lines were refused: the forged one; the mission script's move of
    // side 1's scout as the side 2 program's script sent it (every program runs
    // the script; the copies of the side that owns the units are played); the
    // three orders of side 1's base as the side 2 program sent them; and the
    // three orders of side 2's base as each of the two side 1 programs sent
    // them. The random orders of every peer, all for its own side's units, were
    // played, and the worlds stayed equal.
    EXPECT_EQ(Field(output, "refused"), "11") << "peer " << i << ": " << output;
    EXPECT_EQ(Field(output, "state"), Field(first, "state")) << "peer " << i;
    int last_full = -1, mismatches = -1, desynchronised = -1;
    std::istringstream(Field(output, "sync")) >> last_full >> mismatches >> desynchronised;
    EXPECT_EQ(mismatches, 0) << "peer " << i;
    EXPECT_EQ(desynchronised, 0) << "peer " << i;
  }
}

// The options that act at a tick act in the mission as in the bare stream: a
// joiner's pause holds every program until it asks for the game to go on, and
// the host that leaves after its tick 300 hands the game over (--kill-at: the
// takeover test) and ends with code 0; the two others play on to the end with
// the same world, the host's leaving and the new host among their messages.
TEST(MultiplayerMissionSync, PauseAndLeaveActInTheMission) {
  constexpr int kTicks = 600;
  const Args common = {"--mission", QUEL_DEMO_MISSION, "--program", QUEL_DEMO_DIR, "--drop-after", "0"};
  TPeerPrograms programs;
  Args host = {"3", std::to_string(kTicks), "11", "--tick-ms", "10", "--leave-at", "300"};
  host.insert(host.end(), common.begin(), common.end());
  ASSERT_TRUE(programs.Host(host)) << programs.Result(0).output;
  for (int i = 1; i < 3; ++i) {
    Args join = {std::to_string(kTicks), std::to_string(20 + i)};
    if (i == 2) join.insert(join.end(), {"--pause-at", "100"});
    join.insert(join.end(), common.begin(), common.end());
    programs.Join(join);
  }
  programs.Wait();
  for (size_t i = 0; i < 3; ++i) {
    const std::string& output = programs.Result(i).output;
    ASSERT_EQ(programs.Result(i).exitCode, 0) << "peer " << i << ": " << output;
    EXPECT_NE(("\n" + output).find("\npaused\n"), std::string::npos) << "peer " << i << ": " << output;
  }
  // The host stopped after its tick 300: its digest lines end before 500.
  EXPECT_TRUE(Lines(programs.Result(0).output).empty()) << programs.Result(0).output;
  const std::string& first = programs.Result(1).output;
  EXPECT_EQ(Lines(programs.Result(2).output), Lines(first));
  EXPECT_EQ(Field(programs.Result(2).output, "state"), Field(first, "state"));
  for (size_t i = 1; i < 3; ++i) {
    const std::string& output = programs.Result(i).output;
    EXPECT_EQ(static_cast<int>(Lines(output).size()), kTicks / 500) << output;
    EXPECT_NE(output.find("message 2 Host11\n"), std::string::npos) << "the host did not leave: " << output;
    EXPECT_NE(output.find("message 6 Peer"), std::string::npos) << "no new host: " << output;
  }
}

}  // namespace

namespace {

// "side <n> people <p> vehicles <v> buildings <b>": the counts of the side.
struct TSideOnTheMap {
  int people = -1, vehicles = -1, buildings = -1;
};
TSideOnTheMap SideOnTheMap(const std::string& output, int side) {
  TSideOnTheMap s;
  std::sscanf(Field(output, "side " + std::to_string(side)).c_str(), "people %d vehicles %d buildings %d", &s.people,
              &s.vehicles, &s.buildings);
  return s;
}

// The colour of the side whose members the sides line names "<colour>:<names>/".
int SideOf(const std::string& output, const std::string& names) {
  const std::string line = " " + Field(output, "sides");
  const size_t at = line.find(":" + names + "/");
  if (at == std::string::npos) return 0;
  return std::atoi(line.c_str() + line.rfind(' ', at) + 1);
}

}  // namespace

// The host and a joiner share one side of one team; the host adds a computer player to the
// other and gives its team the camp of the case (the map slot: 1 the west
// camp, 2 the east camp), so that every run covers both camps whatever the
// lobby draws. The players give no orders: their units stay in their camp,
// and what the computer side has at the end is what it built, not what a
// wandering player happened to burn. Both programs run the computer side's
// macros alike: the same digests to the end. The computer side acts: its
// skirmish macro builds its factory and its laboratory beside its camp, of
// either nation (the players' camp keeps its two buildings), and two minutes
// in its raid sets out for the other camp: an attack is at work at the end.
class MultiplayerMissionComputer : public ::testing::TestWithParam<int> {};

TEST_P(MultiplayerMissionComputer, TheLobbysComputerPlayerBuildsAndRaidsOnEveryProgram) {
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kTicks = 3000;  // the camp builds; the raid sets out at 4,200
  constexpr int kComputerBuildings = 3;  // the factory or the laboratory has gone up
#else
  constexpr int kTicks = 6000;
  constexpr int kComputerBuildings = 4;  // depot, power plant, factory and laboratory
#endif
  constexpr int kRaidTick = 4200;
  const int computer_camp = GetParam();
  // Both name the side slot: a player who asked for a side of its own would
  // get a second side of the team when the other's request came first, and
  // three sides do not fit the valley's two camps.
  const Args common = {"--mission", "_multiplayer\\DemoValley", "--program", QUEL_DEMO_DIR, "--drop-after", "0",
                       "--lobby", "DemoValley\\Teams", "--team", "1", "--side-slot", "0", "--orders", "0"};
  TPeerPrograms programs;
  Args host = {"3", std::to_string(kTicks), "11", "--tick-ms", "10", "--computers", "1", "--computer-team", "2",
               "--computer-slot", std::to_string(computer_camp)};
  host.insert(host.end(), common.begin(), common.end());
  ASSERT_TRUE(programs.Host(host)) << programs.Result(0).output;
  Args join = {std::to_string(kTicks), "21"};
  join.insert(join.end(), common.begin(), common.end());
  programs.Join(join);
  programs.Wait();
  for (size_t i = 0; i < 2; ++i)
    ASSERT_EQ(programs.Result(i).exitCode, 0) << "peer " << i << ": " << programs.Result(i).output;
  const std::string& host_output = programs.Result(0).output;
  const std::string& joiner_output = programs.Result(1).output;
  EXPECT_EQ(Lines(joiner_output), Lines(host_output));
  EXPECT_EQ(Field(joiner_output, "state"), Field(host_output, "state"));
  EXPECT_EQ(Field(joiner_output, "sides"), Field(host_output, "sides"));
  const int players = SideOf(host_output, "Host11 Peer21") + SideOf(host_output, "Peer21 Host11");
  const int computer = SideOf(host_output, "COMP0");
  ASSERT_GT(players, 0) << host_output;
  ASSERT_GT(computer, 0) << host_output;
  // "<colour>:COMP0/<nation>/<position>/<team>": the computer side starts at the
  // camp its team was given.
  const std::string sides = " " + Field(host_output, "sides");
  const size_t at = sides.find(":COMP0/");
  ASSERT_NE(at, std::string::npos) << sides;
  int nation = 0, position = 0;
  std::sscanf(sides.c_str() + at, ":COMP0/%d/%d/", &nation, &position);
  EXPECT_EQ(position, computer_camp) << sides;
  for (const std::string* output : {&host_output, &joiner_output}) {
    EXPECT_EQ(SideOnTheMap(*output, players).buildings, 2) << *output;
    EXPECT_GE(SideOnTheMap(*output, computer).buildings, kComputerBuildings) << "nation " << nation << ": " << *output;
    const std::string macros = Field(*output, "macros");
    EXPECT_NE(macros.find("skirmish 1"), std::string::npos) << macros;
    EXPECT_NE(macros.find("defend 1"), std::string::npos) << macros;
    if (kTicks > kRaidTick) {
      EXPECT_NE(macros.find("attack 1"), std::string::npos) << macros;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Camps, MultiplayerMissionComputer, ::testing::Values(1, 2));
