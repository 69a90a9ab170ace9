// Replays: the file form read back as written, a table of damaged files each
// refused with its reason, the recorder's lines, and playback: environment lines
// at once, the rest at their ticks, and nothing else taken meanwhile.
#include "session/replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine_modules.h"
#include "foundation/archive/compression.h"
#include "foundation/errors.h"
#include "foundation/random_streams.h"
#include "platform/host_paths.h"
#include "session/command_queue.h"
#include "session/synchronised/session_values.h"
#include "simulation/command_decoder.h"
#include "simulation/simulation_hooks.h"
#include "test_support/temp_folder.h"

namespace session {
namespace {

// Checks replays from both sides: as bytes that are turned into command lines, and as a running
// session that records or plays them. Raw, Deflated and Seeds build file contents by hand, so that
// damage can be put in at an exact spot before the reader sees it. In playback the lines pass
// through the command queue and the decoder, the same way orders take. Tick, seeds, speed and the
// playback flag are global and are reset around each test.
class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngineModules();
    engine::StartEngineModule("replays");
    SessionValues.current_tick = 0;
  }
  void TearDown() override {
    engine::EndEngineModule("replays");
    engine::ResetEngineModules();
    // A test that plays a replay leaves the flag on, and while it is on the queue takes no
    // player's order.
    SetReplayPlayingBack(false);
    SessionValues = {};
  }
  // Lays the lines end to end, each after its length in two bytes with the low byte first and no
  // terminator. A line of 17 characters starts with 0x11 0x00, one of 256 with 0x00 0x01, so a
  // line longer than the reader allows can still be written here.
  static std::vector<uint8_t> Raw(const std::vector<std::string>& lines) {
    std::vector<uint8_t> raw;
    for (const std::string& l : lines) {
      raw.push_back(static_cast<uint8_t>(l.size() & 0xFF));
      raw.push_back(static_cast<uint8_t>(l.size() >> 8));
      raw.insert(raw.end(), l.begin(), l.end());
    }
    return raw;
  }
  static std::vector<uint8_t> Deflated(const std::vector<uint8_t>& raw) {
    return foundation::PakCompress(raw.data(), raw.size());
  }
  // Gives one number for each random stream, every one followed by a semicolon. Seeds(1000) is
  // "1000;1001;" and so on up to "1021;".
  static std::string Seeds(int32_t first) {
    std::string s;
    for (int32_t i = 0; i < foundation::kRandomStreamCount; ++i) s += std::to_string(first + i) + ";";
    return s;
  }
};

// Covers negative seeds, a tick of seven digits, environment lines with and without a tick, and a
// file without lines.
TEST_F(ReplayTest, LinesReadBackAsWritten) {
  const std::vector<std::string> lines{"E&R" + Seeds(-5),
                                       "E&S4;",
                                       "E&D2;",
                                       "000012>M0001 0003 to:0010,0004",
                                       "000500&S7;",
                                       "000700&R" + Seeds(9),
                                       "0001234+M0002 0003 0004" + std::string(232, ' ')};
  // The last line has 23 characters and 232 spaces, 255 together, which is the longest line a
  // replay may hold.
  ASSERT_EQ(lines.back().size(), kMaxCommandLine);
  EXPECT_EQ(ReadReplayLines(ReplayFileBytes(lines), "r"), lines);
  EXPECT_TRUE(ReadReplayLines(ReplayFileBytes({}), "r").empty());
}

TEST_F(ReplayTest, DamagedReplaysAreRefusedWithTheirReason) {
  std::vector<uint8_t> long_length = Raw({"000001>S0001 0001"});
  // The line really has 17 characters, so its length now points past the end of the data.
  long_length[0] = 40;  // more bytes than follow
  std::vector<uint8_t> stray = Raw({"000001>S0001 0001"});
  // A single byte cannot hold the two-byte length that would begin another line.
  stray.push_back('x');
  std::vector<uint8_t> truncated = Deflated(Raw({"000001>S0001 0001"}));
  // Cut after compressing, so the stream starts well and runs out while it is being unpacked.
  truncated.resize(truncated.size() - 6);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"no zlib stream", {'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'}, "damaged compressed"},
      {"stream cut short", truncated, "ends early"},
      {"length beyond the data", Deflated(long_length), "beyond the data"},
      {"a stray byte", Deflated(stray), "stray byte"},
      {"line of 256 characters", Deflated(Raw({"000001>S0001 0001" + std::string(239, ' ')})), "longer than 255"},
      {"control character", Deflated(Raw({"000001>S0001\n0001"})), "control character"},
      {"empty line", Deflated(Raw({""})), "empty line"},
      {"no tick", Deflated(Raw({">S0001 0001"})), "no tick"},
      {"tick only", Deflated(Raw({"000001"})), "nothing after the tick"},
      {"unknown mode", Deflated(Raw({"000001*S0001"})), "bad mode"},
      {"difficulty after the start", Deflated(Raw({"000100&D3;"})), "not allowed after the start"},
      {"seeds short of 22", Deflated(Raw({"E&R1;2;3;"})), "bad seeds"},
      {"speed no number", Deflated(Raw({"E&Sfast;"})), "bad game speed"},
      {"unknown environment", Deflated(Raw({"E&X1;"})), "unknown environment"},
  };
  for (const auto& c : cases) {
    // The message is checked for the reason and for the replay's name, so the exception is caught
    // by hand. A row that is read without complaint is reported, and the remaining rows still run.
    try {
      ReadReplayLines(c.bytes, "Replays\\bad");
      ADD_FAILURE() << c.what << " was read";
    } catch (const foundation::ELoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("Replays\\bad"), std::string::npos) << c.what;
    }
  }
}

TEST_F(ReplayTest, InflationStopsAt64MiB) {
  // One byte over the limit. Read as lines, zeros would be empty ones and refused as such, so the
  // message has to name the 64 MiB to show that the size was the reason.
  const std::vector<uint8_t> huge(kMaxReplayBytes + 1, 0);
  const std::vector<uint8_t> bytes = Deflated(huge);
  EXPECT_THROW(
      {
        try {
          ReadReplayLines(bytes, "big");
        } catch (const foundation::ELoadError& e) {
          EXPECT_NE(std::string(e.what()).find("64 MiB"), std::string::npos) << e.what();
          // Thrown again so that EXPECT_THROW around it sees the exception and its type.
          throw;
        }
      },
      foundation::ELoadError);
}

// Seeds, speed and difficulty are set before the start because the recorder writes them down as
// its first three lines. The order arrives marked 40 and is kept with the current tick, 42.
TEST_F(ReplayTest, TheRecorderWritesTheStartAndTheExecutedLines) {
  foundation::InitRandomStreams(77);
  SessionValues.game_speed = 5;
  SessionValues.game_difficulty = 3;
  StartSessionReplay(true, "Mission");
  SessionValues.current_tick = 42;
  // The decoder hands over what it executes, stamped with the tick that ran it;
  // sync records are not orders and stay out.
  simulation::SimulationHooks.record_command_line("000040>S0001 0001");
  simulation::SimulationHooks.record_command_line("000040>:000040,0000,0000000001");
  ReplayState.ReplaySystem.AddSpeed(6, false);
  std::string seeds = "E&R";
  // The streams count from 1, so index 0 is left out. Nothing draws a number between the start and
  // this loop, so the seeds still match the recorded ones.
  for (int i = 1; i <= foundation::kRandomStreamCount; ++i)
    seeds += std::to_string(foundation::RandomState.RandomStreams[static_cast<size_t>(i)]) + ";";
  const std::vector<std::string> expected{seeds, "E&S5;", "E&D3;", "000042>S0001 0001", "000042&S6;"};
  EXPECT_EQ(ReplayState.ReplaySystem.lines.lines, expected);
  EXPECT_EQ(ReplayState.ReplaySystem.folder, "Mission");

  ReplayState.ReplaySystem.Start(false, "");
  ReplayState.ReplaySystem.AddLine("000001>S0001 0001", false);
  EXPECT_TRUE(ReplayState.ReplaySystem.lines.lines.empty()) << "nothing is kept without recording";
}

TEST_F(ReplayTest, PlaybackAppliesTheStartAndQueuesTheRest) {
  SessionValues.game_speed = 4;
  const std::vector<std::string> lines{"E&R" + Seeds(1000), "E&S6;", "E&D2;", "000003>S0001 0001",
                                       "000500&S7;"};
  // The three lines marked E take effect during this call and never reach the queue, which is left
  // with the two lines that have a tick.
  PlayReplayBytes(ReplayFileBytes(lines), "r");
  EXPECT_EQ(foundation::RandomState.RandomStreams[1], 1000);
  // The 22nd seed of a list starting at 1000 is 1000 + 21.
  EXPECT_EQ(foundation::RandomState.RandomStreams[22], 1021);
  EXPECT_EQ(SessionValues.game_speed, 6);
  EXPECT_EQ(SessionValues.game_difficulty, 2);
  EXPECT_TRUE(ReplayPlayingBack());
  QueueCommandLine("000004>S0002 0002", true);  // a player's order is not taken
  ASSERT_EQ(CommandQueueState.lines.size(), 2u);
  EXPECT_EQ(CommandQueueState.lines[0].due_tick, 3);
  EXPECT_EQ(CommandQueueState.lines[1].due_tick, 500);
  // The speed change comes back at its tick.
  std::string line;
  // At tick 500 both lines are due. The first pop returns the order of tick 3, and the second
  // replaces it in the variable with the speed change.
  SessionValues.current_tick = 500;
  ASSERT_TRUE(PopDueCommandLine(line));
  ASSERT_TRUE(PopDueCommandLine(line));
  simulation::DecodeCommand(line);
  EXPECT_EQ(SessionValues.game_speed, 7);
  // Played lines are not recorded again.
  ReplayState.ReplaySystem.recording = true;
  // Recording is switched on by hand, yet the line is not kept, because playback is still going
  // on.
  simulation::DecodeCommand("000500>S0001 0001");
  EXPECT_TRUE(ReplayState.ReplaySystem.lines.lines.empty());
}

TEST_F(ReplayTest, ADamagedFileQueuesNothing) {
  // The first line is good and the second has nothing after its tick. The good one must not be
  // queued either: the whole file is checked before anything takes effect.
  const std::vector<uint8_t> bad = ReplayFileBytes({"000003>S0001 0001", "000009"});
  EXPECT_THROW(PlayReplayBytes(bad, "r"), foundation::ELoadError);
  EXPECT_TRUE(CommandQueueState.lines.empty());
  EXPECT_FALSE(ReplayPlayingBack());
}

TEST_F(ReplayTest, SavedFilesAreNamedByTheStartTimeAndTheFirstFreeNumber) {
  test_support::TempFolder folder("replays");
  // Sends the Replays folder into the temporary folder. The setting is global and is put back at
  // the end.
  platform::SetProgramFolder(folder.Host().string());
  // 2026-01-31 18:05:09 as days since 1899-12-30.
  const double start = 46053.0 + (18 * 3600 + 5 * 60 + 9) / 86400.0;
  EXPECT_EQ(ReplayFileName(start, 0), "26 01 31 18 05 09 - 0");
  foundation::InitRandomStreams(77);
  const auto recorded_seeds = foundation::RandomState.RandomStreams;
  StartSessionReplay(true, "Demo/Valley");
  // Set after the session replay has started, so that the file name is known in advance.
  ReplayState.ReplaySystem.start_time = start;
  const std::string first = SaveReplay();
  // Same start time and same folder: the number 0 is taken by the first file, so this one gets 1
  // and the first is not overwritten.
  const std::string second = SaveReplay();
  EXPECT_EQ(std::filesystem::path(first), folder.Host("Replays/Demo/Valley/26 01 31 18 05 09 - 0"));
  EXPECT_EQ(std::filesystem::path(second), folder.Host("Replays/Demo/Valley/26 01 31 18 05 09 - 1"));
  // Played back by name, the file gives the seeds of the start.
  foundation::InitRandomStreams(1);
  PlayReplay("Demo/Valley/26 01 31 18 05 09 - 1");
  // The generator was seeded differently just before, so these seeds can only come from the file.
  EXPECT_EQ(foundation::RandomState.RandomStreams, recorded_seeds);
  SetReplayPlayingBack(false);
  // A session without recording writes nothing.
  ReplayState.ReplaySystem.Start(false, "Other");
  // An empty path tells the caller that nothing was saved, and not even the mission's folder is
  // made.
  EXPECT_TRUE(SaveReplay().empty());
  EXPECT_FALSE(std::filesystem::exists(folder.Host("Replays/Other")));
  platform::SetProgramFolder("");
}

}  // namespace
}  // namespace session
