#include "DUZA/script_compiler.h"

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

#include <ctime>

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

std::string ReadSource(int32_t module, const std::string& fileName, bool library, const std::string& libraryName) {
  std::string text;
  if (DuzaHooks.read_source) {
    DuzaHooks.read_source(module, fileName, text);
    return text;
  }
  if (!library) {
    ReadChain(fileName, text);
    return text;
  }
  const std::string inArchive = "Libraries\\" + libraryName + ".src";
  if (foundation::DataFileExists(inArchive, true)) {
    ReadChain(inArchive, text);
    return text;
  }
  std::vector<uint8_t> bytes;
  if (ReadFileBytes(platform::ProgramFolderEngine() + "DUZA\\Libraries\\" + libraryName + ".src", bytes))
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

bool DuzaCompileAll(const TDuzaCompileOptions& options) {
  if (options.editor) DuzaClearLog();
  const auto& modules = DuzaMachine.ScriptModuleLists.modules;
  const auto& libraries = DuzaMachine.ScriptModuleLists.includes;
  DuzaCompiler.DuzaLastCompileError.clear();
  if (modules.empty()) {
    DuzaMachine.DuzaScriptsEnabled = false;
    return false;
  }
  InitCompiler();
  if (!DuzaNamedObjectsBuilt()) DuzaBuildNamedObjects();
  std::vector<std::string> names;
  for (const std::string& m : modules) names.push_back(m.empty() ? m : m.substr(1));
  for (const std::string& l : libraries) names.push_back(l);
  bool ok = true;
  try {
    const int32_t count = static_cast<int32_t>(modules.size() + libraries.size());
    for (int32_t i = 0; i < count; ++i) {
      const bool library = i >= static_cast<int32_t>(modules.size());
      if (!library && (modules[i].empty() || modules[i][0] != '+')) continue;
      DuzaCompiler.DuzaEmitModule = DuzaCompiler.DuzaParseModuleNumber = i;
      const std::string file = library ? libraries[i - modules.size()] : GetScriptFileName(i);
      DuzaOpenModuleText(names[i], ReadSource(i, file, library, names[i]));
      DuzaParseModule(names[i]);
      DuzaNewRemark();
      DuzaCloseModule();
    }
    DuzaApplyFixups();
    DuzaFreezeStrings();
    DuzaLink(names);
  } catch (const EDuzaCompileError& e) {
    ok = false;
    DuzaCompiler.DuzaLastCompileError = e.what();
  }
  DuzaKeepLineMarks();
  DuzaPrepareDispatch();
  if (!options.listingFile.empty()) DuzaWriteListing(options.listingFile);
  DuzaFreeLabels();
  DuzaFreeUses();
  if (!ok) {
    DuzaMachine.DuzaScriptsEnabled = false;
    if (!options.editor) throw EDuzaCompileError(DuzaCompiler.DuzaLastCompileError);
    if (DuzaHooks.report_error) DuzaHooks.report_error("", DuzaCompiler.DuzaLastCompileError);
    return false;
  }
  DuzaMachine.DuzaScripts.globalCount = DuzaCompiler.DuzaScopes.global->varCount;
  DuzaMachine.DuzaScripts.exportCount = DuzaCompiler.DuzaScopes.exported->varCount;
  DuzaMachine.DuzaScripts.moduleCount = DuzaCompiler.DuzaScopes.module->varCount;
  DuzaMachine.DuzaScriptsEnabled = true;
  PrepareToRun();
  if (!options.codeFile.empty()) {
    DuzaSaveCodeBin(options.codeFile);
    const size_t slash = options.codeFile.find_last_of('\\');
    const std::string folder = slash == std::string::npos ? std::string() : options.codeFile.substr(0, slash + 1);
    DuzaWriteCompileStamp(folder + "crc.bin", platform::DosDateTimeFromUnix(static_cast<int64_t>(std::time(nullptr))));
  }
  return true;
}

void PrepareToRun() {
  if (DuzaMachine.DuzaStartingStarted || !DuzaMachine.DuzaScriptsEnabled) return;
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
  DuzaReleaseItemBlocks();
}

int64_t DuzaArchiveFileDate(const std::string& name) {
  if (!foundation::DataChain.gamePak || !foundation::DataChain.gamePak->vfs) return 0;
  const int64_t age = foundation::DataChain.gamePak->vfs->FileAge(name);
  return age < 0 ? 0 : age;
}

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
  DuzaMachine.DuzaScriptsEnabled = true;
  DuzaMachine.DuzaStartingStarted = false;
  PrepareToRun();
  return true;
}

}  // namespace duza
