// The game screen's answers to the main window's Ctrl keys.
//
// Ctrl+F8 shows or hides the game screen's panels; in the game's developer mode
// Ctrl+F5 opens the developer dialog and Ctrl+F8 the colour dialog instead. The
// game screen installs the hooks when it exists; until then they are skipped.
#pragma once

#include <functional>

namespace screens {

struct TGameScreenKeyHooks {
  std::function<void()> togglePanels;     // the game screen's panels on or off
  std::function<void()> showSDlg;         // developer mode: the TSDlg dialog
  std::function<void()> showColorDlg;     // developer mode: the TColorDlg dialog
};
extern TGameScreenKeyHooks GameScreenKeyHooks;

}  // namespace screens
