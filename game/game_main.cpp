#include "game/game_main.h"

#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "engine/engine_modules.h"
#include "engine/hook_check.h"
#include "multiplayer/multiplayer_hooks.h"
#include "foundation/command_line.h"
#include "foundation/archive/data_chain.h"
#include "foundation/engine_start.h"
#include "foundation/startup/engine_startup.h"
#include "foundation/error_report.h"
#include "foundation/archive/language_setup.h"
#include "foundation/log_channels.h"
#include "foundation/process_helpers.h"
#include "foundation/reg_tree.h"
#include "foundation/text/language_files.h"
#include "foundation/text/language_texts.h"
#include "game/campaign_window.h"
#include "game/game_replays.h"
#include "game/game_sessions.h"
#include "game/exit_watchdog.h"
#include "game/game_shell_state.h"
#include "game/game_window_start.h"
#include "game/frame_check.h"
#include "game/test_trace.h"
#include "game/achievements_panel.h"
#include "game/main_menu.h"
#include "game/mods_window.h"
#include "game/title_form.h"
#include "game/multiplayer_start.h"
#include "game/sequences/intro_archive.h"
#include "game/sequences/sequence_screens.h"
#include "game/sequences/sequences_hooks.h"
#include "game/sequences/sequences_state.h"
#include "game/side_choice.h"
#include "game/skirmish_list.h"
#include "graphics/layers/sets/graphics_sets.h"
#include "graphics/layers/terrain_textures.h"
#include "graphics/opengl/game_window.h"
#include "graphics/opengl/picture_adjustment.h"
#include "graphics/pictures/picture_sets.h"
#include "multiplayer/game_hooks.h"
#include "multiplayer/online_services.h"
#include "multiplayer/start_window.h"
#include "foundation/settings_files.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host_window.h"
#include "platform/message_box.h"
#include "session/game_init.h"
#include "screens/game_screen.h"
#include "toolkit/desktop.h"
#include "toolkit/main_window_services.h"

namespace game {

namespace {

// A line of the start-up: the log and standard output.
void Say(const std::string& line) {
  foundation::WriteLog(4, "QuelOGL: " + line);
  std::printf("QuelOGL: %s\n", line.c_str());
  std::fflush(stdout);
}

// An error that reaches the main block: the crash log, the error report and the
// fatal stop with its text.
[[noreturn]] void Crash(const std::string& text) {
  foundation::WriteLog(16, "Crash:");
  foundation::WriteLog(16, "-> " + text);
  foundation::WriteLog(16, "Entering CleanUp sequence.", true);
  foundation::WriteErrorReport(text, false);
  // A running match is reported to the online services before the end.
  multiplayer::ReportCrash(text);
  StopAutoShutdown();
  foundation::FatalError(text);
}

// The program folder must be writable: a probe file is made and removed.
bool ProgramFolderWritable() {
  const std::string probe = foundation::DataChain.gameFolder + "testlog.txt";
  platform::HostFile file;
  if (!file.Open(probe, platform::HostFile::Mode::Create)) return false;
  file.Close();
  platform::DeleteFile(probe);
  return true;
}

// Runs the process on one processor: the core index-th set bit of the process's
// mask, else the first of the lowest 16 bits that is set, else processor 0.
// A refusal of the system is ignored.
void SetSingleCoreAffinity(int32_t coreIndex) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return;
  uint32_t mask = 0;
  for (int bit = 0; bit < 32; ++bit)
    if (CPU_ISSET(bit, &set)) mask |= 1u << bit;
  uint32_t chosen = PickNthCore(coreIndex, mask);
  for (int bit = 0; chosen == 0 && bit < 16; ++bit)
    if (mask & (1u << bit)) chosen = 1u << bit;
  if (chosen == 0) chosen = 1;
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int bit = 0; bit < 32; ++bit)
    if (chosen & (1u << bit)) CPU_SET(bit, &one);
  sched_setaffinity(0, sizeof one, &one);
}

// The command line, language.dat and the corrections: the start-up record.
void ReadStartOptions() {
  TStartOptions& o = GameShellState.options;
  const std::vector<std::string>& args = foundation::CommandLineArgs();
  ReadFirstPass(args, o);
  foundation::ProcessState.MultiCore = o.multiCore ? 1 : 0;
  if (!o.multiCore) SetSingleCoreAffinity(o.coreIndex);
  SetSecondPassDefaults(o);
  o.installedLanguage = ReadLanguageDat();
  ReadSecondPass(args, o);
  for (const std::string& warning : o.warnings) {
    foundation::WriteLog(4, "QuelOGL: warning: " + warning);
    std::fprintf(stderr, "QuelOGL: warning: %s\n", warning.c_str());
  }
  if (!o.fatalText.empty()) foundation::FatalError(o.fatalText);
  ApplyCorrections(o);
  foundation::LogSwitches.verboseLog = o.verboseLog;
  foundation::ProcessState.DeveloperMode = o.developerMode;
  // A text language other than the one the engine start-up took: the
  // languages, the texts and the substitution words again.
  if (!o.textLanguage.empty() && o.textLanguage != foundation::ProcessState.iniLanguage) {
    foundation::ProcessState.forcedLanguage = o.textLanguage;
    foundation::InitLanguage();
    foundation::LanguageFromParams();
    foundation::LoadTextsBin();
    foundation::SetSubstitutionWords(foundation::GetText(996, true), foundation::GetText(997, true));
  }
  o.clanLeagueEnabled = !foundation::DataChain.modActive || o.clanLeagueTest;
  multiplayer::ConfigureOnlineServices({o.noListing, o.clanLeagueTest, o.clanBaseUrl,
                                        o.clanLeagueEnabled && !foundation::IniSettings.DisableClanbase});
  if (o.textsToText) Say("Texts written to " + foundation::ExportTexts());
  if (foundation::RegistryTrees.MainRegTree)
    o.soundsDisabled = foundation::RegistryTrees.MainRegTree->ReadBool("DisableSounds", false);
}

// Milliseconds since the main block began (the start-up benchmark reads them).
int64_t g_startCounter = 0;
int64_t MillisecondsSinceStart() {
  return (platform::HighResCounter() - g_startCounter) * 1000 / platform::HighResFrequency();
}

// Creates the top windows: the game screen (with the desktop background), the
// main menu and its profile window. Data without the menu's interface
// definitions get none of them: the window stays empty until it is closed.
bool CreateTopWindows() {
  if (!toolkit::FindTemplate("MainMenu")) {
    Say("the data hold no main menu");
    return false;
  }
  screens::CreateGameScreen();
  CreateSequenceScreens(toolkit::ToolkitState.Desktop);
  SequencesState.centreScreens = GameShellState.options.sameResolution;
  toolkit::TDXControl* desktop = toolkit::ToolkitState.Desktop;
  GameShellState.mainMenu = toolkit::NewControl<TMainMenu_ver2>(desktop);
  GameShellState.profileWindow = toolkit::NewControl<TProfile>(desktop);
  GameShellState.sideChoice = toolkit::NewControl<TChoiceSide>(desktop);
  GameShellState.skirmishWindow = toolkit::NewControl<TSkirmish>(desktop);
  GameShellState.titleForm = toolkit::NewControl<TTitleForm>(desktop, 0, 0, 800, 600, u"TitleForm");
  GameShellState.modsWindow = toolkit::NewControl<TMods>(desktop);
  GameShellState.achievementsPanel = toolkit::NewControl<TAchievements>(desktop);
  CreateCampaignWindow();
  return true;
}

// The intro chain before the menu: data4.qmp, Data4c.qmp and Data4b.qmp (or the
// mod's video) in the intro window, unless the intro is skipped or the program
// folder has no data4.qmp. False when it does not play.
bool PlayIntroChain() {
  const TStartOptions& o = GameShellState.options;
  TVideoForm* intro = SequencesState.introWindow;
  if (o.skipIntro || !intro || !platform::FileExists(foundation::DataChain.gameFolder + "data4.qmp")) return false;
  intro->Stage = 1;
  intro->FileName = "data4.qmp";
  intro->NextForm = GameShellState.mainMenu;
  Say("the intro plays");
  intro->Show();
  return true;
}

// The first screen: a hosted or joined game of the demo mission for /H and /J
// (the main menu when it does not start); DEMOMENU shows nothing; otherwise the
// background and the main menu, and for a game link the multiplayer start
// window joining the linked game. Our switches then play a replay, or start the
// skirmish at once (the benchmark).
void RunStartBranch() {
  const TStartOptions& o = GameShellState.options;
  if ((o.hostAtStart || o.joinAtStart) && StartMultiplayerFromCommandLine(o)) return;
  if (o.demoMenu) return;
  // Our own automatic starts (a replay, the benchmark's skirmish) go straight on.
  if (o.replayToPlay.empty() && !o.skirmishAtStart && PlayIntroChain()) return;
  ShowMenuAndBackground();
  // A game link: the master server names the game's host, and the start window joins it.
  if (o.linkAtStart && !multiplayer::OpenLinkedGame(o.linkId, GameShellState.mainMenu))
    Say("the linked multiplayer game " + std::to_string(o.linkId) + " was not found");
  toolkit::RefreshScreen();
  Say("main menu drawn at " + std::to_string(MillisecondsSinceStart()) + " ms");
  if (!o.replayToPlay.empty()) {
    PlayReplayFromShell(o.replayToPlay);
    return;
  }
  if (!o.skirmishAtStart) return;
  if (!StartFromMenu(kDemoMissionName)) return;
  toolkit::RefreshScreen();
  Say("first game frame drawn at " + std::to_string(MillisecondsSinceStart()) + " ms");
  if (o.quitAfterFirstFrame) toolkit::CloseMainWindow();
}

// QUEL_CHECK_HOOKS in the environment: the start-up test's look at the hooks
// once the program started (engine/hook_check.h), a line for each problem and
// "hooks checked: <n> problems"; then the program closes.
void ReportHookCheckIfAsked() {
  if (std::getenv("QUEL_CHECK_HOOKS") == nullptr) return;
  const std::vector<engine::THookNow> game_hooks{
#define QUEL_HOOK(hook) engine::THookNow{#hook, static_cast<bool>(hook)},
#include "game_hooks.inc"
#undef QUEL_HOOK
  };
  const std::vector<std::string> problems = engine::CheckHooksAfterStart(engine::kHooksGame, game_hooks);
  for (const std::string& problem : problems) Say("hook check: " + problem);
  Say("hooks checked: " + std::to_string(problems.size()) + " problems");
  toolkit::CloseMainWindow();
}

// The developer's "make_intros": the intro archive is built, and the program
// ends (0 after a good build, 1 with the reason after a failed one).
int MakeIntrosAndEnd() {
  std::string error;
  const bool built = BuildIntroArchive(error);
  if (!built) std::fprintf(stderr, "QuelOGL: make_intros: %s\n", error.c_str());
  platform::Beep();
  foundation::FlushLogs();
  engine::EngineModuleDone();
  return built ? 0 : 1;
}

}  // namespace

int GameMain(int argc, char** argv) {
  g_startCounter = platform::HighResCounter();
  engine::EngineModuleInit(argc, argv);
  if (IsMakeIntrosCommand(foundation::CommandLineArgs())) return MakeIntrosAndEnd();
  // The multiplayer module and the shell sit above the engine: they start after
  // the engine's modules and end before them.
  multiplayer::InitMultiplayerModule();
  InitGameShell();
  try {
    foundation::GlobalInit();
  } catch (const std::exception& e) {
    Crash(e.what());
  }
  if (!ProgramFolderWritable()) {
    platform::ShowMessageBox({.caption = "Information",
                              .text = "This program cannot be run directly from CD or from read-only network "
                                      "location. Please copy content of CD to any empty directory on your hard "
                                      "drive and run it from there.",
                              .buttons = platform::MessageBoxButtons::Ok,
                              .icon = platform::MessageBoxIcon::Information});
    foundation::EndProcess(1);
  }
  ReadStartOptions();
  // The optional store library beside the program.
  BindSteamLibrary(foundation::DataChain.gameFolder);
  // The game shows nothing without a display: it says so and ends instead of
  // running unseen. The build commands of the start-up need none and are done.
  if (!platform::InitHostVideo()) {
    const std::string line = "QuelOGL: " + platform::LastHostError();
    foundation::WriteLog(4, line);
    std::fprintf(stderr, "%s\n", line.c_str());
    DoneGameShell();
    multiplayer::DoneMultiplayerModule();
    engine::EngineModuleDone();
    return kExitNoDisplay;
  }
  // What the start-up opened.
  for (const std::string& line : foundation::StartupSummary()) Say(line);
  try {
    graphics::DisplayState.UIType = 1;
    // The main window switches the pixel format to 5-6-5, so the fixed graphics
    // load after it opens, in that format.
    OpenGameWindow();
    InstallShellTraceIfAsked();
    InstallFrameCheckIfAsked();
    // The profile's gamma and brightness show from the first frame on.
    graphics::SetPictureAdjustment(toolkit::ToolkitState.Gamma, toolkit::ToolkitState.Brightness);
    graphics::load_all_graphics();
    Say("Graphics: " + std::to_string(graphics::loaded_picture_set_count()) + " picture sets loaded");
    // The definitions of a normal game load once, before the first window from
    // which a session can start.
    session::game_init();
    // The grass sets are those of the grass types the definitions name: the
    // fixed graphics above had none to load yet.
    graphics::load_grass_sets();
    Say(session::DefinitionsSummary());
    if (CreateTopWindows()) RunStartBranch();
    ReportHookCheckIfAsked();
    // Frames run until the window is closed.
    RunGameWindowUntilClosed();
    GameShellState.endedNormally = true;
    // What the online services are still owed (a clan-league result, the match's report).
    multiplayer::ReportProgramEnd();
  } catch (const std::exception& e) {
    Crash(e.what());
  }
  session::game_done();
  graphics::free_all_graphics();
  graphics::free_all_textures();
  foundation::FlushLogs();
  DoneGameShell();
  multiplayer::DoneMultiplayerModule();
  engine::EngineModuleDone();
  return 0;
}

}  // namespace game
