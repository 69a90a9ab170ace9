// The game program's host and join switches: a multiplayer game of the demo
// mission started without the lobby windows.
//
// /H hosts a game on the ini file's server port and starts it once a second
// player has joined; /J joins the game at the switch's address. Both then play
// the demo mission from its loose mission folder on the game screen, every
// peer with the lobby's seed, the orders going through the tick stream.
//
// For the process tests, QUEL_MP_TEST_ORDERS=1 in the environment makes the
// program give one move order to the first person of its own side through the
// normal command queue, to a hex that is free when the order is given
// ("QuelOGL: ordered unit <n> to <x>,<y>"), and print where the first person of
// sides 1 and 2 stands ("QuelOGL: tick <t> side <s> unit <n> at <x>,<y>") after
// tick 0, after every hundredth tick and after every tick that moved it. The
// lines are written between ticks, so every peer prints the same lines.
#pragma once

#include <string>

#include "game/start_options.h"

namespace game {

// Hosts or joins the game the start options name, waits until it runs and
// starts the demo mission on the game screen as a multiplayer game. False,
// after a line saying why, when no game started.
bool StartMultiplayerFromCommandLine(const TStartOptions& options);
// The lobby's game: the mission (a folder under Missions) on the game screen as
// the session's multiplayer game, seen by the own side. False with the reason
// in error when it did not start.
bool StartLobbyGame(const std::string& mission, std::string& error);

}  // namespace game
