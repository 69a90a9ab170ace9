/*
 * Answers file requests by walking an ordered list of open paks and taking the first that has the
 * name. The paks, the active mod and its lists live in the shared DataChain record, which the
 * set-up functions fill and the lookups read afresh on each call. For a mod the order matters:
 * ModFromParams sets the name and the active flag, OpenModPak then opens its pak, links the extra
 * archives and reads the name lists through the chain. ResetDataChain takes it all down again.
 */
#include "foundation/archive/data_chain.h"

#include <zlib.h>

#include <algorithm>

#include "foundation/archive/file_lists.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/pak_paths.h"
#include "foundation/archive/pak_vfs.h"
#include "foundation/command_line.h"
#include "foundation/errors.h"
#include "foundation/ini_files.h"
#include "foundation/process_helpers.h"
#include "foundation/archive/language_setup.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/engine_start.h"
#include "foundation/text_file.h"
#include "platform/files.h"
#include "platform/host_files.h"
#include "platform/host_paths.h"

namespace foundation {

namespace {

// The paks of the data chain in the order they are asked. modOnly (for
// DataResolveName: noGamePak) stops after the community maps.
std::vector<TPak*> SearchChain(bool modOnly) {
  // Built anew for each lookup, so a pak opened or a flag changed in DataChain counts from the
  // next call on. The pointers are borrowed: DataChain still owns the paks, and the list must not
  // be kept across a reset of one.
  std::vector<TPak*> chain;
  if (DataChain.modActive && DataChain.modPak) chain.push_back(DataChain.modPak.get());
  if (DataChain.communityMapPak) chain.push_back(DataChain.communityMapPak.get());
  if (!modOnly && DataChain.editorPakActive && DataChain.editorPak) chain.push_back(DataChain.editorPak.get());
  if (!modOnly && DataChain.gamePak) chain.push_back(DataChain.gamePak.get());
  return chain;
}

// Faces skip the community maps, the editor pak and gamePak; apart from an active mod only facePak
// is asked.
std::vector<TPak*> FaceChain() {
  std::vector<TPak*> chain;
  if (DataChain.modActive && DataChain.modPak) chain.push_back(DataChain.modPak.get());
  if (DataChain.facePak) chain.push_back(DataChain.facePak.get());
  return chain;
}

// gameFolder must already end in a backslash, as none is put in: "C:\Game\" and "X" give
// "C:\Game\mods\X\".
std::string ModFolder(std::string_view name) { return DataChain.gameFolder + "mods\\" + std::string(name) + "\\"; }

// The name is pasted into folder and archive paths, so it has to be a single plain component
// before any path is built from it.
void CheckModName(std::string_view name) {
  if (!IsPlainComponent(name)) throw EBadName("mod: bad name '" + std::string(name) + "'");
}

}  // namespace

// --- Data chain ---------------------------------------------------------------------

bool DataFileExists(std::string_view name, bool modOnly) {
  for (TPak* pak : SearchChain(modOnly)) {
    if (pak->vfs->FileExists(LowerCase(name))) return true;
  }
  return false;
}

PakBuffer DataReadFile(std::string_view name, int64_t& size) {
  // Zeroed first so that the caller gets 0 rather than an old value when the chain is empty.
  size = 0;
  for (TPak* pak : SearchChain(false)) {
    if (PakBuffer data = pak->ReadFile(name, size)) return data;
  }
  return std::nullopt;
}

PakBuffer DataLoadFile(std::string_view name) {
  for (TPak* pak : SearchChain(false)) {
    if (PakBuffer data = pak->GetFile(name)) return data;
  }
  return std::nullopt;
}

// The same room is offered to each pak in turn until one returns data.
PakBuffer DataLoadFile(std::string_view name, std::vector<uint8_t>& room) {
  for (TPak* pak : SearchChain(false)) {
    if (PakBuffer data = pak->LoadFile(name, room)) return data;
  }
  return std::nullopt;
}

PakBuffer DataReadBuffer(std::string_view name) {
  for (TPak* pak : SearchChain(false)) {
    if (PakBuffer data = pak->LoadFile(name)) return data;
  }
  return std::nullopt;
}

void DataAssignText(TextFile& textFile, std::string_view name) {
  for (TPak* pak : SearchChain(false)) {
    const std::string lower = LowerCase(name);
    if (pak->vfs->FileExists(lower)) {
      pak->AssignText(textFile, lower);
      return;
    }
  }
}

void DataFullPath(std::string_view name, std::string& path) {
  for (TPak* pak : SearchChain(false)) {
    if (pak->vfs->FileExists(name)) {
      path = pak->GetFullName(name);
      return;
    }
  }
  // With no pak holding the file the name itself is handed back, so a non-empty path is no proof
  // that the file exists.
  path = std::string(name);
}

// Looks in one file system only and tries at most two names. With langFolder "#GER",
// "Texts\Texts.bin" becomes "Texts\#GER\Texts.bin"; with no language or "#ENG" the name is tried
// unchanged. langFolder2 comes second, always as a subfolder. When a language other than "#ENG" is
// set, the plain name is not tried, so a file present only there gives an empty result.
void DataLocalizedName(std::string_view name, TPakVFS& vfs, std::string& result) {
  const std::string folder = ExtractFilePath(name);
  const std::string file = ExtractFileName(name);
  const std::string candidate = !ProcessState.langFolder.empty() && !SameText(ProcessState.langFolder, "#ENG")
                                    ? folder + ProcessState.langFolder + "\\" + file
                                    : std::string(name);
  if (vfs.FileExists(candidate)) {
    result = candidate;
    return;
  }
  // An equal second language would only repeat the lookup that has just failed.
  if (!ProcessState.langFolder2.empty() && ProcessState.langFolder2 != ProcessState.langFolder) {
    const std::string second = folder + ProcessState.langFolder2 + "\\" + file;
    if (vfs.FileExists(second)) {
      result = second;
      return;
    }
  }
  // Callers test for an empty string, so whatever result held before must go.
  result.clear();
}

// The DataLocalizedName probe only picks the pak; the path itself comes from that pak's own
// LocalizedName. Without the probe, the first pak would answer even when it lacks the file.
void DataResolveName(std::string_view name, bool noGamePak, std::string& path) {
  for (TPak* pak : SearchChain(noGamePak)) {
    std::string found;
    DataLocalizedName(name, *pak->vfs, found);
    if (!found.empty()) {
      pak->LocalizedName(name, path);
      return;
    }
  }
  path = std::string(name);
}

void DataFindFiles(std::string_view folder, std::string_view fileMask, std::string_view dirMask,
                   const NameList* excludeList, const NameList* includeList,
                   std::unique_ptr<TFileList>& list) {
  // Only the first pak starts a new list; the later ones add to it. If no pak is open, list stays
  // as the caller passed it.
  bool first = true;
  for (TPak* pak : SearchChain(false)) {
    pak->FindFiles(folder, fileMask, excludeList, includeList, first, list, dirMask);
    first = false;
  }
}

// --- Face and sound chains ----------------------------------------------------------

bool FaceFileExists(std::string_view name) {
  for (TPak* pak : FaceChain()) {
    if (pak->vfs->FileExists(name)) return true;
  }
  return false;
}

PakBuffer FaceLoadFile(std::string_view name) {
  for (TPak* pak : FaceChain()) {
    if (PakBuffer data = pak->GetFile(name)) return data;
  }
  return std::nullopt;
}

void FaceAssignText(TextFile& textFile, std::string_view name) {
  for (TPak* pak : FaceChain()) {
    if (pak->vfs->FileExists(name)) {
      pak->AssignText(textFile, name);
      return;
    }
  }
}

// There are just two candidates here, so they are tested directly; modOnly leaves out soundPak.
bool SoundFileExists(std::string_view name, bool modOnly) {
  const std::string lower = LowerCase(name);
  if (DataChain.modActive && DataChain.modSoundPak && DataChain.modSoundPak->vfs->FileExists(lower)) return true;
  return !modOnly && DataChain.soundPak && DataChain.soundPak->vfs->FileExists(lower);
}

PakBuffer SoundReadFile(std::string_view name, int64_t& size) {
  size = 0;
  if (DataChain.modActive && DataChain.modSoundPak) {
    if (PakBuffer data = DataChain.modSoundPak->ReadFile(name, size)) return data;
  }
  // Reached when no mod sound pak is in use or it lacks the name.
  if (DataChain.soundPak) return DataChain.soundPak->ReadFile(name, size);
  return std::nullopt;
}

// --- Mods ---------------------------------------------------------------------------

void ModFromParams() {
  // Switched off first and on again only at the end, so a bad name or an exception while reading
  // the ini leaves no half-set mod active.
  DataChain.modActive = false;
  std::string name;
  for (int i = 1; i <= ParamCount(); ++i) {
    // The first "mod" in any letter case counts, and the parameter after it is the name. "mod X"
    // reads mods\X.ini, which lies beside the folder mods\X and not in it.
    if (LowerCase(ParamStr(i)) == "mod") {
      name = ParamStr(i + 1);
      break;
    }
  }
  if (name.empty()) return;
  CheckModName(name);
  DataChain.modName = name;
  ReadModIni(DataChain.gameFolder + "mods\\" + name + ".ini");
  DataChain.modActive = true;
}

void ReadModIni(std::string_view iniFile) {
  const TIniFile ini(iniFile);
  const char* main = "Main";
  DataChain.modVersionText = ini.ReadString(main, "Mod_Ver", "1");
  DataChain.modVersionNumber = VersionToFloat(DataChain.modVersionText);
  DataChain.modDisplayName = ini.ReadString(main, "Mod", "Unknown Name");
  // Collected in a fresh record and stored whole at the end, so no value of a mod read earlier
  // survives. The version and display name above go straight into DataChain.
  TModIni values;
  values.ModVideo = ini.ReadString(main, "ModVideo", "");
  values.Mod_Music = ini.ReadString(main, "Mod_Music", "");
  values.Mod_Ver_Align = ini.ReadInteger(main, "Mod_Ver_Align", 0);
  values.CreditsDark1 = ini.ReadInteger(main, "CreditsDark1", 0);
  values.CreditsDark2 = ini.ReadInteger(main, "CreditsDark2", 0);
  values.CreditsChange1 = ini.ReadInteger(main, "CreditsChange1", 0);
  values.CreditsChange2 = ini.ReadInteger(main, "CreditsChange2", 0);
  const std::string required = ini.ReadString(main, "Req_Ver", "1.09");
  const size_t bracket = required.find('(');
  values.Req_Ver = Trim(bracket == std::string::npos ? required : required.substr(0, bracket + 1));
  values.NewMainMenu = ini.ReadBool(main, "NewMainMenu", false);
  values.XichtBack_US = ini.ReadString(main, "XichtBack_US", "us-pozadi");
  values.XichtBack_RU = ini.ReadString(main, "XichtBack_RU", "pokus2-3");
  values.XichtBack_AR = ini.ReadString(main, "XichtBack_AR", "pokus2-3");
  values.OptionsColumns = ini.ReadInteger(main, "OptionsColumns", 3);
  values.GameInit_Separate_Files = ini.ReadBool(main, "GameInit_Separate_Files", false);
  DataChain.modIni = values;
}

// Uses DataChain.modName, so ModFromParams has to run first. The editor reads the mod's folder
// even when mod.qmp exists.
void OpenModPak() {
  const std::string folder = ModFolder(DataChain.modName);
  if (ProcessState.isEditorProgram) {
    DataChain.modPak = std::make_unique<TPak>(TPakOptions{.label = "GamePak", .sourceFolder = folder});
  } else if (platform::FileExists(folder + "mod.qmp")) {
    // The checksum covers the whole archive file as it lies on disk. If the file is empty or can't
    // be read, the previous value stays.
    std::string bytes;
    if (platform::ReadHostFile(platform::ResolveEnginePath(folder + "mod.qmp"), bytes) && !bytes.empty()) {
      DataChain.modArchiveChecksum = StandardCrc32(bytes.data(), bytes.size());
    }
    DataChain.modPak =
        std::make_unique<TPak>(TPakOptions{.label = "GamePak", .archiveName = "mods\\" + DataChain.modName + "\\mod"});
  } else {
    DataChain.modPak = std::make_unique<TPak>(TPakOptions{.label = "GamePak", .sourceFolder = folder});
  }
  // The pak must be open by now, since LinkModArchives links nothing while modPak is null. The
  // lists follow because LoadNameList searches the chain, where modPak is asked first while the
  // mod is active.
  LinkModArchives(DataChain.modName);
  LoadNameList("allowlist.txt", DataChain.allowList);
  LoadNameList("disallowlist.txt", DataChain.disallowList);
  // A mod opened as a folder never counts as official, whatever its pak says.
  DataChain.officialMod = DataChain.modPak->isArchive && DataChain.modPak->official;
}

// Without a mod the modPak slot is free, and modActive must be set or the chains would pass it
// over. That changes the state this function tests: a second call would take the first branch and
// open an editorPak as well.
void OpenEditorLooseFiles() {
  if (DataChain.modActive) {
    DataChain.editorPak =
        std::make_unique<TPak>(TPakOptions{.label = "EditorPak", .sourceFolder = DataChain.gameFolder});
    DataChain.editorPakActive = true;
  } else {
    DataChain.modActive = true;
    DataChain.modPak = std::make_unique<TPak>(TPakOptions{.label = "GamePak", .sourceFolder = DataChain.gameFolder});
  }
}

void LinkModArchives(std::string_view name) {
  CheckModName(name);
  // Archives of an earlier call are unlinked first, so calling this again does not link them
  // twice.
  if (!DataChain.extraModArchives.empty()) UnlinkModArchives();
  if (!DataChain.modPak) return;
  std::unique_ptr<TFileList> files;
  FindFiles(ModFolder(name), "*.qmp", "", nullptr, nullptr, true, files);
  for (const TFileInfo& file : files->Items()) {
    const std::string lower = LowerCase(file.name);
    // mod.qmp is what OpenModPak opens as the mod pak itself, and sound.qmp is kept out of the
    // data files.
    if (lower == "mod.qmp" || lower == "sound.qmp") continue;
    // Archive names carry no extension: extra.qmp of mod X becomes "mods\X\extra". The same string
    // is remembered because UnlinkModArchives has to pass it to UnlinkPakFile.
    const std::string archive = "mods\\" + std::string(name) + "\\" + ChangeFileExt(file.name, "");
    DataChain.extraModArchives.push_back(archive);
    DataChain.modPak->AddPakFile(archive, false, -1);
  }
}

void UnlinkModArchives() {
  if (DataChain.modPak) {
    for (const auto& name : DataChain.extraModArchives) DataChain.modPak->UnlinkPakFile(name);
  }
  // Cleared even without a mod pak, so that no names of links that are gone stay behind.
  DataChain.extraModArchives.clear();
}

// The old list is dropped at once, so a missing or empty file leaves null. A list that is set
// therefore holds at least one line, and blank lines count as entries.
void LoadNameList(std::string_view fileName, std::unique_ptr<NameList>& list) {
  list.reset();
  TextFile file;
  if (DataFileExists(fileName, false)) {
    DataAssignText(file, fileName);
  } else {
    // Second chance for a list lying loose in the mod's folder, for example when the mod pak is an
    // archive that does not contain it.
    const std::string plain = ModFolder(DataChain.modName) + NormaliseDataName(fileName, "name list");
    if (!platform::FileExists(plain)) return;
    file.Assign(plain);
  }
  file.Reset();
  auto lines = std::make_unique<NameList>();
  while (!file.Eof()) lines->push_back(file.ReadLn());
  file.Close();
  if (!lines->empty()) list = std::move(lines);
}

// --- Community maps and patches -------------------------------------------------------

std::vector<std::string> ListCommunityMaps(std::string_view folder) {
  std::unique_ptr<TFileList> files;
  FindFiles(folder, "*.qmp", "", nullptr, nullptr, true, files);
  std::vector<std::string> names;
  // The prefix is fixed whatever folder was listed, and the extension is dropped: a.qmp gives
  // "CommunityMaps\a".
  for (const TFileInfo& file : files->Items()) names.push_back("CommunityMaps\\" + ChangeFileExt(file.name, ""));
  // Sorting makes the order independent of the folder listing; LinkCommunityMaps opens the first
  // name as the pak and links the others to it.
  std::sort(names.begin(), names.end(), PakNameLess());
  return names;
}

void LinkCommunityMaps(std::string_view folder) {
  // A missing folder is created and then simply lists as empty, in which case communityMapPak is
  // left alone.
  if (!DirExists(folder)) ForceDirectories(folder);
  const std::vector<std::string> names = ListCommunityMaps(folder);
  if (names.empty()) return;
  // The first map is opened from the folder it was listed in, never from the
  // current folder.
  DataChain.communityMapPak =
      std::make_unique<TPak>(TPakOptions{.label = "CommunityMapPak", .archiveName = "|" + AddBackslash(folder) + ExtractFileName(names[0])});
  // Starts at 1 because names[0] is the pak itself. Three maps make one pak with two linked
  // archives.
  for (size_t i = 1; i < names.size(); ++i) DataChain.communityMapPak->AddPakFile(names[i], false, 3);
}

// The footer is looked at only once the file is known to exist.
bool IsPatchArchive(std::string_view file) { return platform::FileExists(file) && CheckPatchArchive(file); }

// Needs gamePak open and does nothing otherwise. The name comes without extension: "data5" tests
// data5.qmp in the game folder.
void LinkPatchArchive(std::string_view name) {
  if (DataChain.gamePak && IsPatchArchive(DataChain.gameFolder + std::string(name) + ".qmp"))
    DataChain.gamePak->AddPakFile(name, false, -1);
}

uint32_t StandardCrc32(const void* data, size_t size) { return ~StandardCrc32Update(0xFFFFFFFFu, data, size); }

// Blocks can be chained by passing one result as the next running value. With size 0 the value
// comes back unchanged, so StandardCrc32 of an empty buffer is 0.
uint32_t StandardCrc32Update(uint32_t running, const void* data, size_t size) {
  // zlib inverts on entry and on exit; undoing both leaves the plain table step.
  uLong crc = ~running & 0xFFFFFFFFu;
  const auto* bytes = static_cast<const Bytef*>(data);
  while (size > 0) {
    // crc32 takes a uInt length, so long buffers go in steps of 1 GiB: 2.5 GiB takes three turns.
    const uInt chunk = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
    crc = crc32(crc, bytes, chunk);
    bytes += chunk;
    size -= chunk;
  }
  return ~static_cast<uint32_t>(crc);
}

void ResetDataChain() {
  // Linked archives go with the pak they are linked into; the order is the
  // reverse of the chains' making.
  for (GlobalOwner<TPak>* pak : {&DataChain.modSoundPak, &DataChain.soundPak, &DataChain.editorPak,
                                 &DataChain.communityMapPak, &DataChain.modPak, &DataChain.gamePak, &DataChain.facePak})
    pak->reset();
  ClearModState();
  DataChain.modIni = TModIni();
  DataChain.editorPakActive = false;
  // OpenModPak sets this only for a readable mod.qmp, so an old checksum would otherwise pass for
  // that of the next mod.
  DataChain.modArchiveChecksum = 0;
  DataChain.extraModArchives.clear();
  DataChain.allowList.reset();
  DataChain.disallowList.reset();
  DataChain.allowListCB.reset();
  DataChain.disallowListCB.reset();
}

}  // namespace foundation
