/*
 * Opens the sound archive sets in pairs, one set for the main thread and one for the sound thread,
 * and changes both alike. SoundSetupPaks fixes the start-up order: the sets first, then the
 * player, then the speech archives, built if asked for and mounted. SoundMountPak and
 * ReopenModSoundSets share one pattern: remember whether the player was active, switch it off so
 * that the worker ends, change both sets, and restore the player. The build functions gather their
 * input in the shared build lists or in a set of their own and write an archive from it.
 */
#include "media/sound_archives.h"
#include "media/media_state.h"

#include "foundation/archive/file_lists.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/pak_paths.h"
#include "foundation/startup/build_commands.h"
#include "foundation/command_line.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/log_channels.h"
#include "foundation/mod_state.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "media/sound_player.h"
#include "platform/files.h"
#include "platform/message_box.h"

namespace media {

namespace {

std::unique_ptr<foundation::TPak> OpenSoundSet(const std::string& archive, const std::string& folder) {
  return std::make_unique<foundation::TPak>(
      foundation::TPakOptions{.label = "SoundPak", .archiveName = archive, .sourceFolder = folder});
}

// The mod pair's source: mod.qmp, else sound.qmp, else the mod's sound folder;
// without a mod the program's sound folder.
void OpenModSoundSets() {
  const auto& gameFolder = foundation::DataChain.gameFolder;
  // Only one of the two is filled on each path. Archive names carry neither the game folder nor
  // .qmp, unlike the paths tested: for a mod abc, mods\abc\mod is tested as the game folder +
  // mods\abc\mod.qmp.
  std::string archive, folder;
  if (foundation::DataChain.modActive) {
    const std::string mod = "mods\\" + foundation::NormaliseDataName(foundation::DataChain.modName, "mod name") + "\\";
    if (platform::FileExists(gameFolder + mod + "mod.qmp")) {
      archive = mod + "mod";
    } else if (platform::FileExists(gameFolder + mod + "sound.qmp")) {
      archive = mod + "sound";
    } else {
      folder = gameFolder + mod + "sound\\";
    }
  } else {
    folder = gameFolder + "sound\\";
  }
  foundation::DataChain.modSoundPak = OpenSoundSet(archive, folder);
  Media.archives.threadModPak = OpenSoundSet(archive, folder);
}

}  // namespace

void LinkSoundCommunityMaps(std::string_view folder) {
  if (!foundation::DirExists(folder)) foundation::ForceDirectories(folder);
  for (const std::string& name : foundation::ListCommunityMaps(folder)) {
    if (foundation::DataChain.soundPak) foundation::DataChain.soundPak->AddPakFile(name, false, 4);
    if (Media.archives.threadPak) Media.archives.threadPak->AddPakFile(name, false, 4);
  }
}

void SoundMountPak(std::string_view name, bool mount) {
  // Read before the switch-off, which clears it. Ending the worker also frees its channels, so
  // sounds that were playing do not come back.
  const bool wasActive = Media.player.system && Media.player.system->active;
  SoundSetActive(false);
  for (foundation::TPak* pak : {foundation::DataChain.soundPak.get(), Media.archives.threadPak.get()}) {
    if (pak == nullptr) continue;
    if (mount) {
      pak->AddPakFile(name, foundation::DataChain.modActive, -1);
    } else {
      pak->UnlinkPakFile(name);
    }
  }
  SoundSetActive(wasActive);
}

void BuildSoundPak() {
  const auto& buildLangSuffix = foundation::DataChain.buildLangSuffix;
  // The build lists run in parallel with their lists of bases: each push to one needs its push to
  // the other. They are cleared first as well, since a build that throws skips the clearing at the
  // end.
  foundation::ClearBuildLists();
  const std::string root = foundation::IncludeTrailingBackslash(foundation::DataChain.buildSources.soundRoot);
  for (const std::string& folder : {root + "Effects\\", root + "Dialogs" + buildLangSuffix + "Am\\Exclamations\\",
                                    root + "Dialogs\\Nature\\", root + "Dialogs" + buildLangSuffix + "Ru\\Exclamations\\",
                                    root + "Hudba\\"}) {
    foundation::DataChain.buildFolders.push_back(folder);
    foundation::DataChain.buildFolderBases.push_back(root);
  }
  for (const char* single : {"Data4.wav", "Data4a.wav", "Data4b.wav"}) {
    foundation::DataChain.buildFiles.push_back(root + single);
    foundation::DataChain.buildFileBases.push_back(root);
  }
  // This file lies outside the sound root, so its base is the game folder.
  foundation::DataChain.buildFiles.push_back(foundation::DataChain.gameFolder + "videos" + buildLangSuffix + "plocha_c.wav");
  foundation::DataChain.buildFileBases.push_back(foundation::DataChain.gameFolder);
  foundation::BuildArchiveFromLists("Data2", "newpak in BuildSoundPak");
  foundation::ClearBuildLists();
}

void BuildLanguagePak(std::string_view name) {
  const std::string safe = foundation::NormaliseDataName(name, "speech archive");
  foundation::TPak pak({.label = "LangPak", .deferOpen = true, .quietBuild = true, .archiveName = safe});
  pak.AddPakFile("data2", false, 2);
  std::unique_ptr<foundation::TFileList> files;
  foundation::FindFiles(foundation::DataChain.gameFolder + "Disk2\\", "*.qmp", "", nullptr, nullptr, false, files);
  if (files) {
    for (const foundation::TFileInfo& f : files->Items())
      pak.AddPakFile(foundation::ChangeFileExt(f.name, ""), false, 2);
  }
  // A failed save is only logged, so the start-up goes on.
  if (!pak.SaveAs(foundation::DataChain.gameFolder + safe + ".qmp"))
    foundation::WriteLog(1, "Speech archive " + safe + ".qmp could not be written");
}

void SoundSetupPaks() {
  const auto& gameFolder = foundation::DataChain.gameFolder;
  if (foundation::ParamStr(1) == "make_sound") {
    try {
      BuildSoundPak();
    } catch (const foundation::EQuelError& e) {
      foundation::WriteLog(1, e.what());
      std::fprintf(stderr, "%s\n", e.what());
    }
    platform::Beep();
    // Reached after a failed build too, so the exit code does not tell the two apart.
    foundation::EndProcess(1);
  }
  // Both sets must exist before the links below, which pass over a null set.
  foundation::DataChain.soundPak = OpenSoundSet("Data2", "");
  Media.archives.threadPak = OpenSoundSet("Data2", "");
  LinkSoundCommunityMaps(gameFolder + "CommunityMaps\\");
  OpenModSoundSets();

  ResetSoundPlayer();
  Media.player.system = std::make_unique<TSoundSystem>();
  SoundMountPak("data5", true);

  // Builds run before the mounting loop, so an archive built now is mounted in the same start. The
  // argument langGer matches GER; a repeated one builds once.
  for (const char* code : kSpeechLanguages) {
    const std::string wanted = "lang" + foundation::LowerCase(code);
    for (int i = 1; i <= foundation::ParamCount(); ++i) {
      if (foundation::LowerCase(foundation::ParamStr(i)) != wanted) continue;
      BuildLanguagePak(std::string("Lang") + code);
      break;
    }
  }
  for (const char* code : kSpeechLanguages) {
    if (platform::FileExists(gameFolder + "Lang" + code + ".qmp")) SoundMountPak(std::string("Lang") + code, true);
  }
  Media.player.defaultFadeStep = 1000;
}

void ReopenModSoundSets() {
  const bool wasActive = Media.player.system && Media.player.system->active;
  SoundSetActive(false);
  // The old pair is let go before the new one is opened, with no worker left to read it.
  foundation::DataChain.modSoundPak = nullptr;
  Media.archives.threadModPak.reset();
  OpenModSoundSets();
  SoundSetActive(wasActive);
}

void ResetSoundArchives() {
  // The player goes first: its destructor ends the worker, which reads the two thread sets freed
  // next.
  ResetSoundPlayer();
  Media.archives.threadPak.reset();
  Media.archives.threadModPak.reset();
  foundation::DataChain.soundPak = nullptr;
  foundation::DataChain.modSoundPak = nullptr;
}

}  // namespace media
