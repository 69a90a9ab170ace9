// The record of refused peer input: every packet or request the server or the
// session drops leaves one line in the multiplayer log channel and in its
// owner's drop log, which keeps the count and the latest line (the debug window
// and the tests read them). The join password never enters a line.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace multiplayer {

inline constexpr int kMultiplayerLogChannel = 7;

class TDropLog {
 public:
  explicit TDropLog(std::string owner) : owner_(std::move(owner)) {}
  // Logs "<owner>: dropped <what>" and counts it.
  void Drop(std::string_view what);
  int64_t count() const { return count_; }  // How many were dropped.
  std::string last() const;                 // The newest dropped what.

 private:
  std::string owner_;
  std::atomic<int64_t> count_{0};
  mutable std::mutex mutex_;
  std::string last_;
};

// Milliseconds from an earlier tick count to a later one, across the 32-bit wrap.
inline uint32_t MillisecondsSince(uint32_t earlier, uint32_t now) { return now - earlier; }

}  // namespace multiplayer
