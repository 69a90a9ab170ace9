// The data access chain: every loader reads its files through these operations.
//
// Each operation asks the engine's paks in a fixed order and takes the first
// answer:
//   1. modPak           when a mod is active (modActive)
//   2. communityMapPak  when community maps exist (asked even with modOnly)
//   3. editorPak        editor with a mod (editorPakActive), not with modOnly
//   4. gamePak          Data1 with data5 and the patches linked in, not with modOnly
// A mod, a community map or a patch so overrides any data file of the game by
// holding a file of the same name. Faces (modPak, then facePak) and sounds
// (modSoundPak, then soundPak) have short chains of their own.
//
// Names are archive member paths such as Texts\#GER\Texts.bin; lookups ignore
// case. Buffers returned belong to the caller. The chain is used from the thread
// that opened the paks (the main thread). The chain's owner record (DataChain:
// the paks, the mod, the program folder) is foundation/data_chain_state.h, low in
// the foundation, so that the archives below this folder's chain read it too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/archive/pak.h"
#include "foundation/data_chain_state.h"
#include "foundation/mod_state.h"

namespace foundation {

class TPakVFS;
class TFileList;
class TextFile;

// --- Data chain ---
bool DataFileExists(std::string_view name, bool modOnly);
// The first pak's bytes of the name; size as TPak::ReadFile gives it.
PakBuffer DataReadFile(std::string_view name, int64_t& size);
// The first pak's bytes of the name, nil when none has it.
PakBuffer DataLoadFile(std::string_view name);
// The same read into room's storage (TPak::LoadFile): a caller that reads files
// of one size again and again keeps the buffer and hands it back each time.
PakBuffer DataLoadFile(std::string_view name, std::vector<uint8_t>& room);
// The same as DataLoadFile.
PakBuffer DataReadBuffer(std::string_view name);
// Leaves textFile as it was when no pak has the name.
void DataAssignText(TextFile& textFile, std::string_view name);
// The full path of the name in the first pak that has it, or the name.
void DataFullPath(std::string_view name, std::string& path);
// The path of the name's language form in the first pak that has it (gamePak left out when asked).
void DataResolveName(std::string_view name, bool noGamePak, std::string& path);
// The language-specific name when that one file system has it, else empty.
void DataLocalizedName(std::string_view name, TPakVFS& vfs, std::string& result);
// One list with the listing of every pak of the chain, modPak first.
void DataFindFiles(std::string_view folder, std::string_view fileMask, std::string_view dirMask,
                   const NameList* excludeList, const NameList* includeList,
                   std::unique_ptr<TFileList>& list);

// --- Face and sound chains ---
bool FaceFileExists(std::string_view name);
// The bytes of the name from the face chain.
PakBuffer FaceLoadFile(std::string_view name);
// Prepares textFile to read the name from the face chain.
void FaceAssignText(TextFile& textFile, std::string_view name);
// The sound pak (or the mod's) has the name.
bool SoundFileExists(std::string_view name, bool modOnly);
// Its bytes, the mod's sound pak first.
PakBuffer SoundReadFile(std::string_view name, int64_t& size);

// --- Mods, patches and community maps ---
// Reads "mod <name>" from the command line and the mod's ini file. A mod name
// that is not one plain folder name raises EBadName.
void ModFromParams();
// Reads the mod ini's [Main] keys; a missing file or key gives the default.
void ReadModIni(std::string_view iniFile);
// The mod pak as the start-up makes it when a mod is active (the editor: the
// folder mods\<mod>; the game: mods\<mod>\mod.qmp when it exists, else that
// folder), its extra archives, the allow and disallow lists and officialMod.
void OpenModPak();
// Editor: the loose files beside the program join the chain ahead of gamePak:
// with a mod as editorPak (editorPakActive), without one as modPak (modActive).
void OpenEditorLooseFiles();
// Links the mod folder's extra archives into the mod pak.
void LinkModArchives(std::string_view modName);
// Unlinks them.
void UnlinkModArchives();
// Reads a list of names from the data chain (nil when missing).
void LoadNameList(std::string_view fileName, std::unique_ptr<NameList>& list);
// Sorted "CommunityMaps\" + N for every N.qmp of the folder.
std::vector<std::string> ListCommunityMaps(std::string_view folder);
// Links the folder's community maps.
void LinkCommunityMaps(std::string_view folder);
// The file exists and its footer marks it official.
bool IsPatchArchive(std::string_view file);
// Links the official patch archive of that name into gamePak.
void LinkPatchArchive(std::string_view name);

// The standard CRC-32 (zlib, IEEE 802.3) of a buffer.
uint32_t StandardCrc32(const void* data, size_t size);
// The same table step over a running value, without the inversions at either end:
// StandardCrc32(d, n) = ~StandardCrc32Update(0xFFFFFFFF, d, n).
uint32_t StandardCrc32Update(uint32_t running, const void* data, size_t size);

// Frees the chain's paks and clears its flags and lists (process end, tests).
void ResetDataChain();

}  // namespace foundation
