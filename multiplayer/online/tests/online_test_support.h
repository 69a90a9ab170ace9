// What the online tests share: the HTTP module started for a test and waits on
// a condition with a bound only a hang reaches.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "multiplayer/online/http_worker.h"
#include "tools/online_service.h"

namespace multiplayer::testing {

// Waits until the condition holds (50 ms steps), at most the limit.
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return condition();
}

// A test with the local service on a loopback port and the HTTP module started
// over the platform's transport.
class WithLocalService : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(service.Start()) << "the local service cannot listen";
    InitHttpModule();
  }
  void TearDown() override {
    DoneHttpModule();
    service.Stop();
  }
  online_service::TLocalOnlineService service;
};

}  // namespace multiplayer::testing
