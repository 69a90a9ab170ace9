/*
 * Checks the re-entrant mutex, the starting of programs and the message box. Ownership of the
 * mutex is tried from short-lived second threads, joined before their result is read. Started
 * programs are judged by their exit codes, message boxes by a scripted fake or by what a child
 * process writes to standard error.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/reentrant_mutex.h"

using namespace platform;

TEST(ReentrantMutex, OwnerMayTakeItAgainOthersWait) {
  ReentrantMutex m;
  m.Lock();
  m.Lock();
  EXPECT_EQ(m.Depth(), 2);
  std::atomic<int> otherGot{-1};
  // The attempt needs a thread of its own, since the owner would simply get the lock again.
  std::thread([&] { otherGot = m.TryLock() ? 1 : 0; }).join();
  EXPECT_EQ(otherGot, 0);
  // This takes the depth from 2 to 1, so the lock is still held and the next thread must fail as
  // well.
  EXPECT_TRUE(m.Unlock());
  std::thread([&] {
    otherGot = m.TryLock() ? 1 : 0;
    // Not the owner: releasing must fail and release nothing.
    EXPECT_FALSE(m.Unlock());
  }).join();
  EXPECT_EQ(otherGot, 0);
  EXPECT_TRUE(m.Unlock());
  EXPECT_FALSE(m.Unlock());  // no longer held
  std::thread([&] {
    otherGot = m.TryLock() ? 1 : 0;
    if (otherGot) m.Unlock();
  }).join();
  EXPECT_EQ(otherGot, 1);
}

TEST(StartProgram, ArgumentsReachTheProgramLiterally) {
  // test(1) compares its arguments: a shell would have expanded or split them.
  const std::string test = "/usr/bin/test";
  EXPECT_EQ(WaitForProgram(StartProgram(test, {"a; exit 7", "=", "a; exit 7"})), 0);
  // Exit code 1 means that test ran and found the two unequal; an error of its own would give a
  // higher code.
  EXPECT_EQ(WaitForProgram(StartProgram(test, {"$HOME", "=", "x"})), 1);
  EXPECT_EQ(WaitForProgram(StartProgram(test, {"*", "=", "*"})), 0);
}

TEST(StartProgram, RefusesRelativeAndMissingPrograms) {
  // A bare name is refused and not searched for in PATH.
  EXPECT_EQ(StartProgram("test", {"1"}), -1);
  EXPECT_EQ(StartProgram("", {}), -1);
  const int pid = StartProgram("/nonexistent/program", {});
  // posix_spawn reports a missing file either at once or as exit code 127.
  if (pid != -1) {
    EXPECT_EQ(WaitForProgram(pid), 127);
  }
}

TEST(MessageBox, ScriptedFakeRecordsAndAnswers) {
  ScriptedMessageBoxes boxes;
  boxes.QueueAnswer(MessageBoxResult::Cancel);
  MessageBoxRequest r{"Information", "Insert disk", MessageBoxButtons::OkCancel,
                      MessageBoxIcon::Information, MessageBoxResult::Ok};
  EXPECT_EQ(ShowMessageBox(r), MessageBoxResult::Cancel);
  EXPECT_EQ(ShowMessageBox(r), MessageBoxResult::Ok);  // script ran out: headless answer
  const auto shown = boxes.Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, "Information");
  EXPECT_EQ(shown[0].text, "Insert disk");
  EXPECT_EQ(shown[0].buttons, MessageBoxButtons::OkCancel);
}

TEST(MessageBox, WithoutADisplayTheTextGoesToStandardError) {
  // The block runs in a child process, so the removed variables do not affect other tests. Exit
  // code 3 reports that the request's own default answer, No, came back.
  EXPECT_EXIT(
      {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        const auto r = ShowMessageBox({"Warning", "WARNING: no display", MessageBoxButtons::YesNo,
                                       MessageBoxIcon::Warning, MessageBoxResult::No});
        std::exit(r == MessageBoxResult::No ? 3 : 4);
      },
      ::testing::ExitedWithCode(3), "Warning: WARNING: no display");
}
