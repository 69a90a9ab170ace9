// The demo videos that the tools draw play through their players: the Theora
// intro, the AVI briefing with its sound, the palette animation with its
// subtitles and the text-mode video over the demo glyph sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/engine_modules.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/data_chain.h"
#include "media/media_stream.h"
#include "media/ascii_video.h"
#include "media/ffmpeg_reader.h"
#include "media/theora_video.h"
#include "media/vesno_video.h"
#include "platform/host_paths.h"

namespace media {
namespace {

class DemoVideos : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetProgramFolder(QUEL_DEMO_DIR);
    foundation::InitPPak();
    foundation::DataChain.gamePak =
        std::make_unique<foundation::TPak>(foundation::TPakOptions{.label = "GamePak", .archiveName = "Data1"});
  }
  void TearDown() override {
    ResetAsciiGlyphs();
    engine::ResetEngineParts({"data chain"});
    platform::SetProgramFolder("");
  }
  static std::unique_ptr<TMediaStream> Video(const std::string& name) {
    return OpenFileStream(platform::ProgramFolderEngine() + "videos\\" + name);
  }
  // The share of the picture's bytes that are not black.
  static double Lit(const std::vector<uint8_t>& picture) {
    if (picture.empty()) return 0;
    return static_cast<double>(std::count_if(picture.begin(), picture.end(), [](uint8_t b) { return b > 16; })) /
           static_cast<double>(picture.size());
  }
};

TEST_F(DemoVideos, TheIntroRisesForThreeSecondsAndEnds) {
  TVQZ_TheoraVideo intro("Intro", Video("Intro.ogv"));
  ASSERT_TRUE(intro.Valid());
  EXPECT_EQ(intro.PictureWidth(), 320);
  EXPECT_EQ(intro.PictureHeight(), 240);
  EXPECT_DOUBLE_EQ(intro.FramesPerSecond(), 25.0);
  EXPECT_FALSE(intro.AddTime(2.9));
  intro.ConvertFrame();
  EXPECT_GT(Lit(intro.Picture()), 0.5);
  EXPECT_TRUE(intro.AddTime(0.2));  // past the last frame: back to the start
}

TEST_F(DemoVideos, TheBriefingHasItsFramesAndItsSound) {
  TFFmpegReader briefing(Video("Briefing.avi"));
  ASSERT_TRUE(briefing.Valid());
  EXPECT_EQ(briefing.Width(), 160);
  EXPECT_EQ(briefing.Height(), 120);
  EXPECT_EQ(briefing.FrameCount(), 50);
  EXPECT_TRUE(briefing.HasAudio());
}

TEST_F(DemoVideos, TheRadarSweepsUnderItsSubtitles) {
  std::unique_ptr<TMediaStream> file = Video("Radar.prx");
  ASSERT_NE(file, nullptr);
  TPrcX radar(*file);
  ASSERT_TRUE(radar.valid) << radar.error;
  EXPECT_EQ(radar.FrameCount(), 50);
  radar.LoadSubtitles("videos\\Radar.wri");
  ASSERT_EQ(radar.subtitles.size(), 2u);
  radar.Update(0.5);  // frame 12
  radar.UpdateSubtitle();
  EXPECT_EQ(radar.subtitleText, u"Scanning the north ridge...");
  radar.Update(0.7);  // frame 30
  radar.UpdateSubtitle();
  EXPECT_EQ(radar.subtitleText, u"Contact: one vehicle.");
  EXPECT_GT(Lit(radar.CurrentPicture()), 0.02);  // the grid and the sweep on black
}

TEST_F(DemoVideos, TheTerminalTypesItsReportInTheDemoGlyphs) {
  LoadAsciiGlyphs();
  std::unique_ptr<TMediaStream> file = Video("Terminal.frm");
  ASSERT_NE(file, nullptr);
  TASCII terminal(*file);
  ASSERT_TRUE(terminal.valid) << terminal.error;
  terminal.SeekFrame(0);
  EXPECT_EQ(Lit(terminal.CurrentPicture()), 0.0);  // the empty screen
  terminal.SeekFrame(terminal.FrameCount() - 1);
  EXPECT_GT(Lit(terminal.CurrentPicture()), 0.01);  // the typed report
}

}  // namespace
}  // namespace media
