/*
 * Checks that worker threads can post errors at the same time, each to its own mailbox, and that
 * taking a text empties its box; the threads are joined before anything is read, and mailbox 2 is
 * the sound thread's.
 */
#include "foundation/worker_mailboxes.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace foundation;

TEST(WorkerMailboxes, SetTakeAndConcurrentWriters) {
  ClearWorkerMailboxes();
  EXPECT_FALSE(HasWorkerError());
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([i] {
      for (int k = 0; k < 1000; ++k) WorkerMailbox(i).Set("error " + std::to_string(i));
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_TRUE(HasWorkerError());
  EXPECT_EQ(WorkerMailboxes.SoundThreadMailbox.Take(), "error 2");
  EXPECT_FALSE(WorkerMailboxes.SoundThreadMailbox.HasText());
  EXPECT_STREQ(WorkerMailbox(4).threadName(), "Master Server thread");
  ClearWorkerMailboxes();
  EXPECT_FALSE(HasWorkerError());
}
