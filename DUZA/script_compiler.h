// The compiler driver: compiles a mission's modules and libraries, links,
// writes the listing and the code file where the program asks for them, and
// prepares the variables and triggers for running; frees all script state when
// a session ends.
//
// Module number i is the i-th entry of the mission's module list ("+" takes
// part, "-" is left out but keeps its number); the libraries follow.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "DUZA/script_code.h"
#include "DUZA/script_lexer.h"
#include "DUZA/script_parser.h"

namespace duza {


struct TDuzaCompileOptions {
  bool editor = false;        // report failures by returning false instead of throwing
  std::string listingFile;    // when set, the listing and its lines file are written there
  std::string codeFile;       // when set, code.bin is written there (with crc.bin beside it)
};

void DuzaInitScriptState();  // Frees whatever scripts are loaded.
void InitCompiler();         // The same, with fresh scope tables for a compilation.
// The whole compilation. In the editor form a failure is reported through the
// error reporter and gives false; otherwise it throws EDuzaCompileError.
bool DuzaCompileAll(const TDuzaCompileOptions& options = {});
void PrepareToRun();         // Before the scripts' first tick: variables, triggers and built-in state set up.
void DuzaFreeScriptState();  // Frees the variables, threads, scopes, strings, triggers, remarks and labels.
// The DOS date of a file in the game archive's list, 0 when it is not there.
int64_t DuzaArchiveFileDate(const std::string& name);
// Editor: the mission's code.bin (folder "Missions\<mission>\") exists and no
// module file of the module list, nor the mission's map.txt, is dated after it.
bool DuzaCodeBinIsCurrent(const std::string& missionFolder);
// Loads the mission's code.bin when it may be used (editor: when current; game:
// when it exists); true when loaded. A code file that fails its checks is
// reported and not used, so the caller compiles the sources instead.
bool DuzaLoadOrCompile(const std::string& missionFolder, bool editor);

// The script compiler's owner record: the token under the lexer, the lexer's
// and the parser's state, the scopes and module, the uses to link, the remarks
// and the last error of a compilation. The lexer, parser and linker keep no
// state of their own.
struct TDuzaCompiler {
  // The module number the emitters store with each instruction (the line is the
  // lexer's current line).
  int32_t DuzaEmitModule = 0;
  std::vector<tremark> DuzaRemarks;
  TDuzaCurrentToken DuzaToken;
  // The line of the current token's first character.
  int32_t DuzaLine = 1;
  // The module name compile errors show (without the state character).
  std::string DuzaCompileModuleName;
  TDuzaScopes DuzaScopes;
  // The current module's number and qualifier ("$" name ":") while parsing.
  int32_t DuzaParseModuleNumber = 0;
  std::string DuzaModuleQualifier;
  // The text of the last compile or link failure, and its module number (-1
  // unknown) and line.
  std::string DuzaLastCompileError;
  int32_t DuzaLastErrorModule = -1;
  int32_t DuzaLastErrorLine = 0;
  // The person cancelled the compilation in the progress window.
  bool DuzaCompileCancelled = false;
  // The lexer's module, the parser's body, the uses linking resolves and the
  // module names its errors show: every compile starts them anew.
  TDuzaLexerState lexer;
  TDuzaParseState parse;
  std::vector<TDuzaUse> uses;
  std::vector<std::string> linkModuleNames;
  // The map's named objects, which the lexer turns into numbers.
  TDuzaNamedObjects namedObjects;
  // The labels of the code (a label's number is its index) and the string
  // constants (string n is [n - 1]) until the code is complete.
  std::vector<TDuzaLabelMark> labels;
  std::vector<std::string> strings;
};
extern TDuzaCompiler DuzaCompiler;

}  // namespace duza
