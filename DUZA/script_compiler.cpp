/*
 * Turns a mission's script sources, or its saved code file, into code that is ready to run.
 * DuzaCompileAll reads the sources, parses them one after another into the shared code buffer,
 * links them and can save the result; DuzaLoadOrCompile loads a saved code file instead and
 * returns false when the caller has to compile. Both finish in PrepareToRun, which sets up
 * threads, variables and triggers. The results and errors are kept in DuzaMachine and
 * DuzaCompiler, which DuzaFreeScriptState empties before each compilation.
 */
#include "DUZA/script_compiler.h"
#include <optional>

#include "DUZA/builtin_table.h"
#include "DUZA/code_file.h"
#include "DUZA/list_item_blocks.h"
#include "DUZA/runtime_log.h"
#include "DUZA/script_code.h"
#include "DUZA/script_files.h"
#include "DUZA/script_lexer.h"
#include "DUZA/script_machine.h"
#include "DUZA/script_modules.h"
#include "DUZA/script_parser.h"
#include "DUZA/script_report.h"
#include "DUZA/script_threads.h"
#include "foundation/archive/pak_vfs.h"
#include "foundation/archive/data_chain.h"
#include "foundation/game_tables.h"
#include "foundation/text_file.h"
#include "platform/files.h"
#include "platform/host_paths.h"
#include "DUZA/duza_hooks.h"

#include <algorithm>
#include <ctime>
#include <utility>
#include <vector>

namespace duza {


namespace {

bool ReadChain(const std::string& name, std::string& text) {
  foundation::TextFile f;
  foundation::DataAssignText(f, name);
  if (!f.IsAssigned()) return false;
  f.Reset();
  text = f.ReadToEnd();
  f.Close();
  return true;
}

// The source of a module or a library; nothing when its file is not there.
std::optional<std::string> ReadSource(int32_t module, const std::string& fileName, bool library,
                                      const std::string& libraryName) {
  std::string text;
  // The script editor serves the text of a module it holds; any other is read.
  if (DuzaHooks.read_source && DuzaHooks.read_source(module, fileName, text)) return text;
  text.clear();
  if (!library) {
    if (!ReadChain(fileName, text)) return std::nullopt;
    return text;
  }
  // A library is looked for in the game data first and then in the engine's program folder; only
  // when both lack it is there no source.
  const std::string inArchive = "Libraries\\" + libraryName + ".src";
  if (foundation::DataFileExists(inArchive, true)) {
    ReadChain(inArchive, text);
    return text;
  }
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(platform::ProgramFolderEngine() + "DUZA\\Libraries\\" + libraryName + ".src", bytes))
    return std::nullopt;
  text.assign(bytes.begin(), bytes.end());
  return text;
}

}  // namespace

void DuzaInitScriptState() {
  DuzaFreeScriptState();
}

void InitCompiler() {
  DuzaFreeScriptState();
  DuzaInitScopes();
}

namespace {

// Tells the progress window a step; false once the person cancelled.
void TellProgress(TDuzaCompileStep step, const std::string& name = std::string(), int32_t value = 0) {
  // Only sets a flag, which stays set through later steps. DuzaCompileAll looks at it once the
  // modules are through.
  if (DuzaHooks.compile_progress && !DuzaHooks.compile_progress(step, name, value))
    DuzaCompiler.DuzaCompileCancelled = true;
}

// The lines of a module as the progress window counts them: its carriage returns.
int32_t CarriageReturns(const std::string& text) {
  // Text after the last carriage return is not counted: "a\r\nb" gives 1.
  return static_cast<int32_t>(std::count(text.begin(), text.end(), '\r'));
}

// The file the source of module number i is read from (a library by its
// name), empty when there is no such module.
std::string ModuleFile(int32_t module) {
  const auto& modules = DuzaMachine.ScriptModuleLists.modules;
  const auto& libraries = DuzaMachine.ScriptModuleLists.includes;
  if (module < 0) return std::string();
  if (module < static_cast<int32_t>(modules.size())) return GetScriptFileName(module);
  // Libraries are numbered after the modules: with 3 modules, number 4 is the library at index 1.
  const size_t library = static_cast<size_t>(module) - modules.size();
  return library < libraries.size() ? libraries[library] : std::string();
}

// The script file of module number i as the script machine names it (with
// ".src"), empty when the number is unknown.
std::string ScriptFileOf(int32_t module) {
  const auto& lists = DuzaMachine.ScriptModuleLists;
  if (module < 0 || module >= static_cast<int32_t>(lists.modules.size() + lists.includes.size())) return std::string();
  return GetScriptFileName(module);
}

}  // namespace

// Returns true when the scripts are compiled and ready. A failure disables them, and then the
// editor gets a report through the hooks and false, while any other caller gets EDuzaCompileError.
bool DuzaCompileAll(const TDuzaCompileOptions& options) {
  if (options.editor) DuzaClearLog();
  const auto& modules = DuzaMachine.ScriptModuleLists.modules;
  const auto& libraries = DuzaMachine.ScriptModuleLists.includes;
  DuzaCompiler.DuzaLastCompileError.clear();
  DuzaCompiler.DuzaLastErrorModule = -1;
  DuzaCompiler.DuzaLastErrorLine = 0;
  DuzaCompiler.DuzaCompileCancelled = false;
  if (modules.empty()) {
    DuzaMachine.DuzaScriptsEnabled = false;
    return false;
  }
  InitCompiler();
  if (!DuzaNamedObjectsBuilt()) DuzaBuildNamedObjects();
  std::vector<std::string> names;
  // The first character of a module entry is its mark, '+' for enabled, and is not part of the
  // name. Libraries carry no mark.
  for (const std::string& m : modules) names.push_back(m.empty() ? m : m.substr(1));
  for (const std::string& l : libraries) names.push_back(l);
  // The texts of the modules that take part and of the libraries, read first:
  // the progress window counts every line before the first is compiled.
  const int32_t count = static_cast<int32_t>(modules.size() + libraries.size());
  std::vector<std::pair<int32_t, std::string>> texts;
  TellProgress(TDuzaCompileStep::kBegin);
  bool ok = true;
  try {
    for (int32_t i = 0; i < count; ++i) {
      const bool library = i >= static_cast<int32_t>(modules.size());
      // A module that is not enabled is skipped but keeps its number, so names, error locations
      // and the code's module numbers still index the same lists.
      if (!library && (modules[i].empty() || modules[i][0] != '+')) continue;
      std::optional<std::string> text = ReadSource(i, ModuleFile(i), library, names[i]);
      // An enabled module (or a library) whose file is not there is no empty
      // module: the mission would run without it.
      if (!text) {
        const std::string file = library ? "Libraries\\" + names[i] + ".src" : ModuleFile(i);
        throw EDuzaCompileError(std::string(library ? "The library " : "The module ") + names[i] +
                                    (library ? " is used" : " is enabled") + ", but its file " +
                                    platform::ShownPath(file) + " does not exist",
                                i, 0);
      }
      texts.emplace_back(i, std::move(*text));
      TellProgress(TDuzaCompileStep::kAddModule, names[i], CarriageReturns(texts.back().second));
    }
    for (auto& [i, text] : texts) {
      // Set before the module is opened, because emitted words and new remarks take their module
      // number from here.
      DuzaCompiler.DuzaEmitModule = DuzaCompiler.DuzaParseModuleNumber = i;
      TellProgress(TDuzaCompileStep::kStartModule, names[i]);
      DuzaOpenModuleText(names[i], std::move(text));
      DuzaParseModule(names[i]);
      // Completes the remark of the module's last statement while its text is still open, and
      // starts one at the end of the code. After the last module that final remark marks the end
      // of the line table.
      DuzaNewRemark();
      DuzaCloseModule();
      TellProgress(TDuzaCompileStep::kEndModule, names[i]);
    }
    // A cancelled compilation is neither linked nor successful.
    if (DuzaCompiler.DuzaCompileCancelled) {
      ok = false;
      DuzaCompiler.DuzaLastCompileError = "The compilation was cancelled";
    } else {
      TellProgress(TDuzaCompileStep::kLinking);
      // Done after all the modules, when every label that will get a position has it and no
      // further string can be added.
      DuzaApplyFixups();
      DuzaFreezeStrings();
      DuzaLink(names);
    }
  } catch (const EDuzaCompileError& e) {
    ok = false;
    DuzaCompiler.DuzaLastCompileError = e.what();
    DuzaCompiler.DuzaLastErrorModule = e.Module();
    DuzaCompiler.DuzaLastErrorLine = e.Line();
  }
  TellProgress(TDuzaCompileStep::kDone);
  // A failed or cancelled compilation passes through here too, so the code made so far can still
  // be listed.
  DuzaKeepLineMarks();
  DuzaPrepareDispatch();
  // Written before the failure is dealt with below, since that may throw.
  if (!options.listingFile.empty()) DuzaWriteListing(options.listingFile);
  DuzaFreeLabels();
  DuzaFreeUses();
  if (!ok) {
    DuzaMachine.DuzaScriptsEnabled = false;
    if (!options.editor) throw EDuzaCompileError(DuzaCompiler.DuzaLastCompileError);
    if (DuzaCompiler.DuzaCompileCancelled) return false;
    if (DuzaHooks.compile_error)
      DuzaHooks.compile_error(ScriptFileOf(DuzaCompiler.DuzaLastErrorModule), DuzaCompiler.DuzaLastErrorLine,
                              DuzaCompiler.DuzaLastCompileError);
    else if (DuzaHooks.report_error)
      DuzaHooks.report_error("", DuzaCompiler.DuzaLastCompileError);
    return false;
  }
  DuzaMachine.DuzaScripts.globalCount = DuzaCompiler.DuzaScopes.global->varCount;
  DuzaMachine.DuzaScripts.exportCount = DuzaCompiler.DuzaScopes.exported->varCount;
  DuzaMachine.DuzaScripts.moduleCount = DuzaCompiler.DuzaScopes.module->varCount;
  // Must come before PrepareToRun, which returns at once while the scripts are disabled.
  DuzaMachine.DuzaScriptsEnabled = true;
  PrepareToRun();
  if (!options.codeFile.empty()) {
    DuzaSaveCodeBin(options.codeFile);
    const size_t slash = options.codeFile.find_last_of('\\');
    // The stamp goes beside the code file: "M\code.bin" gives the folder "M\". A name without a
    // backslash gives an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : options.codeFile.substr(0, slash + 1);
    DuzaWriteCompileStamp(folder + "crc.bin", platform::DosDateTimeFromUnix(static_cast<int64_t>(std::time(nullptr))));
  }
  return true;
}

void PrepareToRun() {
  // Does nothing once the start has happened, so threads and variables already in use are not
  // reset.
  if (DuzaMachine.DuzaStartingStarted || !DuzaMachine.DuzaScriptsEnabled) return;
  // Cleared before the threads are freed, so that it does not point to a freed one.
  DuzaMachine.DuzaExclusiveThread = nullptr;
  DuzaFreeAllThreads();
  DuzaAllocVariables();
  DuzaEnableAllTriggers();
  DuzaResetBuiltinState();
}

void DuzaFreeScriptState() {
  DuzaFreeVariables();
  DuzaFreeAllThreads();
  DuzaFreeScopes();
  DuzaFreeStrings();
  DuzaFreeTriggers();
  DuzaFreeRemarks();
  DuzaFreeLabels();
  DuzaFreeUses();
  DuzaCompiler.lexer = TDuzaLexerState();
  DuzaCompiler.parse = TDuzaParseState();
  DuzaCompiler.linkModuleNames.clear();
  DuzaResetCode();
  DuzaMachine.DuzaScriptsEnabled = false;
  DuzaMachine.DuzaStartingStarted = false;
  // Comes last because freeing the variables, threads and strings above can hand list arrays back
  // to the store; released earlier, those would stay kept.
  DuzaReleaseItemBlocks();
}

// Gives 0 when there is no archive or it reports a negative age, so in comparisons such a file
// counts as older than any dated one.
int64_t DuzaArchiveFileDate(const std::string& name) {
  if (!foundation::DataChain.gamePak || !foundation::DataChain.gamePak->vfs) return 0;
  const int64_t age = foundation::DataChain.gamePak->vfs->FileAge(name);
  return age < 0 ? 0 : age;
}

// The code file is current when no module source and not the map file is newer than it; equal
// dates pass. With code dated 50, a module dated 51 makes it stale. Modules that are not enabled
// are compared too.
bool DuzaCodeBinIsCurrent(const std::string& missionFolder) {
  const std::string codeFile = missionFolder + "code.bin";
  if (!foundation::DataFileExists(codeFile, foundation::DataChain.modActive)) return false;
  const int64_t codeDate = DuzaArchiveFileDate(codeFile);
  for (size_t i = 0; i < DuzaMachine.ScriptModuleLists.modules.size(); ++i)
    if (DuzaArchiveFileDate(GetScriptFileName(static_cast<int32_t>(i))) > codeDate) return false;
  return DuzaArchiveFileDate(missionFolder + "map.txt") <= codeDate;
}

bool DuzaLoadOrCompile(const std::string& missionFolder, bool editor) {
  const std::string codeFile = missionFolder + "code.bin";
  // The editor needs a code file that matches its sources, while the game takes any that exists.
  if (editor ? !DuzaCodeBinIsCurrent(missionFolder)
             : !foundation::DataFileExists(codeFile, foundation::DataChain.modActive))
    return false;
  try {
    DuzaLoadCodeBin(codeFile);
  } catch (const foundation::ELoadError& e) {
    // A damaged code file is not run; the caller compiles the sources instead.
    if (DuzaHooks.report_error) DuzaHooks.report_error(codeFile, e.what());
    return false;
  }
  // Both flags are set first, as either could make PrepareToRun return without doing anything.
  DuzaMachine.DuzaScriptsEnabled = true;
  DuzaMachine.DuzaStartingStarted = false;
  PrepareToRun();
  return true;
}

}  // namespace duza
