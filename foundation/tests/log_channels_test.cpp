/*
 * Checks the log writer by the files it leaves in the debug folder: which channels write, when
 * buffered lines reach disk, how names are built, and what a fatal stop leaves behind. The fixture
 * gives each test its own program folder and restarts the logs, because channel state and
 * LogSwitches are shared by the whole process. A test sets switches, calls WriteLog and reads the
 * file back; text still in the buffer is not in the file, so FlushLogs comes first where pending
 * lines matter.
 */
#include "foundation/log_channels.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "foundation/command_line.h"
#include "foundation/errors.h"
#include "foundation/obj_log.h"
#include "platform/message_box.h"
#include "platform/host_paths.h"
#include "test_support//program_folder.h"

using namespace foundation;
namespace fs = std::filesystem;

namespace {

// folder_ is a member, so it exists before SetUp and outlives TearDown; the logs start and are
// reset while their folder stands.
class LogChannelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset keeps an earlier test's switches out of this one. The arguments are cleared before
    // InitLogs because a NoLogs argument would keep it from creating the debug folder.
    ResetLogChannels();
    SetCommandLineArgs({});
    InitLogs();
  }
  void TearDown() override {
    ResetLogChannels();
    SetCommandLineArgs({});
  }
  fs::path Debug() const { return folder_.Program() / "debug"; }
  std::string ReadLog(const std::string& name) const { return test_support::TempProgramFolder::Read(Debug() / name); }

  test_support::TempProgramFolder folder_{"logs"};
};

}  // namespace

TEST_F(LogChannelsTest, FileNamesCarryNoMachineOrUserName) {
  EXPECT_TRUE(fs::is_directory(Debug()));
  EXPECT_EQ(LogChannelFileName(4), platform::HostToEngine(Debug().string()) + "\\LOG_PC_Engine.txt");
  LogSwitches.verboseLog = true;
  WriteLog(16, "crash line");
  EXPECT_TRUE(fs::exists(Debug() / "LOG_PC_Crash.txt"));
}

TEST_F(LogChannelsTest, WhichChannelsWrite) {
  // Verbose off: only the sync log and the crash channel write.
  WriteLog(4, "engine");
  WriteLog(11, "sync", true);
  WriteLog(16, "crash");
  EXPECT_FALSE(fs::exists(Debug() / "LOG_PC_Engine.txt"));
  EXPECT_EQ(ReadLog("LOG_PC_SyncLog_00_00000000.txt"), "sync\r\n");
  EXPECT_EQ(ReadLog("LOG_PC_Crash.txt"), "crash\r\n");
  // Verbose on: channel 5 is still never written and creates no file.
  LogSwitches.verboseLog = true;
  // Passing true sends a line to its file at once, as channel 7 shows below, so a channel that did
  // write could not go unnoticed with its text still buffered.
  for (int ch : {3, 5, 6, 8}) WriteLog(ch, "never", true);
  for (const char* name : {"LOG_PC_TickStats.txt", "LOG_PC_Multi.txt", "LOG_PC_Multi1.txt", "LOG_PC_Micro.txt"}) {
    EXPECT_FALSE(fs::exists(Debug() / name)) << name;
  }
  // The number goes behind the complete file name, extension included: 3 turns LOG_PC_Multi2.txt
  // into LOG_PC_Multi2.txt_3_.txt.
  LogSwitches.logNumber = 3;
  WriteLog(7, "multi2", true);
  EXPECT_EQ(ReadLog("LOG_PC_Multi2.txt_3_.txt"), "multi2\r\n");
  WriteLog(0, "bad channel");
  WriteLog(17, "bad channel");
}

TEST_F(LogChannelsTest, LinesAreBufferedUntilAboutFourKilobytes) {
  LogSwitches.verboseLog = true;
  WriteLog(4, "short");
  EXPECT_EQ(ReadLog("LOG_PC_Engine.txt"), "");  // opened, nothing written yet
  // The first line left 7 characters waiting and this one adds 5002 with its line end. At 5009
  // both go out together, without the empty line that a flush adds.
  const std::string longLine(5000, 'x');
  WriteLog(4, longLine);  // the buffer now exceeds 3900 characters
  EXPECT_EQ(ReadLog("LOG_PC_Engine.txt"), "short\r\n" + longLine + "\r\n");
  WriteLog(4, "pending");
  WriteLog(12, "times");
  FlushLogs();  // each pending text is followed by one empty line
  EXPECT_EQ(ReadLog("LOG_PC_Engine.txt"), "short\r\n" + longLine + "\r\npending\r\n\r\n");
  EXPECT_EQ(ReadLog("LOG_PC_times.txt"), "times\r\n\r\n");
  FlushLogs();  // nothing pending: nothing added
  EXPECT_EQ(ReadLog("LOG_PC_times.txt"), "times\r\n\r\n");
  LogSwitches.flushAlways = true;
  WriteLog(12, "now");
  EXPECT_EQ(ReadLog("LOG_PC_times.txt"), "times\r\n\r\nnow\r\n");
}

// Each line holds its thread, its number and 40 letters chosen by the thread ('a' for 0, 'h' for
// 7), so the expected line can be rebuilt from the two numbers and a mix of two threads shows.
TEST_F(LogChannelsTest, ManyThreadsWriteWholeLines) {
  LogSwitches.verboseLog = true;
  constexpr int kThreads = 8, kLines = 400;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) {
        WriteLog(4, "thread " + std::to_string(t) + " line " + std::to_string(i) + " " + std::string(40, 'a' + t));
        if (i % 50 == 0) WriteLog(11, "sync " + std::to_string(t));
      }
    });
  }
  // Joining first ensures that no line arrives after the flush.
  for (auto& th : threads) th.join();
  FlushLogs();
  const std::string text = ReadLog("LOG_PC_Engine.txt");
  std::vector<int> next(kThreads, 0);
  size_t pos = 0, lines = 0;
  while (pos < text.size()) {
    const size_t end = text.find("\r\n", pos);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(pos, end - pos);
    pos = end + 2;
    if (line.empty()) continue;  // the flush's empty line
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
    ASSERT_EQ(line, "thread " + std::to_string(t) + " line " + std::to_string(i) + " " + std::string(40, 'a' + t));
    EXPECT_EQ(i, next[static_cast<size_t>(t)]++);  // each thread's lines in its order
    ++lines;
  }
  EXPECT_EQ(lines, static_cast<size_t>(kThreads * kLines));
}

TEST_F(LogChannelsTest, SyncLogNamesCountUp) {
  EXPECT_EQ(PadZeros("3", 2), "03");
  EXPECT_EQ(PadZeros("12345", 2), "12345");
  const std::string debug = platform::HostToEngine(Debug().string());
  const std::string first = GetSyncLogName(3);
  EXPECT_EQ(first, debug + "\\LOG_PC_SyncLog_03_00000000.txt");
  // The counter moves on only once a file of that name exists. The engine path must become a host
  // path before a stream can open it.
  std::ofstream(platform::EngineToHost(first)) << "x";
  EXPECT_EQ(GetSyncLogName(3), debug + "\\LOG_PC_SyncLog_03_00000001.txt");
  // An older file with a higher counter, and names that are no number, count too.
  std::ofstream(Debug() / "log_pc_synclog_03_00000007.TXT") << "x";
  std::ofstream(Debug() / "LOG_PC_SyncLog_03_abc.txt") << "x";
  // The highest counter decides, not the first gap: with 0 and 7 present the next is 8.
  EXPECT_EQ(GetSyncLogName(3), debug + "\\LOG_PC_SyncLog_03_00000008.txt");
  EXPECT_EQ(GetSyncLogName(4), debug + "\\LOG_PC_SyncLog_04_00000000.txt");
  // Game number 2 puts 1_ in front, and files without that prefix do not raise its counter.
  LogSwitches.gameNumber = 2;
  EXPECT_EQ(GetSyncLogName(3), debug + "\\1_LOG_PC_SyncLog_03_00000000.txt");
}

TEST_F(LogChannelsTest, NologsCreatesNothingButTheTickLog) {
  ResetLogChannels();
  // SetUp has already created this folder, so without the removal its absence could not be tested.
  fs::remove_all(Debug());
  SetCommandLineArgs({"x", "NoLogs"});
  EXPECT_FALSE(LogsEnabled());
  InitLogs();
  EXPECT_FALSE(LogSwitches.logsOn.load());
  EXPECT_FALSE(fs::exists(Debug()));
  LogSwitches.verboseLog = true;
  WriteLog(16, "crash");
  WriteLog(4, "engine");
  EXPECT_FALSE(fs::exists(Debug()));
  TickLogAdd("tick 1");
  TickLogAdd("tick 2");
  DoneLogs();
  EXPECT_EQ(ReadLog("ticklog.txt"), "tick 1\r\ntick 2\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(Debug()), fs::directory_iterator()), 1);
}

TEST_F(LogChannelsTest, WarningBox) {
  platform::ScriptedMessageBoxes boxes;
  EXPECT_FALSE(ShowWarning(false, "quiet"));
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_TRUE(ShowWarning(true, "Texture missing"));
  const auto shown = boxes.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Warning");
  EXPECT_EQ(shown[0].text, "WARNING: Texture missing");
  EXPECT_EQ(shown[0].buttons, platform::MessageBoxButtons::Ok);
}

TEST_F(LogChannelsTest, FatalStopFlushesLogsShowsTextAndFails) {
  LogSwitches.verboseLog = true;
  // The block runs in a child process, so neither the exit nor the removed variables touch this
  // one. The pattern is matched against the child's stderr.
  EXPECT_EXIT(
      {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        WriteLog(4, "last words before the stop");  // pending in the buffer
        FatalError("File not found: \\x\\Data1.QMP");
      },
      ::testing::ExitedWithCode(1), "File not found: \\\\x\\\\Data1\\.QMP");
  EXPECT_EQ(ReadLog("LOG_PC_Engine.txt"), "last words before the stop\r\n\r\n");
}

namespace {
// Writes 1 for the log itself and 2 for another object; Dump calls it for each object still
// registered.
class NamedLog : public TObjLog {
 public:
  using TObjLog::TObjLog;
  void DumpObject(const void* object) override {
    WriteLog(9, name_ + " object " + std::to_string(object == this ? 1 : 2));
  }
};
}  // namespace

TEST_F(LogChannelsTest, ObjectRegisters) {
  LogSwitches.verboseLog = true;
  NamedLog log("layers", 16);
  int a = 0, b = 0;
  // Here this is the test fixture, not the log, so its dump line ends in 2.
  log.Add(this);
  log.Add(&a);
  log.Add(&b);
  log.Remove(&a);
  EXPECT_THROW(log.Add(&b), EAssertionFailed);
  try {
    log.Remove(&a);
    FAIL();
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.unit(), "U_prmem");
  }
  log.Dump();
  TObjLog plain("plain", 4);
  plain.Add(&a);
  plain.Dump();
  // Both dumps wait in the buffer of channel 9, so one flush ends them with a single empty line.
  FlushLogs();
  EXPECT_EQ(ReadLog("LOG_PC_prmem.txt"),
            "start of layers\r\nlayers object 2\r\nlayers object 2\r\nend of layers\r\n"
            "start of plain\r\nplain unknow object\r\nend of plain\r\n\r\n");
}
