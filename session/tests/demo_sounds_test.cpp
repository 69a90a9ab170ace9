// The demo data's sounds fit its tables: every track of the music table and
// every voice line the bark code can ask for are in the demo sound archive, so
// the demo plays music and speaks instead of falling back to silent captions,
// and so does every dialogue line of the demo skirmish.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "engine/engine_modules.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/data_chain.h"
#include "foundation/random_streams.h"
#include "media/exclamations.h"
#include "media/game_sounds.h"
#include "platform/host_paths.h"
#include "session/game_init.h"
#include "simulation/definitions/definitions.h"
#include "simulation/objects/world_links.h"

namespace {

class DemoSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetProgramFolder(QUEL_DEMO_DIR);
    foundation::InitPPak();
    foundation::DataChain.gamePak =
        std::make_unique<foundation::TPak>(foundation::TPakOptions{.label = "GamePak", .archiveName = "Data1"});
    foundation::DataChain.soundPak =
        std::make_unique<foundation::TPak>(foundation::TPakOptions{.label = "SoundPak", .archiveName = "Data2"});
    ASSERT_NO_THROW(session::game_init());
  }
  void TearDown() override {
    engine::ResetEngineParts({"data chain"});
    platform::SetProgramFolder("");
    simulation::reset_world_links();
    engine::ResetEngineParts({"definitions"});
  }
};

TEST_F(DemoSounds, EveryMusicTrackIsInTheArchive) {
  const auto& music = simulation::Definitions.def_music;
  ASSERT_GT(music.count, 0);
  for (int32_t mood = 0; mood <= 4; ++mood) {
    int32_t tracks = 0;
    for (const auto& row : simulation::Definitions.def_music_counts) tracks += row[static_cast<size_t>(mood)];
    EXPECT_GT(tracks, 0) << "no track for mood " << mood;
  }
  for (int32_t i = 1; i <= music.count; ++i) {
    const std::string& track = music.entries[static_cast<size_t>(i)].track;
    EXPECT_TRUE(media::MainSoundExists("hudba\\" + track)) << track;
  }
  EXPECT_TRUE(media::MainSoundExists("hudba\\Menu"));
}

TEST_F(DemoSounds, EveryVoiceLineTheBarksAskForIsInTheArchive) {
  foundation::InitRandomStreams(77);
  const auto& exclamations = simulation::Definitions.def_exclamations;
  const auto& voices = simulation::Definitions.def_voices;
  ASSERT_GT(exclamations.count, 0);
  ASSERT_GT(voices.count, 0);
  std::set<std::string> asked;
  // Enough draws of stream 7 that every variant of every line comes up.
  for (int32_t n = 1; n <= exclamations.count; ++n) {
    for (int32_t v = 1; v <= voices.count; ++v) {
      for (int draw = 0; draw < 200; ++draw) {
        int32_t number = n;
        const std::string stem =
            media::ExclamationFile(number, voices.entries[static_cast<size_t>(v)].number, std::string());
        if (!stem.empty()) asked.insert(stem);
      }
    }
  }
  EXPECT_GE(asked.size(), 5u);
  // The bark plays the file named by its key, "EX_" and the stem.
  for (const std::string& stem : asked) {
    std::string path = "EX_" + stem;
    EXPECT_TRUE(media::FindExclamationFile(path) && media::MainSoundExists(path)) << path;
  }
}

// Every dialogue line of the demo skirmish's texts ("$ <identifier>") has its
// speech file, named as the scripts' Say names it: campaign Am, mission 00.
TEST_F(DemoSounds, EveryDialogueLineOfTheDemoMissionIsInTheArchive) {
  std::ifstream texts(std::string(QUEL_DEMO_DIR) + "/Missions/_skirmish/DemoValley/texts.txt");
  ASSERT_TRUE(texts) << "no demo mission texts";
  int32_t lines = 0;
  for (std::string line; std::getline(texts, line);) {
    if (line.rfind("$ ", 0) != 0) continue;
    std::string identifier = line.substr(2);
    while (!identifier.empty() && (identifier.back() == '\r' || identifier.back() == ' ')) identifier.pop_back();
    std::string path = "Am\\00\\00_" + identifier.substr(1);
    ++lines;
    EXPECT_TRUE(media::find_dialog_sound(path) && media::MainSoundExists(path)) << path;
  }
  EXPECT_GE(lines, 2);
}

}  // namespace
