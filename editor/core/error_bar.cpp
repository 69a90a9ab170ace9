/*
 * Takes each new text once, so the same error posted again blinks again; ten ticks flip red on and
 * off, ending with it off.
 */
#include "editor/core/error_bar.h"

namespace editor {

void TErrorBar::Tick() {
  if (mailbox.empty()) {
    last_error.clear();
  } else if (mailbox != kErrorMailboxEmpty) {
    last_error = mailbox;
    blink = 0;
    red = false;
    mailbox = kErrorMailboxEmpty;
  }
  if (!last_error.empty() && blink < kBlinkTicks) {
    red = !red;
    ++blink;
  } else {
    red = false;
  }
}

std::string TErrorBar::Text() const { return "Last Error: " + (last_error.empty() ? std::string("None") : last_error); }

}  // namespace editor
