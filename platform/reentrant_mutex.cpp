/*
 * Wraps a recursive mutex and records its owner and depth beside it, so that Unlock can refuse a
 * thread that does not hold it.
 */
#include "platform/reentrant_mutex.h"

namespace platform {

void ReentrantMutex::Lock() {
  mutex_.lock();
  owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  ++depth_;
}

bool ReentrantMutex::TryLock() {
  if (!mutex_.try_lock()) return false;
  owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  ++depth_;
  return true;
}

bool ReentrantMutex::Unlock() {
  if (!OwnedByCurrentThread()) return false;
  // The owner is cleared while the mutex is still held; done later, this could erase the id of the
  // next owner.
  if (--depth_ == 0) owner_.store(std::thread::id(), std::memory_order_relaxed);
  mutex_.unlock();
  return true;
}

bool ReentrantMutex::OwnedByCurrentThread() const {
  // Relaxed order is enough: a thread compares only with its own id, which no other thread stores.
  return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

int ReentrantMutex::Depth() const { return OwnedByCurrentThread() ? depth_ : 0; }

}  // namespace platform
