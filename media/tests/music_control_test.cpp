// Music moods: a calm track until a battle has lasted 1.6 s, battle music until
// it has been over for 4.6 s, a mood forced by the scripts, and script values
// outside 0..5 counting as 0.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "foundation/archive/archive_format.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/random_streams.h"
#include "media/media_state.h"
#include "media/music_control.h"
#include "media/sound_archives.h"
#include "media/sound_player.h"
#include "media/wave_writer.h"
#include "platform/fake_voices.h"
#include "simulation/definitions/def_lookups.h"
#include "session/synchronised/session_values.h"
#include "simulation/side_contacts.h"
#include "simulation/definitions/definitions.h"
#include "test_support/fixture_writers.h"

namespace media {
namespace {

class MusicMoods : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::InitPPak();
    foundation::InitRandomStreams(77);
    ResetSoundPlayer();
    ResetMusicControl();
    savedMusic_ = simulation::Definitions.def_music;
    savedCounts_ = simulation::Definitions.def_music_counts;
    const std::vector<uint8_t> track = WriteWave({1, 16, 22050}, SampleBytes(std::vector<int16_t>(200, 500)));
    std::vector<test_support::ArchiveMember> members;
    for (const char* name : {"hudba\\Calm.wav", "hudba\\Battle.wav", "hudba\\Base.wav", "hudba\\Menu.wav"})
      members.push_back({name, foundation::kPakStored, track});
    Media.archives.threadPak = foundation::TPak::FromBytes("music", test_support::ArchiveImage(members), "\\m");
    Media.player.manualWorker = true;
    platform::StartManualClock(1000);
    auto device = std::make_unique<platform::FakeVoiceDevice>();
    device_ = device.get();
    SoundUseDevice(std::move(device));
    SoundSetActive(true);

    auto& music = simulation::Definitions.def_music;
    music = {};
    music.count = 3;
    music.entries[1] = {1, 3, "Calm"};
    music.entries[2] = {1, 1, "Battle"};
    music.entries[3] = {2, 2, "Base"};
    simulation::Definitions.def_music_counts = {};
    simulation::Definitions.def_music_counts[1][3] = 1;
    simulation::Definitions.def_music_counts[1][1] = 1;
    simulation::Definitions.def_music_counts[2][2] = 1;
    Media.music.menuMusicFlag = true;  // a mission owns the music
    simulation::ResetSideContacts();
    saved_max_sides_ = simulation::Definitions.def_max_sides;
  }
  void TearDown() override {
    simulation::ResetSideContacts();
    simulation::Definitions.def_max_sides = saved_max_sides_;
    ResetMusicControl();
    ResetSoundPlayer();
    Media.player.manualWorker = false;
    platform::StopManualClock();
    Media.archives.threadPak.reset();
    simulation::Definitions.def_music = savedMusic_;
    simulation::Definitions.def_music_counts = savedCounts_;
  }
  // One update 100 ms on, then the worker's pass.
  void Step() {
    platform::AdvanceManualClock(100);
    update_music(false);
    SoundWorkerPass();
  }
  // Steps until the music handle changes; the number of steps.
  int StepsUntilTheTrackChanges(int limit) {
    const int32_t before = Media.music.musicHandle;
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (Media.music.musicHandle != before) return i;
    }
    return -1;
  }

  platform::FakeVoiceDevice* device_ = nullptr;
  // The player's side (0 here) and side 2 exchange hits in one tick until their
  // heats make a battle; ResetSideContacts ends it.
  int32_t saved_max_sides_ = 0;
  static void StartBattle() {
    // A hit at tick 0 reads as the first one ever; the battle starts later on.
    if (session::SessionValues.current_tick == 0) session::SessionValues.current_tick = 1;
    if (simulation::Definitions.def_max_sides < 2) simulation::Definitions.def_max_sides = 2;
    for (int i = 0; i < 4; ++i) {
      simulation::TrackSideAttack(0, 2);
      simulation::TrackSideAttack(2, 0);
    }
  }
  simulation::tdefmusics savedMusic_;
  std::array<std::array<int16_t, 6>, 6> savedCounts_{};
};

TEST_F(MusicMoods, BattleMusicFollowsTheBattleWithItsDelays) {
  Step();
  EXPECT_EQ(Media.music.currentMood, 3);  // nothing near: the calm mood
  const int32_t calm = Media.music.musicHandle;
  EXPECT_TRUE(SoundIsPlaying(calm));

  StartBattle();
  EXPECT_EQ(StepsUntilTheTrackChanges(100), 16);  // 1.6 s into the battle
  EXPECT_EQ(Media.music.currentMood, 1);
  // The calm track fades out (step 200 a pass was set on it when it started).
  int32_t fade = 0;
  SoundInspectChannel(calm, [&](const TKanal& k) { fade = k.fadeStep; });
  EXPECT_EQ(fade, 200);

  simulation::ResetSideContacts();
  EXPECT_EQ(StepsUntilTheTrackChanges(100), 46);  // 4.6 s after it
  EXPECT_EQ(Media.music.currentMood, 3);
}

TEST_F(MusicMoods, ScriptsForceTheMoodAndTheSet) {
  Step();
  ASSERT_EQ(Media.music.currentMood, 3);
  Media.music.music_class = 2;  // near a base, at once
  Media.music.music_nat = 2;
  EXPECT_EQ(StepsUntilTheTrackChanges(5), 1);
  EXPECT_EQ(Media.music.currentMood, 2);

  // Out-of-range script values count as 0: the mood of the battle again, any set.
  Media.music.music_class = 9;
  Media.music.music_nat = -3;
  StartBattle();
  EXPECT_EQ(StepsUntilTheTrackChanges(100), 16);
  EXPECT_EQ(Media.music.currentMood, 1);
  EXPECT_EQ(PickMusicTrack(1, 77), "Battle");
  EXPECT_EQ(PickMusicTrack(6, 1), "");  // mood 6 counts as 0: no tracks
}

TEST_F(MusicMoods, LoadingHoldsTheMusicAndPauseTogglesIt) {
  Step();
  const int32_t calm = Media.music.musicHandle;
  Media.music.PauseMusic = true;
  Step();
  bool paused = false;
  SoundInspectChannel(calm, [&](const TKanal& k) { paused = k.paused; });
  EXPECT_TRUE(paused);
  Media.music.PauseMusic = false;
  Step();
  SoundInspectChannel(calm, [&](const TKanal& k) { paused = k.paused; });
  EXPECT_FALSE(paused);

  Media.music.firstTickCountdown = 3;  // the session's first ticks
  Step();
  EXPECT_EQ(Media.music.musicHandle, 0);
  EXPECT_EQ(Media.music.currentMood, 0);
  EXPECT_FALSE(SoundAnyPlaying());
}

}  // namespace
}  // namespace media
