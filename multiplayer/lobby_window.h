// The multiplayer lobby window (TOPMultiForm) and its panels.
//
// The lobby is the room of one game. It shows what the session receives from
// the server (the lobby state) and never changes that state itself: every
// player action becomes one lobby request to the server, which checks it and
// sends the new state to every player, and every lobby redraws from it. On each
// new state the lobby runs the side composition (multiplayer/side_composition.h)
// on the same state with the same draws as every other lobby, shows the start
// message, and reports the checked player list; the host's server starts the
// game only when every lobby found the set-up valid.
//
// Six panels, chosen by the tab boxes: the players panel (TMPlayers: a header
// per team of the map and a row per side, where the own row's colour, position
// and nation lists, lock box and join/leave button send requests), the options
// panel (TMOptions: the options of the map's description, changed by the host),
// the map panel (TMMapGame: map and game type choice, picture, description
// and rules), the kick panel (TMKick, the host's only), the servers panel
// (TMServers: the other games of the LAN and the master server, to switch to)
// and, while the clan league is enabled, the clan-league panel (TMClanBase: the
// match choice and the login). Below them the chat, the name edit, the switch
// boxes (host: game locked, random positions, random colours, several players
// per side; others: ready), Start (host) and Leave. The host's game is
// announced on the master servers while it waits for players and withdrawn
// when it is dropped or launched.
//
// The window lays itself out from the templates "Multi", "MultiTeam", "Player",
// "MapGame", "Kick", "Servers", "Clanbase" and "Chat listbox" of the interface
// definitions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "multiplayer/coloured_list_boxes.h"
#include "multiplayer/multi_desc.h"
#include "multiplayer/server_lists.h"
#include "multiplayer/side_composition.h"
#include "toolkit/desktop.h"

namespace toolkit {
class TDXImage;
class TDXImage2;
class TDXImageFrame;
class TDXImageButton;
class TDXImageCheckbox;
class TDXImageComboBox;
class TDXImageEdit;
class TDXImageText;
}  // namespace toolkit

namespace multiplayer {

class TAvatarPicture;
class TMulti;
class TOPMultiForm;

// The lobby's commands (language text numbers and command ranges).
namespace lobby_command {
inline constexpr int32_t Leave = 803;
inline constexpr int32_t Start = 804;
inline constexpr int32_t JoinServer = 839;     // the servers panel's join: switch to the selected game
inline constexpr int32_t Kick = 840;           // the kick panel's kick
inline constexpr int32_t ClanLogin = 1029;     // the clan-league panel's login
inline constexpr int32_t TeamBase = 100000;      // + team: join the team (leave to team 0 with 100000)
inline constexpr int32_t SideBase = 200000;      // + 100 team + slot: join that side
inline constexpr int32_t AddComputer = 300000;   // + team: a computer player joins the team
}  // namespace lobby_command

// The lobby request kinds the windows send.
namespace lobby_request {
inline constexpr uint8_t Name = 0;
inline constexpr uint8_t Nation = 1;
inline constexpr uint8_t Position = 2;
inline constexpr uint8_t TeamAndSlot = 3;
inline constexpr uint8_t Colour = 5;
inline constexpr uint8_t LockSide = 7;
inline constexpr uint8_t Ready = 8;
inline constexpr uint8_t Map = 10;
inline constexpr uint8_t Option = 11;
inline constexpr uint8_t LockGame = 12;
inline constexpr uint8_t Kick = 13;
inline constexpr uint8_t AddComputer = 14;
inline constexpr uint8_t ClanLogin = 15;
inline constexpr uint8_t ClanMatch = 16;
inline constexpr uint8_t Spectator = 18;
inline constexpr uint8_t Behaviour = 20;
}  // namespace lobby_request

// The lobby's own switches among the options.
inline constexpr int32_t kOptionRandomPositions = 27;
inline constexpr int32_t kOptionRandomColours = 28;
inline constexpr int32_t kOptionSeveralPerSide = 29;

// Where the options panel places one option: the label's corner (the list
// stands at left, list_top) and the label's width.
struct TOptionPlace {
  int32_t left = 0, label_top = 0, list_top = 0, label_width = 0;
};
// The options in file order, given each one's list height: from the start
// corner each takes a label line of 23 pixels and its list's height and 10 more
// below; when the top has passed the panel's height less 50, a new column
// begins at the start's top, the panel's width divided by the columns less
// twice the start's left further right. Labels are a column's width less 14.
std::vector<TOptionPlace> LayOutOptions(const std::vector<int32_t>& list_heights, int32_t panel_width,
                                        int32_t panel_height, int32_t columns, int32_t start_left, int32_t start_top);

// One side row of the players panel (TStrana): a form inside the panel so
// that its buttons deliver their commands to the row.
class TStrana : public toolkit::TDXForm {
 public:
  TStrana(toolkit::TDXControl* parent, TOPMultiForm& lobby, int32_t number);
  ~TStrana() override;
  TOPMultiForm& Lobby;
  int32_t Number;
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageComboBox* ColourList = nullptr;
  toolkit::TDXImageComboBox* NationList = nullptr;
  toolkit::TDXImageComboBox* PositionList = nullptr;
  toolkit::TDXImageButton* JoinLeave = nullptr;
  toolkit::TDXImageCheckbox* LockBox = nullptr;
  toolkit::TDXImageText* Names = nullptr;
  toolkit::TDXImage2* Status = nullptr;  // "Player status image": host, ready or not ready
  TAvatarPicture* Avatar = nullptr;      // "Player avatar image": the first player's avatar
  int32_t AvatarSlot = -1;               // the player whose avatar it shows
  int32_t StatusState = 0;              // the status shown: 1 host, 2 ready, 3 not ready, else none
  bool Own = false;
  std::vector<int32_t> PositionValues;  // the position of each item of the position list
  void FormCreate() override;
  void Command(int32_t Id) override;
  bool HandleEvent(toolkit::TDXEvent& event) override;
  // Shows the status picture of state 1 (host), 2 (ready) or 3 (not ready) at
  // its own size; any other state hides it.
  void SetStatus(int32_t state);
  bool Filling = false;  // the lists are being filled: their changes send nothing
};

// One team header of the players panel (TMTeam).
struct TMTeam {
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageButton* JoinLeave = nullptr;
  toolkit::TDXImageButton* AddComputer = nullptr;
  toolkit::TDXImageText* Name = nullptr;
  toolkit::TDXImageText* Count = nullptr;
};

// The players panel (TMPlayers).
struct TMPlayers {
  toolkit::TDXControl* Panel = nullptr;
  std::array<TMTeam, 9> Teams{};       // teams 0..8 (0 has no header)
  std::array<TStrana*, 12> Rows{};     // the pool of side rows
};

// The options panel (TMOptions): for each option index a label and a list.
struct TMOptions {
  toolkit::TDXControl* Panel = nullptr;
  std::array<toolkit::TDXImageText*, kMultiOptionCount> Labels{};
  std::array<toolkit::TDXImageComboBox*, kMultiOptionCount> Lists{};
};

// The map panel (TMMapGame).
struct TMMapGame {
  toolkit::TDXControl* Panel = nullptr;
  toolkit::TDXImageComboBox* MapName = nullptr;
  toolkit::TDXImageComboBox* GameType = nullptr;
  toolkit::TDXImage* Picture = nullptr;      // "Obrazek mapy": the map folder's mappic.tga
  toolkit::TDXImageText* Content = nullptr;  // description and rules
  std::vector<std::string> GameTypes;        // the raw game type names of the shown map
};

// The kick panel (TMKick): the players but the host, and the kick button.
struct TMKick {
  toolkit::TDXControl* Panel = nullptr;
  toolkit::TDXImageText* Hint = nullptr;
  TDXImageColourListBox* Players = nullptr;  // each line's value: the player id
  toolkit::TDXImageButton* KickButton = nullptr;
};

// The servers panel (TMServers).
struct TMServers {
  toolkit::TDXControl* Panel = nullptr;
  toolkit::TDXImageText* Hint1 = nullptr;
  toolkit::TDXImageText* Hint2 = nullptr;
  TDXImageColourListBox* Players = nullptr;
  TDXImageColourServerListBox* Servers = nullptr;
  toolkit::TDXImageButton* JoinButton = nullptr;
};

// The clan-league panel (TMClanBase).
struct TMClanBase {
  toolkit::TDXControl* Panel = nullptr;
  toolkit::TDXImageComboBox* MatchChoice = nullptr;  // no match, clan-league match
  toolkit::TDXImageText* Hint = nullptr;
  toolkit::TDXImageText* Status = nullptr;
  toolkit::TDXImageEdit* User = nullptr;
  toolkit::TDXImageEdit* Password = nullptr;  // masked
  toolkit::TDXImageButton* LoginButton = nullptr;
  std::string LoginName = "NOID";
  int32_t LoginId = 0;
};

class TOPMultiForm : public toolkit::TDXForm {
 public:
  explicit TOPMultiForm(toolkit::TDXControl* desktop) : TDXForm(desktop, 0, 0, 0, 0, u"OPMulti") {}
  ~TOPMultiForm() override;

  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageButton* StartButton = nullptr;
  toolkit::TDXImageButton* LeaveButton = nullptr;
  toolkit::TDXImageCheckbox* LockOrReady = nullptr;  // "$MCh1": host game locked, others ready
  toolkit::TDXImageCheckbox* RandomPositions = nullptr;  // "$MCh2"
  toolkit::TDXImageCheckbox* RandomColours = nullptr;    // "$MCh4"
  toolkit::TDXImageCheckbox* SeveralPerSide = nullptr;   // "$MCh5"
  std::array<toolkit::TDXImageCheckbox*, 6> Tabs{};      // players, options, map, kick, servers, clan league
  TDXImageColourListBox* Chat = nullptr;
  toolkit::TDXImageEdit* ChatEdit = nullptr;
  toolkit::TDXImageEdit* NameEdit = nullptr;
  toolkit::TDXImageText* Caption = nullptr;
  toolkit::TDXImageText* StatusLine = nullptr;
  toolkit::TDXImageText* JoinResult = nullptr;
  toolkit::TDXImageText* CounterLine = nullptr;
  TMPlayers Players;
  TMOptions Options;
  TMMapGame MapGame;
  TMKick Kick;
  TMServers ServersPanel;
  TMClanBase ClanBase;
  bool ClanLeagueEnabled = false;        // the sixth tab is there
  std::vector<TModListEntry> Mods;       // for the servers panel's colours
  uint32_t LastLanQuery = 0, LastMasterRefresh = 0, LastServerList = 0;

  toolkit::TDXForm* ReturnWindow = nullptr;  // the start window
  std::vector<std::string> Maps;             // the map folders offered
  std::vector<std::u16string> DisplayNames;  // the pair list of maps' and game types' display names
  std::string LoadedMap;                     // the map text whose description is loaded
  TMultiMap Description = EmptyMultiMap();   // the loaded description
  TSideComposition Sides;                    // the last composition
  std::u16string StartMessage;
  bool NotStartable = true;
  int32_t CurrentTab = 1;
  int32_t SeenPlayerList = -2, SeenMap = -2;  // the session's versions last shown
  size_t ShownMessages = 0;
  uint32_t LastChatCopy = 0;
  bool StartPending = false;
  bool Launched = false;
  std::string TracedState;    // the last lobby line of the test trace
  std::string TracedTeams;    // the last team line of the test trace
  std::string TracedPicture;  // the last map picture line of the test trace
  std::string TracedAvatars;  // the rows' avatars last traced
  std::string TracedHeaders;  // the team headers' join/leave captions last traced
  int32_t SeenAvatars = -1;   // the session's avatar tables the rows show
  std::string TracedTab;      // the last tab line of the test trace
  std::string TracedHint;     // the last hint line of the test trace
  std::string TracedStatus;   // the last status line of the test trace
  std::string TracedButtons;  // the last button line of the test trace
  toolkit::TDXControl* HintedControl = nullptr;  // the control whose hint the pointer opened

  void FormCreate() override;
  void FormShow() override;
  void Tick() override;
  void Command(int32_t Id) override;

  // Shows the panel of tab 1 (players), 2 (options), 3 (map), 4 (kick, the
  // host's), 5 (servers) or 6 (clan league, while it is enabled).
  void SelectTab(int32_t tab);
  // The kick panel's players from the lobby state: every player but the host.
  void FillKickList(const TLobbyState& lobby);
  // The start message in the status line; marks the set-up not startable.
  void SetStartMessage(std::u16string_view text);
  // Redraws the players panel and checks the set-up; true when it can start.
  bool UpdateSides();
  // Reads the description of the map text into Description and lays out the options.
  void LoadMapDescription(const std::string& map_text);
  // Shows the option values and switch states of the lobby state.
  void ApplyOptions();
  // Asks to join side slot of team (own; taking the side's settings when asked).
  void RequestSide(int32_t team, int32_t slot, bool take_settings);
  // Hosts a game (the start window's Create); false when no server opened.
  bool StartHosting();
  // Sends a lobby request through the session.
  void Send(uint8_t kind, int32_t value, const std::string& text = {}, int32_t a = 0, int32_t b = 0);
  bool IsHost() const;
  TMulti* Session() const;

 private:
  void ShowState();      // Tick step 8: a new lobby state
  void CopyChat();       // Tick step 6
  void LaunchGame(bool debug);  // the server started the game (debug: the debug window)
  void SendChatLine();
  void FillMapLists(const std::string& map_text);
  void ShowMapPicture(const std::string& folder);
  // The floating hint of the control under the pointer: the lobby's own
  // controls, the side rows' lists, buttons and lock boxes, and the option
  // lists (the hint of the chosen item).
  void ShowPointerHint();
  // The hint of a shown control at the desktop point; empty when there is none.
  std::u16string HintAt(int32_t x, int32_t y, toolkit::TDXControl*& control);
  // Tick step 2: the status line shows the hint of the control that has the
  // keyboard focus (an option list: the hint of its chosen item), which clears
  // the not-startable mark; with no control focused and the set-up startable
  // it is empty; otherwise it keeps the start message.
  void ShowFocusedHint();
  void ChooseMap(int32_t index);
  void SwitchServer();
  void KickSelected();
  void ClanLogin();
  void ClanMatchChanged();
  // Sets the clan-league match up with the service and starts; false with the
  // service's status shown when it refused.
  bool StartClanMatch();
  void ServersTick(uint32_t now);
  void ChooseGameType(int32_t index);
  void RedrawPlayers(const TSideSetup& setup);
};

}  // namespace multiplayer
