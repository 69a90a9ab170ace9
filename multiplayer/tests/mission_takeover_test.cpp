// Three mp_peer programs play the demo mission over a faulty loopback
// transport (10% loss, duplication and reordering) with the sync check on, and
// the host is killed mid-game. The two survivors elect a new host and play on.
// Each survivor held its own part of the lost host's stream; a new host that
// lacked ticks the other had already run would release them again with other
// commands, and the worlds would part. So: the survivors end with the same
// world, and their sync check went on comparing after the takeover; or, where
// a divergence could not be prevented, the sync check reports it. Never a
// silent split. One entry per seed of the faults.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "multiplayer/tests/peer_programs.h"

namespace {

using multiplayer_test::Args;
using multiplayer_test::Field;
using multiplayer_test::Lines;
using multiplayer_test::TPeerPrograms;

// What a survivor printed at its end.
struct TSurvivor {
  int exit_code = 0;
  std::string state;
  int last_full = -1, mismatches = -1, desynchronised = -1;
  std::string end;
};

TSurvivor ReadSurvivor(const test_support::ProgramResult& result) {
  TSurvivor s;
  s.exit_code = result.exitCode;
  s.state = Field(result.output, "state");
  s.end = Field(result.output, "end");
  std::istringstream(Field(result.output, "sync")) >> s.last_full >> s.mismatches >> s.desynchronised;
  return s;
}

class MultiplayerMissionTakeover : public ::testing::TestWithParam<int> {};

TEST_P(MultiplayerMissionTakeover, SurvivorsAgreeOrReportTheDesync) {
  const int seed = GetParam();
  constexpr int kTicks = 700, kKillAt = 300;
#if defined(__SANITIZE_ADDRESS__)
  constexpr multiplayer::TProtocolClock kClock = multiplayer_test::kTestClock;
#else
  constexpr multiplayer::TProtocolClock kClock{10};
#endif
  // The survivors ask for the drop of the silent host (which starts the
  // takeover) after the patient player's 6 s.
  const Args common = {"--mission", QUEL_DEMO_MISSION, "--program", QUEL_DEMO_DIR};
  TPeerPrograms programs(kClock);
  Args host = {"3", std::to_string(kTicks), "11", "--faults", std::to_string(seed), "--tick-ms", "10",
               "--kill-at", std::to_string(kKillAt)};
  host.insert(host.end(), common.begin(), common.end());
  ASSERT_TRUE(programs.Host(host)) << programs.Result(0).output;
  for (int i = 1; i < 3; ++i) {
    Args join = {std::to_string(kTicks), std::to_string(20 + i), "--faults", std::to_string(1000 * i + seed)};
    join.insert(join.end(), common.begin(), common.end());
    programs.Join(join);
  }
  programs.Wait();
  EXPECT_EQ(programs.Result(0).exitCode, -1) << "the host was not killed: " << programs.Result(0).output;
  const TSurvivor a = ReadSurvivor(programs.Result(1)), b = ReadSurvivor(programs.Result(2));
  const std::string outputs = "\npeer 1: " + programs.Result(1).output + "\npeer 2: " + programs.Result(2).output;
  // Each survivor ran to its end, or was voted out by a reported desync.
  for (const TSurvivor* s : {&a, &b}) {
    ASSERT_FALSE(s->state.empty()) << "a survivor's stream stopped" << outputs;
    if (s->exit_code != 0) {
      EXPECT_TRUE(s->end == "10" && s->desynchronised == 1) << outputs;
    }
  }
  if (a.state == b.state) {
    EXPECT_EQ(Lines(programs.Result(1).output), Lines(programs.Result(2).output)) << outputs;
    for (const TSurvivor* s : {&a, &b}) {
      EXPECT_EQ(s->exit_code, 0) << outputs;
      EXPECT_EQ(s->end, "0") << outputs;
      EXPECT_EQ(s->mismatches, 0) << outputs;
      EXPECT_EQ(s->desynchronised, 0) << outputs;
      // The records of both survivors were compared to the last ticks: the lost
      // host's position left the check, the survivors' records came through.
      EXPECT_GE(s->last_full, kTicks - 100) << outputs;
    }
  } else {
    EXPECT_TRUE(a.mismatches > 0 || a.desynchronised == 1 || b.mismatches > 0 || b.desynchronised == 1)
        << "the worlds parted and the sync check saw nothing" << outputs;
  }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr int kSeeds = 5;  // each peer's world step some fourfold slower
#else
constexpr int kSeeds = 20;
#endif

INSTANTIATE_TEST_SUITE_P(Seeds, MultiplayerMissionTakeover, ::testing::Range(1, kSeeds + 1));

}  // namespace
