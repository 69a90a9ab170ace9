/*
 * Both calls return at once and touch neither files nor session.
 */
#include "session/game_state_file.h"

namespace session {

void WriteGameState(std::string_view, std::string_view) {}

void ReadGameState(std::string_view, std::string_view) {}

}  // namespace session
