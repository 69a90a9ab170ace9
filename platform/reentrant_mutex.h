// A mutex that its owning thread may take again, as a Windows mutex allows.
// Each Lock by the owner must be matched by one Unlock.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace platform {

class ReentrantMutex {
 public:
  void Lock();  // Waits unless the calling thread owns it; one level more.
  bool TryLock();
  // Releases one level. False (and nothing released) when the calling thread
  // does not own the mutex.
  bool Unlock();
  bool OwnedByCurrentThread() const;
  // How often the owner holds it (0 when the caller does not own it).
  int Depth() const;

 private:
  std::recursive_mutex mutex_;
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;  // changed only by the owner
};

}  // namespace platform
