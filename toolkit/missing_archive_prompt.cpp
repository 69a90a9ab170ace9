/*
 * Logs the name of a missing archive, asks the player whether to go on without it, and ends the
 * process on Cancel.
 */
#include "toolkit/missing_archive_prompt.h"

#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/text/language_texts.h"
#include "platform/message_box.h"

namespace toolkit {

void AskMissingArchive(const std::string& archiveName) {
  platform::MessageBoxRequest box;
  box.caption = "Information";
  box.text = foundation::WideToUtf8(foundation::GetText(492));
  box.buttons = platform::MessageBoxButtons::OkCancel;
  box.icon = platform::MessageBoxIcon::Information;
  box.headlessAnswer = platform::MessageBoxResult::Ok;
  // Written before the box opens, because Cancel ends the process; the box text itself does not
  // include the name.
  foundation::WriteLog(1, "Missing archive: " + archiveName);
  if (platform::ShowMessageBox(box) == platform::MessageBoxResult::Cancel) foundation::EndProcess(1);
}

}  // namespace toolkit
