// The interface's prompt for a linked archive that cannot be found.
//
// The interface-definitions start-up installs it as the archives' missing-archive
// hook (FoundationHooks.archive_missing); it serves until the main window installs the in-game
// prompt in its place.
#pragma once

#include <string>

namespace toolkit {

// Shows language text 492 with the title "Information" and the buttons OK and
// Cancel. Cancel ends the process at once with exit code 1; OK returns, and the
// link that asked gives up on that archive.
void AskMissingArchive(const std::string& archiveName);

}  // namespace toolkit
