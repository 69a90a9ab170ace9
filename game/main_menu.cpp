/*
 * Runs the main menu and the profile window, and leads the player from the menu into a game and
 * back. A button's command arrives in TMainMenu_ver2::Command, which opens another window or
 * starts a mission, a campaign or a saved game. Starts and loads pass through BehindLoadingScreen,
 * which wraps the session call in the loading screen and hands back its error text. When a start
 * from the menu fails, the menu and its background return before the player is told why. The
 * windows come from GameShellState, where a pointer may be null.
 */
#include "game/main_menu.h"
#include "multiplayer/start_window.h"

#include <cstdio>

#include "foundation/archive/data_chain.h"
#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/process_helpers.h"
#include "foundation/text/language_texts.h"
#include "game/achievements_panel.h"
#include "game/campaign_road.h"
#include "game/campaign_window.h"
#include "game/game_sessions.h"
#include "game/game_shell_state.h"
#include "game/mods_window.h"
#include "game/side_choice.h"
#include "game/steam_binding.h"
#include "game/title_form.h"
#include "graphics/opengl/surfaces.h"
#include "toolkit/plain_controls.h"
#include "game/skirmish_list.h"
#include "platform/files.h"
#include "screens/file_menu.h"
#include "screens/saved_game_list.h"
#include "session/saved_games.h"
#include "game/player_profiles.h"
#include "game/sequences/sequences_state.h"
#include "game/shell_dialogs.h"
#include "session/mission_folders.h"
#include "graphics/opengl/game_window.h"
#include "media/media_state.h"
#include "screens/game_panels.h"
#include "screens/game_screen.h"
#include "screens/loading_screen.h"
#include "screens/options_screen.h"
#include "toolkit/frame_parts.h"
#include "toolkit/main_window_services.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"
#include "screens/screens_state.h"
#include "session/ingame_dialogs.h"

namespace game {

using namespace toolkit;

namespace {

constexpr uint16_t kKeyEnter = 13;

// The menu's buttons: element of "MainMenu", command (= caption text).
struct TMenuButton {
  const char* element;
  int32_t command;
};
// The place in this table is the button's index in Buttons and in the code below, so the order
// must not change alone. Entry 0 is a blank that lets the buttons count from 1. The elements
// "campaign" and "multiplayer" occur twice, because buttons 9 and 10 borrow the look of buttons 2
// and 3.
constexpr std::array<TMenuButton, 11> kMenuButtons{{{"", 0},
                                                   {"current user", menu_command::Profile},
                                                   {"campaign", menu_command::Campaign},
                                                   {"multiplayer", menu_command::Multiplayer},
                                                   {"mods", menu_command::Mods},
                                                   {"options", menu_command::Options},
                                                   {"credits", menu_command::Credits},
                                                   {"quit", menu_command::Quit},
                                                   {"skirmish", menu_command::Skirmish},
                                                   {"campaign", menu_command::PlayGroup},
                                                   {"multiplayer", menu_command::Achievements}}};

// The new style's frame width and the gap between its two columns of buttons.
constexpr int32_t kNewStyleFrameWidth = 700;
constexpr int32_t kNewStyleColumnGap = 40;

// The picture behind the menu.
constexpr std::string_view kMenuBackground = "Menu\\Tesko\\menu-main.tga";

// The frame of the element made as wide as it can be up to width, in whole
// tiles: one tile more shows the tile's width.
void WidenFrame(TDXImageFrame& frame, OElement element, int32_t width) {
  const int32_t base = frame.Width;
  ++element.CountX;
  frame.ApplyElement(element, true);
  const int32_t tile = frame.Width - base;
  // A tile that adds no width would make the division below divide by zero.
  if (tile <= 0) return;
  // One extra tile is already applied here. If the frame grew from 500 to 532, a tile is 32 wide,
  // and for a width of 700 the division (700 - 532) / 32 adds 5 more, which gives 692. The element
  // is a copy, so the caller's stays unchanged.
  element.CountX += (width - frame.Width) / tile;
  frame.ApplyElement(element, true);
}

// The text with every tag (ASCII, any case) replaced by the value.
std::u16string ReplaceTag(std::u16string text, std::u16string_view tag, std::u16string_view value) {
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  // The tag must not be empty: an empty one would match at every place and the loop would never
  // end.
  for (size_t at = 0; at + tag.size() <= text.size();) {
    bool same = true;
    for (size_t i = 0; i < tag.size() && same; ++i) same = lower(text[at + i]) == lower(tag[i]);
    if (!same) {
      ++at;
      continue;
    }
    text.replace(at, tag.size(), value);
    // Goes on behind the inserted value, so a value that itself contains the tag is not replaced
    // again without end.
    at += value.size();
  }
  return text;
}

// Replacing the tag with nothing changes the text exactly when the tag occurs, so this finds tags
// by the same rule as ReplaceTag, in any case.
bool HasTag(const std::u16string& text, std::u16string_view tag) { return ReplaceTag(text, tag, u"") != text; }

// The labels' distance from the screen's edges.
constexpr int32_t kBottomLabelSide = 10, kBottomLabelRise = 20;

// Null while there is no game screen, so callers test the result before they use it.
screens::TDesktopImg* Background() {
  screens::TGameScreen* screen = screens::ScreensState.GameScreen.Screen;
  return screen ? screen->BackgroundForm : nullptr;
}

}  // namespace

// --- Main menu ---

std::u16string MenuVersionText(std::u16string text, bool modActive) {
  const std::u16string program = foundation::AnsiToWide(foundation::ProcessState.versionText);
  if (!modActive) return ReplaceTag(std::move(text), u"<VER>", program);
  const std::u16string mod = foundation::AnsiToWide(foundation::DataChain.modVersionText);
  // A text without <MODVER> shows the mod's version in place of <VER>. With program 1.5 and mod
  // 2.0, "v<VER>" becomes "v2.0", while "v<VER> (<MODVER>)" becomes "v1.5 (2.0)".
  if (!HasTag(text, u"<MODVER>")) return ReplaceTag(std::move(text), u"<VER>", mod);
  return ReplaceTag(ReplaceTag(std::move(text), u"<MODVER>", mod), u"<VER>", program);
}

bool MenuMultiplayerOff() {
  // Only an active mod that asks for exactly this version turns multiplayer off.
  return foundation::DataChain.modActive && foundation::DataChain.modIni.Req_Ver == "1.09";
}

TMainMenu_ver2::~TMainMenu_ver2() {
  FreeControl(VersionLabel);
  FreeControl(SteamLabel);
  for (TDXImageButton*& b : Buttons) FreeControl(b);
  FreeControl(Frame);
}

void TMainMenu_ver2::FormCreate() {
  // Mode 1 is the entry of ToolkitState.ScreenModes that ChooseGameResolution sets to the game's
  // size for a windowed start.
  ScreenMode = 1;
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"MainMenu:window|");
  for (size_t i = 1; i < Buttons.size(); ++i) {
    // The element, the caption and an ending with the index are joined into one string, so button
    // 7 gets "MainMenu:quit|", its text and "$bt7".
    const TMenuButton& b = kMenuButtons[i];
    Buttons[i] = NewControl<TDXImageButton>(this, 0, 0, 0, 0,
                                            u"MainMenu:" + foundation::AnsiToWide(b.element) + u"|" +
                                                foundation::GetText(b.command) + u"$bt" +
                                                foundation::AnsiToWide(std::to_string(i)));
    Buttons[i]->SetCommand(b.command);
  }
  // Index 7 is Quit in kMenuButtons; a change of that table's order has to be followed here and at
  // the other bare indices.
  Buttons[7]->IsCancel = true;
  SteamLabel = NewControl<TDXLabel>(this, 0, 0, 0, 0, u"steamlabel");
  SteamLabel->AutoSize = true;
  VersionLabel = NewControl<TDXLabel>(this, 0, 0, 0, 0, u"Choose side why");
  VersionLabel->AutoSize = true;
}

void TMainMenu_ver2::FormShow() {
  // The menu's own track plays again.
  media::Media.music.menuMusicFlag = false;
  const bool newStyle = NewMenuStyle();
  // The layout is built only when the interface type differs from that of the last show. Otherwise
  // the captions, the places and the enabled states stay as they are.
  if (LastInterfaceType != graphics::DisplayState.UIType) {
    LastInterfaceType = graphics::DisplayState.UIType;
    // The captions again: a mod switch brings other texts.
    for (size_t i = 2; i < Buttons.size(); ++i) {
      // Button 1 is left out of this loop, because CaptionUserButton applies its element with the
      // player's name on every show.
      Buttons[i]->ApplyTemplateElement("MainMenu", kMenuButtons[i].element, foundation::GetText(kMenuButtons[i].command));
      OElement e;
      GetTemplateElement("MainMenu", kMenuButtons[i].element, e);
      Buttons[i]->Enabled = !e.NotEnabled;
    }
    // Must follow the loop, which has just set this button's state from the template.
    if (MenuMultiplayerOff()) Buttons[3]->Enabled = false;
    OElement window;
    GetTemplateElement("MainMenu", "window", window);
    Frame->ApplyElement(window, true);
    if (newStyle) {
      // The play group and the achievements take the places of the campaign and
      // multiplayer buttons, which move right by their width and the gap; the
      // skirmish button stands right of the mods button.
      for (size_t i : {size_t{2}, size_t{3}}) {
        TDXImageButton* moved = Buttons[i];
        // Copies the old place before the next line moves the button. With campaign at 100 and 300
        // wide, button 9 takes 100 and campaign goes to 100 + 300 + 40 = 440.
        Buttons[i + 7]->Left = moved->Left, Buttons[i + 7]->Top = moved->Top;
        moved->Left += moved->Width + kNewStyleColumnGap;
      }
      Buttons[8]->Left = Buttons[4]->Left + Buttons[4]->Width + kNewStyleColumnGap;
      WidenFrame(*Frame, window, kNewStyleFrameWidth);
    }
    // The form takes the frame's final width and is centred before the labels are captioned,
    // because their places are worked out from the form's Left and Top.
    SetBounds(0, 0, Frame->Width, Frame->Height);
    CenterOnScreen();
    CaptionVersionLabel();
    CaptionSteamLabel();
  }
  // Done on every show, since the current profile can change while the layout stays the same.
  CaptionUserButton();
  if (newStyle) {
    // In the new style the menu opens with its play group closed; only buttons 9 and 10 stand in
    // those places.
    CloseGroup();
    Buttons[9]->Show();
    Buttons[10]->Show();
  } else {
    for (size_t i : {size_t{2}, size_t{3}, size_t{8}}) Buttons[i]->Show();
    Buttons[9]->Hide();
    Buttons[10]->Hide();
  }
  SteamRequestCurrentPlayers();
  foundation::WriteLog(4, "QuelOGL: the main menu is shown");
}

// The flag and the three buttons change together. If the buttons were hidden with GroupOpen still
// true, the next click on the play button would only clear the flag, and a second click would be
// needed to open the group.
void TMainMenu_ver2::CloseGroup() {
  GroupOpen = false;
  for (size_t i : {size_t{2}, size_t{3}, size_t{8}}) Buttons[i]->Hide();
  Invalidate();
}

// Hides the panels that stand beside the menu, so that the one opened next stands alone. A panel
// that runs modally is left as it is.
void TMainMenu_ver2::ClosePanels() {
  for (TDXForm* panel : std::initializer_list<TDXForm*>{GameShellState.achievementsPanel, screens::ScreensState.OptionsScreen.Form,
                                                       GameShellState.modsWindow})
    if (panel && panel->Visible && !panel->IsModal) panel->Hide();
}

void TMainMenu_ver2::ShowPanel(TDXForm* panel) {
  if (!panel) return;
  // A panel that is already visible gets its FormShow called directly, so its contents are brought
  // up to date without hiding it first.
  if (panel->Visible) panel->FormShow();
  else panel->Show();
  panel->Enabled = true;
  // The menu stays usable next to the panel, so the player can go straight to another button.
  Enabled = true;
}

void TMainMenu_ver2::Tick() {
  // Gives a visible menu its input back whenever something has disabled it.
  if (Visible && !Enabled) Enabled = true;
}

void TMainMenu_ver2::CaptionSteamLabel() {
  // Without an achievement manager both counts read 0. With 120 players and 3 of 20 achievements
  // unlocked, the label is "P: 120 A: 3/20".
  const TAchManager* achievements = GameShellState.achievements.manager.get();
  const std::u16string text = u"P: " + foundation::AnsiToWide(GameShellState.steam.currentPlayers) + u" A: " +
                              foundation::AnsiToWide(std::to_string(achievements ? achievements->unlockedCount : 0)) +
                              u"/" + foundation::AnsiToWide(std::to_string(achievements ? achievements->KnownCount() : 0));
  int32_t colour = 0xFFFFFF;
  // The style is looked up only when the colour table has it; otherwise the label stays white in
  // the font it has.
  if (graphics::DisplayState.UIColorTable.IndexOf("Label text") >= 0)
    SteamLabel->Canvas->Font = graphics::GetUIColor("Label text", colour);
  SteamLabel->Colour = colour;
  SteamLabel->SetCaption(text);
  // The size is measured with the canvas's font, so the font has to be set before this.
  SteamLabel->SetBounds(0, 0, SteamLabel->Canvas->TextWidth(text), SteamLabel->Canvas->FontHeight());
  PlaceBottomLabels();
}

void TMainMenu_ver2::CaptionVersionLabel() {
  const std::u16string text = MenuVersionText(foundation::GetText(kTextMenuVersion), foundation::DataChain.modActive);
  OElement ver;
  GetTemplateElement("MainMenu", "ver", ver);
  int32_t colour = 0xFFFFFF;
  // An empty text style keeps the canvas's font and the white colour.
  if (!ver.TextStyle.empty()) VersionLabel->Canvas->Font = graphics::GetUIColor(ver.TextStyle, colour);
  VersionLabel->Colour = colour;
  VersionLabel->SetCaption(text);
  VersionLabel->SetBounds(0, 0, VersionLabel->Canvas->TextWidth(text), VersionLabel->Canvas->FontHeight());
  PlaceBottomLabels();
}

// The labels belong to the form but stand at the screen's edges, so the form's Left and Top are
// subtracted. On 1024 x 768 with the form at 162, 84, the top is 768 - 20 - 84 = 664 and the left
// label goes to 10 - 162 = -152. A right label 200 wide goes to 1024 - 10 - 200 - 162 = 652, which
// is 814 on the screen.
void TMainMenu_ver2::PlaceBottomLabels() {
  // Only an active mod can swap the sides; the version normally stands on the right.
  const bool swapped = foundation::DataChain.modActive && foundation::DataChain.modIni.Mod_Ver_Align == 1;
  TDXLabel* right = swapped ? SteamLabel : VersionLabel;
  TDXLabel* left = swapped ? VersionLabel : SteamLabel;
  const int32_t top = graphics::DisplayState.VirtualScreenHeight - kBottomLabelRise - Top;
  left->SetBounds(kBottomLabelSide - Left, top, left->Width, left->Height);
  right->SetBounds(graphics::DisplayState.VirtualScreenWidth - kBottomLabelSide - right->Width - Left, top, right->Width,
                   right->Height);
}

void TMainMenu_ver2::CaptionUserButton() {
  TDXImageButton* b = Buttons[1];
  std::u16string name = foundation::GameTables.CurrentProfile;
  b->ApplyTemplateElement("MainMenu", "current user", foundation::GetText(menu_command::Profile) + u": " + name);
}

void TMainMenu_ver2::Command(int32_t Id) {
  switch (Id) {
    case menu_command::Ok:
      ModalResult = menu_command::Ok;
      break;
    case menu_command::Profile: {
      TProfile* profile = GameShellState.profileWindow;
      // Tested before Hide, so a missing window leaves the menu on the screen.
      if (!profile) break;
      Hide();
      profile->CenterOnScreen();
      profile->ShowModal();
      CaptionUserButton();
      Show();
      break;
    }
    case menu_command::Skirmish: {
      TSkirmish* list = GameShellState.skirmishWindow;
      if (!list) break;
      // StartFromMenu shows the menu again itself when the mission does not start, so only the
      // other branch has to call Show.
      Hide();
      // OK without a chosen mission brings the menu back like Cancel.
      if (list->ShowModal() == skirmish_command::Ok && !list->ChosenMission.empty())
        StartFromMenu(std::string(kSkirmishFolder) + "\\" + list->ChosenMission);
      else
        Show();
      break;
    }
    case menu_command::Campaign:
      CampaignFromMenu();
      break;
    case menu_command::Multiplayer:
      multiplayer::ShowMultiplayerStartWindow(this);
      break;
    case menu_command::Mods:
      // The new style opens the panel beside the menu, which stays in use; the old style goes
      // through ModsFromMenu instead.
      if (NewMenuStyle()) {
        CloseGroup();
        ClosePanels();
        ShowPanel(GameShellState.modsWindow);
        break;
      }
      ModsFromMenu();
      break;
    case menu_command::Options:
      if (NewMenuStyle()) {
        CloseGroup();
        ClosePanels();
        screens::TOptiony* options = screens::OptionsScreen();
        ShowPanel(options);
        // The shift comes after ShowPanel, on top of the place the form has once it is shown.
        options->Left += kMenuPanelShift;
        break;
      }
      Hide();
      screens::OptionsScreen()->CenterInViewArea();
      screens::ShowOptionsScreen();
      Show();
      break;
    case menu_command::PlayGroup:
      GroupOpen = !GroupOpen;
      for (size_t i : {size_t{2}, size_t{3}, size_t{8}}) Buttons[i]->SetVisible(GroupOpen);
      // The play group and a panel exclude each other: this closes the panels, and the commands
      // that open a panel close the group first.
      ClosePanels();
      Invalidate();
      break;
    case menu_command::Achievements:
      // Needs no branch for the old style, because FormShow hides button 10 there.
      CloseGroup();
      ClosePanels();
      ShowPanel(GameShellState.achievementsPanel);
      break;
    case menu_command::Credits:
      if (!GameShellState.titleForm) break;
      Hide();
      if (screens::TDesktopImg* background = Background()) background->Hide();
      // Show does not wait for the form to close, as ShowModal does, so the menu is still hidden
      // when this command returns.
      GameShellState.titleForm->Show();
      break;
    case menu_command::Quit:
      foundation::WriteLog(4, "QuelOGL: quit from the main menu");
      CloseMainWindow();
      ModalResult = menu_command::Quit;
      break;
    default:
      break;
  }
}

// --- Profile window ---

TProfile::~TProfile() {
  FreeControl(RenameButton);
  FreeControl(EraseButton);
  FreeControl(NewButton);
  FreeControl(OkButton);
  FreeControl(List);
  FreeControl(Frame);
}

void TProfile::FormCreate() {
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"Profile:window|");
  SetBounds(0, 0, Frame->Width, Frame->Height);
  List = NewControl<TDXImageListBox>(this, 0, 0, 0, 0, u"Profile listbox:window|Lst");
  OElement at;
  GetTemplateElement("Profile", "listbox", at);
  List->Left = at.X, List->Top = at.Y;
  // A click makes the name the current profile at once, so closing the window with Cancel does not
  // bring the former one back. A click that selects nothing changes nothing.
  List->OnClick = [this](TDXControl*, int32_t) {
    const std::u16string name = Selected();
    if (!name.empty()) foundation::SetProfile(name);
  };
  List->OnDblClick = [this](TDXControl*) { Command(menu_command::Ok); };
  const auto button = [this](const char* element, int32_t command, const char* suffix) {
    auto* b = NewControl<TDXImageButton>(this, 0, 0, 0, 0,
                                         u"Profile:" + foundation::AnsiToWide(element) + u"|" +
                                             foundation::GetText(command) + foundation::AnsiToWide(suffix));
    b->SetCommand(command);
    return b;
  };
  OkButton = button("ok", menu_command::Ok, "$3");
  // The window has no cancel button of its own, so OK is marked as it.
  OkButton->IsCancel = true;
  NewButton = button("new", menu_command::NewProfile, "$1");
  EraseButton = button("erase", menu_command::EraseProfile, "$2");
  RenameButton = button("rename", menu_command::RenameProfile, "$5");
}

void TProfile::FormShow() { FillList(); }

void TProfile::FillList() {
  List->Clear();
  int32_t current = -1;
  for (const std::u16string& name : ListProfiles()) {
    // The count before the name is added is the index it will get, so a current profile listed
    // third gives 2. When it is not in the list, the index stays -1 and no name is selected.
    if (name == foundation::GameTables.CurrentProfile) current = List->Items.Count();
    List->Items.Add(name);
  }
  List->ItemIndex = current;
  List->Resized();
  const bool any = List->Items.Count() > 0;
  // With no profile listed there is nothing to erase or rename, so both buttons are off.
  EraseButton->Enabled = any;
  RenameButton->Enabled = any;
  Invalidate();
}

// An empty string stands for no selection, also when the index lies beyond the list; the callers
// test for it before they act.
std::u16string TProfile::Selected() const {
  const int32_t i = List->ItemIndex;
  return i >= 0 && i < List->Items.Count() ? List->Items.Get(i) : std::u16string();
}

void TProfile::KeyDown(uint16_t Key, uint8_t) {
  if (Key == kKeyEnter) Command(menu_command::Ok);
}

void TProfile::Command(int32_t Id) {
  switch (Id) {
    case menu_command::Ok: {
      const std::u16string name = Selected();
      // With nothing selected, OK still closes the window and the current profile stays.
      if (!name.empty()) foundation::SetProfile(name);
      ModalResult = menu_command::Ok;
      break;
    }
    case menu_command::Cancel:
      ModalResult = menu_command::Cancel;
      break;
    case menu_command::NewProfile: {
      const std::u16string name = AskProfileName(u"Add player", u"");
      if (name.empty()) break;
      // Every result but Done gets the same message here, and the window stays open for another
      // try.
      if (CreateProfile(name) != ProfileResult::Done) {
        TellPlayer(u"'" + name + u"' cannot be a profile name.");
        break;
      }
      foundation::SetProfile(name);
      FillList();
      // A created profile is already the current one, so the window closes without a further OK.
      ModalResult = menu_command::NewProfile;
      break;
    }
    case menu_command::RenameProfile: {
      const std::u16string from = Selected();
      if (from.empty()) break;
      const std::u16string to = AskProfileName(u"Rename player", from);
      // An empty or unchanged name ends the renaming without a message.
      if (to.empty() || to == from) break;
      const ProfileResult r = RenameProfile(from, to);
      if (r == ProfileResult::Exists) TellPlayer(foundation::GetText(kTextProfileExists));
      else if (r != ProfileResult::Done) TellPlayer(u"'" + to + u"' cannot be a profile name.");
      FillList();
      break;
    }
    case menu_command::EraseProfile: {
      const std::u16string name = Selected();
      if (name.empty()) break;
      // Answer 0 is the first button, Yes. Any other answer, -1 for Esc included, keeps the
      // profile.
      if (AskQuery(foundation::GetText(kTextEraseProfile), session::standard_answers(session::kYesNoAnswers), true) != 0)
        break;
      DeleteProfile(name);
      FillList();
      break;
    }
    default:
      break;
  }
}

// --- Starting and returning ---

bool BehindLoadingScreen(const std::u16string& name, const std::function<bool(std::string&)>& start,
                         std::string& error) {
  try {
    screens::ShowLoadingScreen(name, u"", u"");
  } catch (const std::exception& e) {
    // Its picture did not read: nothing has started, nothing was ended.
    error = e.what();
    screens::HideLoadingScreen();
    return false;
  }
  // The start function has to report a failure through its result and the error text; the try
  // block above covers only the showing of the loading screen.
  const bool started = start(error);
  screens::HideLoadingScreen();
  return started;
}

bool StartFromMenu(std::string_view mission) {
  // An empty return leads back to the menu. A return left over from the campaign window would
  // otherwise be used when this mission is lost or aborted.
  GameShellState.returnFromMission = nullptr;
  TMainMenu_ver2* menu = GameShellState.mainMenu;
  if (menu) menu->Hide();
  if (screens::TDesktopImg* background = Background()) background->Hide();
  // The loading screen shows only the last part of the path: "Folder\Valley" gives "Valley", and a
  // name without a backslash is shown whole.
  const size_t slash = mission.rfind('\\');
  std::string error;
  const bool running = BehindLoadingScreen(
      foundation::AnsiToWide(slash == std::string_view::npos ? mission : mission.substr(slash + 1)),
      [&](std::string& why) { return StartMissionInGameScreen(mission, why); }, error);
  const std::string name(mission);
  const std::string line = running ? "QuelOGL: the mission " + name + " runs in the game screen"
                                   : "QuelOGL: the mission " + name + " did not start: " + error;
  foundation::WriteLog(4, line);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  if (!running) {
    // The menu comes back before the message, so the player is not left with an empty screen
    // behind it.
    ShowMenuAndBackground();
    TellPlayer(foundation::AnsiToWide(error));
  }
  return running;
}

bool LoadFromShell(const std::string& name, std::string& error) {
  const bool loaded = BehindLoadingScreen(
      foundation::AnsiToWide(name), [&](std::string& why) { return LoadSaveInGameScreen(name, why); }, error);
  foundation::WriteLog(4, loaded ? "QuelOGL: loaded " + name + " at " + screens::SessionStateLine()
                                 : "QuelOGL: " + name + " did not load: " + error);
  std::printf("QuelOGL: %s\n", loaded ? ("loaded " + name + " at " + screens::SessionStateLine()).c_str()
                                      : (name + " did not load: " + error).c_str());
  std::fflush(stdout);
  // A save refused by its check leaves the running session open, and the player stays in that
  // game. The menu returns only when no session is left. The error goes to the caller, which has
  // to tell the player.
  if (!loaded && !GameScreenSessionOpen()) ReturnToMenu();
  return loaded;
}

void RestartFromShell() {
  std::string error;
  const bool running = BehindLoadingScreen(u"", [](std::string& why) { return RestartInGameScreen(why); }, error);
  if (running) return;
  // The loading screen can fail before the restart has touched the session, so the old one may
  // still run here; ReturnToMenu ends it.
  ReturnToMenu();
  TellPlayer(foundation::AnsiToWide(error));
}

void ChangeMapFromShell() {
  std::string error;
  // This also fails when no map change is pending, and the player then ends up in the menu like
  // after any other failure.
  const bool running = BehindLoadingScreen(u"", [](std::string& why) { return ChangeMapInGameScreen(why); }, error);
  if (running) return;
  ReturnToMenu();
  TellPlayer(foundation::AnsiToWide(error));
}

void ReturnToMenu() {
  // The session ends with its view first, while the game screen is still open; then the screen is
  // closed and hidden. Without a running session this call does nothing.
  EndGameScreenSession();
  if (screens::TGameScreen* screen = screens::ScreensState.GameScreen.Screen) {
    screen->CloseGame();
    screen->Hide();
  }
  ShowMenuAndBackground();
}

bool LoadFromMenu(const std::string& name) {
  GameShellState.returnFromMission = nullptr;
  if (TMainMenu_ver2* menu = GameShellState.mainMenu) menu->Hide();
  if (screens::TDesktopImg* background = Background()) background->Hide();
  std::string error;
  if (LoadFromShell(name, error)) return true;
  // LoadFromShell brings the menu back only when no session is open, so the menu is shown here in
  // either case.
  ShowMenuAndBackground();
  TellPlayer(foundation::AnsiToWide(error));
  return false;
}

void CampaignFromMenu() {
  TMainMenu_ver2* menu = GameShellState.mainMenu;
  // A game the player interrupted goes on, is thrown away, or waits.
  if (platform::FileExists(session::GameSavesFolder() + std::string(session::kInterruptName) + ".qmp")) {
    // Answer 0 goes on with the interrupted game and 1 throws it away. The third button and Esc
    // leave both the save and the menu as they are.
    const int32_t answer = AskQuery(foundation::GetText(kTextInterruptedGame),
                                    {foundation::GetText(609), foundation::GetText(616), foundation::GetText(486)}, true);
    if (answer == 0) {
      const bool loaded = LoadFromMenu(std::string(session::kInterruptName));
      // The save can go only after the load has read it. It is deleted whether or not the load
      // succeeded, and after a failed load the choice of a side follows.
      screens::DeleteSaveFrom(session::GameSavesFolder(), session::kInterruptName);
      if (loaded) return;
    } else if (answer == 1) {
      screens::DeleteSaveFrom(session::GameSavesFolder(), session::kInterruptName);
    } else {
      return;
    }
  }
  TChoiceSide* side = GameShellState.sideChoice;
  if (!side) return;
  // Centres the 800 x 600 window: on 1024 x 768 it starts at 512 - 400 = 112 and 384 - 300 = 84.
  side->SetBounds(graphics::DisplayState.VirtualScreenWidth / 2 - 400,
                  graphics::DisplayState.VirtualScreenHeight / 2 - 300, 800, 600);
  if (menu) menu->Hide();
  // The menu is hidden from here on, so each branch below has to show it again or hand over to a
  // game or another window.
  const int32_t chosen = side->ShowModal();
  switch (chosen) {
    case side_choice::Load: {
      const std::string name = screens::ChooseSave(false);
      // An empty name means that no save was chosen.
      if (name.empty() || !LoadFromMenu(name)) ShowMenuAndBackground();
      break;
    }
    case side_choice::American:
    case side_choice::Russian:
    case side_choice::Arabian: {
      // A campaign the game's data does not hold is not opened: the player is
      // told in the game's words that its part of the game is missing.
      const std::string campaign = CampaignOfSide(chosen);
      session::OpenLooseMissionFolders();
      if (!foundation::DataFileExists("Campaigns\\" + campaign + "\\missions.dat", false)) {
        SayShellLine("the campaign " + campaign + " is not in the game's data");
        TellPlayer(foundation::GetText(kTextPartMissing));
        ShowMenuAndBackground();
        break;
      }
      // The menu is passed on still hidden, since this branch does not show it again.
      ShowCampaignWindow(campaign, menu);
      break;
    }
    default:
      ShowMenuAndBackground();
      break;
  }
}

void ShowMenuAndBackground() {
  // The background is shown first, so that the menu comes up over it.
  ShowDesktopBackground();
  if (TMainMenu_ver2* menu = GameShellState.mainMenu) menu->Show();
}

void ShowDesktopBackground() {
  if (screens::TDesktopImg* background = Background()) {
    background->Show();
    background->SetBackground(kMenuBackground);
  }
}

void HideDesktopBackground() {
  if (screens::TDesktopImg* background = Background()) background->Hide();
}

}  // namespace game
