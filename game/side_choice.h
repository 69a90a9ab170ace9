// The side-choice window of the main menu's campaign road: the American,
// Russian and Arabian campaigns, the saved-game list and Cancel. Its modal
// result says what the player chose (side_choice::...). The Russian campaign
// needs the player's yes once per profile, unless a mod runs.
//
// The window is 800 x 600 and lays itself out from the template "Choose side"
// ("window", "amer", "rus", "arab", "load", "cancel"; an element marked hidden
// hides its button, one marked disabled disables it; "why" places the label).
// The mouse reaches the window before its buttons: over a visible side's
// button the label says what that campaign is.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "toolkit/desktop.h"

namespace toolkit {
class TDXImageFrame;
class TDXImageButton;
class TDXLabel;
}  // namespace toolkit

namespace game {

namespace side_choice {
inline constexpr int32_t Cancel = 1;
inline constexpr int32_t American = 2;
inline constexpr int32_t Russian = 3;
inline constexpr int32_t Load = 4;  // the player chose the saved-game list
inline constexpr int32_t Arabian = 5;
}  // namespace side_choice

// The window's commands (each also its caption's language text, but Load's).
namespace side_command {
inline constexpr int32_t Load = 420;  // opens the saved-game list
inline constexpr int32_t Cancel = 486;
inline constexpr int32_t American = 587;
inline constexpr int32_t Russian = 588;
inline constexpr int32_t Arabian = 1025;
}  // namespace side_command

// The side-choice window (see above).
class TChoiceSide : public toolkit::TDXForm {
 public:
  // An 800 x 600 form on the desktop; FormCreate lays it out from its template.
  explicit TChoiceSide(toolkit::TDXControl* desktop) : TDXForm(desktop, 0, 0, 800, 600, u"Choose side") {}
  toolkit::TDXImageFrame* Frame = nullptr;  // the window's background
  // American, Russian, Arabian, Cancel, Load.
  std::array<toolkit::TDXImageButton*, 5> Buttons{};
  toolkit::TDXLabel* WhyLabel = nullptr;  // "Choose side why": the hovered side's text
  int32_t LastInterfaceType = -1;

  void FormCreate() override;
  void FormShow() override;
  void Command(int32_t Id) override;
  // A mouse move over a visible side's button puts its text on the label.
  // Always false: the buttons still get the event.
  bool HandleEvent(toolkit::TDXEvent& event) override;
};

// The label's texts of the sides' buttons.
inline constexpr int32_t kTextAmericanSide = 504, kTextRussianSide = 520, kTextArabianSide = 1114;

// The modal result of a command (0: the command changes nothing). The Russian
// side asks through ask (true: yes) unless a mod runs or the profile said yes
// before; a yes is recorded.
int32_t SideChoiceResult(int32_t command, bool modActive, const std::function<bool()>& ask);

}  // namespace game
