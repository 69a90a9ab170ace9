/*
 * Writes each refusal to the log channel before taking the mutex, which guards only the latest
 * line; the count is atomic.
 */
#include "multiplayer/drop_log.h"

#include "foundation/log_channels.h"

namespace multiplayer {

void TDropLog::Drop(std::string_view what) {
  std::string line = owner_ + ": dropped " + std::string(what);
  foundation::WriteLog(kMultiplayerLogChannel, line);
  ++count_;
  std::lock_guard<std::mutex> lock(mutex_);
  last_ = std::move(line);
}

std::string TDropLog::last() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return last_;
}

}  // namespace multiplayer
