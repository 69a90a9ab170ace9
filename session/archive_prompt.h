// The in-game prompt for a linked archive that cannot be found.
#pragma once

#include <string>

namespace session {

// Asks with language text 492 (answers 485 and 486). On the second answer the
// handler writes the archive's name to the log and the process ends with exit
// code 0; it never starts another program. On the first the link that asked
// gives up on the archive.
void missing_archive_handler(const std::string& archiveName);

// Installs missing_archive_handler as the archives' missing-archive hook; the
// main window's creation calls it as its last step.
void UseInGameArchivePrompt();

}  // namespace session
