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
#pragma once

#include <array>
#include <cstdint>

#include "toolkit/desktop.h"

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

class TOptiony : public toolkit::TDXForm {
 public:
  using TDXForm::TDXForm;
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageCheckbox* SubtitlesBox = nullptr;
  toolkit::TDXImageButton* OkButton = nullptr;
  toolkit::TDXImageButton* CancelButton = nullptr;
  toolkit::TDXLabel *MusicLabel = nullptr, *EffectsLabel = nullptr, *SpeechLabel = nullptr;
  toolkit::TDXLabel *GammaLabel = nullptr, *BrightnessLabel = nullptr, *SpeedLabel = nullptr;
  toolkit::TDXLabel *SoundGroupLabel = nullptr, *GraphicsGroupLabel = nullptr, *GameGroupLabel = nullptr;
  toolkit::TDXLabel *UnitGroupLabel = nullptr, *UnitInfoLabel = nullptr;
  toolkit::TDXImageScrollBar *MusicBar = nullptr, *EffectsBar = nullptr, *SpeechBar = nullptr;
  toolkit::TDXImageScrollBar *GammaBar = nullptr, *BrightnessBar = nullptr, *SpeedBar = nullptr;
  toolkit::TDXImageCheckbox *AutoObjectivesBox = nullptr, *RunAwayWoundedBox = nullptr;
  toolkit::TDXImageCheckbox *RunAwayNonCombatBox = nullptr, *RunAwayVehiclesBox = nullptr;
  int32_t SavedGamma = 0, SavedBrightness = 0, SavedSpeed = 0;
  int32_t SavedMusicVolume = 0, SavedEffectsVolume = 0, SavedSpeechVolume = 0;
  int32_t LaidOutType = -1;
  // False while FormShow runs.
  bool ShowDone = false;

  void FormCreate() override;
  void FormShow() override;
  void KeyDown(uint16_t Key, uint8_t Shift) override;
  void Command(int32_t Id) override;

 private:
  void Layout();
  void VolumeChanged(toolkit::TDXImageScrollBar* bar, int32_t& volume, const char* value);
  void PictureChanged();
};

// The options screen's owner record.
struct TOptionsScreenState {
  TOptiony* Form = nullptr;  // "Options", made at the first opening
};
extern TOptionsScreenState OptionsScreenState;

// Creates the form when there is none.
TOptiony* OptionsScreen();
// Shows the screen modally; its result (485 OK, 486 Cancel).
int32_t ShowOptionsScreen();
void DestroyOptionsScreen();

}  // namespace screens
