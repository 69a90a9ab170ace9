// Process-wide state of the archive module.
//
// InitPPak runs first in the engine start-up: it builds the method-3 keystream,
// takes the program folder, creates the pak registry and the build lists, and
// makes a first language guess from the command line. Every live pak is listed
// in the registry ("<archive name> | <source folder>"), the only archive state
// shared between threads; everything else of a pak belongs to its owner thread.
//
// Archives are looked for in the program folder and its Disk2\ sub-folder only:
// never in the current folder or on other drives, where a planted archive could
// take the place of the real one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

class TPak;

// The program folder (engine path with a trailing backslash); relative archive
// names and folders are taken from there.
extern std::string gameFolder;

// Called with an archive name when a link cannot find its archive (nil before the
// interface definitions install theirs). Without a handler the registry shows
// "Error: Unable to find QMP <name>".
extern std::function<void(const std::string& archiveName)> PakMissingHandler;

// Every one of the campaign archives lies in "<gameFolder>Disk2\".
extern bool allCampaignPaksOnDisk2;
extern const char* const kCampaignArchives[81];

// Language of the archive build commands: "\" or "." + code + "\", and "#" + code.
extern std::string buildLangSuffix;
extern std::string buildLangFolder;

// Build lists of the "A:\" builds: folder i is walked with base folder i as the
// source folder (member names relative to it); file i is added with base i.
extern std::vector<std::string> buildFolders;
extern std::vector<std::string> buildFolderBases;
extern std::vector<std::string> buildFiles;
extern std::vector<std::string> buildFileBases;
// Empties the four build lists.
void ClearBuildLists();
// Set by the intro builder around its build.
extern bool introBuild;

void InitPPak();
// The module's end: logs the totals and every pak still open, drops the registry.
void DonePPak();

// "<archive name> | <source folder>" of every live pak, in creation order.
std::vector<std::string> PakRegistryItems();
// Bytes read from archives by every thread since InitPPak.
uint64_t PakBytesRead();

// Used by TPak itself.
void RegisterPak(const std::string& item, TPak* pak);
void UnregisterPak(TPak* pak);
void AddPakBytesRead(uint64_t count);

}  // namespace foundation
