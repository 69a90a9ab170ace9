// The command panel's five factory combo boxes: a factory's chassis, engine,
// control and weapon and a bunker's or turret's weapon. They show the order
// lists that the order code fills for the selected building; a pick writes the
// list's position back and applies the factory's choice at once, and the next
// frame shows the menu again. An open drop-down list is never refilled under
// the player's pointer, and a list the player is working in keeps its items.
#include <array>
#include <string>

#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "graphics/opengl/game_window.h"
#include "screens/command_icons.h"
#include "screens/command_panel.h"
#include "session/factory_choices.h"
#include "toolkit/desktop.h"
#include "toolkit/interface_parameters.h"
#include "toolkit/interface_templates.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_text_controls.h"

namespace screens {

namespace {

constexpr size_t kComboCount = 5;
constexpr size_t kTurretCombo = 4;
// The row of each combo in the combos' column: chassis 1, engine 3, control 2,
// weapon 0; the turret's combo has a place of its own.
constexpr std::array<int32_t, kComboCount> kComboRows{1, 3, 2, 0, 0};
constexpr std::array<int32_t, kComboCount> kComboHints{372, 373, 377, 376, 376};
// The icons whose state decides whether the combos show.
constexpr int32_t kConstructVehicleIcon = 47;
constexpr int32_t kPlaceWeaponIcon = 216;
constexpr int32_t kPlaceWeapon2Icon = 217;
constexpr uint8_t kWorkshopMenu = 14, kFactoryMenu = 15;
constexpr uint8_t kBunkerMenu = 30, kTurretMenu = 31, kOtherTurretMenu = 66;

// Order list i of the order code.
session::TChoiceList* OrderList(size_t i) {
  session::TFactoryChoicesState& st = session::FactoryChoicesState;
  switch (i) {
    case 0: return &st.chassis;
    case 1: return &st.engines;
    case 2: return &st.controls;
    case 3: return &st.weapons;
    case kTurretCombo: return &st.turret_weapons;
    default: return nullptr;
  }
}

bool IconShown(int32_t iconId) { return IconOf(iconId).State.State != kIconHidden; }

bool ComboShown(size_t i, uint8_t menu) {
  if (i < kTurretCombo) return (menu == kWorkshopMenu || menu == kFactoryMenu) && IconShown(kConstructVehicleIcon);
  return ((menu == kBunkerMenu || menu == kTurretMenu) && IconShown(kPlaceWeaponIcon)) ||
         (menu == kOtherTurretMenu && IconShown(kPlaceWeapon2Icon));
}

void Fill(toolkit::TDXImageComboBox& combo, const session::TChoiceList* list) {
  toolkit::TDXImageListBox& box = *combo.List;
  box.Items.Clear();
  const int32_t count = list ? static_cast<int32_t>(list->entries.size()) : 0;
  for (int32_t e = 0; e < count; ++e) box.Items.Add(list->entries[static_cast<size_t>(e)].text);
  if (!combo.DropForm || !combo.DropForm->Visible) {
    const int32_t position = list ? list->position : 0;
    box.ItemIndex = position >= 1 && position <= count ? position - 1 : -1;
    combo.ItemIndex = box.ItemIndex;
    combo.SetText(box.ItemIndex >= 0 ? box.Items.Get(box.ItemIndex) : std::u16string());
  }
  box.UpdateScroll();
}

}  // namespace

void TCommPanel::RebuildCombos() {
  for (toolkit::TDXImageComboBox*& combo : FactoryCombos) toolkit::FreeControl(combo);
  const int32_t screenWidth = toolkit::ToolkitState.ScreenModes[3].width;
  const std::string templateName =
      (screenWidth > 1024 ? std::string("1024") : foundation::IntToStr(screenWidth)) + "_Factory combobox";
  // A screen width the skin has no combo template for gets no combos (a combo
  // without its template cannot be made), rather than no game screen.
  if (!toolkit::FindTemplate(templateName)) {
    foundation::WriteLog(1, "CommPanel: no template " + templateName + ", the factory combo boxes are left out");
    return;
  }
  for (size_t i = 0; i < kComboCount; ++i)
    FactoryCombos[i] = toolkit::NewControl<toolkit::TDXImageComboBox>(
        this, 0, 0, 0, 0,
        foundation::AnsiToWide(templateName + ":combobox|" + foundation::IntToStr(static_cast<int32_t>(i))));
}

void TCommPanel::LayoutCombos() {
  for (size_t i = 0; i < kComboCount; ++i) {
    toolkit::TDXImageComboBox* combo = FactoryCombos[i];
    if (!combo) continue;
    const toolkit::TUIRect& at = toolkit::CurrentUIEntry(
        *toolkit::GetUIParameter(i == kTurretCombo ? "CommPanelTurretComboBox" : "CommPanelCombos"));
    combo->Left = at.Left;
    combo->Top = at.Top + kComboRows[i] * at.Height;
    combo->Width = at.Width;
    combo->Height = at.Height - 1;
    combo->Resized();
    combo->TabStop = false;
    combo->Hide();
    combo->Tag = static_cast<int32_t>(i) + 1;
    combo->OnChange = [this](toolkit::TDXControl* sender) {
      ComboChanged(static_cast<toolkit::TDXImageComboBox*>(sender));
    };
    combo->HintText = foundation::GetText(kComboHints[i]);
  }
}

void TCommPanel::ShowCombos(uint8_t menu) {
  for (size_t i = 0; i < kComboCount; ++i) {
    toolkit::TDXImageComboBox* combo = FactoryCombos[i];
    if (!combo) continue;
    const bool shown = ComboShown(i, menu);
    if (combo->Visible != shown) combo->SetVisible(shown);
    if (shown && toolkit::ToolkitState.FocusedControl != combo->List) Fill(*combo, OrderList(i));
  }
}

void TCommPanel::ComboChanged(toolkit::TDXImageComboBox* combo) {
  if (!combo || combo->Tag < 1 || combo->Tag > static_cast<int32_t>(kComboCount)) return;
  if (session::TChoiceList* list = OrderList(static_cast<size_t>(combo->Tag - 1))) {
    list->position = combo->ItemIndex + 1;
    session::apply_factory_choice();
  }
  RefreshRequested = true;
}

}  // namespace screens
