// ParseAddress: the address a player types to join a game.
//
// The text is four dot-separated numbers, each a byte, and after ":" a port
// (27963 when none is given). It is accepted only when the address written back
// as text, without or with its port, equals it: so a number written with a
// leading zero, a number above 255, three numbers or trailing characters are
// refused. "test" stands for the first line of test.txt in the program folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "multiplayer/sock_thread.h"

namespace multiplayer {

// The IPv4 socket address of the text, or nothing when it is refused.
std::optional<TSockAddr> ParseAddress(std::string_view text);

}  // namespace multiplayer
