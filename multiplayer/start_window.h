// The multiplayer start window and its dialogs.
//
// TCreateJoinRetunForm is the first multiplayer window: it lists the games the
// LAN query and the master server find (a coloured server list; selecting one
// asks that server for its players), holds the IRC lobby (a tab per channel,
// the channel's chat and users, an edit line and its send button), and creates
// a game (the create window asks for the server name and a password; the game
// is announced on the master servers), joins the selected game (asking for its
// password when it has one), joins a typed address (the address window), or
// returns to the window that showed it, leaving IRC. While a game is joined the
// lobby window stands in its place; the lobby returns here when the player
// leaves.
//
// The windows lay themselves out from the templates "Start MultiServer" (with
// "MSServers listbox" and "msplayers listbox"), "MultiCreate", "MultiPassword"
// and "enterip" (with "pass edit" and "enterip edit") whenever the interface
// type differs from the last layout.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "multiplayer/coloured_list_boxes.h"
#include "multiplayer/irc_lobby_view.h"
#include "multiplayer/server_lists.h"
#include "toolkit/desktop.h"

namespace toolkit {
class TDXImageFrame;
class TDXImageButton;
class TDXImageCheckbox;
class TDXImageEdit;
class TDXImageText;
}  // namespace toolkit

namespace multiplayer {

class TOPMultiForm;

// The button commands of the start window and its dialogs (language text numbers).
namespace start_command {
inline constexpr int32_t Create = 801;
inline constexpr int32_t Join = 802;
inline constexpr int32_t Return = 814;
inline constexpr int32_t EnterAddress = 1019;
inline constexpr int32_t IrcSend = 1115;
inline constexpr int32_t Ok = 485;
inline constexpr int32_t Cancel = 486;
inline constexpr int32_t AddressOk = 1;
inline constexpr int32_t AddressCancel = 2;
}  // namespace start_command

// The create window: the server name and the password of a new game.
class TMulti_Create : public toolkit::TDXForm {
 public:
  explicit TMulti_Create(toolkit::TDXControl* desktop) : TDXForm(desktop, 0, 0, 0, 0, u"Multi_Create") {}
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageText* PasswordLabel = nullptr;
  toolkit::TDXImageText* PasswordText = nullptr;
  toolkit::TDXImageText* ServerNameLabel = nullptr;
  toolkit::TDXImageEdit* PasswordEdit = nullptr;
  toolkit::TDXImageEdit* ServerNameEdit = nullptr;
  toolkit::TDXImageCheckbox* UsePassword = nullptr;
  toolkit::TDXImageButton* OkButton = nullptr;
  toolkit::TDXImageButton* CancelButton = nullptr;
  void FormCreate() override;
  void FormShow() override;
  void Command(int32_t Id) override;
};

// The password window: the password of the game to join.
class TMulti_Password : public toolkit::TDXForm {
 public:
  explicit TMulti_Password(toolkit::TDXControl* desktop) : TDXForm(desktop, 0, 0, 0, 0, u"Multi_Password") {}
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageText* Label = nullptr;
  toolkit::TDXImageEdit* Edit = nullptr;
  toolkit::TDXImageButton* OkButton = nullptr;
  void FormCreate() override;
  void FormShow() override;
  void Command(int32_t Id) override;
};

// The address window: the address of a game to join.
class TEnterIPForm : public toolkit::TDXForm {
 public:
  explicit TEnterIPForm(toolkit::TDXControl* desktop) : TDXForm(desktop, 0, 0, 0, 0, u"EnterIP") {}
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageEdit* Edit = nullptr;
  toolkit::TDXImageButton* OkButton = nullptr;
  toolkit::TDXImageButton* CancelButton = nullptr;
  int32_t LastInterfaceType = -1;
  void FormCreate() override;
  void FormShow() override;
  void Command(int32_t Id) override;
};

// The start window (see above).
class TCreateJoinRetunForm : public toolkit::TDXForm {
 public:
  explicit TCreateJoinRetunForm(toolkit::TDXControl* desktop) : TDXForm(desktop, 0, 0, 0, 0, u"OPSerMulti") {}
  ~TCreateJoinRetunForm() override;
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageButton* JoinButton = nullptr;
  toolkit::TDXImageButton* CreateButton = nullptr;
  toolkit::TDXImageButton* EnterAddressButton = nullptr;
  toolkit::TDXImageButton* ReturnButton = nullptr;
  TDXImageColourServerListBox* Servers = nullptr;
  TDXImageColourListBox* Players = nullptr;
  toolkit::TDXImageText* StatusLabel = nullptr;  // the last join or create failure
  // The IRC lobby.
  toolkit::TDXImageButton* IrcSendButton = nullptr;
  TDXImageColourListBox* IrcChat = nullptr;
  TDXImageColourListBox* IrcPlayers = nullptr;
  toolkit::TDXImageEdit* IrcEdit = nullptr;
  std::array<toolkit::TDXImageCheckbox*, 6> IrcTabs{};  // the first channels' tabs
  std::unique_ptr<TIrcListBoxMessages> IrcMessagesView;
  std::unique_ptr<TIrcListBoxUsers> IrcUsersView;
  toolkit::TDXImageText* MasterCaption = nullptr;  // "MSCap": the master server in use
  std::vector<TModListEntry> Mods;  // the installed mods, read at every show
  TMulti_Create* CreateWindow = nullptr;
  TMulti_Password* PasswordWindow = nullptr;
  TEnterIPForm* AddressWindow = nullptr;
  TOPMultiForm* Lobby = nullptr;
  toolkit::TDXForm* ReturnWindow = nullptr;  // the window Return shows (the main menu)
  int32_t LastInterfaceType = -1;
  uint32_t LastLanQuery = 0, LastListRefresh = 0, LastMasterRefresh = 0;
  bool SessionActive = false;  // from the first show until Return
  bool FirstShow = true;
  std::optional<TSockAddr> LinkedServer;  // the game of a start-up link, joined by Join
  bool LinkedPassword = false;  // the linked game asks for a password
  bool SwitchingMod = false;    // a join with the server's mod runs: no second switch
  bool FillingTabs = false;    // the tab boxes are set from the model: their changes select nothing
  std::string TracedServers;   // the last server-list line of the test trace
  std::string TracedRows;      // the last server rows of the test trace
  std::string TracedButtons;   // the last button line of the test trace

  void FormCreate() override;
  void FormShow() override;
  void Tick() override;
  void Command(int32_t Id) override;
  void KeyDown(uint16_t Key, uint8_t Shift) override;

  // Rebuilds the server list from the session's found servers and the master
  // server's hosts, keeping the selection.
  void RefreshServerList();
  // Connects the IRC lobby with the player's identity.
  void ConnectIrc();
  // The tab boxes from the channels' tab model.
  void ShowIrcTabs();
  // The status line's text.
  void SetStatus(std::u16string_view text);

 private:
  void Create();
  void Join();
  void Return();
  void SendIrcLine();
  void ShowLobby();
};

// Shows the start window (made on the desktop at its first use) in place of
// the window given, which Return shows again.
void ShowMultiplayerStartWindow(toolkit::TDXForm* return_window);
// The mod switched: the start window, its dialogs and its lobby are made
// anew with the new mod's texts and layout (the lobby reads the maps' display
// names of the new mod); the new start window keeps the old one's caller and
// the game it was to join. While a join of the old window runs, the old one is
// hidden and freed only after that join returned.
void RenewMultiplayerWindowsForMod();
// Frees the start windows a mod switch replaced, once no join runs.
void FreeRetiredStartWindows();
// A game link of the command line: the master server is asked for the game of
// the number; when its host answers, the start window opens in place of the
// window given and joins it. False when the game was not found (the caller
// stays where it is).
bool OpenLinkedGame(int32_t game_number, toolkit::TDXForm* return_window);

}  // namespace multiplayer
