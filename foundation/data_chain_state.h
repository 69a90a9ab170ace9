// The data chain's owner record: the program folder, the active mod and its ini
// values, the archive build lists and sources, and the paks of the chains in
// their search order.
//
// The record sits low in the foundation, below the archives: the archives
// (foundation/archive/) and the rest of the foundation read the program folder,
// the mod and the build lists from it. The operations that ask the paks, and the
// start-up that opens them, sit above the archives (foundation/archive/
// data_chain.h, foundation/startup/); here a pak is only a pointer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/global_owner.h"

namespace foundation {

class TPak;

// quel.ini [Build]: FaceSource (the face data), DialogSource (the dialog sounds,
// followed by the build language suffix) and SoundRoot (the base the dialog sound
// members are named from). Absolute folders (host "/" separators allowed) are
// taken as they are, relative ones under the program folder.
struct TBuildSources {
  std::string faceSource = "r:\\xichted\\data";
  std::string dialogSource = "r:\\sound\\dialogs";
  std::string soundRoot = "r:\\sound\\";
};
// The values of the mod's ini file (mods\<mod>.ini, [Main]) that other parts
// use; the display name and the version go to modDisplayName, modVersionText and
// modVersionNumber (mod_state.h).
struct TModIni {
  std::string ModVideo;
  std::string Mod_Music;
  int32_t Mod_Ver_Align = 0;
  int32_t CreditsDark1 = 0;
  int32_t CreditsDark2 = 0;
  int32_t CreditsChange1 = 0;
  int32_t CreditsChange2 = 0;
  // The required program version up to and including its first "(", trimmed.
  std::string Req_Ver = "1.09";
  bool NewMainMenu = false;
  std::string XichtBack_US = "us-pozadi";
  std::string XichtBack_RU = "pokus2-3";
  std::string XichtBack_AR = "pokus2-3";
  int32_t OptionsColumns = 3;
  bool GameInit_Separate_Files = false;
};
// The data chain's owner record: the archives in their search order, the mod and
// its lists, the program folder and the build's folders and sources.
struct TDataChain {
  // The program folder (engine path with a trailing backslash); relative archive
  // names and folders are taken from there.
  std::string gameFolder;
  // Every one of the campaign archives lies in "<gameFolder>Disk2\".
  bool allCampaignPaksOnDisk2 = false;
  // Language of the archive build commands: "\" or "." + code + "\", and "#" + code.
  std::string buildLangSuffix = "\\";
  std::string buildLangFolder;
  // Build lists of the "A:\" builds: folder i is walked with base folder i as the
  // source folder (member names relative to it); file i is added with base i.
  std::vector<std::string> buildFolders;
  std::vector<std::string> buildFolderBases;
  std::vector<std::string> buildFiles;
  std::vector<std::string> buildFileBases;
  // Set by the intro builder around its build.
  bool introBuild = false;
  // Root folder of the build commands' data folders (with a trailing backslash).
  std::string dataRoot;
  TBuildSources buildSources;
  // The chains ask the mod's pak first.
  bool modActive = false;
  // The mod's folder name under mods\ (empty without a mod).
  std::string modName;
  // The mod's display name ([Main] Mod of its ini) and its version text and number.
  std::string modDisplayName;
  std::string modVersionText;
  double modVersionNumber = 0;
  // The mod pak carries the official flag (false for a folder mod or no mod).
  bool officialMod = false;
  // The paks of the chains, created by the engine start-up and owned here; freed
  // at its end (ResetDataChain).
  GlobalOwner<TPak> gamePak;
  GlobalOwner<TPak> modPak;
  GlobalOwner<TPak> communityMapPak;
  GlobalOwner<TPak> editorPak;
  GlobalOwner<TPak> facePak;
  GlobalOwner<TPak> modSoundPak;
  GlobalOwner<TPak> soundPak;
  bool editorPakActive = false;
  // Game only: the CRC-32 of mods\<mod>\mod.qmp, 0 when there is none.
  uint32_t modArchiveChecksum = 0;
  // The archive names LinkModArchives linked into modPak, in link order.
  std::vector<std::string> extraModArchives;
  // allowlist.txt, disallowlist.txt, allowlist_CB.txt, disallowlist_CB.txt (nil: none).
  // The lists as NameList (foundation/archive/pak.h).
  std::unique_ptr<std::vector<std::string>> allowList;
  std::unique_ptr<std::vector<std::string>> disallowList;
  std::unique_ptr<std::vector<std::string>> allowListCB;
  std::unique_ptr<std::vector<std::string>> disallowListCB;
  TModIni modIni;
};
extern TDataChain DataChain;

}  // namespace foundation
