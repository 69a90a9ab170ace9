// Diplomacy commands travel with the tick stream: three players on loopback
// each set their own side's attitudes (one also tries another side's row), and
// every program, decoding its own stream with the game's command decoder,
// ends with the same attitude table, the foreign row refused.
#include <gtest/gtest.h>

#include "foundation/game_tables.h"
#include "multiplayer/diplomacy_window.h"
#include "multiplayer/tests/peer_fixture.h"
#include "simulation/command_decoder.h"

namespace multiplayer_test {
namespace {

using TTable = std::array<std::array<uint8_t, foundation::kSides>, foundation::kSides>;

// The attitude table a program ends with that runs the trace's commands; the
// trace's player p (1 the host) plays side p (the lobby's colours in the game).
TTable DecodeTrace(const std::vector<std::string>& trace, int32_t& refused) {
  foundation::GameTables.AttitudeTable = {};
  foundation::GameTables.AttitudeFlags = {};
  simulation::ResetCommandDecoder();
  for (const std::string& entry : trace) {
    const size_t first = entry.find(' ');
    if (entry.substr(first) == " -") continue;
    const size_t second = entry.find(' ', first + 1);
    const int32_t player = std::stoi(entry.substr(first + 1, second - first - 1));
    simulation::DecodeNetworkCommand(entry.substr(second + 1), player, player);
  }
  refused = simulation::CommandDecoderState.refused_lines;
  return foundation::GameTables.AttitudeTable;
}

TEST(MultiplayerDiplomacy, AttitudeCommandsReachEveryProgramAndForeignRowsAreRefused) {
  EXPECT_EQ(AttitudeCommand(12, 1, 3, kAttitudeEnemy), "12>+0001 0003 0002 ");
  EXPECT_EQ(AttitudeItem(kAttitudeFriend), 0);
  EXPECT_EQ(ItemAttitude(2), kAttitudeEnemy);

  auto peers = MakeLobby(3);
  StartGame(peers);
  std::vector<TTestPeer*> all = {peers[0].get(), peers[1].get(), peers[2].get()};
  // Each player at its tick: side 1 befriends side 2, side 2 turns against
  // side 3 and also claims side 1's row towards side 3, side 3 sets its flag.
  const std::map<int32_t, std::vector<std::pair<int32_t, std::string>>> orders = {
      {5, {{0, AttitudeCommand(5, 1, 2, kAttitudeFriend)}}},
      {9, {{1, AttitudeCommand(9, 2, 3, kAttitudeEnemy)}, {1, AttitudeCommand(9, 1, 3, kAttitudeEnemy)}}},
      {14, {{2, AttitudeCommand(14, 3, 3, 1)}}},
  };
  std::vector<std::thread> threads;
  for (size_t p = 0; p < all.size(); ++p) {
    threads.emplace_back([&, p] {
      TTestPeer* peer = all[p];
      const uint32_t began = platform::TickCountMilliseconds();
      while (peer->tick <= 60 && platform::TickCountMilliseconds() - began < 20000) {
        const int32_t tick = peer->tick;
        if (!peer->RunTick()) continue;
        const auto due = orders.find(tick);
        if (due == orders.end()) continue;
        for (const auto& [player, line] : due->second)
          if (player == static_cast<int32_t>(p)) peer->link->SendCommand(line);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  ExpectSameTrace(all, 60, 0);

  std::vector<TTable> tables;
  for (TTestPeer* peer : all) {
    int32_t refused = 0;
    tables.push_back(DecodeTrace(peer->trace, refused));
    EXPECT_EQ(refused, 1) << peer->name << ": the claim on side 1's row is refused once";
    EXPECT_TRUE(foundation::GameTables.AttitudeFlags[3]) << peer->name;
  }
  for (const TTable& t : tables) {
    EXPECT_EQ(t, tables[0]);
    EXPECT_EQ(t[1][2], kAttitudeFriend);
    EXPECT_EQ(t[2][3], kAttitudeEnemy);
    EXPECT_EQ(t[1][3], kAttitudeNeutral) << "another side's row was changed";
  }
  foundation::GameTables.AttitudeTable = {};
  foundation::GameTables.AttitudeFlags = {};
}

}  // namespace
}  // namespace multiplayer_test
