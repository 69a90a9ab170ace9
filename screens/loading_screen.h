// The loading screen: the full-screen picture shown while a mission or a saved
// game loads, with the mission's name, location and briefing placed by the
// template "<width>_Loading" and a phase line at the bottom that the loaders
// change at each loading stage (language texts 420..436; 0 an empty line).
//
// The picture: "LoadImgs\<W>\<PictureName>.tga" when the data hold it, else
// "LoadImgs\<W>\Am01_cont.tga" when they hold that, else the default
// ("LoadImgs\<W>\Am01.tga" below 1024 pixels, "Loading.tga" from 1024 on). W is
// the virtual screen's width, at most 1024 (wider screens show a 1024 x 768
// form centred). The form is created once and lives until the game screen goes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "toolkit/desktop.h"

namespace toolkit {
class TDXImage2;
class TDXLabel;
}  // namespace toolkit

namespace screens {

// The picture (interface path) for the width and picture name; exists tells
// whether the data hold an interface picture.
std::string ChooseLoadingPicture(int32_t width, std::string_view pictureName,
                                 const std::function<bool(const std::string&)>& exists);

// The loading screen's form (see above).
class TLoadingForm : public toolkit::TDXForm {
 public:
  using TDXForm::TDXForm;
  // The mission's picture name (Am01, ...), empty for none.
  std::string PictureName;
  // The picture the last show chose.
  std::string ShownPicture;
  toolkit::TDXImage2* Background = nullptr;  // "LoadingBkIm"
  toolkit::TDXLabel* PhaseLabel = nullptr;   // "PhaseLabel"
  toolkit::TDXLabel* NameLabel = nullptr;    // "Lname"
  toolkit::TDXLabel* CoordinateLabel = nullptr;  // "Lcoord"
  toolkit::TDXLabel* BriefingLabel = nullptr;    // "Lbrief"

  void FormCreate() override;
  void FormShow() override;
  // Places and fills the three mission labels from the template of the width.
  void SetMissionTexts(const std::u16string& name, const std::u16string& coordinate, const std::u16string& briefing);
};

// The loading screen's state (a part of ScreensState).
struct TLoadingScreenState {
  TLoadingForm* Form = nullptr;  // "LoadingForm", nil before the first show
};

// The loading-stage callback: the phase line shows language text number at once.
void LoadingPhase(int32_t number);
// Creates the loading form when there is none, installs the stage callback,
// sets the mission texts and shows the form (drawn at once).
void ShowLoadingScreen(const std::u16string& name, const std::u16string& coordinate,
                       const std::u16string& briefing);
void HideLoadingScreen();
// Frees the form and empties the stage callback.
void DestroyLoadingScreen();

}  // namespace screens
