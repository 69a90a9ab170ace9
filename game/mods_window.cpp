/*
 * Builds the mods window from template elements, fills it with the installed mods and starts the
 * switch. ChosenEntry carries the choice: FillList presets it, a click in the list replaces it,
 * and SelectModByName gets it. The switch starts in one of two places: ModsFromMenu after a modal
 * showing, or Command when the window is open as a panel.
 */
#include "game/mods_window.h"

#include "foundation/archive/data_chain.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "game/achievements_panel.h"
#include "game/game_shell_state.h"
#include "game/main_menu.h"
#include "game/shell_dialogs.h"
#include "graphics/opengl/game_window.h"
#include "toolkit/frame_parts.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"

namespace game {

using namespace toolkit;

namespace {

// How far left the new menu style moves the load button.
constexpr int32_t kModsLoadShift = 90;

}  // namespace

TMods::~TMods() {
  FreeControl(CancelButton);
  FreeControl(OkButton);
  FreeControl(List);
  FreeControl(Frame);
}

void TMods::FormCreate() {
  Frame = NewControl<TDXImageFrame>(this, 0, 0, 0, 0, u"Mods:window|wind");
  List = NewControl<TDXImageListBox>(this, 0, 0, 0, 0, u"Mods listbox:window|Lst");
  // The range test leaves the last choice standing when a click selects no item.
  List->OnClick = [this](TDXControl*, int32_t) {
    const int32_t i = List->ItemIndex;
    if (i >= 0 && i < List->Items.Count()) ChosenEntry = foundation::WideToUtf8(List->Items.Get(i));
  };
  List->OnDblClick = [this](TDXControl*) { Command(mods_command::Ok); };
  const auto button = [this](const char* element, int32_t caption, const char16_t* suffix, int32_t command) {
    auto* b = NewControl<TDXImageButton>(
        this, 0, 0, 0, 0, u"Mods:" + foundation::AnsiToWide(element) + u"|" + foundation::GetText(caption) + suffix);
    b->SetCommand(command);
    return b;
  };
  OkButton = button("load", 485, u"$1", mods_command::Ok);
  CancelButton = button("cancel", 486, u"$2", mods_command::Cancel);
  CancelButton->IsCancel = true;
}

void TMods::FormShow() {
  const bool newStyle = NewMenuStyle();
  // LastInterfaceType starts at -1, so the first showing lays the window out; later ones do so
  // only after the interface type has changed.
  if (LastInterfaceType != graphics::DisplayState.UIType) {
    LastInterfaceType = graphics::DisplayState.UIType;
    OElement at;
    GetTemplateElement("Mods", "listbox", at);
    List->Left = at.X, List->Top = at.Y;
    SetBounds(0, 0, Frame->Width, Frame->Height);
    // The new menu style keeps the window open beside the menu: no Cancel, and
    // the load button in the middle of the window's right part.
    OkButton->ApplyTemplateElement("Mods", "load", foundation::GetText(485));
    if (newStyle) OkButton->Left -= kModsLoadShift;
    CancelButton->SetVisible(!newStyle);
  }
  CenterInViewArea();
  // Shifted after the centring, which would otherwise overwrite the offset.
  if (newStyle) Left += kMenuPanelShift;
  FillList();
}

void TMods::FillList() {
  List->Clear();
  List->Items.Add(foundation::Utf8ToWide(kDefaultModEntry));
  int32_t selected = 0;
  const std::string current = foundation::DataChain.modActive ? foundation::DataChain.modDisplayName : std::string();
  for (const TModEntry& mod : ListMods()) {
    // Index 0 is "Default", so 0 also means "not found yet" and the first of equal names wins. The
    // count is taken before the mod is added and is thus its index: with "Default" and one mod
    // listed, the next gets 2.
    if (!current.empty() && mod.name == current && selected == 0) selected = List->Items.Count();
    List->Items.Add(foundation::Utf8ToWide(mod.name));
  }
  List->ItemIndex = selected;
  List->Resized();
  // OK without a click then chooses the entry already selected.
  ChosenEntry = foundation::WideToUtf8(List->Items.Get(selected));
  Invalidate();
}

// While modal, only the result is set; ShowModal's caller does the switching.
void TMods::Command(int32_t Id) {
  if (Id != mods_command::Ok && Id != mods_command::Cancel) return;
  if (IsModal) {
    ModalResult = Id;
    return;
  }
  // A panel of the new menu style switches by itself.
  Hide();
  if (Id != mods_command::Ok) return;
  if (TMainMenu_ver2* menu = GameShellState.mainMenu) menu->Hide();
  std::string error;
  const bool switched = SelectModByName(ChosenEntry, error);
  ShowMenuAndBackground();
  // Told only once the menu is back, whether or not the switch succeeded.
  if (!switched) TellPlayer(foundation::Utf8ToWide(error));
}

void ModsFromMenu() {
  TMods* mods = GameShellState.modsWindow;
  TMainMenu_ver2* menu = GameShellState.mainMenu;
  if (!mods) return;
  if (menu) menu->Hide();
  // A result other than Ok counts as Cancel: the menu hidden above returns and the mod stays.
  if (mods->ShowModal() != mods_command::Ok) {
    ShowMenuAndBackground();
    return;
  }
  std::string error;
  const bool switched = SelectModByName(mods->ChosenEntry, error);
  ShowMenuAndBackground();
  if (!switched) TellPlayer(foundation::Utf8ToWide(error));
}

}  // namespace game
