#include "session/archive_prompt.h"

#include "foundation/archive/pak_module.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "platform/message_box.h"
#include "foundation/foundation_hooks.h"

namespace session {

void missing_archive_handler(const std::string& archiveName) {
  platform::MessageBoxRequest box;
  box.caption = "Query";
  box.text = foundation::WideToUtf8(foundation::GetText(492));
  box.buttons = platform::MessageBoxButtons::YesNo;
  box.icon = platform::MessageBoxIcon::Information;
  box.headlessAnswer = platform::MessageBoxResult::No;
  foundation::WriteLog(1, "Missing archive: " + archiveName);
  if (platform::ShowMessageBox(box) != platform::MessageBoxResult::Yes) return;
  // No other program is started from here: the game reports and ends, and the
  // player fetches the archive with the launcher.
  foundation::WriteLog(1, "The game ends so that the archive " + archiveName + " can be fetched");
  foundation::EndProcess(0);
}

void UseInGameArchivePrompt() { foundation::FoundationHooks.archive_missing = missing_archive_handler; }

}  // namespace session
