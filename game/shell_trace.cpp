#include "game/shell_trace.h"

#include "foundation/pascal.h"
#include "screens/game_screen.h"
#include "screens/help_viewer.h"
#include "screens/message_log_form.h"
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

}  // namespace

std::string ShellWindowsLine() {
  const screens::TGameScreen* screen = screens::ScreensState.GameScreen.Screen;
  return "shell " + HelpPart(screen) + LogPart(screen);
}

}  // namespace game
