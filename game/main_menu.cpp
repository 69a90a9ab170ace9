#include "game/main_menu.h"

#include "foundation/game_tables.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "game/demo_mission.h"
#include "game/game_shell_state.h"
#include "game/player_profiles.h"
#include "game/shell_dialogs.h"
#include "graphics/opengl/game_window.h"
#include "screens/game_panels.h"
#include "screens/game_screen.h"
#include "screens/loading_screen.h"
#include "toolkit/frame_parts.h"
#include "toolkit/main_window_services.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"

namespace game {

using namespace toolkit;

namespace {

constexpr uint16_t kKeyEnter = 13;

// The menu's buttons: element of "MainMenu", command (= caption text).
struct TMenuButton {
  const char* element;
  int32_t command;
};
constexpr std::array<TMenuButton, 9> kMenuButtons{{{"", 0},
                                                   {"current user", menu_command::Profile},
                                                   {"campaign", menu_command::Campaign},
                                                   {"multiplayer", menu_command::Multiplayer},
                                                   {"mods", menu_command::Mods},
                                                   {"options", menu_command::Options},
                                                   {"credits", menu_command::Credits},
                                                   {"quit", menu_command::Quit},
                                                   {"skirmish", menu_command::Skirmish}}};

// The picture behind the menu.
constexpr std::string_view kMenuBackground = "Menu\\Tesko\\menu-main.tga";

screens::TDesktopImg* Background() {
  screens::TGameScreen* screen = screens::GameScreenState.Screen;
  return screen ? screen->BackgroundForm : nullptr;
}

}  // namespace

std::u16string NotAvailableText(std::u16string_view window) {
  return u"The " + std::u16string(window) + u" window is not available yet.";
}

// --- Main menu ---

void TMainMenu_ver2::FormCreate() {
  ScreenMode = 1;
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"MainMenu:window|");
  for (size_t i = 1; i < Buttons.size(); ++i) {
    const TMenuButton& b = kMenuButtons[i];
    Buttons[i] = NewControl<TDXImageButton>(this, 0, 0, 0, 0,
                                            u"MainMenu:" + foundation::AnsiToWide(b.element) + u"|" +
                                                foundation::GetText(b.command) + u"$bt" +
                                                foundation::AnsiToWide(std::to_string(i)));
    Buttons[i]->SetCommand(b.command);
  }
  Buttons[7]->IsCancel = true;
}

void TMainMenu_ver2::FormShow() {
  if (LastInterfaceType != graphics::DisplayState.UIType) {
    LastInterfaceType = graphics::DisplayState.UIType;
    SetBounds(0, 0, Frame->Width, Frame->Height);
    CenterOnScreen();
  }
  CaptionUserButton();
  foundation::WriteLog(4, "QuelOGL: the main menu is shown");
}

void TMainMenu_ver2::Tick() {
  if (Visible && !Enabled) Enabled = true;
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
      if (!profile) break;
      Hide();
      profile->CenterOnScreen();
      profile->ShowModal();
      CaptionUserButton();
      Show();
      break;
    }
    case menu_command::Skirmish:
      StartFromMenu();
      break;
    case menu_command::Campaign:
      TellPlayer(NotAvailableText(u"campaign"));
      break;
    case menu_command::Multiplayer:
      TellPlayer(NotAvailableText(u"multiplayer"));
      break;
    case menu_command::Mods:
      TellPlayer(NotAvailableText(u"mods"));
      break;
    case menu_command::Options:
      TellPlayer(NotAvailableText(u"options"));
      break;
    case menu_command::Credits:
      TellPlayer(NotAvailableText(u"credits"));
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

void TProfile::FormCreate() {
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"Profile:window|");
  SetBounds(0, 0, Frame->Width, Frame->Height);
  List = NewControl<TDXImageListBox>(this, 0, 0, 0, 0, u"Profile listbox:window|Lst");
  OElement at;
  GetTemplateElement("Profile", "listbox", at);
  List->Left = at.X, List->Top = at.Y;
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
    if (name == foundation::GameTables.CurrentProfile) current = List->Items.Count();
    List->Items.Add(name);
  }
  List->ItemIndex = current;
  List->Resized();
  const bool any = List->Items.Count() > 0;
  EraseButton->Enabled = any;
  RenameButton->Enabled = any;
  Invalidate();
}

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
      if (CreateProfile(name) != ProfileResult::Done) {
        TellPlayer(u"'" + name + u"' cannot be a profile name.");
        break;
      }
      foundation::SetProfile(name);
      FillList();
      ModalResult = menu_command::NewProfile;
      break;
    }
    case menu_command::RenameProfile: {
      const std::u16string from = Selected();
      if (from.empty()) break;
      const std::u16string to = AskProfileName(u"Rename player", from);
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
      if (AskPlayer(foundation::GetText(kTextEraseProfile), {foundation::GetText(3), foundation::GetText(4)}) != 0)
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

bool StartFromMenu() {
  TMainMenu_ver2* menu = GameShellState.mainMenu;
  if (menu) menu->Hide();
  if (screens::TDesktopImg* background = Background()) background->Hide();
  // A world of an earlier start goes before the new one is built.
  if (GameShellState.demoWorldBuilt) {
    CloseDemoWorld();
    GameShellState.demoWorldBuilt = false;
  }
  screens::ShowLoadingScreen(u"Demo Valley", u"", u"");
  const bool running = StartDemoMission();
  GameShellState.demoWorldBuilt = running;
  screens::HideLoadingScreen();
  foundation::WriteLog(4, running ? "QuelOGL: the demo mission runs in the game screen"
                                  : "QuelOGL: the data hold no demo mission");
  if (!running) ShowMenuAndBackground();
  return running;
}

void ShowMenuAndBackground() {
  if (screens::TDesktopImg* background = Background()) {
    background->Show();
    background->SetBackground(kMenuBackground);
  }
  if (TMainMenu_ver2* menu = GameShellState.mainMenu) menu->Show();
}

}  // namespace game
