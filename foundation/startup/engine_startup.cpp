/*
 * Brings the engine up in one fixed sequence and takes it down again. GlobalInit goes from
 * settings to build commands, archives, language, texts and profile, and each stage leaves its
 * results in shared state (DataChain, ProcessState, RegistryTrees) for the next. The build
 * commands run before the archive they replace is opened, and texts are loaded before anything
 * asks for one. DoneGlobalInit undoes the work, guarded by globalInitDone, and StartupSummary only
 * reads the state that is left.
 */
#include "foundation/startup/engine_startup.h"

#include <functional>

#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/startup/build_commands.h"
#include "foundation/command_line.h"
#include "foundation/archive/data_chain.h"
#include "foundation/engine_start.h"
#include "foundation/game_tables.h"
#include "foundation/archive/language_setup.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/reg_tree.h"
#include "foundation/settings_files.h"
#include "foundation/text/language_files.h"
#include "foundation/text/language_texts.h"
#include "platform/host_paths.h"
#include "platform/message_box.h"
#include "foundation/process_helpers.h"
#include "foundation/foundation_hooks.h"

namespace foundation {

namespace {

// A subsystem that is not present leaves its hook empty, and calling an empty std::function would
// throw.
void RunHook(const std::function<void()>& hook) {
  if (hook) hook();
}

// Runs a build command; a failed build stops the process with its reason.
void RunBuild(void (*build)()) {
  try {
    build();
  } catch (const EQuelError& e) {
    // FatalError ends the process, so what follows a RunBuild call runs only after a good build.
    // Other kinds of exception pass through.
    FatalError(e.what());
  }
}

// Makes the stored profile of this profile root current (text 419 when none is
// stored, or when the stored name is not one plain folder name).
void OpenProfile() {
  // Needs the loaded texts. The fallback serves as the registry default and also as the mark for
  // "nothing stored", which is why it is exempt from the plain name test below.
  const std::u16string fallback = GetText(419, true);
  std::u16string profile = fallback;
  if (RegistryTrees.MainRegTree)
    profile = RegistryTrees.MainRegTree->ReadWideString(AnsiToWide(GetProfileRoot() + "profile"), fallback);
  if (profile != fallback && !IsPlainComponent(WideToUtf8(profile))) {
    WriteLog(1, "Stored profile name '" + WideToUtf8(profile) + "' is not usable; taking the default");
    profile = fallback;
  }
  SetProfile(profile);
}

}  // namespace

void GlobalInit() {
  ProcessState.TMObject = std::make_unique<TM>();
  InitPPak();
  // Set early, so that DoneGlobalInit also clears up after a start-up that an exception broke off
  // in a later step.
  ProcessState.globalInitDone = true;
  DataChain.communityMapPak = nullptr;
  ReadIniSettings();
  // The builds and ground picture paths hang on dataRoot, so it must be set before any build
  // command runs.
  DataChain.dataRoot = DataChain.gameFolder;
  ReadBuildSources();

  const std::vector<std::string>& args = CommandLineArgs();
  if (IsFacePakCommand(args)) {
    // Must come before Data3 is opened below, so that the start-up goes on with the new face
    // archive.
    RunBuild(BuildFacePak);
    platform::Beep();
  }
  DataChain.facePak = std::make_unique<TPak>(TPakOptions{.label = "FacePak", .archiveName = "Data3"});
  switch (FindBuildCommand(args)) {
    case BuildCommand::Missions:
      RunBuild(BuildMapPaks);
      platform::Beep();
      // EndProcess does not return, so this case needs no break and never falls into the next.
      EndProcess(0);
    case BuildCommand::Common:
      RunBuild(BuildCommonPak);
      platform::Beep();
      EndProcess(0);
    case BuildCommand::None: break;
  }

  // Data1 comes first because data5 is added to this pak object.
  DataChain.gamePak = std::make_unique<TPak>(TPakOptions{.label = "GamePak", .archiveName = "Data1"});
  DataChain.gamePak->AddPakFile("data5", false, -1);
  for (const char* patch : {"patch", "patch1", "patch2", "patch3"}) LinkPatchArchive(patch);
  LinkCommunityMaps(DataChain.gameFolder + "CommunityMaps\\");
  ModFromParams();
  // Cleared before OpenModPak, so a start without a mod leaves it at 0.
  DataChain.modArchiveChecksum = 0;
  if (DataChain.modActive) OpenModPak();
  LoadNameList("allowlist_CB.txt", DataChain.allowListCB);
  LoadNameList("disallowlist_CB.txt", DataChain.disallowListCB);

  // The language must be settled, with the command line having its say after InitLanguage, before
  // LoadTextsBin; the substitution words and the default profile name are then taken from those
  // texts.
  InitLanguage();
  LanguageFromParams();
  LoadTextsBin();
  SetSubstitutionWords(GetText(996, true), GetText(997, true));
  OpenProfile();

  RunHook(FoundationHooks.create_ui_fonts);
  RunHook(FoundationHooks.init_dialog_buttons);
  RunHook(FoundationHooks.start_user_interface);
  RunHook(FoundationHooks.sound_setup_paks);

  // The editor reads the loose files beside the program ahead of Data1.
  if (ProcessState.isEditorProgram) OpenEditorLooseFiles();
  CreateRegTree(RegistryTrees.EditorRegTree, u"Editor");
  ProcessState.userProfilesFolder = DataChain.gameFolder + "UserProfiles\\";
  // Unlike the profiles folder, this path does not carry the program folder in front.
  ProcessState.videosFolder = "Videos" + ProcessState.mediaLangSuffix;
}

bool GlobalInitDone() { return ProcessState.globalInitDone; }

void DoneGlobalInit() {
  // The flag is cleared at the end, so a second call does nothing.
  if (!ProcessState.globalInitDone) return;
  // The data chain is emptied while the archive module is still running; DonePPak ends it
  // afterwards.
  ResetDataChain();
  DonePPak();
  ResetLanguageTexts();
  ResetLanguageFolders();
  RegistryTrees.EditorRegTree.reset();
  FoundationHooks.archive_missing = nullptr;
  ProcessState.TMObject.reset();
  ProcessState.userProfilesFolder.clear();
  ProcessState.videosFolder.clear();
  DataChain.dataRoot.clear();
  ProcessState.globalInitDone = false;
}

std::vector<std::string> StartupSummary() {
  std::vector<std::string> lines;
  lines.push_back("Program folder: " + platform::ShownPath(DataChain.gameFolder));
  for (const std::string& item : PakRegistryItems()) lines.push_back("Opened: " + platform::ShownPath(item));
  if (DataChain.modActive && !DataChain.modName.empty())
    lines.push_back("Mod: " + DataChain.modName + (DataChain.officialMod ? " (official)" : ""));
  // An empty language folder is shown as English. The second folder is named only when it is set
  // and differs from the first, as in "Language: A, then B".
  lines.push_back("Language: " + (ProcessState.langFolder.empty() ? std::string("English") : ProcessState.langFolder) +
                  (ProcessState.langFolder2.empty() || ProcessState.langFolder2 == ProcessState.langFolder
                       ? std::string()
                       : ", then " + ProcessState.langFolder2));
  lines.push_back("Texts: " + IntToStr(TextCount()));
  lines.push_back("Profile: " + WideToUtf8(GameTables.CurrentProfile));
  return lines;
}

}  // namespace foundation
