// TProtocolClock: how fast the multiplayer protocol's time runs against the
// wall clock.
//
// Every length the protocol waits by is written in the protocol's own
// milliseconds: the socket threads' timer periods (the server's release of five
// ticks every 5 x ms-per-tick, the session's status and resend period), the
// silences that mark a player or the host waited for, the wait before a drop,
// the takeover's election, the synchronisation pause and the spacings of the
// rate limits. Wall() turns such a length into wall-clock milliseconds.
//
// The game runs at divisor 1. Tests divide every length by one divisor: the
// protocol then does the same things in the same order and at the same ticks
// (every silence spans as many releases and status periods as before), only
// sooner. What the protocol tells its peers (ms per tick, speed steps) stays in
// its own milliseconds.
#pragma once

#include <algorithm>
#include <cstdint>

namespace multiplayer {

struct TProtocolClock {
  uint32_t divisor = 1;  // 1 in the game; tests shorten every length by it

  // A length of the protocol in wall-clock milliseconds (at least 1).
  uint32_t Wall(uint32_t protocol_ms) const { return std::max<uint32_t>(1, protocol_ms / std::max<uint32_t>(1, divisor)); }
};

}  // namespace multiplayer
