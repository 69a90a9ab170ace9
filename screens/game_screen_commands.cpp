// The game screen's commands and keys. The keys the screen does not answer
// itself go to the game's keyboard handler, which turns them into orders.
#include "screens/game_screen.h"
#include "screens/dialog_forms.h"
#include "screens/file_menu.h"
#include "screens/help_viewer.h"
#include "screens/options_screen.h"
#include "screens/review_form.h"
#include "screens/screens_hooks.h"
#include "session/keyboard_commands.h"
#include "session/local/local_state.h"
#include "session/synchronised/session_values.h"
#include "session/unit_cycling.h"
#include "session/view_movement.h"
#include "toolkit/template_controls.h"
#include "toolkit/toolkit_hooks.h"
#include "screens/screens_state.h"

namespace screens {

namespace {

// Windows virtual-key codes of the screen's keys.
namespace key {
inline constexpr uint16_t Tab = 9;
inline constexpr uint16_t Enter = 13;
inline constexpr uint16_t Space = 32;
inline constexpr uint16_t E = 69;
inline constexpr uint16_t L = 76;
inline constexpr uint16_t LowerL = 108;
inline constexpr uint16_t X = 88;
inline constexpr uint16_t PadPlus = 107;
inline constexpr uint16_t PadMinus = 109;
inline constexpr uint16_t PadDivide = 111;
inline constexpr uint16_t F1 = 112;
inline constexpr uint16_t F2 = 113;
inline constexpr uint16_t F3 = 114;
inline constexpr uint16_t F10 = 121;
inline constexpr uint16_t Escape = 27;
}  // namespace key

constexpr uint8_t kShift = toolkit::shift_flag::Shift;
constexpr uint8_t kAlt = toolkit::shift_flag::Alt;
constexpr uint8_t kCtrl = toolkit::shift_flag::Ctrl;
constexpr uint8_t kShiftKeys = kShift | kAlt | kCtrl;
// The speed bar's middle position that numeric-pad divide sets.
constexpr int32_t kMiddleSpeed = 4;

// Letters reach the keyboard handler only as Ctrl+E and as X without Alt: the
// rest of 'A'..'Y' and the lower-case range are the screen's and the toolkit's.
bool ForKeyboardHandler(uint16_t k, uint8_t shift) {
  if (k == key::E && (shift & kCtrl)) return true;
  if (k == key::X && !(shift & kAlt)) return true;
  return !((k >= 65 && k <= 89) || (k >= 97 && k <= 122));
}

// The top bar's commands sound the menu sound before they act.
constexpr const char* kMenuSound = "Effects\\Interface\\menu.wav";
bool TopBarCommand(int32_t id) { return id >= game_command::FileMenu && id <= game_command::Help; }

}  // namespace

void TGameScreen::Command(int32_t Id) {
  if (TopBarCommand(Id) && toolkit::ToolkitHooks.play_interface_sound)
    toolkit::ToolkitHooks.play_interface_sound(kMenuSound);
  switch (Id) {
    // The selection's undo and redo buttons step through the selection history,
    // as the panel commands 55 and 56 do.
    case game_command::SelectionUndo:
      session::handle_command(session::key_command_id(55), 0);
      break;
    case game_command::SelectionRedo:
      session::handle_command(session::key_command_id(56), 0);
      break;
    case game_command::ToggleLog:
      LogForm->SetVisible(!LogForm->Visible);
      break;
    case game_command::Pause:
      // The pause goes through the keys, as a press of Space does.
      KeyDown(key::Space, 0);
      break;
    case game_command::FileMenu:
      RunFileMenuCommand(ShowFileMenu());
      break;
    // The keys' load, save, restart and reload, and the file menu's choices.
    case game_command::LoadGame:
    case game_command::SaveGame:
    case game_command::LeaveMission:
    case game_command::QuitGame:
    case game_command::InterruptGame:
    case game_command::ReloadTempSave:
    case game_command::RestartMission:
      RunFileMenuCommand(Id);
      break;
    case game_command::Options:
      ShowOptionsScreen();
      break;
    case game_command::Help:
      if (!HelpForm) break;
      Hide();
      HelpForm->ShowModal();
      Show();
      break;
    case game_command::Review:
      ShowReview();
      break;
    case game_command::Objectives:
      ShowMissionObjectives();
      break;
    case game_command::Diplomacy:
      if (ScreensHooks.show_diplomacy) ScreensHooks.show_diplomacy();
      break;
    case game_command::AmericanArt: {
      const int32_t type = ScreensState.GameScreen.ScreenType;
      if (type == 2 || type == 5 || type == 8) LoadScreenType(type - 1);
      break;
    }
    default:
      break;
  }
}

void TGameScreen::KeyDown(uint16_t Key, uint8_t Shift) {
  const bool multiplayer = session::SessionValues.multiplayer_game;
  // Enter in a multiplayer game opens the chat window.
  if (Key == key::Enter && multiplayer && ScreensHooks.open_chat) {
    ScreensHooks.open_chat();
    toolkit::ToolkitState.KeyHandled = true;
    return;
  }
  if ((Key == key::L || Key == key::LowerL) && !multiplayer) LogForm->Show();
  if ((Shift & kShiftKeys) == 0 && !multiplayer && SpeedBar) {
    const int32_t p = SpeedBar->Position;
    if (Key == key::PadPlus && p < SpeedBar->Max) SpeedBar->SetPosition(p + 1);
    if (Key == key::PadMinus && p > SpeedBar->Min) SpeedBar->SetPosition(p - 1);
    if (Key == key::PadDivide) SpeedBar->SetPosition(kMiddleSpeed);
  }
  if (Key == key::Tab) session::cycle_units((Shift & kCtrl) != 0, (Shift & kShift) != 0);
  if (Key == key::Space && !multiplayer) {
    session::TLocalSession& local = session::LocalSession;
    local.pause_flag = !local.pause_flag;
    local.tactical_pause = !local.tactical_pause;
    if (toolkit::ToolkitState.Desktop) toolkit::ToolkitState.Desktop->Invalidate();
  }
  if (Key == key::Space && multiplayer && ScreensHooks.toggle_network_pause) {
    ScreensHooks.toggle_network_pause();
  }
  // F1 opens the help, as the hidden fifth button of the top bar would.
  if (Key == key::F1) Command(game_command::Help);
  if (Key == key::F2 && !multiplayer) Command(game_command::SaveGame);
  if (Key == key::F3 && !multiplayer) {
    const uint8_t held = Shift & kShiftKeys;
    if (held == 0) Command(game_command::LoadGame);
    if (held == kCtrl) Command(game_command::RestartMission);
    if (held == (kCtrl | kShift)) Command(game_command::ReloadTempSave);
  }
  if (Key == key::F10 || Key == key::Escape) Command(game_command::FileMenu);
  if (ForKeyboardHandler(Key, Shift) && session::game_key_down(Key, Shift)) toolkit::ToolkitState.KeyHandled = true;
}

void TGameScreen::KeyUp(uint16_t Key, uint8_t Shift) { session::game_key_up(Key, Shift); }

}  // namespace screens
