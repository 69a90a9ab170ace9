// The in-game diplomacy window (TDiplomacyForm) of a multiplayer game.
//
// One row (TDiplomacyPlayer) per side in play: the own attitude to that side
// (friend, neutral or enemy, changed here), that side's attitude to the own side
// (shown only), the names of its players and a box that marks the side for
// the chat. With teams the own team's block comes first, its rows without
// attitude lists; the five buttons mark all sides, the friends, the own team,
// the own side or none. Ok stores the marks in the session (the sides the chat
// reaches).
//
// An attitude change is a game command (tick ">+" side, side, value, each in
// four digits): it travels with the tick stream and takes effect on the same
// tick in every program, where the command decoder refuses a row of another
// side than the sender's. The window's own lists follow the attitude table
// every frame, so the other side's change shows on the next frame after its
// tick.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "screens/debriefing_screen.h"
#include "toolkit/desktop.h"

namespace toolkit {
class TDXImageFrame;
class TDXImageButton;
class TDXImageCheckbox;
class TDXImageComboBox;
class TDXImageText;
}  // namespace toolkit

namespace multiplayer {

namespace diplomacy_command {
inline constexpr int32_t Ok = 678;
inline constexpr int32_t MarkAll = 687;
inline constexpr int32_t MarkFriends = 688;
inline constexpr int32_t MarkTeam = 689;
inline constexpr int32_t MarkOwnSide = 690;
inline constexpr int32_t MarkNone = 691;
}  // namespace diplomacy_command

// The attitude values of the table and the order of the lists' items.
inline constexpr int32_t kAttitudeNeutral = 0;
inline constexpr int32_t kAttitudeFriend = 1;
inline constexpr int32_t kAttitudeEnemy = 2;

// The command line that sets side a's attitude to side b (a = b: a's own flag).
std::string AttitudeCommand(int32_t tick, int32_t a, int32_t b, int32_t value);
// The item (0 friend, 1 neutral, 2 enemy) of an attitude value, and back.
int32_t AttitudeItem(int32_t attitude);
int32_t ItemAttitude(int32_t item);

class TDiplomacyForm;

// One side's row.
class TDiplomacyPlayer : public toolkit::TDXForm {
 public:
  TDiplomacyPlayer(toolkit::TDXControl* parent, TDiplomacyForm& window, int32_t side);
  TDiplomacyForm& Window;
  int32_t Side;
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageComboBox* OwnAttitude = nullptr;    // "DCC1": the own attitude to this side
  toolkit::TDXImageComboBox* TheirAttitude = nullptr;  // "DCC2": this side's attitude to the own side
  toolkit::TDXImageText* Name = nullptr;
  toolkit::TDXImageCheckbox* MessageBox = nullptr;     // this side gets the chat
  bool Filling = false;                                // the lists are set: their changes queue nothing
  void FormCreate() override;
  // Shows the row with or without its attitude lists and message box.
  void Arrange(bool lists, bool message_box);
  // The lists as the attitude table stands (changed only where they differ).
  void Follow(int32_t own_side);
};

class TDiplomacyForm : public toolkit::TDXForm {
 public:
  explicit TDiplomacyForm(toolkit::TDXControl* desktop) : TDXForm(desktop, 0, 0, 0, 0, u"DiplomacyForm") {}
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageButton* OkButton = nullptr;
  toolkit::TDXImageCheckbox* Check = nullptr;  // the own side's flag, without teams
  std::array<toolkit::TDXImageButton*, 5> Buttons{};
  toolkit::TDXImageText* Caption = nullptr;
  toolkit::TDXImageText* Hint = nullptr;
  toolkit::TDXImageText* SendLabel = nullptr;
  toolkit::TDXImageText* YourLabel = nullptr;
  toolkit::TDXImageText* TheirLabel = nullptr;
  std::array<toolkit::TDXImageText*, 9> TeamLabels{};  // teams 1..8
  std::array<TDiplomacyPlayer*, 9> Rows{};             // sides 1..8
  int32_t OwnSide = 0;
  bool Filling = false;
  int32_t BuiltForType = -1;  // the interface type the controls were made for; -1: make them anew
  screens::TSideIcons SideIcons{};  // the debriefing's side icons while the window shows (row element "icon")

  void FormCreate() override;
  void FormShow() override;
  void Tick() override;
  void Command(int32_t Id) override;
  // Queues the own attitude to the side (a row's list changed).
  void SetAttitude(int32_t side, int32_t attitude);
  // Queues the own side's flag (the window's or a row's check box).
  void SetOwnFlag(bool on);
  // Makes the controls anew when the interface type is not the one they were
  // made for (after ForgetDiplomacyLayout).
  void EnsureControls();

 private:
  // The frame, buttons, labels and rows from the templates of the current
  // interface type.
  void MakeControls();
};

// The end of a multiplayer game (its debriefing): the diplomacy window, when it
// exists, makes its controls anew at its next show, so that the next game
// starts from the templates of its own interface type and from none of the
// marks, lists and buttons the last game left.
void ForgetDiplomacyLayout();

// Shows the diplomacy window modally and applies its marks (made on the
// desktop at its first use), with the debriefing's side icons beside the
// sides' names while it shows.
void ShowDiplomacyWindow();

}  // namespace multiplayer
