// The avatar window (TMulti_Avatar) and the avatar pictures of the lobby.
//
// The window shows one player slot's avatar: for the local player every part
// list and the sex list change the portrait, Random draws new parts (never parts
// 1 and 12), and Apply sends the avatar to the game's server (lobby request 17)
// and keeps it in the profile ("AVSex", "AVSettings"); another player's avatar
// is only shown (its lists read "Disabled", Apply only closes). Laid out from
// the template "MultiAvatar" (lists from "MultiAvatar combobox").
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "multiplayer/avatars.h"
#include "toolkit/desktop.h"

namespace graphics {
class TOGL_Surface;
}
namespace toolkit {
class TDXImageFrame;
class TDXImageButton;
class TDXImageComboBox;
class TDXImageText;
}  // namespace toolkit

namespace multiplayer {

namespace avatar_command {
inline constexpr int32_t Apply = 485;
inline constexpr int32_t Cancel = 486;
inline constexpr int32_t Random = 1100;
}  // namespace avatar_command

// A portrait drawn at the control's size (80 x 100 or scaled to it).
class TAvatarPicture : public toolkit::TDXControl {
 public:
  using TDXControl::TDXControl;
  ~TAvatarPicture() override;
  // The portrait shown (not owned); redrawn on the next frame.
  void Show(screens::TXichtPortret* portrait);
  void Draw() override;
  screens::TXichtPortret* portrait = nullptr;
  bool stale = true;

 private:
  std::unique_ptr<graphics::TOGL_Surface> surface_;
  std::vector<uint16_t> pixels_;
};

class TMulti_Avatar : public toolkit::TDXForm {
 public:
  explicit TMulti_Avatar(toolkit::TDXControl* desktop) : TDXForm(desktop, 0, 0, 0, 0, u"Multi_Avatar") {}
  ~TMulti_Avatar() override;
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageButton* ApplyButton = nullptr;
  toolkit::TDXImageButton* CancelButton = nullptr;
  toolkit::TDXImageButton* RandomButton = nullptr;
  TAvatarPicture* Preview = nullptr;
  toolkit::TDXImageText* UserName = nullptr;
  // The part lists in the order of the parts they set, then the sex list.
  std::array<toolkit::TDXImageComboBox*, 12> Lists{};
  std::array<toolkit::TDXImageText*, 12> Captions{};
  int32_t ShownSlot = 0;  // the player slot shown
  uint8_t ShownSex = 0;
  bool Own = false;
  TAvatarType Avatar;  // the window's own copy
  int32_t LastInterfaceType = -1;
  int32_t ApplyLeft = -1;  // the apply button's laid-out place
  bool Filling = false;

  void FormCreate() override;
  void FormShow() override;
  void Command(int32_t Id) override;

 private:
  void FillLists();
  void PartChosen(size_t list);
  void SexChosen();
};

// Opens the avatar window for the player slot (made on the desktop at its first use).
void ShowAvatarWindow(int32_t slot);
// The local player's avatar sent to the server as the lobby shows: the
// profile's, or a new one of a random sex.
void SendOwnAvatar();
// The avatar of a player slot as the lobby state gives it (made when missing);
// true when its portrait changed.
bool UpdateSlotAvatar(int32_t slot);

}  // namespace multiplayer
