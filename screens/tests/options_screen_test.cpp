// The options screen storing on OK and putting back on Cancel, in a temporary
// profile's registry tree.
#include "screens/options_screen.h"

#include <gtest/gtest.h>

#include "foundation/data_chain.h"
#include "foundation/game_tables.h"
#include "foundation/reg_tree.h"
#include "map/view/effect_options.h"
#include "map/view/view_frame.h"
#include "media/sound/game_sounds.h"
#include "platform/host_paths.h"
#include "session/game_options.h"
#include "session/local/local_state.h"
#include "session/synchronised/session_values.h"
#include "test_support/program_folder.h"
#include "toolkit/template_controls.h"
#include "toolkit/ui_colours.h"

namespace screens {
namespace {

class OptionsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::DataChain.gameFolder = platform::ProgramFolderEngine();
    foundation::InitRegistryTrees();
    foundation::SetProfile(u"Tester");
    media::GameSounds.musicVolume = -400;
    media::GameSounds.effectsVolume = -500;
    media::GameSounds.speechVolume = -100;
    toolkit::ToolkitState.Gamma = 3;
    toolkit::ToolkitState.Brightness = 7;
    session::SessionValues.game_speed = 4;
    session::SessionValues.multiplayer_game = false;
    session::LocalSession.pause_flag = false;
    // The labels' named styles.
    std::vector<toolkit::TNamedColour> named;
    for (const char* name : {"Label text", "Label text hi-light", "Label text outline", "Button text", "Button text hi-light", "Button text hi-light disable", "Button text outline", "Button text disable", "CheckBox text", "Listbox text", "Edit text"}) named.push_back({name, {}});
    toolkit::LoadUIColorsFromText(toolkit::WriteUIColors({}, named), "UIColors.txt");
    form_ = toolkit::NewControl<TOptiony>(nullptr, 0, 0, 0, 0, u"Options");
    form_->FormShow();
  }
  void TearDown() override {
    form_->Free();
    toolkit::ClearUIColors();
    session::GameOptions = {};
    session::LocalSession.pause_flag = false;
    map::MapViewData.EffectOptions = {1, 1, 1, 1, 1, 1, 1, 1, 0};
    toolkit::ToolkitState.Gamma = toolkit::ToolkitState.Brightness = 0;
    foundation::GameTables.ProfileRegTree.reset();
    foundation::GameTables.CurrentProfile.clear();
    foundation::DoneRegistryTrees();
    foundation::DataChain.gameFolder.clear();
  }
  int32_t Stored(const char* name, int32_t fallback) {
    return foundation::GameTables.ProfileRegTree->ReadInteger(name, fallback);
  }

  test_support::TempProgramFolder folder_{"options_screen"};
  TOptiony* form_ = nullptr;
};

TEST_F(OptionsScreen, ShowingLoadsTheCurrentValuesAndPausesASinglePlayerGame) {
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
  EXPECT_EQ(media::GameSounds.musicVolume, 0);
  EXPECT_EQ(Stored("VolumeMusic", -1), 0);
  form_->GammaBar->SetPosition(20);
  EXPECT_EQ(toolkit::ToolkitState.Gamma, 20);
  EXPECT_EQ(Stored("Gamma", -1), 20);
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
  EXPECT_TRUE(session::GameOptions.PermanentStandGround);
  // What OK wrote is what the next showing reads.
  session::GameOptions = {};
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
  EXPECT_EQ(media::GameSounds.musicVolume, -400);
  EXPECT_EQ(media::GameSounds.effectsVolume, -500);
  EXPECT_EQ(Stored("VolumeMusic", 1), -4000) << "the value written during the move stays";
  EXPECT_EQ(toolkit::ToolkitState.Gamma, 3);
  EXPECT_EQ(toolkit::ToolkitState.Brightness, 7);
  EXPECT_EQ(Stored("Gamma", -1), 3);
  EXPECT_EQ(session::SessionValues.game_speed, 4);
  EXPECT_FALSE(session::GameOptions.RunAwayVehicles);
}

TEST_F(OptionsScreen, ASpeedOfZeroKeepsTheSpeedAndMultiplayerLocksIt) {
  form_->SpeedBar->SetPosition(0);
  form_->Command(kOptionsOk);
  EXPECT_EQ(session::SessionValues.game_speed, 4);
  session::LocalSession.pause_flag = false;
  session::SessionValues.multiplayer_game = true;
  form_->FormShow();
  EXPECT_FALSE(form_->SpeedBar->Enabled);
  EXPECT_FALSE(session::LocalSession.pause_flag);
  session::SessionValues.multiplayer_game = false;
}

}  // namespace
}  // namespace screens
