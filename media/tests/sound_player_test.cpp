// The sound thread's worker, run pass by pass on the test's thread over fake
// voices: handles and the waiting list, timed handles, fades, pan and volume,
// streamed refills, cue loops and the bound of StopAll.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/clock.h"
#include "foundation/archive/archive_format.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/data_chain.h"
#include "media/media_state.h"
#include "media/sound_archives.h"
#include "media/sound_player.h"
#include "media/wave_writer.h"
#include "platform/fake_voices.h"
#include "test_support/fixture_writers.h"

namespace media {
namespace {

using platform::TFakeVoiceRecord;

// 8-bit mono at 1000 Hz: one byte a sample, 1000 bytes a second, so a streamed
// voice holds 2000 bytes in two halves of 1000.
std::vector<uint8_t> Ramp(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 % 251);
  return v;
}

class SoundPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::InitPPak();
    ResetSoundPlayer();
    const TWaveSpec slow{1, 8, 1000};
    longData_ = Ramp(2500);
    const uint32_t cues[] = {100, 300};
    loopData_ = Ramp(600);
    std::vector<test_support::ArchiveMember> members = {
        {"Effects\\short.wav", foundation::kPakStored, WriteWave({1, 16, 22050}, SampleBytes(std::vector<int16_t>(400, 1000)))},
        {"Effects\\long.wav", foundation::kPakStored, WriteWave(slow, longData_)},
        {"Effects\\loop.wav", foundation::kPakStored, WriteWave(slow, loopData_, cues)},
        {"Dialogs\\line.wav", foundation::kPakStored, WriteWave(slow, Ramp(1500))},
    };
    Media.archives.threadPak =
        foundation::TPak::FromBytes("test", test_support::ArchiveImage(members), "\\test\\sounds");
    Media.player.manualWorker = true;
    platform::StartManualClock(5000);
    auto device = std::make_unique<platform::FakeVoiceDevice>();
    device_ = device.get();
    SoundUseDevice(std::move(device));
    SoundSetActive(true);
  }
  void TearDown() override {
    ResetSoundPlayer();
    Media.player.manualWorker = false;
    platform::StopManualClock();
    Media.archives.threadPak.reset();
  }

  // The voice made last.
  TFakeVoiceRecord& LastVoice() {
    auto voices = device_->Voices();
    EXPECT_FALSE(voices.empty());
    return *voices.back();
  }
  std::vector<uint8_t> Half(TFakeVoiceRecord& v, int which) {
    const size_t half = v.bytes.size() / 2;
    return {v.bytes.begin() + static_cast<ptrdiff_t>(which * half),
            v.bytes.begin() + static_cast<ptrdiff_t>((which + 1) * half)};
  }
  std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t from, size_t n) {
    return {v.begin() + static_cast<ptrdiff_t>(from), v.begin() + static_cast<ptrdiff_t>(from + n)};
  }

  platform::FakeVoiceDevice* device_ = nullptr;
  std::vector<uint8_t> longData_, loopData_;
};

TEST_F(SoundPlayerTest, HandlesWaitPlayAndEnd) {
  const int32_t a = SoundPlayGlobal("Effects\\short.wav", false, 0, false);
  const int32_t missing = SoundPlayGlobal("Effects\\none.wav", false, 0, false);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(missing, 2);
  // Queued and not yet started: waiting counts as playing.
  EXPECT_TRUE(SoundIsPlaying(a));
  EXPECT_TRUE(SoundIsPlaying(missing));
  EXPECT_EQ(SoundPlayAt("Effects\\short.wav", 1001, 0, false, 0, false), -1);
  EXPECT_EQ(SoundPlayAt("Effects\\short.wav", 0, -1001, false, 0, false), -1);

  SoundWorkerPass();
  EXPECT_TRUE(SoundIsPlaying(a));
  EXPECT_FALSE(SoundIsPlaying(missing));  // refused by the worker, gone from the waiting list
  EXPECT_EQ(SoundChannelHandles(), std::vector<int32_t>{a});
  TFakeVoiceRecord& v = LastVoice();
  EXPECT_EQ(v.segments, 1);
  EXPECT_EQ(v.bytes.size(), 800u);  // static: the whole sound
  EXPECT_FALSE(v.looping);

  device_->Advance(v, 800);  // played out
  SoundWorkerPass();
  EXPECT_FALSE(SoundIsPlaying(a));
  EXPECT_FALSE(SoundAnyPlaying());
  EXPECT_TRUE(v.freed);
}

TEST_F(SoundPlayerTest, TimedHandlesShareTheCounterAndEndByTheClock) {
  const int32_t played = SoundPlayGlobal("Effects\\short.wav", false, 0, false);
  const int32_t timed = SoundAddTimedHandle(500);
  EXPECT_EQ(timed, played + 1);
  platform::AdvanceManualClock(500);
  EXPECT_TRUE(SoundIsPlaying(timed));  // the end time itself still counts
  platform::AdvanceManualClock(1);
  EXPECT_FALSE(SoundIsPlaying(timed));

  const int32_t stopped = SoundAddTimedHandle(1000);
  SoundStop(stopped, false);
  EXPECT_FALSE(SoundIsPlaying(stopped));
  const int32_t past = SoundAddTimedHandle(-20);  // a negative length ends now
  platform::AdvanceManualClock(1);
  EXPECT_FALSE(SoundIsPlaying(past));
}

TEST_F(SoundPlayerTest, WithoutAWorkerOnlyDialogueLinesLastTheirLength) {
  SoundSetActive(false);
  // Without a worker the main thread's set answers: the same archive here.
  foundation::DataChain.soundPak = std::move(Media.archives.threadPak);
  foundation::DataChain.soundPak->TakeOwnership();
  EXPECT_EQ(SoundPlayGlobal("Effects\\short.wav", false, 0, false), 0);
  EXPECT_EQ(SoundPlayGlobal("Dialogs\\none.wav", false, 0, false), 0);
  const int32_t line = SoundPlayGlobal("Dialogs\\line.wav", false, 0, false);
  EXPECT_GT(line, 0);
  platform::AdvanceManualClock(1500);  // 1500 bytes at 1000 bytes a second
  EXPECT_TRUE(SoundIsPlaying(line));
  platform::AdvanceManualClock(1);
  EXPECT_FALSE(SoundIsPlaying(line));
  EXPECT_TRUE(device_->Voices().empty());
  foundation::DataChain.soundPak = nullptr;
}

TEST_F(SoundPlayerTest, FadeInRisesInFourPassesAndEndLoopFadesOut) {
  const int32_t h = SoundPlayGlobal("Effects\\short.wav", true, -300, true);
  SoundWorkerPass();
  TFakeVoiceRecord& v = LastVoice();
  EXPECT_TRUE(v.looping);  // a loop without a cue region: the whole sound, looping
  std::vector<int32_t> levels = {v.volume};
  for (int i = 0; i < 5; ++i) {
    SoundWorkerPass();
    levels.push_back(v.volume);
  }
  // Started 4000 below its volume and risen one step of 1000 in every pass, the
  // first one included: at its volume after four passes.
  EXPECT_EQ(levels, (std::vector<int32_t>{-3300, -2300, -1300, -300, -300, -300}));

  SoundEndLoop(h);
  std::vector<int32_t> out;
  while (SoundIsPlaying(h) && out.size() < 10) {
    SoundWorkerPass();
    out.push_back(v.volume);
  }
  // -1000 a pass; below -5000 the sound stops (its last level is not set).
  EXPECT_EQ(out, (std::vector<int32_t>{-1300, -2300, -3300, -4300, -5300, -5300}));
  EXPECT_FALSE(SoundIsPlaying(h));
}

TEST_F(SoundPlayerTest, PanAndVolumeFollowTheListener) {
  struct Case {
    int32_t x, y, listenerX, listenerY, pan, volume;
  } cases[] = {
      {10, 0, 0, 0, 500, -200},      // ten units right: pan 500, -200
      {-10, 0, 0, 0, -500, -200},
      {3, 4, 0, 0, 150, -100},       // distance 5
      {100, 0, 50, 0, 800, -1000},   // pan clamped
      {-100, 0, 0, 0, -800, -2000},
      {0, 600, 0, 0, 0, -10000},     // -12000 held at silence
      {10, 0, kMutedListener, 0, 0, -10000},
  };
  for (const Case& c : cases) {
    SoundSetListener(c.listenerX, c.listenerY);
    const int32_t h = SoundPlayAt("Effects\\short.wav", c.x, c.y, false, 0, false);
    SoundWorkerPass();
    TFakeVoiceRecord& v = LastVoice();
    EXPECT_EQ(v.pan, c.pan) << c.x << "," << c.y;
    EXPECT_EQ(v.volume, c.volume) << c.x << "," << c.y;
    SoundStop(h, false);
    SoundWorkerPass();
  }
  // A move of the sound and a new volume take effect on the next pass.
  SoundSetListener(0, 0);
  const int32_t h = SoundPlayAt("Effects\\short.wav", 0, 0, false, -50, false);
  SoundWorkerPass();
  SoundSetPosition(h, -10, 0);
  SoundSetVolume(h, -150);
  SoundWorkerPass();
  EXPECT_EQ(LastVoice().pan, -500);
  EXPECT_EQ(LastVoice().volume, -350);
}

TEST_F(SoundPlayerTest, StreamsRefillHalfByHalfAndEndOneHalfAfterTheData) {
  Media.player.staticLimit = 1000;
  const int32_t h = SoundPlayGlobal("Effects\\long.wav", false, 0, false);
  SoundWorkerPass();
  TFakeVoiceRecord& v = LastVoice();
  ASSERT_EQ(v.segments, 2);
  ASSERT_EQ(v.bytes.size(), 2000u);  // two seconds
  // The cursor starts in the second half: the first pass fills the first half and
  // plays from its start; the next finds the cursor there and fills the second.
  EXPECT_TRUE(v.playing);
  EXPECT_TRUE(v.looping);
  EXPECT_EQ(Half(v, 0), Slice(longData_, 0, 1000));
  SoundWorkerPass();
  EXPECT_EQ(Half(v, 1), Slice(longData_, 1000, 1000));
  SoundWorkerPass();  // still in the first half: nothing to do
  EXPECT_EQ(v.writes.size(), 2u);

  device_->Advance(v, 1000);  // into the second half: the first gets the rest and padding
  SoundWorkerPass();
  std::vector<uint8_t> tail = Slice(longData_, 2000, 500);
  tail.resize(1000, 127);  // 8-bit silence as the player pads it
  EXPECT_EQ(Half(v, 0), tail);
  device_->Advance(v, 1000);  // no data left: ended, the half is padding only
  SoundWorkerPass();
  EXPECT_EQ(Half(v, 1), std::vector<uint8_t>(1000, 127));
  EXPECT_TRUE(SoundIsPlaying(h));
  device_->Advance(v, 1000);  // the next switch stops it
  SoundWorkerPass();
  EXPECT_FALSE(SoundIsPlaying(h));
  EXPECT_TRUE(v.freed);
}

TEST_F(SoundPlayerTest, CueLoopsGoRoundTheirRegionUntilTheLoopEnds) {
  // Cue points 100 and 300: the loop region is bytes 100..299.
  const int32_t h = SoundPlayGlobal("Effects\\loop.wav", true, 0, false);
  SoundWorkerPass();
  TFakeVoiceRecord& v = LastVoice();
  ASSERT_EQ(v.segments, 2);
  std::vector<uint8_t> expected = Slice(loopData_, 0, 300);
  for (int i = 0; i < 4; ++i) {
    const auto round = Slice(loopData_, 100, 200);
    expected.insert(expected.end(), round.begin(), round.end());
  }
  expected.resize(1000);
  EXPECT_EQ(Half(v, 0), expected);

  // Ending the loop plays on from where the read stands (100 bytes into the
  // region) to the end of the data instead of going round.
  SoundEndLoop(h);
  SoundWorkerPass();
  std::vector<uint8_t> rest = Slice(loopData_, 200, 400);
  rest.resize(1000, 127);
  EXPECT_EQ(Half(v, 1), rest);
}

TEST_F(SoundPlayerTest, StopAllWaitsForTheSoundsButNoLongerThanItsBound) {
  SoundPlayGlobal("Effects\\short.wav", true, 0, false);
  SoundPlayGlobal("Effects\\long.wav", true, 0, false);
  SoundAddTimedHandle(5000);
  SoundWorkerPass();
  uint32_t before = platform::TickCountMilliseconds();
  SoundStopAll();
  EXPECT_FALSE(SoundAnyPlaying());
  EXPECT_EQ(platform::TickCountMilliseconds() - before, 10u) << "one wait";

  device_->voicesIgnoreStop = true;  // a device whose voices never stop
  SoundPlayGlobal("Effects\\short.wav", true, 0, false);
  SoundWorkerPass();
  before = platform::TickCountMilliseconds();
  SoundStopAll();
  EXPECT_TRUE(SoundAnyPlaying());
  EXPECT_EQ(platform::TickCountMilliseconds() - before, 1000u) << "a hundred waits";
}

TEST_F(SoundPlayerTest, PauseKeepsTheCursorAndResumesThere) {
  Media.player.staticLimit = 1000;
  const int32_t h = SoundPlayGlobal("Effects\\long.wav", false, 0, false);
  SoundWorkerPass();
  TFakeVoiceRecord& v = LastVoice();
  device_->Advance(v, 300);
  SoundPauseToggle(h);
  SoundWorkerPass();
  EXPECT_FALSE(v.playing);
  EXPECT_TRUE(SoundIsPlaying(h));  // paused sounds stay
  v.cursor = 0;                    // whatever the device did meanwhile
  SoundPauseToggle(h);
  SoundWorkerPass();
  EXPECT_TRUE(v.playing);
  EXPECT_EQ(v.cursor, 300u);
}

}  // namespace
}  // namespace media
