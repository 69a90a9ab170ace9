// The options screen: the three volumes, gamma and brightness, the game speed,
// the subtitles and the four behaviour switches of the player's units.
//
// The volumes, gamma and brightness change while their slider moves and are
// written to the profile's registry tree at once; speed, subtitles and the
// unit switches take effect on OK. Cancel puts back the volumes, gamma,
// brightness and speed the screen was shown with (the registry values written
// during the moves stay). Volume sliders run 0..5000 for -5000..0 hundredths of
// a decibel; gamma 0..30, brightness 0..60, speed 0..7 in the game (10 in the
// editor; 0 on OK keeps the speed).
//
// The form lays itself out from the template "Options" whenever the interface
// type differs from the last layout.
//
// While the form shows, moving the effects or the speech slider plays a test
// sound at the new volume (or turns the one still playing to it). The mouse
// reaches the form before its controls: over a unit switch that is enabled a
// timed hint says what the switch's current state does; over the subtitles box
// a hint says what subtitles are, enabled or not.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "toolkit/desktop.h"
#include "toolkit/dx_event.h"

namespace toolkit {
class TDXImageButton;
class TDXImageCheckbox;
class TDXImageFrame;
class TDXImageScrollBar;
class TDXLabel;
}  // namespace toolkit

namespace screens {

inline constexpr int32_t kOptionsOk = 485;
inline constexpr int32_t kOptionsCancel = 486;
inline constexpr int32_t kVolumeRange = 5000;

// The options form: volumes, gamma, brightness, speed and the unit switches.
class TOptiony : public toolkit::TDXForm {
 public:
  using TDXForm::TDXForm;
  // The window, the subtitles switch and the two buttons.
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageCheckbox* SubtitlesBox = nullptr;
  toolkit::TDXImageButton* OkButton = nullptr;
  toolkit::TDXImageButton* CancelButton = nullptr;
  // The captions of the bars and of the four groups.
  toolkit::TDXLabel *MusicLabel = nullptr, *EffectsLabel = nullptr, *SpeechLabel = nullptr;
  toolkit::TDXLabel *GammaLabel = nullptr, *BrightnessLabel = nullptr, *SpeedLabel = nullptr;
  toolkit::TDXLabel *SoundGroupLabel = nullptr, *GraphicsGroupLabel = nullptr, *GameGroupLabel = nullptr;
  toolkit::TDXLabel *UnitGroupLabel = nullptr, *UnitInfoLabel = nullptr;
  // The three volumes, then gamma, brightness and game speed.
  toolkit::TDXImageScrollBar *MusicBar = nullptr, *EffectsBar = nullptr, *SpeechBar = nullptr;
  toolkit::TDXImageScrollBar *GammaBar = nullptr, *BrightnessBar = nullptr, *SpeedBar = nullptr;
  // The unit switches: objectives shown by themselves, and who runs away.
  toolkit::TDXImageCheckbox *AutoObjectivesBox = nullptr, *RunAwayWoundedBox = nullptr;
  toolkit::TDXImageCheckbox *RunAwayNonCombatBox = nullptr, *RunAwayVehiclesBox = nullptr;
  // The values as the form opened; Cancel puts them back.
  int32_t SavedGamma = 0, SavedBrightness = 0, SavedSpeed = 0;
  int32_t SavedMusicVolume = 0, SavedEffectsVolume = 0, SavedSpeechVolume = 0;
  int32_t LaidOutType = -1;  // the interface type the controls are laid out for
  // A copy of the last mouse event HandleEvent saw.
  toolkit::TDXEvent LastMouseEvent;
  // False while FormShow runs; test sounds play only when true.
  bool ShowDone = false;

  void FormCreate() override;
  void FormShow() override;
  void KeyDown(uint16_t Key, uint8_t Shift) override;
  void Command(int32_t Id) override;
  // Mouse events (kinds 0..4) show the switches' hints; always false, so the
  // controls still get the event. Other events go to the form as usual.
  bool HandleEvent(toolkit::TDXEvent& event) override;

 private:
  void UnitSwitchChanged();
  void TestSound(int32_t volume, bool speech);
  void Layout();  // Places the controls by the "Options" template.
  void VolumeChanged(toolkit::TDXImageScrollBar* bar, int32_t& volume, const char* value);
  void PictureChanged();
};

// The options screen's state (a part of ScreensState).
struct TOptionsScreenState {
  TOptiony* Form = nullptr;  // "Options", made at the first opening
  int32_t TestSoundHandle = 0;  // the effects or speech test sound last started
};

// Creates the form when there is none.
TOptiony* OptionsScreen();
// Shows the screen modally; its result (485 OK, 486 Cancel).
int32_t ShowOptionsScreen();
void DestroyOptionsScreen();

// The effects slider's test sound.
inline constexpr const char* kEffectsTestSound = "Effects\\People\\Weapons\\Am\\pistol.wav";
// The speech slider's test sound: the line in the speech language's folder when
// an archive holds it, or when no archive holds the plain line; else the plain line.
std::string SpeechTestSound();

}  // namespace screens
