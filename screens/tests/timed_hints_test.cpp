// Timed hints: sliding, expiry, chat kinds and the icon definitions.
#include <gtest/gtest.h>

#include "DUZA/builtins/builtins_hooks.h"
#include "DUZA/builtins/builtins_module.h"
#include "DUZA/script_compiler.h"
#include "DUZA/script_runner.h"
#include "DUZA/script_threads.h"
#include "engine/engine_modules.h"
#include "foundation/errors.h"
#include "graphics/opengl/game_window.h"
#include "media/media_state.h"
#include "media/game_sounds.h"
#include "map/drawers/map_drawers_hooks.h"
#include "map/view/effect_options.h"
#include "map/view/view_frame.h"
#include "screens/game_screen_links.h"
#include "screens/timed_hints.h"
#include "session/message_log.h"
#include "session/mission_folders.h"
#include "session/session_flow.h"
#include "session/session_hooks.h"
#include "simulation/simulation_hooks.h"
#include "simulation/speaker_caption.h"
#include "test_support/fake_clock.h"
#include "screens/screens_state.h"

namespace screens {
namespace {

// Sets up a hint panel 300 wide on a screen 1024 wide, which gives a spacing of 22. Time comes
// from the fake clock and moves only when a test advances it, so the offsets can be worked out
// exactly.
class TimedHints : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTimedHints();
    // Adding a hint plays a sound unless this is set.
    media::Media.sounds.noSound = true;
    savedWidth = graphics::DisplayState.VirtualScreenWidth;
    graphics::DisplayState.VirtualScreenWidth = 1024;
    // Has to follow the reset above, which replaces the whole hint state, panel width included.
    ScreensState.TimedHints.PanelWidth = 300;
  }
  void TearDown() override {
    ResetTimedHints();
    media::Media.sounds.noSound = false;
    graphics::DisplayState.VirtualScreenWidth = savedWidth;
  }
  int32_t Offset(size_t i) const { return ScreensState.TimedHints.Hints[i]->Offset; }
  test_support::FakeClock clock{100000};
  int32_t savedWidth = 0;
};

// A hint starts at the panel's width and moves left one pixel per millisecond until it meets the
// end of the one before it.
TEST_F(TimedHints, HintsSlideInAndRestBehindEachOther) {
  ASSERT_TRUE(AddHint(3, u"first", 0));
  ASSERT_TRUE(AddHint(4, u"second", 1000));
  AgeHints();
  EXPECT_EQ(Offset(0), 300);
  EXPECT_EQ(Offset(1), 322);  // no further left than the first's end
  clock.Advance(250);
  AgeHints();
  // The first hint is at 300 - 250 = 50. The second would be there too, but must stay behind it:
  // 50 + 22 = 72.
  EXPECT_EQ(Offset(0), 50);
  EXPECT_EQ(Offset(1), 72);
  clock.Advance(500);
  AgeHints();
  // At age 750 the plain sum is 300 - 750 = -450, so the first hint stops at 0 and the second at
  // 22. The second's lifetime of 1000 isn't over yet.
  EXPECT_EQ(Offset(0), 0);
  EXPECT_EQ(Offset(1), 22);
  // The spacing is worked out anew on each call, so the narrow screen's 19 applies at once to
  // hints already on the panel.
  graphics::DisplayState.VirtualScreenWidth = 640;
  AgeHints();
  EXPECT_EQ(Offset(1), 19);
}

// Hint a lives 1000 ms; b and c start 10 ms later, b without an end and c for 5000 ms. The order
// of the remaining hints is kept when one leaves.
TEST_F(TimedHints, ExpiredHintsLeaveAndTheRestMoveUpAtOnce) {
  AddHint(1, u"a", 1000);
  clock.Advance(10);
  AddHint(1, u"b", 0);
  AddHint(1, u"c", 5000);
  clock.Advance(900);
  AgeHints();
  ASSERT_EQ(ScreensState.TimedHints.Hints.size(), 3u);
  // All three have passed the 300 ms slide and rest at 0, 22 and 44.
  EXPECT_EQ(Offset(1), 22);
  // Now a is 1110 ms old, past its 1000, and is removed; b has to stand at 0 after this same call,
  // not one frame later.
  clock.Advance(200);
  AgeHints();
  ASSERT_EQ(ScreensState.TimedHints.Hints.size(), 2u);
  EXPECT_EQ(ScreensState.TimedHints.Hints[0]->Text, u"b");
  EXPECT_EQ(Offset(0), 0);
  EXPECT_EQ(Offset(1), 22);
  clock.Advance(1000000);  // lifetime 0 never expires
  AgeHints();
  ASSERT_EQ(ScreensState.TimedHints.Hints.size(), 1u);
  EXPECT_EQ(ScreensState.TimedHints.Hints[0]->Text, u"b");
  ClearHints();
  EXPECT_TRUE(ScreensState.TimedHints.Hints.empty());
}

// The return value tells whether the kind was accepted, not whether a hint was added: chat kind 24
// answers true, though it goes to the game screen's chat and not to the hint list.
TEST_F(TimedHints, ChatKindsAndKindsOutsideTheTableAddNoHint) {
  EXPECT_TRUE(AddHint(24, u"chat"));
  EXPECT_FALSE(AddHint(256, u"too high"));
  EXPECT_FALSE(AddHint(-1, u"too low"));
  EXPECT_TRUE(ScreensState.TimedHints.Hints.empty());
  // In add_hint the lifetime comes before the kind, and y before x, so 7 is Y and 5 is X.
  EXPECT_TRUE(add_hint(u"target", 30000, 1, 7, 5));
  ASSERT_EQ(ScreensState.TimedHints.Hints.size(), 1u);
  EXPECT_EQ(ScreensState.TimedHints.Hints[0]->X, 5);
  EXPECT_EQ(ScreensState.TimedHints.Hints[0]->Y, 7);
}

// A valid text is read first, then a faulty one, so the test also shows what an error leaves
// behind: the old icons are gone.
TEST_F(TimedHints, DefinitionsReadCleanlyAndNameAWrongKeyword) {
  // Mixed letter case and line breaks in odd places are fine, because the reader sees only words
  // in order.
  LoadHintDefsText("FileFormat 2\nid 3 filename warn.tga animcount 4\n speed 10 loop 1", "HintDefAmer.txt",
                   "Amer\\1024\\");
  const THintIcon& icon = ScreensState.TimedHints.Icons[3];
  EXPECT_EQ(icon.Picture, "Amer\\1024\\GameScreen\\warn.tga");
  EXPECT_EQ(icon.AnimCount, 4);
  EXPECT_EQ(icon.Speed, 10);
  EXPECT_EQ(icon.Loop, 1);
  try {
    LoadHintDefsText("fileformat 2\nid 1 filename a.tga\nanimcount 1 sped 2 loop 0", "HintDefRus.txt", "");
    // Reached only if no error was thrown for the misspelt keyword.
    ADD_FAILURE();
  } catch (const foundation::EQuelError& e) {
    EXPECT_NE(std::string(e.what()).find("\"speed\" expected, but \"sped\" found at line 3"), std::string::npos)
        << e.what();
  }
  EXPECT_TRUE(ScreensState.TimedHints.Icons[3].Picture.empty());  // the table was cleared first
  // The first text has an id one above the highest, 255; the second has a speed but no frames to
  // play. Both must be refused with an error.
  for (const char* bad : {"fileformat 2 id 256 filename a.tga animcount 1 speed 1 loop 0",
                          "fileformat 2 id 5 filename a.tga animcount 0 speed 3 loop 0"})
    EXPECT_THROW(LoadHintDefsText(bad, "HintDefArab.txt", ""), foundation::EQuelError) << bad;
}

// The session's restart hint reaches this screen's hint panel through the
// screen's links, once: its bit in the hint word keeps it from showing again.
TEST_F(TimedHints, TheSessionsRestartHintShowsOnThePanelOnce) {
  // A heading with the hint's name, the text itself and a closing line of dashes.
  const std::vector<std::u16string> lines = {u"COMMON HINT X Restart", u"Press F2 to play again.", u"---"};
  int32_t word = 0;
  // Local values take the place of the world's hint lines and hint word. The functions hold
  // references to them, so they are cleared again before this test returns.
  simulation::SimulationHooks.hint_lines = [&lines] { return &lines; };
  simulation::SimulationHooks.hint_word = [&word](int32_t) { return word; };
  simulation::SimulationHooks.set_hint_word = [&word](int32_t, int32_t value) { word = value; };
  engine::StartEngineModule("game screen links");
  ASSERT_TRUE(session::SessionHooks.screens.show_common_hint);
  session::SessionHooks.screens.show_common_hint(session::kRestartHint);
  // The second call finds the hint's bit set in the word and adds nothing.
  session::SessionHooks.screens.show_common_hint(session::kRestartHint);
  engine::EndEngineModule("game screen links");
  // Ending the module has to take the link away again, or the session would go on calling into a
  // screen that is gone.
  EXPECT_FALSE(session::SessionHooks.screens.show_common_hint);
  simulation::SimulationHooks.hint_lines = nullptr;
  simulation::SimulationHooks.hint_word = nullptr;
  simulation::SimulationHooks.set_hint_word = nullptr;
  ASSERT_EQ(ScreensState.TimedHints.Hints.size(), 1u);
  EXPECT_EQ(ScreensState.TimedHints.Hints[0]->Text, u"\rPress F2 to play again.");
  // Hints are numbered from 1 and bits from 0, hence the minus one.
  EXPECT_EQ(word, 1 << (session::kRestartHint - 1));
}

// The map's talking face and dialogue labels show the world's speaker caption
// while the game screen's links are on.
TEST_F(TimedHints, TheDialogueLabelsShowTheWorldsSpeakerCaption) {
  simulation::reset_speaker_caption();
  // The subtitles option is global, so its value is kept here and put back at the end.
  const uint8_t subtitles = map::MapViewData.EffectOptions[map::kEO_Subtitles];
  engine::StartEngineModule("game screen links");
  const map::TAnimLayerHooks& anim = map::MapDrawersHooks.anim_layer;
  // Checked before the calls below, since an unset link can't be called.
  ASSERT_TRUE(anim.dialogue_name && anim.dialogue_speech && anim.speaker && anim.speech_playing);
  EXPECT_EQ(anim.speaker(), nullptr);
  EXPECT_FALSE(anim.speech_playing());
  simulation::SpeakerCaption.caption = u"^00FF10Jon Ray:";
  simulation::SpeakerCaption.subtitle = u"Move out.";
  // The colour mark at the front comes through unchanged; the link passes the caption on as it is.
  EXPECT_EQ(anim.dialogue_name(), u"^00FF10Jon Ray:");
  EXPECT_EQ(anim.dialogue_speech(), u"Move out.");
  // The option is changed while the links are on, which shows that it is read at each call and not
  // copied when the module starts.
  map::MapViewData.EffectOptions[map::kEO_Subtitles] = 0;
  EXPECT_FALSE(simulation::SimulationHooks.subtitles_on());
  map::MapViewData.EffectOptions[map::kEO_Subtitles] = 1;
  EXPECT_TRUE(simulation::SimulationHooks.subtitles_on());
  engine::EndEngineModule("game screen links");
  EXPECT_FALSE(map::MapDrawersHooks.anim_layer.dialogue_name);
  EXPECT_FALSE(simulation::SimulationHooks.subtitles_on);
  map::MapViewData.EffectOptions[map::kEO_Subtitles] = subtitles;
  simulation::reset_speaker_caption();
}

// A script's campaign hint reaches the hint panel through the screen's links
// with the script's parameter as its icon, and stays until cleared.
TEST_F(TimedHints, AScriptsCampaignHintStaysOnThePanelWithItsIcon) {
  // The built-ins start before the screen's links and end after them, so the hook the links fill
  // exists the whole time.
  engine::StartEngineModule("script built-ins");
  session::MissionFolders.campaign_number = 1;
  session::MissionFolders.mission_number = 3;
  session::MissionFolders.hints = {u"Am03 HINT X Bridge", u"Cross the bridge.", u"---"};
  engine::StartEngineModule("game screen links");
  std::string error;
  // The script asks for 'bridge' while the heading says "Bridge", so the hint is found in either
  // letter case. The result goes into an exported variable that can be read after the run.
  ASSERT_TRUE(duza::DuzaCompileSources({{"Main", "export r; starting r := HintSpec('bridge', 5);"}}, error)) << error;
  duza::TDuzaRunOptions options;
  options.ticks = 1;
  duza::DuzaRunTicks(options);
  engine::EndEngineModule("game screen links");
  EXPECT_FALSE(duza::BuiltinsHooks.show_hint);
  // Has to be read before the script state is freed in the next line.
  const auto variables = duza::DuzaVariableTexts();
  duza::DuzaFreeScriptState();
  engine::EndEngineModule("script built-ins");
  // All shared values are put back before the checks, so a failing assertion leaves nothing behind
  // for other tests.
  session::MissionFolders.campaign_number = session::MissionFolders.mission_number = 0;
  session::MissionFolders.hints.clear();
  session::ClearMessageLog();
  EXPECT_EQ(variables, (std::vector<std::pair<std::string, std::string>>{{"r", "1"}}));
  ASSERT_EQ(ScreensState.TimedHints.Hints.size(), 1u);
  const THint& hint = *ScreensState.TimedHints.Hints[0];
  EXPECT_EQ(hint.Text, u"Cross the bridge.");
  EXPECT_EQ(hint.Kind, 5);
  // 0 means without an end, so the ten minutes the clock advances below don't remove it.
  EXPECT_EQ(hint.Lifetime, 0);
  EXPECT_EQ(hint.X, -1);
  EXPECT_EQ(hint.Y, -1);
  clock.Advance(600000);
  AgeHints();
  EXPECT_EQ(ScreensState.TimedHints.Hints.size(), 1u);
}

}  // namespace
}  // namespace screens
