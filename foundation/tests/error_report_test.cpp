/*
 * Checks the text report written when the program fails. BuildErrorReport collects its lines from
 * process-wide state: worker mailboxes, damaged-data notes, mission numbers and hooks for system
 * information, clock and multiplayer values. WriteErrorReport adds the current exception and the
 * captured stack, saves the lines under the first free number and shows a message box. Because
 * that state outlives a test, the fixture replaces the hooks with fixed answers and puts the real
 * ones back afterwards.
 */
#include "foundation/error_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/command_line.h"
#include "foundation/damaged_data.h"
#include "foundation/game_tables.h"
#include "foundation/worker_mailboxes.h"
#include "platform/host_paths.h"
#include "platform/message_box.h"
#include "test_support/temp_folder.h"
#include "foundation/foundation_hooks.h"

namespace fs = std::filesystem;
using namespace foundation;

namespace {

class ErrorReport : public ::testing::Test {
 protected:
  // Fixes everything that would differ between machines, so the tests can compare whole report
  // lines. The mailboxes and the captured stack are emptied because earlier tests in the same
  // process may have filled them.
  void SetUp() override {
    temp_ = std::make_unique<test_support::TempFolder>("report");
    folder_ = temp_->Host();
    platform::SetProgramFolder(folder_.string());
    ClearWorkerMailboxes();
    ClearCapturedStack();
    FoundationHooks.report_system_info = [] {
      platform::SystemInfo s;
      s.product = "Test Linux 1";
      s.majorVersion = 6;
      s.minorVersion = 1;
      s.buildNumber = 42;
      s.release = "6.1.42-test";
      s.physicalMemoryMB = 2048;
      // The processor name stays empty on purpose: the report then has to print its error text in
      // that place.
      return s;  // processor unknown
    };
    FoundationHooks.report_clock = [] { return 1234u; };
    GameTables.mission_number = 0;
    GameTables.mission_campaign = 0;
  }
  // The hooks are global, so the real system and clock functions go back in before the next test.
  // The program folder is released before the temporary folder it points to is destroyed.
  void TearDown() override {
    ClearWorkerMailboxes();
    FoundationHooks.report_system_info = platform::ReadSystemInfo;
    FoundationHooks.report_clock = platform::MeasureCpuClockMHz;
    FoundationHooks.report_multiplayer = nullptr;
    SetCommandLineArgs({});
    platform::SetProgramFolder("");
    temp_.reset();
  }
  // Compares the complete line, built by the same function the report uses, so label, padding and
  // value must all match.
  static bool Has(const std::vector<std::string>& lines, const std::string& label, const std::string& value) {
    return std::find(lines.begin(), lines.end(), ReportValueLine(label, value)) != lines.end();
  }
  // rfind from position 0 tests only the start of the line. The space after the label keeps a
  // longer label with the same beginning from matching.
  static bool HasLabel(const std::vector<std::string>& lines, const std::string& label) {
    for (const auto& l : lines) {
      if (l.rfind(label + " ", 0) == 0) return true;
    }
    return false;
  }
  std::unique_ptr<test_support::TempFolder> temp_;
  fs::path folder_;
};

}  // namespace

TEST_F(ErrorReport, FileNumbersTakeTheFirstGap) {
  fs::create_directories(folder_ / "Error_Logs");
  std::ofstream(folder_ / "Error_Logs" / "ErrorLog0000.txt") << "x";
  std::ofstream(folder_ / "Error_Logs" / "ErrorLog0002.txt") << "x";
  // 0000 and 0002 are taken, so the gap 0001 is used and not the number after the highest.
  EXPECT_EQ(ErrorLogFileName(), (folder_ / "Error_Logs" / "ErrorLog0001.txt").string());
}

// The join switch itself is replaced by the masked text, and the two arguments after it are
// dropped. That is why the mask appears in full even when "/J" is the last argument. Other
// arguments are put in upper case.
TEST_F(ErrorReport, ParamsMaskTheJoinAddress) {
  EXPECT_EQ(ReportParams({"/j", "10.0.0.7", "27963", "window"}), "/j X X.X.X.X WINDOW");
  EXPECT_EQ(ReportParams({"log", "/J"}), "LOG /j X X.X.X.X");
  EXPECT_EQ(ReportValueLine("tick", "5"), "tick                   : 5");
}

TEST_F(ErrorReport, LastMailboxInOrderNamesTheError) {
  WorkerMailboxes.SoundThreadMailbox.Set("sound failed");
  WorkerMailboxes.MultiplayerMailbox.Set("socket gone");
  // A worker's message takes precedence over the caller's, and with two filled mailboxes the later
  // in the report's own order wins. Building the report does not empty them, as HasWorkerError
  // still holds afterwards.
  const auto lines = BuildErrorReport("caller message", "", nullptr);
  EXPECT_TRUE(Has(lines, "ErrorType", "Multiplayer"));
  EXPECT_TRUE(Has(lines, "ErrorText", "socket gone"));
  EXPECT_TRUE(HasWorkerError());
}

TEST_F(ErrorReport, SectionsAndMissionNames) {
  auto lines = BuildErrorReport("boom", "", nullptr);
  EXPECT_EQ(lines[0], "General Info");
  EXPECT_EQ(lines[1], "------------");
  EXPECT_TRUE(Has(lines, "ErrorType", "Unknown"));
  EXPECT_TRUE(Has(lines, "ErrorText", "boom"));
  EXPECT_TRUE(Has(lines, "Exception", "None"));
  // The fault lines appear only with an exception record, and none is passed here. The campaign
  // line is likewise left out while the campaign is 0.
  EXPECT_FALSE(HasLabel(lines, "EAddress"));
  EXPECT_FALSE(HasLabel(lines, "camp_names[mission_campaign]"));
  EXPECT_TRUE(Has(lines, "Product", "Test Linux 1"));
  EXPECT_TRUE(Has(lines, "BuildNumber", "42"));
  EXPECT_TRUE(Has(lines, "Physical Memory", "2048MB"));
  EXPECT_TRUE(Has(lines, "CPU Name", "Error Obtaining Information"));
  EXPECT_TRUE(Has(lines, "Current CPU Clock", "1234Mhz"));
  EXPECT_TRUE(HasLabel(lines, "DuzaInfo"));

  GameTables.mission_campaign = 1;
  GameTables.mission_number = 3;
  lines = BuildErrorReport("boom", "", nullptr);
  EXPECT_TRUE(Has(lines, "camp_names[mission_campaign]", "Am"));
  EXPECT_TRUE(Has(lines, "mission_names[mission_number]", "03 "));
  // 21 is past the last mission name. The line stays in the report with an empty value.
  GameTables.mission_number = 21;
  lines = BuildErrorReport("boom", "", nullptr);
  EXPECT_TRUE(Has(lines, "mission_names[mission_number]", ""));
}

// What was damaged earlier in the run is listed, each text once; without any
// note the report has no such part.
TEST_F(ErrorReport, DamagedDataOfTheRunIsListed) {
  ClearDamagedData();
  EXPECT_FALSE(HasLabel(BuildErrorReport("boom", "", nullptr), "Damaged (1)"));
  NoteDamagedData("Saved game \"a\": duza.txt: 2 lines skipped");
  NoteDamagedData("Intro.ogv: its sound is cut short");
  NoteDamagedData("Intro.ogv: its sound is cut short");
  std::vector<std::string> lines = BuildErrorReport("boom", "", nullptr);
  const auto heading = std::find(lines.begin(), lines.end(), "Damaged Data");
  ASSERT_NE(heading, lines.end());
  EXPECT_TRUE(Has(lines, "Damaged (1)", "Saved game \"a\": duza.txt: 2 lines skipped"));
  EXPECT_TRUE(Has(lines, "Damaged (2)", "Intro.ogv: its sound is cut short"));
  EXPECT_FALSE(HasLabel(lines, "Damaged (3)"));
  // Two notes are already stored, so of the max + 3 new ones max - 2 still fit. The remaining five
  // are counted but not listed.
  for (size_t i = 0; i < kMaxDamagedDataNotes + 3; ++i) NoteDamagedData("note " + std::to_string(i));
  lines = BuildErrorReport("boom", "", nullptr);
  EXPECT_TRUE(HasLabel(lines, "Damaged (" + std::to_string(kMaxDamagedDataNotes) + ")"));
  EXPECT_TRUE(Has(lines, "Damaged, not listed", "5"));
  ClearDamagedData();
}

TEST_F(ErrorReport, GameVariantAndFaultRecord) {
  // The values from this hook take the place of the DuzaInfo line.
  FoundationHooks.report_multiplayer = [] { return ReportValues{{"Multi.GameState", "Lobby"}}; };
  OsExceptionRecord os;
  os.address = 0xDEADBEEF;
  os.code = 11;
  os.info = {1, 2};
  const auto lines = BuildErrorReport("x", "Access violation", &os);
  EXPECT_TRUE(Has(lines, "Multi.GameState", "Lobby"));
  EXPECT_FALSE(HasLabel(lines, "DuzaInfo"));
  EXPECT_TRUE(Has(lines, "Exception", "Access violation"));
  EXPECT_TRUE(Has(lines, "EAddress", "DEADBEEF"));
  // The entries of info are numbered from 0, so (1) is the second one, 2. The address above is
  // printed in hexadecimal without a prefix.
  EXPECT_TRUE(Has(lines, "EInfo (1)", "2"));
}

TEST_F(ErrorReport, WrittenReportWithBoxAndStack) {
  platform::ScriptedMessageBoxes boxes;
  std::string file;
  try {
    throw std::runtime_error("inner failure");
  } catch (...) {
    // Must be called inside the handler: the exception is not passed along, yet its text "inner
    // failure" has to reach the report.
    file = WriteErrorReport("main block", true);
  }
  // Binary mode keeps the line ends as written, so the check for "\r\n" means the same on every
  // platform.
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  EXPECT_NE(text.find(ReportValueLine("Exception", "inner failure") + "\r\n"), std::string::npos);
  EXPECT_NE(text.find("Stack                  : "), std::string::npos);
  EXPECT_TRUE(CapturedStack().empty());  // the report empties the capture
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Error Report");
  EXPECT_EQ(boxes.Shown()[0].text, "Unknown Error: main block\r\rError Log Created, Details Follow.\r"
                                   "Please include \"" + file + "\" with your bug report.");
  EXPECT_NE(file.find("ErrorLog0000.txt"), std::string::npos);
}
