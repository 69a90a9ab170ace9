/*
 * Each function fills a message box request, writes its text to log channel 1 and then shows it,
 * so the message is logged before anyone answers. One box only informs; the other turns the
 * platform's answer into a choice for the build's retry loop.
 */
#include "foundation/archive/pak_boxes.h"

#include <string>

#include "foundation/log_channels.h"
#include "platform/host_paths.h"
#include "platform/message_box.h"

namespace foundation {

void ShowQmpNotFound(std::string_view name) {
  platform::MessageBoxRequest box;
  box.caption = "QMP Error";
  box.text = "Error: Unable to find QMP " + platform::ShownPath(name);
  box.buttons = platform::MessageBoxButtons::Ok;
  box.icon = platform::MessageBoxIcon::Error;
  WriteLog(1, box.text);
  platform::ShowMessageBox(box);
}

UnableToCreateChoice AskUnableToCreate(std::string_view archivePath) {
  platform::MessageBoxRequest box;
  box.caption = "Problem";
  box.text = "Unable to create file:\"" + platform::ShownPath(archivePath) +
             "\", file may be in use or drive is write protected...";
  box.buttons = platform::MessageBoxButtons::AbortRetryIgnore;
  box.icon = platform::MessageBoxIcon::Warning;
  // Nobody to ask: the build gives up and reports it to its caller.
  box.headlessAnswer = platform::MessageBoxResult::Ignore;
  WriteLog(1, box.text);
  switch (platform::ShowMessageBox(box)) {
    case platform::MessageBoxResult::Abort: return UnableToCreateChoice::Abort;
    case platform::MessageBoxResult::Retry: return UnableToCreateChoice::Retry;
    // An answer other than Abort or Retry, the headless one included, counts as Ignore, so the
    // caller's retry loop ends.
    default: return UnableToCreateChoice::Ignore;
  }
}

}  // namespace foundation
