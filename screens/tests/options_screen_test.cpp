// The options screen storing on OK and putting back on Cancel, in a temporary
// profile's registry tree.
#include "engine/engine_modules.h"
#include "screens/options_screen.h"
#include "media/media_state.h"

#include <gtest/gtest.h>

#include "foundation/archive/archive_format.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/data_chain.h"
#include "foundation/game_tables.h"
#include "foundation/process_helpers.h"
#include "foundation/reg_tree.h"
#include "foundation/text/language_texts.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/picture_adjustment.h"
#include "map/view/effect_options.h"
#include "map/view/view_frame.h"
#include "media/game_sounds.h"
#include "media/sound_archives.h"
#include "media/sound_player.h"
#include "media/wave_writer.h"
#include "platform/clock.h"
#include "platform/fake_voices.h"
#include "platform/host_paths.h"
#include "session/game_options.h"
#include "session/local/local_state.h"
#include "session/synchronised/session_values.h"
#include "test_support/fixture_writers.h"
#include "test_support/mouse_events.h"
#include "test_support/program_folder.h"
#include "toolkit/floating_hints.h"
#include "toolkit/template_controls.h"
#include "toolkit/ui_colours.h"
#include "screens/screens_state.h"

namespace screens {
namespace {

// Drives the options form by its sliders, switches and commands, and reads the results from global
// media, toolkit, session and map state and from the profile's registry tree. FormShow copies the
// current values into the controls, so SetUp gives the globals known values first. Volume, gamma
// and brightness take effect while their sliders move and Cancel puts the live values back,
// whereas speed and switches wait for OK. A derived fixture adds a sound player over fake voices
// to count test sounds. TearDown resets the shared state for the next test.
class OptionsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The game folder is set before the registry trees are made, and the profile is chosen after
    // that. The form and Stored both rely on the profile's tree.
    foundation::DataChain.gameFolder = platform::ProgramFolderEngine();
    foundation::InitRegistryTrees();
    foundation::SetProfile(u"Tester");
    // The three volumes differ, so a bar wired to the wrong one shows a wrong position.
    media::Media.sounds.musicVolume = -400;
    media::Media.sounds.effectsVolume = -500;
    media::Media.sounds.speechVolume = -100;
    toolkit::ToolkitState.Gamma = 3;
    toolkit::ToolkitState.Brightness = 7;
    session::SessionValues.game_speed = 4;
    session::SessionValues.multiplayer_game = false;
    // Starts unpaused, so a set flag after FormShow can only come from showing the screen.
    session::LocalSession.pause_flag = false;
    // The labels' named styles.
    std::vector<toolkit::TNamedColour> named;
    for (const char* name : {"Label text", "Label text hi-light", "Label text outline", "Button text", "Button text hi-light", "Button text hi-light disable", "Button text outline", "Button text disable", "CheckBox text", "Listbox text", "Edit text", "ToolTip text"}) named.push_back({name, {}});
    toolkit::LoadUIColorsFromText(toolkit::WriteUIColors({}, named), "UIColors.txt");
    form_ = toolkit::NewControl<TOptiony>(nullptr, 0, 0, 0, 0, u"Options");
    form_->FormShow();
  }
  void TearDown() override {
    form_->Free();
    engine::ResetEngineParts({"interface colours"});
    session::GameOptions = {};
    session::LocalSession.pause_flag = false;
    // OK writes into these options, for example a 0 for the subtitles, so they are set again for
    // later tests.
    map::MapViewData.EffectOptions = {1, 1, 1, 1, 1, 1, 1, 1, 0};
    toolkit::ToolkitState.Gamma = toolkit::ToolkitState.Brightness = 0;
    graphics::DisplayState.GameWindow.pictureAdjustment = {};
    // The profile's tree is released and its name cleared before the registry trees are shut down.
    foundation::GameTables.ProfileRegTree.reset();
    foundation::GameTables.CurrentProfile.clear();
    foundation::DoneRegistryTrees();
    foundation::DataChain.gameFolder.clear();
  }
  // Callers pass a fallback that differs from the value they expect, so an entry that was never
  // written fails the check. The profile's tree must exist, as it is used without a test for null.
  int32_t Stored(const char* name, int32_t fallback) {
    return foundation::GameTables.ProfileRegTree->ReadInteger(name, fallback);
  }

  // As a member it is constructed before SetUp and destroyed after TearDown, so it outlives the
  // registry trees that SetUp makes.
  test_support::TempProgramFolder folder_{"options_screen"};
  TOptiony* form_ = nullptr;
};

TEST_F(OptionsScreen, ShowingLoadsTheCurrentValuesAndPausesASinglePlayerGame) {
  // A volume bar stands at the volume plus 5000: -400 gives 4600, -500 gives 4500 and -100 gives
  // 4900.
  EXPECT_EQ(form_->MusicBar->Position, 4600);
  EXPECT_EQ(form_->EffectsBar->Position, 4500);
  EXPECT_EQ(form_->SpeechBar->Position, 4900);
  EXPECT_EQ(form_->GammaBar->Position, 3);
  EXPECT_EQ(form_->BrightnessBar->Position, 7);
  EXPECT_EQ(form_->SpeedBar->Position, 4);
  EXPECT_TRUE(form_->SpeedBar->Enabled);
  EXPECT_TRUE(session::LocalSession.pause_flag);
  EXPECT_TRUE(form_->ShowDone);
}

TEST_F(OptionsScreen, SlidersApplyAtOnceAndOkStoresTheRest) {
  form_->MusicBar->SetPosition(5000);
  EXPECT_EQ(media::Media.sounds.musicVolume, 0);
  // Position 5000 is volume 0, and it is already stored here, before OK.
  EXPECT_EQ(Stored("VolumeMusic", -1), 0);
  form_->GammaBar->SetPosition(20);
  EXPECT_EQ(toolkit::ToolkitState.Gamma, 20);
  EXPECT_EQ(Stored("Gamma", -1), 20);
  const graphics::TPictureAdjustment& shown = graphics::DisplayState.GameWindow.pictureAdjustment;
  // Gamma is the new 20 while brightness is still the 7 from SetUp; the picture is worked out from
  // both.
  EXPECT_FLOAT_EQ(shown.exponent, graphics::PictureAdjustmentFor(20, 7).exponent) << "the picture follows the slider";
  EXPECT_FLOAT_EQ(shown.lift, graphics::PictureAdjustmentFor(20, 7).lift);
  form_->SpeedBar->SetPosition(7);
  EXPECT_EQ(session::SessionValues.game_speed, 4) << "speed waits for OK";
  form_->SubtitlesBox->SetChecked(false);
  form_->RunAwayWoundedBox->SetChecked(true);
  form_->RunAwayNonCombatBox->SetChecked(false);
  form_->Command(kOptionsOk);
  EXPECT_EQ(form_->ModalResult, kOptionsOk);
  EXPECT_EQ(session::SessionValues.game_speed, 7);
  EXPECT_EQ(map::MapViewData.EffectOptions[map::kEO_Subtitles], 0);
  EXPECT_TRUE(session::GameOptions.RunAwayWounded);
  EXPECT_FALSE(session::GameOptions.RunAwayNonCombat);
  // This holds although the test never touches the switch.
  EXPECT_TRUE(session::GameOptions.PermanentStandGround);
  // What OK wrote is what the next showing reads.
  session::GameOptions = {};
  // The session's options were just cleared, so the run away switches can only get their states
  // back from what OK stored.
  form_->FormShow();
  EXPECT_TRUE(form_->RunAwayWoundedBox->Checked);
  EXPECT_FALSE(form_->RunAwayNonCombatBox->Checked);
  EXPECT_FALSE(form_->SubtitlesBox->Checked);
}

TEST_F(OptionsScreen, CancelPutsBackWhatTheScreenWasShownWith) {
  form_->MusicBar->SetPosition(1000);
  form_->EffectsBar->SetPosition(0);
  form_->GammaBar->SetPosition(30);
  form_->BrightnessBar->SetPosition(60);
  form_->SpeedBar->SetPosition(1);
  form_->RunAwayVehiclesBox->SetChecked(true);
  form_->Command(kOptionsCancel);
  EXPECT_EQ(form_->ModalResult, kOptionsCancel);
  EXPECT_EQ(media::Media.sounds.musicVolume, -400);
  EXPECT_EQ(media::Media.sounds.effectsVolume, -500);
  // Position 1000 stored 1000 - 5000 = -4000. Cancel returns the playing volume to -400 but leaves
  // this entry alone.
  EXPECT_EQ(Stored("VolumeMusic", 1), -4000) << "the value written during the move stays";
  EXPECT_EQ(toolkit::ToolkitState.Gamma, 3);
  EXPECT_EQ(toolkit::ToolkitState.Brightness, 7);
  // Unlike the music volume, the stored gamma is written back too.
  EXPECT_EQ(Stored("Gamma", -1), 3);
  EXPECT_FLOAT_EQ(graphics::DisplayState.GameWindow.pictureAdjustment.exponent,
                  graphics::PictureAdjustmentFor(3, 7).exponent);
  EXPECT_FLOAT_EQ(graphics::DisplayState.GameWindow.pictureAdjustment.lift, graphics::PictureAdjustmentFor(3, 7).lift);
  EXPECT_EQ(session::SessionValues.game_speed, 4);
  EXPECT_FALSE(session::GameOptions.RunAwayVehicles);
}

TEST_F(OptionsScreen, ASpeedOfZeroKeepsTheSpeedAndMultiplayerLocksIt) {
  form_->SpeedBar->SetPosition(0);
  form_->Command(kOptionsOk);
  // Position 0 is not taken over as a speed; the 4 from SetUp remains even though OK was given.
  EXPECT_EQ(session::SessionValues.game_speed, 4);
  // The first showing paused the game. Without clearing the flag, the check below would see that
  // old pause and not what the multiplayer showing does.
  session::LocalSession.pause_flag = false;
  session::SessionValues.multiplayer_game = true;
  form_->FormShow();
  EXPECT_FALSE(form_->SpeedBar->Enabled);
  EXPECT_FALSE(session::LocalSession.pause_flag);
  // TearDown does not clear this flag, so the test does it.
  session::SessionValues.multiplayer_game = false;
}

// The sliders' test sounds through the sound worker, run by hand over fake voices.
class OptionsTestSounds : public OptionsScreen {
 protected:
  // The player, its archive and the fake device are ready before the base SetUp shows the form, so
  // a sound started by the showing itself would be counted.
  void SetUp() override {
    foundation::InitPPak();
    media::ResetSoundPlayer();
    // 128 is the middle level of 8-bit samples, so the wave is silent. Both test sounds use it, as
    // only their voices matter.
    const std::vector<uint8_t> wave = media::WriteWave({1, 8, 1000}, std::vector<uint8_t>(2000, 128));
    std::vector<test_support::ArchiveMember> members = {
        {kEffectsTestSound, foundation::kPakStored, wave},
        {"Dialogs\\Am\\Exclamations\\EX_CA-ARM-2.wav", foundation::kPakStored, wave}};
    media::Media.archives.threadPak =
        foundation::TPak::FromBytes("test", test_support::ArchiveImage(members), "\\test\\sounds");
    // With a manual worker, sound work is done when a test calls for a pass, not on another
    // thread's timing.
    media::Media.player.manualWorker = true;
    platform::StartManualClock(1000);
    auto device = std::make_unique<platform::FakeVoiceDevice>();
    // The plain pointer is taken before ownership moves to the player, and may be used only while
    // the player keeps the device.
    device_ = device.get();
    media::SoundUseDevice(std::move(device));
    media::SoundSetActive(true);
    OptionsScreen::SetUp();
  }
  void TearDown() override {
    // The form goes first, while the sound player it uses is still set up.
    OptionsScreen::TearDown();
    media::ResetSoundPlayer();
    media::Media.player.manualWorker = false;
    platform::StopManualClock();
    media::Media.archives.threadPak.reset();
    // The handle lives in global state and outlasts the form; a number left here would mean
    // nothing to the next test's player.
    ScreensState.OptionsScreen.TestSoundHandle = 0;
  }
  // Runs a worker pass first, so that a sound just requested has its voice before the count. Ended
  // voices stay in the count.
  size_t Voices() {
    media::SoundWorkerPass();
    return device_->Voices().size();
  }
  platform::FakeVoiceDevice* device_ = nullptr;
};

TEST_F(OptionsTestSounds, ASliderMovePlaysOneTestSoundAndTurnsItWhileItPlays) {
  EXPECT_EQ(Voices(), 0u) << "showing the screen plays nothing";
  form_->EffectsBar->SetPosition(4000);
  ASSERT_EQ(Voices(), 1u);
  const int32_t first = ScreensState.OptionsScreen.TestSoundHandle;
  EXPECT_NE(first, 0);
  EXPECT_TRUE(media::SoundIsPlaying(first));
  // The speech slider shares the handle: the playing shot only changes its volume.
  form_->SpeechBar->SetPosition(3000);
  EXPECT_EQ(Voices(), 1u);
  EXPECT_EQ(ScreensState.OptionsScreen.TestSoundHandle, first);
  // Speech position 3000 is volume 3000 - 5000 = -2000, applied to the voice that the effects
  // slider started.
  EXPECT_EQ(device_->Voices().back()->volume, -2000);
  // Once it ended, the next move starts a new one.
  media::SoundStop(first, false);
  // The pass lets the player carry out the stop before the slider moves again; otherwise the shot
  // could still count as playing.
  media::SoundWorkerPass();
  form_->SpeechBar->SetPosition(2000);
  // The stopped voice and the new one make two.
  EXPECT_EQ(Voices(), 2u);
  EXPECT_NE(ScreensState.OptionsScreen.TestSoundHandle, first);
}

TEST(OptionsSpeechTestSound, TheLanguageFolderWinsWhenHeldOrWhenNothingIsHeld) {
  foundation::InitPPak();
  const std::string local = "Dialogs.GER\\Am\\Exclamations\\EX_CA-ARM-2.wav";
  const std::string plain = "Dialogs\\Am\\Exclamations\\EX_CA-ARM-2.wav";
  const struct {
    // These are the names held by the main and the mod archive. In the second case the mod's
    // language file beats the plain one in the main archive, and with both archives empty the
    // language path is still the answer.
    std::vector<std::string> main, mod;
    std::string want;
  } cases[] = {{{local, plain}, {}, local}, {{plain}, {local}, local}, {{plain}, {}, plain},
               {{}, {plain}, plain},        {{}, {}, local}};
  const std::string saved = foundation::ProcessState.mediaLangSuffix;
  // The suffix brings its own backslash: "Dialogs" and ".GER\" join to "Dialogs.GER\".
  foundation::ProcessState.mediaLangSuffix = ".GER\\";
  for (const auto& c : cases) {
    const auto pak = [](const std::vector<std::string>& names, const char* label) {
      std::vector<test_support::ArchiveMember> members;
      // The three bytes are no real sound; the choice depends on names alone.
      for (const std::string& n : names) members.push_back({n, foundation::kPakStored, {1, 2, 3}});
      return foundation::TPak::FromBytes(label, test_support::ArchiveImage(members), std::string("\\") + label);
    };
    foundation::DataChain.soundPak = pak(c.main, "main");
    foundation::DataChain.modSoundPak = pak(c.mod, "mod");
    EXPECT_EQ(SpeechTestSound(), c.want) << c.main.size() << " " << c.mod.size();
  }
  // The archives and the suffix are global, so they are put back for later tests.
  foundation::DataChain.soundPak = nullptr;
  foundation::DataChain.modSoundPak = nullptr;
  foundation::ProcessState.mediaLangSuffix = saved;
}

// The hints of the switches, on a form of the desktop.
TEST_F(OptionsScreen, TheSwitchesHintTheirStateAndTheSubtitlesBoxAlways) {
  foundation::LanguageTexts.langTable.items = {{551, u"subtitles"}, {575, u"wounded fight"}, {576, u"wounded run"}};
  foundation::LanguageTexts.langTable.count = 3;
  // The fixture's own form has no parent, so this test builds a second one on a desktop.
  auto* desktop = toolkit::NewControl<toolkit::TDXDesktop>(nullptr, 0, 0, 800, 600, u"Desktop");
  auto* form = toolkit::NewControl<TOptiony>(desktop, 0, 0, 600, 500, u"Options");
  form->FormShow();
  form->SetBounds(0, 200, 600, 300);
  int32_t top = 10;
  // The tops come out as 10, 40, 70, 100 and 130, each box 20 high. The mouse at y 45, 105 and 135
  // therefore meets the wounded, vehicles and subtitles boxes. These positions count from the
  // form's corner, not the desktop's, where the form starts at 200.
  for (toolkit::TDXImageCheckbox* box : {form->AutoObjectivesBox, form->RunAwayWoundedBox, form->RunAwayNonCombatBox,
                                         form->RunAwayVehiclesBox, form->SubtitlesBox}) {
    box->SetBounds(10, top, 100, 20);
    box->Show();
    box->Enabled = true;  // without the template's look a box starts disabled
    top += 30;
  }
  const auto move = [form](int32_t x, int32_t y) {
    toolkit::TDXEvent e = test_support::MouseMoveAt(x, y);
    EXPECT_FALSE(form->HandleEvent(e)) << "the controls still get the event";
  };
  const auto hintText = [] {
    // A missing hint and a hidden one read the same here, as hiding need not free it.
    const toolkit::TDXHint* h = toolkit::ToolkitState.FloatingHint;
    return h && h->Visible ? h->Text : u"(none)";
  };
  form->RunAwayWoundedBox->SetChecked(false);
  move(20, 45);
  EXPECT_EQ(hintText(), u"wounded fight");
  EXPECT_EQ(toolkit::ToolkitState.FloatingHint->Owner, form->RunAwayWoundedBox);
  // Switching it shows the other state's text at once.
  form->RunAwayWoundedBox->SetChecked(true);
  // No mouse move comes between, so the switch itself must refresh the hint.
  EXPECT_EQ(hintText(), u"wounded run");
  // A disabled switch gives no hint; the disabled subtitles box does.
  toolkit::HideFloatingHint();
  // The old hint was hidden first, so any text found after the move would be a new one.
  form->RunAwayVehiclesBox->Enabled = false;
  move(20, 105);
  EXPECT_EQ(hintText(), u"(none)");
  form->SubtitlesBox->Enabled = false;
  move(20, 135);
  EXPECT_EQ(hintText(), u"subtitles");
  // Off every box the subtitles hint goes.
  move(300, 280);
  EXPECT_EQ(hintText(), u"(none)");
  EXPECT_EQ(form->LastMouseEvent.X, 300);
  // The hints are freed by the message loop once hidden; none runs here.
  for (toolkit::TDXControl* child : std::vector<toolkit::TDXControl*>(form->Children))
    if (dynamic_cast<toolkit::TDXHint*>(child)) child->Free();
  // The child form is freed before the desktop that holds it; the fixture's form is left to
  // TearDown.
  form->Free();
  delete desktop;
  // The fixture's TearDown resets only the colours, so the texts added here are reset by the test.
  engine::ResetEngineParts({"language texts"});
}

}  // namespace
}  // namespace screens
