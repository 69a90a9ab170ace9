/*
 * Sets up and shuts down the archive module, and keeps the list of live paks and a running count
 * of archive bytes read. InitPPak has to come before the first RegisterPak, because it empties the
 * list and zeroes the count; DonePPak comes last and reports whatever is still listed. The list is
 * touched only under RegistryLock, while the counter is atomic and needs no lock.
 */
#include "foundation/archive/pak_module.h"

#include <atomic>

#include "foundation/archive/archive_format.h"
#include "foundation/command_line.h"
#include "foundation/archive/language_setup.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/text_file.h"
#include "foundation/tmutex.h"
#include "platform/files.h"
#include "platform/host_paths.h"
#include "foundation/archive/data_chain.h"
#include "foundation/process_helpers.h"

namespace foundation {

// The count is repeated in the header's extern declaration, so a new name means changing both.
// With fewer names than the count, the rest would be null pointers, which the loop in InitPPak
// would append to a string.
const char* const kCampaignArchives[81] = {
    "am01", "am01_cont_data", "am01_data", "am02", "am02_data", "am03", "am03_data", "am04",
    "am04_data", "am05", "am05_cont_data", "am06", "am06_cont_data", "am07", "am07_data", "am08",
    "am09", "am09_cont_data", "am10", "am10_cont_data", "am10_data", "am11", "am11_cont_data",
    "am11_data", "am12", "am12_data", "am12a", "am12a_cont_data", "am12a_data", "am13",
    "am13_cont_data", "am13_data", "am13a", "am13a_data", "am14", "am14_data", "am14a",
    "am14a_cont_data", "am14a_data", "am15", "am15_data", "am15a", "Data5", "ru01",
    "ru01_cont_data", "ru01_data", "ru02", "ru02_data", "ru03", "ru03_data", "ru04", "ru04_data",
    "ru05", "ru05_cont_data", "ru06", "ru06_data", "ru07", "ru07_data", "ru08", "ru08_data", "ru09",
    "ru10", "ru10_cont_data", "ru11", "ru11_cont_data", "ru12", "ru12_data", "ru12a",
    "ru12a_cont_data", "ru12a_data", "ru12b", "ru13", "ru13_cont_data", "ru13_data", "ru13a", "ru14",
    "ru14_cont_data", "ru14a", "ru15", "ru15_data", "ru15a"};

namespace {

// The registry and its mutex; the only archive state shared between threads.
// Never destroyed: paks may close while the process ends.
TMutex& RegistryMutex() {
  static TMutex* mutex = new TMutex;
  return *mutex;
}

// Holds the registry mutex for a scope.
struct RegistryLock {
  TMutexLock lock{RegistryMutex()};
};
// The registry, in the archives' owner record.
std::vector<std::pair<std::string, TPak*>>& registry = ArchiveState.paks;
std::atomic<uint64_t>& bytesRead = ArchiveState.bytesRead;

// The language code of an argument "#<code>" (upper case), or empty.
std::string LanguageSwitch(const std::string& text) {
  const std::string upper = UpperCase(text);
  for (const char* code : kLanguageCodes) {
    // The whole argument must match and only the argument is upper-cased, so the table's codes
    // must be upper case: "#jap" fits a code "JAP", "#japan" does not fit it.
    if (upper == std::string("#") + code) return code;
  }
  return std::string();
}

}  // namespace

void ClearBuildLists() {
  DataChain.buildFolders.clear();
  DataChain.buildFolderBases.clear();
  DataChain.buildFiles.clear();
  DataChain.buildFileBases.clear();
}

void RegisterPak(const std::string& item, TPak* pak) {
  RegistryLock lock;
  registry.emplace_back(item, pak);
}

void UnregisterPak(TPak* pak) {
  RegistryLock lock;
  for (auto it = registry.begin(); it != registry.end(); ++it) {
    // The pointer identifies the pak, since two paks may carry the same item text. The return must
    // follow the erase, which invalidates the iterator. A pak that is not listed is ignored.
    if (it->second == pak) {
      registry.erase(it);
      return;
    }
  }
}

std::vector<std::string> PakRegistryItems() {
  RegistryLock lock;
  std::vector<std::string> items;
  // The names are copied under the lock, so the caller can use them after other threads open or
  // close paks.
  for (const auto& [item, pak] : registry) items.push_back(item);
  return items;
}

// Relaxed order is enough because the counter is only a total; no other data is published through
// it.
void AddPakBytesRead(uint64_t count) { bytesRead.fetch_add(count, std::memory_order_relaxed); }

uint64_t PakBytesRead() { return bytesRead.load(std::memory_order_relaxed); }

void InitPPak() {
  BuildPakKeystream();
  // File names are appended to this folder without a separator, so it must end with one.
  DataChain.gameFolder = platform::ProgramFolderEngine();
  {
    RegistryLock lock;
    registry.clear();
  }
  bytesRead = 0;
  ClearBuildLists();
  DataChain.introBuild = false;
  ProcessState.mediaLangSuffix = "\\";

  if (const std::string code = LanguageSwitch(ParamStr(1)); !code.empty()) {
    // With the argument "#jap" matching "JAP", the suffix becomes ".JAP\", the folder "#JAP" and
    // isJapanese true.
    ProcessState.mediaLangSuffix = "." + code + "\\";
    ProcessState.langFolder = "#" + code;
    ProcessState.isJapanese = code == "JAP";
  }
  DataChain.buildLangSuffix = "\\";
  DataChain.buildLangFolder.clear();
  const std::string params = DataChain.gameFolder + "_make_params.txt";
  if (platform::FileExists(params)) {
    TextFile f;
    f.Assign(params);
    try {
      f.Reset();
      // Only the first line counts; the Eof test makes an empty file act like one without a
      // language switch.
      const std::string first = f.Eof() ? std::string() : f.ReadLn();
      if (const std::string code = LanguageSwitch(first); !code.empty()) {
        DataChain.buildLangSuffix = "." + code + "\\";
        DataChain.buildLangFolder = "#" + code;
      }
    } catch (const EInOutError& e) {
      // An unreadable parameter file leaves the build language English.
      WriteLog(1, params + " not read, building in English: " + e.what());
    }
  }

  DataChain.allCampaignPaksOnDisk2 = true;
  for (const char* name : kCampaignArchives) {
    // Only the presence of the file is tested, such as Disk2\am01.qmp; the first one missing
    // settles the answer.
    if (!platform::FileExists(DataChain.gameFolder + "Disk2\\" + name + ".qmp")) {
      DataChain.allCampaignPaksOnDisk2 = false;
      break;
    }
  }
}

void DonePPak() {
  WriteLog(1, "Total: " + IntToStr(static_cast<int64_t>(PakBytesRead())) + " bytes read.");
  RegistryLock lock;
  for (const auto& [item, pak] : registry) WriteLog(1, "WARNING: PAK file not closed:" + item);
  WriteLog(1, "PPAK shutdown.");
  // Drops the pointers without deleting the paks. One that unregisters later finds no entry and
  // changes nothing.
  registry.clear();
}

}  // namespace foundation
