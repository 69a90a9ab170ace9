// The in-game prompt for a linked archive that cannot be found.
#pragma once

#include <string>

namespace session {

// Asks with language text 492 (answers 485 and 486). On the second answer the
// outside program "quel" in the program folder is started with the argument
// "skip" (never through a shell) and the process ends with exit code 0; on the
// first the link that asked gives up on the archive. When the outside program
// cannot be started the game goes on as after the first answer.
void missing_archive_handler(const std::string& archiveName);

// Installs missing_archive_handler as the archives' missing-archive hook; the
// main window's creation calls it as its last step.
void UseInGameArchivePrompt();

}  // namespace session
