// The start and release of the world of a game session.
//
// game_init loads every game data definition for the kind of game about to be
// played (normal, multiplayer or skirmish) and remembers that kind; a session
// of another kind needs the definitions again (definitions_need_reload), one
// of the same kind does not. game_done releases the building definitions.
#pragma once

#include <cstdint>
#include <string>

namespace session {

void game_init();  // Loads the definitions for the current kind of game.
void game_done();  // Releases the building definitions.
// True when the engine was never started or the current kind of game differs
// from the one its definitions were loaded for.
bool definitions_need_reload();
// One line on what the definitions hold ("Definitions: people classes 1..12, ..."),
// for the programs' start-up summary.
std::string DefinitionsSummary();

}  // namespace session
