// TMutex: a lock for data shared between threads, re-entrant for its owner.
#pragma once

#include <memory>

namespace platform {
class ReentrantMutex;
}

namespace foundation {

// A mutex its owner may lock again (re-entrant), unlocked as often as locked.
class TMutex {
 public:
  TMutex();
  ~TMutex();
  TMutex(const TMutex&) = delete;
  TMutex& operator=(const TMutex&) = delete;

  // Waits without a time limit; the owner may enter again.
  void Enter();
  // Releases one Enter. Fails with an assertion (unit PMultiDatStr) when the
  // calling thread has not entered.
  void Leave();
  // The calling thread holds the mutex.
  bool Entered() const;

 private:
  std::unique_ptr<platform::ReentrantMutex> handle_;
};

// Holds a TMutex for its scope: entered when made, left when it goes, also when
// an exception leaves the scope. Every use of a TMutex goes through one.
class TMutexLock {
 public:
  explicit TMutexLock(TMutex& mutex) : mutex_(mutex) { mutex_.Enter(); }
  ~TMutexLock() { mutex_.Leave(); }
  TMutexLock(const TMutexLock&) = delete;
  TMutexLock& operator=(const TMutexLock&) = delete;

 private:
  TMutex& mutex_;
};

}  // namespace foundation
