// The sync check: the checksum's weights against an independent sum, the fields
// it covers and leaves out, the records sent every 20 ticks, the ring, the vote
// and its outcome, and the binding of a record to the position that sent it.
#include "engine/engine_modules.h"
#include "session/sync_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DUZA/builtin_state.h"
#include "foundation/game_tables.h"
#include "foundation/random_streams.h"
#include "session/command_queue.h"
#include "session/session_hooks.h"
#include "session/synchronised/session_values.h"
#include "simulation/command_decoder.h"
#include "simulation/bases.h"
#include "simulation/task_list.h"
#include "simulation/tests/world_fixture.h"
#include "simulation/world_step.h"

namespace session {
namespace {

using simulation::CommandDecoderState;

// A multiplayer session without a network: the hooks answer from this fixture's fields. Tests can
// change the number of positions in play or the own position at any moment, and read the outgoing
// lines from sent.
class SyncCheckTest : public world_test::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    engine::StartEngineModule("sync check");
    SessionValues.multiplayer_game = true;
    foundation::GameTables.multiplayer_flag = 1;
    // Positions count from 0, so with positions at 2 only 0 and 1 are in play.
    SessionHooks.multiplayer.position_in_play = [this](int32_t p) { return p < positions; };
    SessionHooks.multiplayer.own_position = [this] { return own; };
    SessionHooks.multiplayer.send_order = [this](const std::string& line) {
      sent.push_back(line);
      return true;
    };
  }
  void TearDown() override {
    engine::EndEngineModule("sync check");
    SessionValues.multiplayer_game = false;
    // The hooks hold a pointer to this fixture and would dangle after the test if they were left
    // in place.
    SessionHooks.multiplayer = {};
    SessionValues.current_tick = 0;
    WorldFixture::TearDown();
  }
  int32_t positions = 2;
  int32_t own = 0;
  std::vector<std::string> sent;
};

TEST_F(SyncCheckTest, AnEmptyWorldBeforeTick100SumsTheSeedsAndCountersByWeight) {
  // Order matters here: a stream's weight is its place in this list, so stream 1 weighs 1, stream
  // 3 weighs 2 and stream 22 weighs 11.
  const int streams[] = {1, 3, 4, 5, 6, 11, 12, 14, 15, 16, 22};
  // Every stream gets a different seed, so a skipped stream or two swapped weights would change
  // the sum.
  for (int i = 1; i <= foundation::kRandomStreamCount; ++i)
    foundation::RandomState.RandomStreams[static_cast<size_t>(i)] = 1000003 * i;
  simulation::RulesState.round_robin_start = 17;
  simulation::WorldState.specs_count = 3;
  simulation::BasesState.base_count = 2;
  SessionValues.current_tick = 99;
  int64_t expected = 0;
  int64_t weight = 0;
  for (const int s : streams) expected += ++weight * foundation::RandomState.RandomStreams[static_cast<size_t>(s)];
  // The counters carry on the weights after the eleven streams: 204 + 39 + 28 = 271. The seeds add
  // 868 * 1000003, which makes 868002875 in all.
  expected += 12 * 17 + 13 * 3 + 14 * 2;
  // The sum is built in 64 bits and cut to its low 32, the same result as adding with 32-bit
  // wraparound.
  EXPECT_EQ(ComputeSyncChecksum(), static_cast<int32_t>(static_cast<uint32_t>(expected)));
}

TEST_F(SyncCheckTest, TheChecksumCoversTheSynchronisedStateOnly) {
  simulation::TQMHuman* p = Person(5, 5, 1);
  simulation::TQMVehicle* v = Vehicle(9, 9, 1);
  // Side 1 is shown and side 4 is not, which separates the two stand ground rows below. The tick
  // of 150 matters too, as side options count only from tick 100.
  foundation::GameTables.SideShown[1] = true;
  SessionValues.current_tick = 150;
  const struct {
    const char* what;
    void (*change)(simulation::TQMHuman*, simulation::TQMVehicle*);
    bool counts;
  } cases[] = {
      {"seed of stream 14", [](auto, auto) { foundation::RandomState.RandomStreams[14] += 1; }, true},
      {"seed of stream 7 (effects)", [](auto, auto) { foundation::RandomState.RandomStreams[7] += 1; }, false},
      {"a person's column", [](simulation::TQMHuman* h, auto) { h->x += 1; }, true},
      {"a person's health", [](simulation::TQMHuman* h, auto) { h->health -= 1; }, true},
      {"a person's skill", [](simulation::TQMHuman* h, auto) { h->skill[3] += 1; }, true},
      {"a person's task", [](simulation::TQMHuman* h, auto) { simulation::AppendTask(h, false)->code = 'M'; }, true},
      {"a person's draw position", [](simulation::TQMHuman* h, auto) { h->draw_x += 5; }, false},
      {"a vehicle's fuel", [](auto, simulation::TQMVehicle* t) { t->fuel += 1; }, true},
      {"a vehicle's selection", [](auto, simulation::TQMVehicle* t) { t->selected ^= 1; }, false},
      {"stand ground of a shown side", [](auto, auto) { simulation::WorldState.holdfreemode[1] ^= true; }, true},
      {"stand ground of a hidden side", [](auto, auto) { simulation::WorldState.holdfreemode[4] ^= true; }, false},
      {"the round-robin start", [](auto, auto) { simulation::RulesState.round_robin_start += 1; }, true},
  };
  for (const auto& c : cases) {
    // The changes pile up from row to row, so the sum to compare with is taken afresh before each
    // one.
    const int32_t before = ComputeSyncChecksum();
    c.change(p, v);
    EXPECT_EQ(ComputeSyncChecksum() != before, c.counts) << c.what;
  }
  // Before tick 100 the side options are left out.
  SessionValues.current_tick = 99;
  const int32_t early = ComputeSyncChecksum();
  // The same flag of the same shown side changed the sum at tick 150, so only the tick can explain
  // that it has no effect now.
  simulation::WorldState.holdfreemode[1] ^= true;
  EXPECT_EQ(ComputeSyncChecksum(), early);
}

TEST_F(SyncCheckTest, RecordsGoOutInTicks5And25And45) {
  own = 3;
  // Of these 61 ticks only those that leave 5 when divided by 20 send a record: 5, 25 and 45.
  for (int32_t tick = 0; tick <= 60; ++tick) {
    SessionValues.current_tick = tick;
    SyncTick();
  }
  ASSERT_EQ(sent.size(), 3u);
  // The first 20 characters are the tick, the record mark, the tick again and the sender's
  // position. The checksum after them depends on the world and is left out of the comparison.
  EXPECT_EQ(sent[0].substr(0, 20), "000005>:000005,0003,");
  EXPECT_EQ(sent[1].substr(0, 20), "000025>:000025,0003,");
  EXPECT_EQ(sent[2].substr(0, 20), "000045>:000045,0003,");
  EXPECT_EQ(SyncRecordLine(1205, 2, 123), "001205>:001205,0002,0000000123");
  // The checksum is written as an unsigned number padded to ten digits, so -1 becomes 4294967295.
  EXPECT_EQ(SyncRecordLine(7, 0, -1), "000007>:000007,0000,4294967295");
  foundation::GameTables.multiplayer_flag = 0;
  // Tick 65 would be the next one due after 45, so the cleared flag alone keeps the record back.
  SessionValues.current_tick = 65;
  SyncTick();
  EXPECT_EQ(sent.size(), 3u) << "outside multiplayer nothing is sent";
}

TEST_F(SyncCheckTest, TheRingKeepsTheLast10000LinesOldestFirst) {
  for (int32_t i = 0; i < kSyncRingLines + 5; ++i) sync_log_add(std::to_string(i));
  const TSyncCheckState& st = SyncCheckState;
  // ring_position is the slot to be written next, which in a full ring is also the oldest line.
  // The newest sits one slot before it, and adding the ring's size before taking 1 keeps that
  // index from going negative at slot 0.
  EXPECT_EQ(st.ring[static_cast<size_t>(st.ring_position)], "5") << "the oldest line kept";
  EXPECT_EQ(st.ring[static_cast<size_t>((st.ring_position + kSyncRingLines - 1) % kSyncRingLines)],
            std::to_string(kSyncRingLines + 4));
  DumpSyncLog();
  for (const std::string& line : st.ring) ASSERT_TRUE(line.empty());
  EXPECT_EQ(st.ring_position, 0);
  EXPECT_TRUE(st.dumped);
}

// The winner is a position, the first one holding the winning sum. In 5, 6, 6 the sum 6 has two
// votes and position 1 is its first holder. In 5, 6, 6, 5 both sums have two votes and position 0
// comes first.
TEST_F(SyncCheckTest, TheVoteTakesTheMajorityAndTheFirstOnTies) {
  positions = 4;
  const struct {
    const char* what;
    std::array<bool, kSyncPositions> reported;
    std::array<uint32_t, kSyncPositions> sums;
    int32_t winner;
  } cases[] = {
      {"two disagree", {true, true}, {5, 6}, 0},
      {"one of three differs", {true, true, true}, {5, 6, 6}, 1},
      {"the first differs", {true, true, true}, {6, 5, 5}, 1},
      {"two against two", {true, true, true, true}, {5, 6, 6, 5}, 0},
      {"out of play does not vote", {true, true, true, true, true}, {5, 6, 6, 5, 5}, 0},
      {"nobody reported", {}, {}, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(SyncVoteWinner(c.reported, c.sums), c.winner) << c.what;
}

TEST_F(SyncCheckTest, AnOutvotedPeerLosesAfter100Ticks) {
  positions = 3;
  // The same mismatch is resolved once from the majority's seat and once from the loser's. The
  // shared state is set anew in each pass, since the first one changes it.
  for (const int32_t me : {0, 1}) {
    own = me;
    duza::DuzaBuiltinState.mission_result = {};
    CommandDecoderState.desynchronised = true;
    // The record is of tick 200 with sums 7, 8, 7, so position 1 is outvoted. At tick 300 exactly
    // 100 ticks have gone by and the vote still waits; at 301 it is held.
    CommandDecoderState.desync_record = {200, {true, true, true}, {7, 8, 7}};
    SyncCheckState.dumped = false;
    SessionValues.current_tick = 300;
    ResolveSyncMismatch();
    EXPECT_TRUE(SyncCheckState.dumped) << "the ring is dumped at once";
    EXPECT_TRUE(CommandDecoderState.desynchronised) << "no vote before 100 ticks have passed";
    SessionValues.current_tick = 301;
    ResolveSyncMismatch();
    if (me == 0) {
      EXPECT_FALSE(CommandDecoderState.desynchronised) << "the majority goes on";
      EXPECT_FALSE(SyncCheckState.dumped);
      EXPECT_EQ(duza::DuzaBuiltinState.mission_result.Count(), 0);
    } else {
      // The loser's mission result has two items, the first being the code for a lost sync.
      ASSERT_EQ(duza::DuzaBuiltinState.mission_result.Count(), 2);
      EXPECT_EQ(duza::var_to_int(duza::DuzaBuiltinState.mission_result.Items()[0]), kSyncLostCode);
    }
  }
  duza::DuzaBuiltinState.mission_result = {};
}

TEST_F(SyncCheckTest, ARecordCarriesThePositionOfItsSender) {
  std::string line = "000000>:000025,0000,0000000042";
  // Senders count from 1 and positions from 0, so sender 3 is written as 0002 whatever the line
  // claimed.
  BindSyncRecordToSender(line, 3);
  EXPECT_EQ(line, "000000>:000025,0002,0000000042");
  // Without the colon after the tick the line is an ordinary order, and its text must pass
  // unchanged.
  std::string order = "000000>M0001 0004 to:0001,0001";
  BindSyncRecordToSender(order, 3);
  EXPECT_EQ(order, "000000>M0001 0004 to:0001,0001");
  std::string nobody = "000000>:000025,0000,0000000042";
  // Sender 0 has no position to bind to, so the line is emptied and cannot be counted for anyone.
  BindSyncRecordToSender(nobody, 0);
  EXPECT_TRUE(nobody.empty());
  // Through the tick stream: a peer claiming position 0 is counted as position 1.
  std::vector<std::pair<std::string, int32_t>> stream{{"000000>:000025,0000,0000000042", 2}};
  SessionHooks.multiplayer.fetch_order = [&](std::string& l, int32_t& player) {
    // Returning false tells the decoder that no more orders are waiting.
    if (stream.empty()) return false;
    l = stream.front().first;
    player = stream.front().second;
    stream.erase(stream.begin());
    return true;
  };
  engine::StartEngineModule("session's multiplayer hooks");
  simulation::ExecuteDueCommands();
  ASSERT_EQ(CommandDecoderState.sync_records.size(), 1u);
  // Sender 2 claimed position 0, yet the report is counted under position 1, so a peer cannot
  // report in another's name.
  EXPECT_FALSE(CommandDecoderState.sync_records[0].reported[0]);
  EXPECT_TRUE(CommandDecoderState.sync_records[0].reported[1]);
  engine::EndEngineModule("session's multiplayer hooks");
}

}  // namespace
}  // namespace session
