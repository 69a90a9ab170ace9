// The match numbers of an announced game and the state of its statistics.
//
// A hosted game announced on the two master servers gets a number from each
// ("QMS" from the first, "QMN" from the second). They are kept plus one, so that
// 0 means none, and sent minus one. The host learns them from the
// announcement's replies, the other players from the server's status replies.
// The statistics state: 0 none, 1 a match number is known, 2 the match runs and
// owes its end report. Written by the HTTP worker (the announcement's reply),
// the client thread (status replies) and the main thread, hence atomics.
#pragma once

#include <atomic>
#include <cstdint>

namespace multiplayer {

struct TMatchNumbers {
  std::atomic<int32_t> first{0};   // the first master server's number + 1
  std::atomic<int32_t> second{0};  // the second's
  std::atomic<uint8_t> statistics_state{0};
  void Clear() {
    first = 0;
    second = 0;
  }
};

}  // namespace multiplayer
