// The victory screen: a won mission's closing text and up to four medals that
// show one after another on a pad, each with its animation (15 frames a
// second, once), its sound and its explanation; OK shows once the last awarded
// medal rests. Slot 4 is the game's own medal for a mission played without
// loading a saved game. A script opens it with GiveMedals.
//
// The window is laid out from the template "Mission acomp" ("window", "pad",
// "ok", "label", "hint", "victory"); the pad and the medal frames are pictures
// of the nation's Victory\ folder (pad.tga, m<slot><frame>.tga: 9 frames for
// the American look, 12 for the others). Moving the pointer over a medal once
// the last one rests shows its explanation; Esc closes at any time.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "DUZA/builtins/builtins_hooks.h"
#include "toolkit/desktop.h"
#include "toolkit/interface_templates.h"

namespace toolkit {
class TDXAnimPanel;
class TDXImage;
class TDXImageButton;
class TDXImageFrame;
class TDXLabel;
}  // namespace toolkit

namespace screens {

// The screen's texts: the caption over the pad.
inline constexpr int32_t kTextMissionAccomplished = 707;
// Modal results: OK, Esc.
inline constexpr int32_t kVictoryOk = 485;
inline constexpr int32_t kVictoryEscape = -1;
inline constexpr int32_t kMedalSlots = 4;
// The medals' animation speed while one plays.
inline constexpr int32_t kMedalFps = 15;

class TVictoryForm : public toolkit::TDXForm {
 public:
  TVictoryForm(toolkit::TDXControl* desktop) : TDXForm(desktop, 0, 0, 800, 600, u"VictoryForm") {}
  toolkit::OElement OkElement, WindowElement, PadElement, LabelElement, HintElement, VictoryElement;
  toolkit::TDXImageButton* OkButton = nullptr;
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImage* Pad = nullptr;
  std::array<toolkit::TDXAnimPanel*, kMedalSlots> Medals{};
  std::array<std::string, kMedalSlots> MedalSounds{"Effects\\medaile\\medL.wav", "Effects\\medaile\\medS.wav",
                                                   "Effects\\medaile\\medP.wav", "Effects\\medaile\\medD.wav"};
  int32_t LastAwarded = 1;    // the highest awarded slot (1..4), 1 when none
  int32_t BuiltForType = -1;  // the interface type the pictures were made for
  toolkit::TDXLabel* MainLabel = nullptr;
  toolkit::TDXLabel* InfoLabel = nullptr;
  toolkit::TDXLabel* VictoryLabel = nullptr;
  const duza::TMissionResult* Result = nullptr;

  void FormCreate() override;
  void FormShow() override;
  void Tick() override;
  void KeyDown(uint16_t Key, uint8_t Shift) override;
  void Command(int32_t Id) override;
  bool HandleEvent(toolkit::TDXEvent& event) override;
  // The medal of the slot (1..4) rests past its first frame.
  bool Played(int32_t slot) const;

 private:
  void Build();
};

// Shows the victory screen modally with the result; OK (485) or Esc (-1). Without
// a desktop nothing is shown and the answer is OK.
int32_t ShowVictoryScreen(const duza::TMissionResult& result);
// The one screen, made on first use.
TVictoryForm* VictoryScreen();
void DestroyVictoryScreen();

}  // namespace screens
