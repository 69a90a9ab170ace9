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


extern const char* const kCampaignArchives[81];

// Empties the four build lists.
void ClearBuildLists();

// The module's start: the key stream, the game folder, an empty registry and build lists.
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
