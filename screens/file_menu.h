// The in-game file menu: a small modal menu of eight entries whose command
// becomes the menu's result; the caller runs it. Which entries show depends on
// single player or multiplayer, on the quick-restart save, and on the program.
// The frame is the template "FileMenu" element "window" with one more tile row
// per visible entry (one less under the "Rus" nation); the buttons take its
// element "button", one row height apart.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "toolkit/desktop.h"

namespace toolkit {
class TDXImageFrame;
class TDXImageButton;
}  // namespace toolkit

namespace screens {

// The entries' commands in menu order (each also its caption's text number).
inline constexpr std::array<int32_t, 8> kFileMenuCommands{590, 591, 594, 596, 595, 592, 593, 597};
// The editor's seventh entry.
inline constexpr int32_t kEditorLeaveGameMode = 1020;
// Back to the game (the menu's Esc).
inline constexpr int32_t kFileMenuBack = 597;

// Which of the eight entries show.
std::array<bool, 8> FileMenuEntriesShown(bool editor, bool multiplayer, bool quickRestartSave);

// The file menu's form.
class TMenuFile : public toolkit::TDXForm {
 public:
  using TDXForm::TDXForm;
  // [0] the frame, [1..8] the entries.
  toolkit::TDXImageFrame* Frame = nullptr;
  std::array<toolkit::TDXImageButton*, 9> Buttons{};

  void FormShow() override;
  void Command(int32_t Id) override { ModalResult = Id; }
};

// The file menu's state (a part of ScreensState).
struct TFileMenuState {
  TMenuFile* Form = nullptr;  // "MenuFileForm", made at the first opening
  // The screenshot taken before the menu opened (engine path, empty: none): a
  // save made from the menu takes it as its preview; it is deleted afterwards.
  std::string PreviewFile;
};

// Opens the menu modally and returns the entry chosen (597 for Esc).
int32_t ShowFileMenu();
// Runs an entry: load and save open the saved-game list and load (through the
// shell's hook) or save the chosen name; interrupting saves "___interrupt" and
// quits; restarting, the quick restart, leaving the mission and quitting ask
// first; 597 does nothing.
void RunFileMenuCommand(int32_t id);
// The running session's tick and world digest in one line, as the log gets it
// after a save and a load.
std::string SessionStateLine();
// Frees the menu.
void DestroyFileMenu();

}  // namespace screens
