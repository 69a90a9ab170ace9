#include "game/shell_trace.h"

#include "foundation/archive/data_chain.h"
#include "foundation/pascal.h"
#include "game/achievements_panel.h"
#include "game/game_shell_state.h"
#include "game/main_menu.h"
#include "game/mods_window.h"
#include "game/skirmish_list.h"
#include "game/title_form.h"
#include "screens/game_screen.h"
#include "screens/help_viewer.h"
#include "screens/message_log_form.h"
#include "toolkit/plain_controls.h"
#include "toolkit/template_controls.h"
#include "toolkit/template_text_controls.h"
#include "screens/screens_state.h"

namespace game {

namespace {

// "log shown <lines>" while the message log shows, else "log hidden".
std::string LogPart(const screens::TGameScreen* screen) {
  const auto* log = screen ? dynamic_cast<const screens::TLogForm*>(screen->LogForm) : nullptr;
  if (!log || !log->Visible) return " log hidden";
  return " log shown " + std::to_string(log->LogList->Items.Count());
}

std::string HelpPart(const screens::TGameScreen* screen) {
  std::string line = "help ";
  const screens::THelpForm* help = screen ? screen->HelpForm : nullptr;
  if (!help || !help->Visible) return line + "closed";
  line += help->LastChapter.empty() ? std::string("-") : foundation::WideToAnsi(help->LastChapter);
  // The page's first link, where a click opens it (screen pixels of its middle).
  for (const screens::TOdkaz& link : help->Layout.Links) {
    if (link.width <= 0) continue;
    const int32_t x = help->Box->ScreenLeft() + link.x + link.width / 2;
    const int32_t y = help->Box->ScreenTop() + link.y - help->ScrollOffset + link.height / 2;
    line += " link " + foundation::TrimRight(foundation::WideToAnsi(link.target)) + " at " + std::to_string(x) + "," + std::to_string(y);
    break;
  }
  return line;
}

// "credits scrolling|ended set <n>" while the credits show, else "credits closed".
std::string CreditsPart() {
  const TTitleForm* title = GameShellState.titleForm;
  if (!title || !title->Visible) return " credits closed";
  return std::string(" credits ") + (title->EndPosition == 0 ? "scrolling" : "ended") + " set " +
         std::to_string(title->LoadedSet);
}

// The list's lines, joined by commas.
std::string ListLines(const toolkit::TDXImageListBox* list) {
  std::string lines;
  for (int32_t i = 0; list && i < list->Items.Count(); ++i)
    lines += (i ? "," : "") + foundation::WideToUtf8(list->Items.Get(i));
  return lines;
}

// "mod <name>", and the lines of the mods window and of the skirmish list while they show.
std::string ModPart() {
  std::string line =
      " mod " + (foundation::DataChain.modActive ? foundation::DataChain.modDisplayName : std::string(kDefaultModEntry));
  if (const TMods* mods = GameShellState.modsWindow; mods && mods->Visible) line += " mods " + ListLines(mods->List);
  if (const TSkirmish* list = GameShellState.skirmishWindow; list && list->Visible)
    line += " skirmish " + ListLines(list->List);
  return line;
}

// "menu <button>@<x>,<y> ... off <button> ... version <left>-<right> <text>;"
// with the middles of the main menu's shown buttons, those of them that are
// off, and its version line while it shows, and the achievements panel's lines while it shows.
std::string MenuPart() {
  std::string line;
  if (const TMainMenu_ver2* menu = GameShellState.mainMenu; menu && menu->Visible) {
    line += " menu";
    for (size_t i = 1; i < menu->Buttons.size(); ++i) {
      const toolkit::TDXImageButton* b = menu->Buttons[i];
      if (!b || !b->Visible) continue;
      line += " " + std::to_string(i) + "@" + std::to_string(b->ScreenLeft() + b->Width / 2) + "," +
              std::to_string(b->ScreenTop() + b->Height / 2);
    }
    for (size_t i = 1; i < menu->Buttons.size(); ++i)
      if (const toolkit::TDXImageButton* b = menu->Buttons[i]; b && b->Visible && !b->Enabled)
        line += " off " + std::to_string(i);
    // The version line: its left and right screen edge and its text.
    if (const toolkit::TDXLabel* v = menu->VersionLabel)
      line += " version " + std::to_string(v->ScreenLeft()) + "-" + std::to_string(v->ScreenLeft() + v->Width) + " " +
              foundation::WideToUtf8(v->Caption) + ";";
  }
  if (const TAchievements* panel = GameShellState.achievementsPanel; panel && panel->Visible)
    line += " achievements " + ListLines(panel->List);
  return line;
}

}  // namespace

std::string ShellWindowsLine() {
  const screens::TGameScreen* screen = screens::ScreensState.GameScreen.Screen;
  return "shell " + HelpPart(screen) + LogPart(screen) + CreditsPart() + ModPart() + MenuPart();
}

}  // namespace game
