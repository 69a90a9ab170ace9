// The game hooks: the wait for a tick's items, the due lines they give, and the
// module's hooks of the session.
#include <gtest/gtest.h>

#include "foundation/errors.h"
#include "foundation/game_tables.h"
#include "foundation/multi_def.h"
#include "multiplayer/game_hooks.h"
#include "multiplayer/multiplayer_hooks.h"
#include "session/session_hooks.h"
#include "simulation/command_decoder.h"
#include "simulation/simulation_hooks.h"

namespace multiplayer {
namespace {

void Release(TMulti& multi, std::initializer_list<TTickItem> items) {
  foundation::TMutexLock lock(multi.commands_mutex);
  for (const TTickItem& item : items) multi.Commands.Add(item);
}

// The store library's user name comes before the profile's, without ";" and
// cut to 20 characters; without one the profile's name is taken.
TEST(MultiplayerGameHooks, TheStoresUserNameIsTheFirstChoiceOfTheName) {
  const std::string profile = ChooseMultiplayerName();
  MultiplayerHooks.store_user_name = [] { return std::u16string(u"Store;player with a long name"); };
  EXPECT_EQ(ChooseMultiplayerName(), "Storeplayer with a l");
  MultiplayerHooks.store_user_name = [] { return std::u16string(); };
  EXPECT_EQ(ChooseMultiplayerName(), profile);
  MultiplayerHooks.store_user_name = nullptr;
}

TEST(MultiplayerGameHooks, WaitTakesTheItemsOfTheTickAndLeavesTheNext) {
  TMulti multi;
  TGameLink link(multi);
  // Tick 0 of the stream runs with the game's tick 1.
  Release(multi, {MakeTickItem(0, 0, "", 0), MakeTickItem(1, (2 << 28) | 4, "move", 9), MakeTickItem(2, 0, "", 0)});
  ASSERT_TRUE(link.WaitForTick(1, false, 0));
  EXPECT_EQ(link.tick_queue_length(), 1);
  std::string line;
  int32_t player = -1;
  ASSERT_TRUE(link.FetchCommand(line, player));
  EXPECT_EQ(line, "");  // tick 0 without command
  ASSERT_TRUE(link.FetchCommand(line, player));
  EXPECT_EQ(line, "000000move");
  EXPECT_EQ(player, 2);
  EXPECT_FALSE(link.FetchCommand(line, player));
  ASSERT_TRUE(link.WaitForTick(2, false, 0));
  ASSERT_TRUE(link.FetchCommand(line, player));
  // Nothing for tick 3 yet: the wait gives up.
  EXPECT_FALSE(link.WaitForTick(3, false, 0));
}

TEST(MultiplayerGameHooks, WaitRefusesAStreamOutOfStep) {
  TMulti multi;
  TGameLink link(multi);
  Release(multi, {MakeTickItem(7, 0, "", 0)});
  try {
    link.WaitForTick(5, false, 0);
    FAIL();
  } catch (const foundation::EQuelError& e) {
    EXPECT_STREQ(e.what(), "Multiplayer: Expected tick 5, queue contains tick 7");
  }
}

TEST(MultiplayerGameHooks, WaitHoldsWhilePausedWaitingOrEnded) {
  TMulti multi;
  TGameLink link(multi);
  Release(multi, {MakeTickItem(1, 0, "", 0)});
  EXPECT_FALSE(link.WaitForTick(1, true, 0));
  multi.someone_waited_for = true;
  EXPECT_FALSE(link.WaitForTick(1, false, 0));
  multi.someone_waited_for = false;
  multi.paused = true;
  EXPECT_FALSE(link.WaitForTick(1, false, 0));
  multi.paused = false;
  EXPECT_TRUE(link.WaitForTick(1, false, 0));
}

TEST(MultiplayerGameHooks, SendDropsTheTickDigits) {
  TMulti multi;
  TGameLink link(multi);
  link.SendCommand("000500attack 3 4");
  foundation::TMutexLock lock(multi.commands_mutex);
  ASSERT_EQ(multi.MyCommands.count(), 1);
  EXPECT_EQ(multi.MyCommands.Get(0).text(), "attack 3 4");
}

TEST(MultiplayerGameHooks, ModuleHooksActOnlyInALaunchedGame) {
  InitMultiplayerModule();
  session::TSessionMultiplayerHooks& h = session::SessionHooks.multiplayer;
  ASSERT_TRUE(h.send_order && h.fetch_order && h.wait_for_tick && h.game_ended);
  EXPECT_FALSE(h.send_order("000001move"));  // single player: the order stays local
  EXPECT_TRUE(h.wait_for_tick());
  LaunchMultiplayerGame();
  EXPECT_EQ(foundation::GameTables.multiplayer_flag, 1);
  EXPECT_TRUE(h.send_order("000001move"));
  h.game_ended();
  EXPECT_EQ(foundation::GameTables.multiplayer_flag, 0);
  DoneMultiplayerModule();
  EXPECT_FALSE(static_cast<bool>(session::SessionHooks.multiplayer.send_order));
}

// The sync check's positions: the own one is the lobby index; a position is
// in play only for an active player of the list played by a program.
TEST(MultiplayerGameHooks, PositionsInPlayAreTheLobbysActiveHumanPlayers) {
  InitMultiplayerModule();
  session::TSessionMultiplayerHooks& h = session::SessionHooks.multiplayer;
  ASSERT_TRUE(h.own_position && h.position_in_play);
  {
    TMulti& multi = *MultiplayerModule.session;
    foundation::TMutexLock lock(multi.lobby_mutex);
    foundation::TMultiDef& def = multi.lobby.def;
    def.playerCount = 5;
    def.ownIndex = 2;
    for (foundation::TMultiPlayer& p : def.players) p.active = 1;
    def.players[1].active = 0;    // left
    def.players[3].computer = 1;  // no program sends its records
    def.players[4].dedicated = 1;
  }
  EXPECT_EQ(h.own_position(), 2);
  const bool expected[] = {true, false, true, false, false, false};
  for (int32_t p = 0; p < 6; ++p) EXPECT_EQ(h.position_in_play(p), expected[p]) << "position " << p;
  EXPECT_FALSE(h.position_in_play(-1));
  EXPECT_FALSE(h.position_in_play(kMaxPlayers));
  DoneMultiplayerModule();
  EXPECT_FALSE(static_cast<bool>(session::SessionHooks.multiplayer.position_in_play));
}

// A 'P' line of the tick stream gives each named player its option value: a
// value that is no number is -1, and a key that is no number ends the line.
TEST(MultiplayerGameHooks, PlayerOptionLinesReachTheLobbysPlayers) {
  InitMultiplayerModule();
  TMulti& multi = *MultiplayerModule.session;
  {
    foundation::TMutexLock lock(multi.lobby_mutex);
    multi.lobby.net[0].player_id = 77;
    multi.lobby.net[1].player_id = 78;
    multi.lobby.net[2].player_id = 79;
  }
  simulation::DecodeCommand("000010P77|5;78|x;-1|4;79|6;");
  {
    foundation::TMutexLock lock(multi.lobby_mutex);
    EXPECT_EQ(multi.lobby.net[0].option_value, 5);
    EXPECT_EQ(multi.lobby.net[1].option_value, -1);
    EXPECT_EQ(multi.lobby.net[2].option_value, -1);  // after the negative key
    EXPECT_EQ(multi.lobby.net[3].option_value, -1);
  }
  DoneMultiplayerModule();
  EXPECT_FALSE(static_cast<bool>(simulation::SimulationHooks.set_player_option));
}

}  // namespace
}  // namespace multiplayer
