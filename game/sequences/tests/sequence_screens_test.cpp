// The video and sequence screens: the sequence screen's keys and mouse, its end
// into a mission or the next form; the intro chain and its Esc; and the intro
// video's first frame drawn over the screen (an offscreen window), made by
// FFmpeg's own encoder in a temporary program folder.
#include "game/sequences/sequence_screens.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine_modules.h"
#include "foundation/archive/data_chain.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "game/sequences/sequences_hooks.h"
#include "game/sequences/sequences_state.h"
#include "graphics/layers/graphics_state.h"
#include "graphics/opengl/game_window.h"
#include "media/ffmpeg_writer.h"
#include "media/media_state.h"
#include "media/video_players.h"
#include "platform/host_paths.h"
#include "test_support/fake_clock.h"
#include "test_support/offscreen_gl.h"
#include "test_support/program_folder.h"
#include "toolkit/desktop.h"
#include "toolkit/dx_event.h"

namespace game {
namespace {

// A form that only counts its showings.
class NextForm : public toolkit::TDXForm {
 public:
  NextForm() : TDXForm(nullptr, 0, 0, 100, 100, u"Next") {}
};

// A program folder with a pak over it, the media players and the hooks the
// game would set, noting what they were asked.
class SequenceScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<test_support::TempProgramFolder>("screens");
    foundation::InitPPak();
    foundation::DataChain.gamePak = std::make_unique<foundation::TPak>(
        foundation::TPakOptions{.label = "GamePak", .sourceFolder = foundation::DataChain.gameFolder});
    engine::StartEngineModule("sound, music and video");
    ResetSequences();
    SequencesHooks.start_campaign_mission = [this](const std::string& save) { missions_.push_back(save); };
    SequencesHooks.show_background = [this] { ++backgrounds_; };
    next_ = toolkit::NewControl<NextForm>();
  }
  void TearDown() override {
    toolkit::FreeControl(screen_);
    toolkit::FreeControl(intro_);
    toolkit::FreeControl(next_);
    SequencesHooks = {};
    engine::EndEngineModule("sound, music and video");
    ResetSequences();
    engine::ResetEngineParts({"desktop", "data chain"});
    folder_.reset();
  }
  TPrcSeqForm* Screen(const std::string& script) {
    screen_ = toolkit::NewControl<TPrcSeqForm>(nullptr, u"PrcSeqForm", 0, 0, 800, 600, TSeqLook::FullScreen);
    screen_->Player->LoadText(script, "Videos\\AM\\test.seq");
    return screen_;
  }
  static toolkit::TDXEvent Event(uint8_t kind, int32_t key = 0) {
    toolkit::TDXEvent e;
    e.Kind = kind;
    e.Key = key;
    e.IsMouse = kind <= toolkit::event_kind::Move;
    return e;
  }
  // Ticks until the form hides (at most limit ticks); the ticks it took, or -1.
  static int TicksUntilHidden(toolkit::TDXForm* form, int limit = 50) {
    for (int i = 0; i < limit; ++i) {
      if (!form->Visible) return i;
      form->Tick();
      media::Media.players.videos->UpdateAll(0.04);
    }
    return form->Visible ? -1 : limit;
  }
  // A 64 x 48 intro video of one colour (red, green, blue), n frames at 25 a second.
  void WriteIntro(const std::string& name, std::array<uint8_t, 3> rgb, int frames) {
    std::vector<uint8_t> picture(64 * 48 * 3);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = rgb[i % 3];
    const std::vector<uint8_t> bytes =
        media::EncodeFFmpegVideo(64, 48, 25, std::vector<std::vector<uint8_t>>(static_cast<size_t>(frames), picture));
    ASSERT_FALSE(bytes.empty());
    folder_->Write(name, std::string(bytes.begin(), bytes.end()));
  }

  std::unique_ptr<test_support::TempProgramFolder> folder_;
  TPrcSeqForm* screen_ = nullptr;
  TVideoForm* intro_ = nullptr;
  NextForm* next_ = nullptr;
  std::vector<std::string> missions_;
  int backgrounds_ = 0;
};

TEST_F(SequenceScreens, MousePressesGoNowhereAndEscGoesToTheScript) {
  TPrcSeqForm* screen = Screen("key\nresult 5\nesc_entry\nresult 6\n");
  screen->Mission = "Am01-0$N";
  screen->Show();
  screen->Tick();  // "key": the script waits
  toolkit::TDXEvent click = Event(toolkit::event_kind::LeftDown);
  EXPECT_TRUE(screen->HandleEvent(click)) << "a click is swallowed";
  toolkit::TDXEvent right = Event(toolkit::event_kind::RightDown);
  EXPECT_TRUE(screen->HandleEvent(right));
  EXPECT_TRUE(screen->Player->waitingForKey) << "a click is no key";
  toolkit::TDXEvent other = Event(toolkit::event_kind::KeyDown, 'A');
  EXPECT_FALSE(screen->HandleEvent(other)) << "other keys are not the script's";
  toolkit::TDXEvent esc = Event(toolkit::event_kind::KeyDown, seq_key::Esc);
  EXPECT_TRUE(screen->HandleEvent(esc));
  // esc_entry, "result 6", the end of the commands, finished.
  EXPECT_EQ(TicksUntilHidden(screen), 4);
  EXPECT_EQ(SequencesState.sequenceResult, 6) << "Esc went on after esc_entry";
  EXPECT_EQ(missions_, std::vector<std::string>{"Am01-0$N"});
  EXPECT_EQ(backgrounds_, 0);
  EXPECT_TRUE(screen->Mission.empty());
}

TEST_F(SequenceScreens, EndFinishesAtOnceAndTheNextFormShows) {
  TPrcSeqForm* screen = Screen("key\nresult 5\n");
  screen->NextForm = next_;
  screen->Show();
  screen->Tick();
  toolkit::TDXEvent end = Event(toolkit::event_kind::KeyDown, seq_key::End);
  EXPECT_TRUE(screen->HandleEvent(end));
  EXPECT_FALSE(screen->Visible);
  EXPECT_TRUE(next_->Visible);
  EXPECT_EQ(backgrounds_, 1);
  EXPECT_TRUE(missions_.empty());
  EXPECT_EQ(SequencesState.sequenceResult, 1) << "the rest of the script did not run";
  EXPECT_EQ(screen->NextForm, nullptr);
}

TEST_F(SequenceScreens, AScriptThatDoesNotLoadFinishesAtItsFirstFrame) {
  screen_ = toolkit::NewControl<TPrcSeqForm>(nullptr, u"PrcSeqForm", 0, 0, 800, 600, TSeqLook::Receiver);
  EXPECT_FALSE(screen_->LoadSequence("Videos\\AM\\missing.seq"));
  screen_->Mission = "Am";
  screen_->Show();
  EXPECT_EQ(TicksUntilHidden(screen_), 1);
  EXPECT_EQ(missions_, std::vector<std::string>{"Am"});
}

TEST_F(SequenceScreens, TheIntroChainPassesOverMissingVideosToItsNextForm) {
  intro_ = toolkit::NewControl<TVideoForm>(nullptr, 0, 0, 800, 600, u"VideoForm");
  intro_->Stage = 1;
  intro_->FileName = "data4.qmp";
  intro_->NextForm = next_;
  intro_->Show();
  EXPECT_EQ(TicksUntilHidden(intro_), 3) << "Data4c.qmp, Data4b.qmp, then the end";
  EXPECT_TRUE(next_->Visible);
  EXPECT_EQ(backgrounds_, 1);
}

TEST_F(SequenceScreens, EscSkipsOneIntroVideoAtATime) {
  const test_support::FakeClock clock;
  WriteIntro("data4.qmp", {200, 40, 40}, 50);
  WriteIntro("Data4c.qmp", {40, 200, 40}, 50);
  WriteIntro("Data4b.qmp", {40, 40, 200}, 50);
  intro_ = toolkit::NewControl<TVideoForm>(nullptr, 0, 0, 800, 600, u"VideoForm");
  intro_->Stage = 1;
  intro_->FileName = "data4.qmp";
  intro_->NextForm = next_;
  intro_->Show();
  std::vector<std::string> played;
  for (int press = 0; press < 3; ++press) {
    ASSERT_NE(intro_->Video, nullptr) << press;
    EXPECT_TRUE(intro_->Video->playing) << press;
    played.push_back(intro_->Video->name);
    intro_->Tick();  // the video plays on: nothing happens
    EXPECT_TRUE(intro_->Video && intro_->Video->playing);
    intro_->KeyDown(27, 0);
    EXPECT_EQ(intro_->Video, nullptr);
    intro_->Tick();
  }
  EXPECT_EQ(played, (std::vector<std::string>{"data4.qmp", "Data4c.qmp", "Data4b.qmp"}));
  EXPECT_FALSE(intro_->Visible);
  EXPECT_TRUE(next_->Visible) << "three presses reach the next form";
}

// The intro video's first frame over the whole form, though its pixels carry
// no alpha: the screen draws it with blending off.
TEST_F(SequenceScreens, TheIntrosFirstFrameIsDrawnOverTheForm) {
  // The renderer's shaders come from the demo's game archive.
  foundation::DataChain.gamePak = std::make_unique<foundation::TPak>(foundation::TPakOptions{
      .label = "GamePak", .archiveName = "|" + platform::HostToEngine(std::string(QUEL_DEMO_DIR) + "/Data1")});
  test_support::OffscreenGl gl(160, 120, "video screen");
  if (!gl.ok()) GTEST_SKIP() << gl.error();
  const test_support::FakeClock clock;
  WriteIntro("data4.qmp", {200, 60, 30}, 10);
  toolkit::ToolkitState.ScreenModes[3] = {160, 120};
  // The game window's pixel format, in which the intro decoder gives its frames.
  graphics::GraphicsState.use565 = true;
  auto* video = toolkit::NewControl<TVideoForm_Base>(nullptr, 0, 0, 160, 120, u"PrcSeqForm");
  video->FileName = "data4.qmp";
  video->Show();
  ASSERT_NE(video->Video, nullptr);
  ASSERT_TRUE(video->Video->playing);
  test_support::StartFrame();
  video->Draw();
  // Inside the picture, away from the edges the lossy coding blurs.
  for (const auto& [x, y] : {std::pair{30, 25}, {80, 60}, {130, 95}}) {
    const test_support::Rgb p = test_support::FramePixel(x, y);
    EXPECT_NEAR(p[0], 200, 32) << x << "," << y;
    EXPECT_NEAR(p[1], 60, 32) << x << "," << y;
    EXPECT_NEAR(p[2], 30, 32) << x << "," << y;
  }
  video->Hide();
  toolkit::FreeControl(video);
  engine::ResetEngineParts({"screen modes"});
  graphics::GraphicsState.use565 = false;
}

}  // namespace
}  // namespace game
