/*
 * Turns the catalogue's placed icons into buttons and shows those of one command menu at a time.
 * BuildButtons makes the buttons hidden; ShowMenu then copies the current icon states into them
 * and decides which are visible. Mouse and key events reach Click through HandleEvent, and Click
 * opens a sub-menu, goes back, or passes the icon's command to the session. FollowedMenu holds the
 * menu given from outside and ShownMenu the one on display; they differ while a sub-menu is open,
 * and FollowMenu reconciles them. The buttons share the toolkit's HoverControl, which tells Tick
 * whether a waiting hint still applies.
 */
#include "screens/command_panel.h"
#include "media/media_state.h"

#include "foundation/text/language_texts.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/ogl_surface.h"
#include "graphics/opengl/surfaces.h"
#include "media/game_sounds.h"
#include "media/sound_player.h"
#include "screens/command_icon_states.h"
#include "screens/game_screen.h"
#include "screens/timed_hints.h"
#include "session/keyboard_commands.h"
#include "session/selection.h"
#include "toolkit/floating_hints.h"
#include "toolkit/interface_parameters.h"
#include "toolkit/template_text_controls.h"
#include "screens/screens_state.h"
#include "simulation/definitions/game_ids.h"

namespace screens {

namespace ek = toolkit::event_kind;

namespace {

constexpr uint32_t kFloatingHintMs = 500;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kKeyE = 69;
// Stands for "no icon found" in BackToParentMenu, where it is compared with icon ids: those end at
// 239, so 240 cannot clash with one.
constexpr uint8_t kNoMenu = 240;

void HideCommandHint() {
  if (ScreensState.GameScreen.Screen) ScreensState.GameScreen.Screen->ShowCommandHint(u"", 0);
}

bool IsBackIcon(int32_t id) { return id == 0 || id == 1; }

// The second and third stages of the staged research lines: hidden rather than
// shown disabled.
bool LaterResearchStage(int32_t id) {
  for (int32_t s : {127, 128, 130, 131, 133, 134, 136, 137, 139, 140, 142, 143, 145, 146})
    if (s == id) return true;
  return false;
}

const toolkit::TUIRect& PanelParam(std::string_view name) {
  return toolkit::CurrentUIEntry(*toolkit::GetUIParameter(name));
}

}  // namespace

// --- Buttons ---

bool TCommButton::HandleEvent(toolkit::TDXEvent& event) {
  TDXControl::HandleEvent(event);
  auto& hover = toolkit::ToolkitState.HoverControl;
  bool result = false;
  if (event.IsMouse) {
    const bool inside = event.X >= 0 && event.X < Width && event.Y >= 0 && event.Y < Height;
    if (inside != Hover) {
      Hover = inside;
      if (Panel) Panel->Invalidate();
    }
  }
  // A release counts only for the button that holds HoverControl. Hover, hint and pressed state
  // are cleared before Click, because Click may switch menus and hide this button. Releasing
  // outside the button drops the click.
  if (event.Kind == ek::LeftUp && hover == this) {
    result = true;
    HideCommandHint();
    hover = nullptr;
    SetPressed(false);
    MouseDown = false;
    if (Hover) Click(event.Shift);
  } else if (event.Kind == ek::Move && (hover == nullptr || hover == this) && !MouseDown) {
    if (Hover) {
      hover = this;
      if (IconOf(IconId).HintText != 0) {
        FloatingText = Caption;
        // The reason goes on a line of its own in brackets, after the caption.
        if (State.State == kIconDisabled) FloatingText += u"\r(" + State.Reason + u")";
        // Every move inside the button restarts the wait, so the floating hint appears only once
        // the pointer has rested.
        HintStart = ScreenClockMs();
      }
    } else {
      hover = nullptr;
      HideCommandHint();
    }
  } else if (event.Kind == ek::Move && MouseDown) {
    // While the button is held, dragging out of it shows it released and dragging back shows it
    // pressed again.
    SetPressed(Hover);
  } else if (event.Kind == ek::LeftDown) {
    MouseDown = true;
    SetPressed(true);
    hover = this;
    if (Panel) Panel->Invalidate();
  } else if (event.Kind == ek::KeyDown && !(event.Key == kKeyE && (event.Shift & toolkit::shift_flag::Ctrl))) {
    if (HotKey != 0 && event.Key == HotKey) {
      Click(event.Shift);
      result = true;
    } else if (IsBackIcon(IconId) && event.Key == kEscape) {
      Click(event.Shift);
    }
  } else if (event.Kind == ek::RightDown) {
    if (Panel) Panel->Invalidate();
  }
  return result;
}

// Shows a waiting hint once, or drops it if another control has taken HoverControl. The comparison
// is strict: a wait begun at 1000 ms is still pending at 1500 and fires on the first tick from
// 1501.
void TCommButton::Tick() {
  if (HintStart == 0) return;
  if (toolkit::ToolkitState.HoverControl != this) {
    HintStart = 0;
  } else if (ScreenClockMs() - HintStart > kFloatingHintMs) {
    HintStart = 0;
    toolkit::ShowFloatingHint(this, FloatingText);
  }
}

// Forgetting the held button here means that coming back with the mouse button still down does not
// show it pressed again.
void TCommButton::MouseLeave() {
  HideCommandHint();
  SetPressed(false);
  MouseDown = false;
  Hover = false;
}

void TCommButton::SetPressed(bool pressed) {
  if (pressed == Pressed) return;
  Pressed = pressed;
  if (Panel) Panel->Invalidate();
}

// Shared by mouse, hot key and Escape. The sound plays before the state check, so a disabled icon
// is heard too but does nothing more.
void TCommButton::Click(uint8_t shift) {
  Hover = false;
  if (!media::Media.sounds.noSound)
    media::SoundPlayGlobal(IconId == 0 || IconId == 1 || IconId == 3 ? "Effects\\Interface\\cancel.wav"
                                                                      : "Effects\\Interface\\funkce.wav",
                           false, media::Media.sounds.effectsVolume, false);
  if (State.State != kIconEnabled || !Panel) return;
  HideCommandHint();
  const uint8_t subMenu = IconOf(IconId).SubMenu;
  const bool shiftHeld = (shift & toolkit::shift_flag::Shift) != 0;
  if (subMenu != 0) {
    Panel->ShowMenu(subMenu);
    // Set after the menu is shown; FollowMenu clears it in the first frame without Shift.
    if (shiftHeld) Panel->HoldMenu = true;
  } else if (IsBackIcon(IconId)) {
    Panel->BackToParentMenu();
  } else if (!Panel->HoldMenu || shiftHeld) {
    session::handle_command(KeyCommand, shift);
    Panel->ShowMenu(Panel->FollowedMenu);
  }
}

// The look is a column of the picture: 0 for a disabled icon, 1 enabled, 2 under the pointer, 3
// done, 4 pressed or marked. Pressed and marked win over hover. A half-width icon takes half the
// width, but its columns still lie a full cell apart.
bool TCommButton::SourceRect(int32_t pictureWidth, int32_t pictureHeight, int32_t w, int32_t h, int32_t& x,
                             int32_t& y, int32_t& width) const {
  if (PictureRow < 0) return false;
  x = 0;
  if (State.State == kIconEnabled)
    x = Pressed || State.Mark ? 4 * w : Hover ? 2 * w : w;
  else if (State.State == kIconDone)
    x = 3 * w;
  width = HalfWidth ? w / 2 : w;
  y = PictureRow * h;
  // Rows past the bottom continue in the right half of the picture.
  if (pictureHeight < y + h) {
    // With 36-pixel cells and a picture 360 wide and 720 high, row 19 ends exactly at 720 and
    // stays, while row 20 starts at y 0 with x moved by 180. The wrap happens once.
    y -= pictureHeight;
    x += pictureWidth / 2;
  }
  return true;
}

void TCommButton::Draw() {
  if (!Panel || !Panel->ButtonPicture || !graphics::DisplayState.OGL) return;
  graphics::TSurf& picture = *Panel->ButtonPicture;
  const toolkit::TUIRect& size = PanelParam("CommButtonsSize");
  int32_t x = 0, y = 0, width = 0;
  if (!SourceRect(picture.width, picture.height, size.Width, size.Height, x, y, width)) return;
  // The picture is activated on first use; the surface is tested again because activation may not
  // yield one.
  if (!picture.surface()) picture.Activate();
  if (picture.surface())
    picture.surface()->DrawRect(static_cast<float>(ScreenLeft()), static_cast<float>(ScreenTop()), x, y, width,
                                size.Height);
}

// --- Panel ---

TCommPanel::~TCommPanel() {
  // The panel made its buttons and combo boxes; they go with it.
  for (TCommButton*& button : Buttons) toolkit::FreeControl(button);
  for (toolkit::TDXImageComboBox*& combo : FactoryCombos) toolkit::FreeControl(combo);
}

void TCommPanel::Init() {
  TDXControl::Init();
  PanelPicture = std::make_unique<graphics::TSurf>("CommPanelBk", this);
  ButtonPicture = std::make_unique<graphics::TSurf>("CommPanelBtnIm", this);
}

void TCommPanel::Draw() {
  TDXControl::Draw();
  if (!PanelPicture || !graphics::DisplayState.OGL || PanelPicture->width == 0) return;
  if (!PanelPicture->surface()) PanelPicture->Activate();
  if (PanelPicture->surface())
    PanelPicture->surface()->DrawLowerPart(static_cast<float>(ScreenLeft()), static_cast<float>(ScreenTop()),
                                           PanelPicture->width, PanelPicture->height);
}

void TCommPanel::BuildButtons() {
  for (TCommButton*& button : Buttons) toolkit::FreeControl(button);
  if (ScreensState.GameScreen.Screen) {
    RebuildCombos();
    if (graphics::DisplayState.UIType >= 1 && graphics::DisplayState.UIType <= 9) LayoutCombos();
  }
  const toolkit::TUIRect& b = PanelParam("CommButtons");
  for (int32_t j = 0; j < kIconCount; ++j) {
    const TCommandIcon& icon = ScreensState.CommandIcons.Icons[static_cast<size_t>(j)];
    if (icon.GridWidth == 0) continue;
    // Grid positions count in 36-pixel cells, while the skin sets the cell size on screen. GridX
    // 90 is cell 2 with remainder 18, giving Left + 2 * Width + 18.
    const int32_t left = b.Left + b.Width * (icon.GridX / kIconCellSize) + icon.GridX % kIconCellSize;
    const int32_t top = b.Top + b.Height * (icon.GridY / kIconCellSize) + icon.GridY % kIconCellSize;
    const bool half = icon.GridWidth == kIconCellSize / 2;
    auto* button = toolkit::NewControl<TCommButton>(this, left, top, half ? b.Width / 2 : b.Width, b.Height,
                                                    u"CommBtn_" + foundation::AnsiToWide(icon.Name));
    button->HalfWidth = half;
    button->IconId = icon.IconId;
    button->CatalogueIndex = j;
    if (icon.HintText != 0) button->Caption = foundation::GetText(icon.HintText);
    const char16_t hot = graphics::CaptionHotkeyChar(button->Caption);
    // The caption scan answers '#' when there is no hot key; 0 is what HandleEvent takes as none.
    button->HotKey = hot == u'#' ? 0 : hot;
    button->KeyCommand = session::key_command_id(icon.IconId);
    button->Panel = this;
    button->PictureRow = icon.SmallIndex;
    button->Hide();
    Buttons[static_cast<size_t>(j)] = button;
  }
}

void TCommPanel::ShowMenu(uint8_t menu) {
  ShowCombos(menu);
  ShownMenu = menu;
  const TIconSet icons = MenuIcons(menu);
  for (int32_t j = 0; j < kIconCount; ++j) {
    TCommButton* button = Buttons[static_cast<size_t>(j)];
    if (!button) continue;
    TCommandIcon& icon = ScreensState.CommandIcons.Icons[static_cast<size_t>(j)];
    // Written into the catalogue itself and ahead of the visibility test, which then leaves the
    // later stage out.
    if (icon.State.State == kIconDisabled && LaterResearchStage(icon.IconId)) icon.State.State = kIconHidden;
    const bool visible = icons.test(icon.IconId) && icon.State.State != kIconHidden;
    if (button->Visible != visible) button->SetVisible(visible);
    if (button->State.State != icon.State.State) Invalidate();
    // Click and SourceRect read this copy, not the catalogue, so a new icon state takes effect
    // only when ShowMenu runs.
    button->State = icon.State;
  }
  // The ape aggression research sits where the nation's panel has room.
  if (menu >= 18 && menu <= 20) {
    TCommButton* ape = Buttons[static_cast<size_t>(IconIndex(81))];
    TCommButton* attack = Buttons[static_cast<size_t>(IconIndex(5))];
    TCommButton* stop = Buttons[static_cast<size_t>(IconIndex(3))];
    const simulation::PQMUnit main = session::main_unit();
    TCommButton* place = main && main->nation == simulation::kNationRussian ? attack : stop;
    // Only the left edge is borrowed. It is set outright rather than shifted, so repeated calls do
    // not make the button drift.
    if (ape && place) ape->SetBounds(place->Left, ape->Top, ape->Width, ape->Height);
  }
}

// Works backwards through the tables: it finds the icon that opens the shown menu, then shows the
// first node in table order that holds that icon in either set. With no such icon the panel stays
// as it is.
void TCommPanel::BackToParentMenu() {
  int32_t group = kNoMenu;
  for (const TCommandIcon& icon : ScreensState.CommandIcons.Icons)
    if (icon.SubMenu == ShownMenu) {
      group = icon.IconId;
      break;
    }
  // Menu 51 reached from menu 9 goes back by way of icon 201, whichever icon the catalogue search
  // found first.
  if (ShownMenu == 51 && FollowedMenu == 9) group = 201;
  if (group == kNoMenu) return;
  // The table search knows nothing of the selection's menu, so for these two it is shown directly.
  if (ShownMenu == 66 && (FollowedMenu == 30 || FollowedMenu == 31)) {
    ShowMenu(FollowedMenu);
    return;
  }
  for (const TCommandMenu& menu : CommandMenus())
    if (menu.Inherited.test(static_cast<size_t>(group)) || menu.Own.test(static_cast<size_t>(group))) {
      ShowMenu(menu.NodeId);
      return;
    }
}

void TCommPanel::FollowMenu(uint8_t currentMenu, bool shiftHeld) {
  if (RefreshRequested) {
    // Cleared first, so one request gives one refresh. An open sub-menu is otherwise left alone
    // below, and its buttons would keep their old states.
    RefreshRequested = false;
    ShowMenu(ShownMenu);
  }
  if (HoldMenu && !shiftHeld) {
    HoldMenu = false;
    FollowedMenu = currentMenu;
    ShowMenu(currentMenu);
  } else if (FollowedMenu != currentMenu || ShownMenu == FollowedMenu) {
    // Reached when the selection's menu changes, or in every frame without an open sub-menu, which
    // keeps the states fresh. With 9 followed and 51 shown, a current menu of 9 leaves 51 open,
    // while 10 replaces it and ends the hold.
    HoldMenu = HoldMenu && FollowedMenu == currentMenu;
    FollowedMenu = currentMenu;
    ShowMenu(currentMenu);
  }
}

}  // namespace screens
