// The multiplayer tests' protocol clock, for the players in the test process
// and the mp_peer programs alike (--clock-divisor).
#pragma once

#include "multiplayer/protocol_clock.h"

namespace multiplayer_test {

// Every silence, drop wait, takeover, pause and release period of the protocol
// a fifth of the game's, so that a test waits a fifth as long for the same
// events in the same order. The game's lengths are long against a loaded
// machine's stalls; a fifth of them still are: a player is marked silent after
// 600 ms without a word, dropped on request after 2 s, and a patient mp_peer
// asks for the drop after 1.2 s of waiting.
inline constexpr multiplayer::TProtocolClock kTestClock{5};

}  // namespace multiplayer_test
