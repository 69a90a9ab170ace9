// The main menu and its profile window.
//
// TMainMenu_ver2 is the hub of the game program: it shows the current profile
// on its first button, opens the profile window, starts a skirmish mission
// chosen from the skirmish list (behind the loading screen), opens the
// campaigns, multiplayer, mods, options and the credits, and quits. A mod
// switch lays it out and captions it again.
//
// A mod whose ini sets NewMainMenu gives it the new style: its button "Play"
// (9) stands where the campaign button was and opens or closes the group of
// the campaign, multiplayer and skirmish buttons in a second column, and its
// achievements button (10) stands where the multiplayer button was. The
// options, the mods window and the achievements show as panels beside the
// menu instead of in its place; a menu button closes them.
//
// The version line at the bottom right of the screen names the program's
// version, and a mod's; the store's line sits at the bottom left (the two swap
// when the mod's ini sets Mod_Ver_Align to 1). A mod that names no program
// version it needs (Req_Ver left at its default) turns the multiplayer button
// off: its data may not be what the other players' games run.
//
// Both forms lay themselves out from the templates "MainMenu", "Profile" and
// "Profile listbox" of the interface definitions; the menu keeps the nation
// look the program runs with.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "toolkit/desktop.h"

namespace toolkit {
class TDXLabel;
class TDXImageFrame;
class TDXImageButton;
class TDXImageListBox;
}  // namespace toolkit

namespace game {

// The menu's commands (each the number of its caption's language text).
namespace menu_command {
inline constexpr int32_t Ok = 485;
inline constexpr int32_t Cancel = 486;
inline constexpr int32_t Profile = 494;
inline constexpr int32_t NewProfile = 496;
inline constexpr int32_t RenameProfile = 497;
inline constexpr int32_t EraseProfile = 498;
inline constexpr int32_t Campaign = 502;
inline constexpr int32_t Skirmish = 539;
inline constexpr int32_t Options = 545;
inline constexpr int32_t Multiplayer = 582;
inline constexpr int32_t Credits = 585;
inline constexpr int32_t Quit = 589;  // ends the program
inline constexpr int32_t Mods = 1018;
inline constexpr int32_t PlayGroup = 1116;     // the new style's group of the game's starts
inline constexpr int32_t Achievements = 1117;  // the new style's achievements panel
}  // namespace menu_command

// The menu's version line: the text with its "<VER>" tags (any case) giving the
// program's version; with a mod active its "<MODVER>" tags give the mod's, or,
// when it has none, its "<VER>" tags do.
std::u16string MenuVersionText(std::u16string text, bool modActive);
// The multiplayer button is off: a mod is active whose ini names no program
// version it needs other than the default.
bool MenuMultiplayerOff();
// The menu's version line text.
inline constexpr int32_t kTextMenuVersion = 1024;

// The question about an interrupted game.
inline constexpr int32_t kTextInterruptedGame = 603;
// The game's words for a part of the game whose data is not there.
inline constexpr int32_t kTextPartMissing = 492;

// The main menu (see above).
class TMainMenu_ver2 : public toolkit::TDXForm {
 public:
  // An empty form on the desktop; FormCreate lays it out from its template.
  explicit TMainMenu_ver2(toolkit::TDXControl* desktop) : TDXForm(desktop, 0, 0, 0, 0, u"MainMenu") {}
  ~TMainMenu_ver2() override;  // frees the controls FormCreate made
  toolkit::TDXImageFrame* Frame = nullptr;  // "MainMenu:window"
  // Buttons 1..10 (index 0 unused): current user, campaign, multiplayer, mods,
  // options, credits, quit, skirmish, and the new style's play group and
  // achievements.
  std::array<toolkit::TDXImageButton*, 11> Buttons{};
  bool GroupOpen = false;  // the new style's play group shows
  // "steamlabel": the store's current players and the achievements unlocked of
  // those the store knows, at the bottom left of the screen.
  toolkit::TDXLabel* SteamLabel = nullptr;
  // "Choose side why": the program's and the mod's version, at the bottom right.
  toolkit::TDXLabel* VersionLabel = nullptr;
  int32_t LastInterfaceType = -1;

  void FormCreate() override;
  void FormShow() override;
  void Command(int32_t Id) override;
  void Tick() override;
  // Button 1: text 494, ": " and the profile name.
  void CaptionUserButton();
  // "P: <players> A: <unlocked>/<known>".
  void CaptionSteamLabel();
  // The version line from text 1024 in the element "ver"'s font and colour.
  void CaptionVersionLabel();
  // The version line at the right screen edge and the store's at the left, or
  // the other way round when the mod's ini asks.
  void PlaceBottomLabels();
  // The new style's play group hidden, and its panels.
  void CloseGroup();
  void ClosePanels();
  // A window shown beside the menu, both taking input.
  void ShowPanel(toolkit::TDXForm* panel);
};

// The profile window: choose, make, rename or erase a profile.
class TProfile : public toolkit::TDXForm {
 public:
  // An empty form on the desktop; FormCreate lays it out from its template.
  explicit TProfile(toolkit::TDXControl* desktop) : TDXForm(desktop, 0, 0, 0, 0, u"Profile") {}
  ~TProfile() override;  // frees the controls FormCreate made
  // The window, the profile list and the buttons (OK also closes the window).
  toolkit::TDXImageFrame* Frame = nullptr;
  toolkit::TDXImageListBox* List = nullptr;
  toolkit::TDXImageButton* OkButton = nullptr;
  toolkit::TDXImageButton* NewButton = nullptr;
  toolkit::TDXImageButton* EraseButton = nullptr;
  toolkit::TDXImageButton* RenameButton = nullptr;

  void FormCreate() override;
  void FormShow() override;
  void Command(int32_t Id) override;
  void KeyDown(uint16_t Key, uint8_t Shift) override;
  // The profiles of the folder, the current one selected; erase and rename
  // enabled only with entries.
  void FillList();
  // The selected entry's name, empty when none.
  std::u16string Selected() const;
};

// Runs a start (a mission, a load, a restart) behind the loading screen: the
// screen shows, start runs, the screen goes. A loading screen whose picture
// does not read stops it before start runs: false with the reason, as for a
// start that fails.
bool BehindLoadingScreen(const std::u16string& name, const std::function<bool(std::string&)>& start,
                         std::string& error);
// The menu's start of a game: hides the menu and the background and starts the
// mission Missions\<mission> behind the loading screen; a mission that does not
// start brings the menu back with the reason. False when nothing started.
bool StartFromMenu(std::string_view mission);
// Shows the desktop background and the main menu.
void ShowMenuAndBackground();
// The desktop background with the menus' picture, shown or hidden.
void ShowDesktopBackground();
void HideDesktopBackground();
// Ends the running session, hides the game screen and shows the menu.
void ReturnToMenu();
// Loads the saved game behind the loading screen (the file menu's load); the
// log gets the loaded session's tick and digest. A save that fails after the
// running session was ended returns to the menu. False with the reason in error.
bool LoadFromShell(const std::string& name, std::string& error);
// Starts the running mission again behind the loading screen; a mission that
// does not start returns to the menu and says why.
void RestartFromShell();
// A script's ChangeMap behind the loading screen: the requested mission starts;
// one that does not start returns to the menu and says why.
void ChangeMapFromShell();
// The menu's load: hides the menu and loads the save; a save that does not load
// brings the menu back with the reason.
bool LoadFromMenu(const std::string& name);
// The campaign command: the interrupted game's question, then the side choice;
// its load opens the saved-game list, its sides open the campaign window of
// their campaign.
void CampaignFromMenu();

}  // namespace game
