// The parser and linker of the mission script language.
//
// The parser reads one module's tokens by recursive descent, declares names in
// scope tables, records every use of a name and emits code in the same pass;
// a reference to a name is emitted as a four-word placeholder. Linking, once
// every module is read, resolves each use through its scope chain and
// overwrites the placeholder with the final instruction (a call, a load, an
// address load, or a load through the address a var parameter holds).
//
// Scope levels: GLOBAL 0, EXPORT 1, MODULE 2 (shared by all modules, names
// stored as "$" module ":" name), and a local table per block, trigger, handler
// and function at its parent's level + 1.
//
// The parser bounds its recursion: an expression inside another construct
// (brackets, an index, an argument, a condition), a unary operator, a command
// and a function each open one level of nesting while they are parsed, and a
// level beyond kDuzaMaxNesting is the compile error "nesting deeper than 200
// levels" at its line. Hand-written missions nest a few dozen levels at most;
// the limit keeps the parser's native stack small in every build.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "DUZA/script_code.h"

namespace duza {

struct DuzaScope;

// Levels of nesting the parser accepts (see the banner).
constexpr int32_t kDuzaMaxNesting = 200;

enum : int32_t { kIdentFunction = 1, kIdentVariable = 2, kIdentVarParam = 3 };
enum : int32_t { kScopeTableGlobal = 1, kScopeTableExport = 2, kScopeTableModule = 3, kScopeTableLocal = 4 };

// A declared name: a function, a variable or a var parameter, with its number.
struct DuzaIdent {
  std::string name;
  int32_t kind = kIdentVariable;
  int32_t number = 0;
  int32_t paramCount = 0;
  std::vector<bool> byRef;
  DuzaScope* owner = nullptr;
};

// A table of names (global, export, module or local) and its parent.
struct DuzaScope {
  int32_t kind = kScopeTableLocal;
  int32_t level = 0;
  DuzaScope* parent = nullptr;
  std::vector<std::unique_ptr<DuzaIdent>> entries;  // declaration order
  int32_t varCount = 0;
  std::unordered_map<std::string, DuzaIdent*> index;  // lower-case name
  DuzaIdent* Find(const std::string& lowerName) const;  // This table's entry of the name (nil: none).
};

struct TDuzaScopes {
  std::vector<std::unique_ptr<DuzaScope>> all;
  DuzaScope* global = nullptr;
  DuzaScope* exported = nullptr;
  DuzaScope* module = nullptr;
};

// One use of a name that linking resolves: what is named, how (a call, an
// assignment target, a value, a built-in), where the placeholder lies, the
// scope chain to search and, for an argument, the call it belongs to.
struct TDuzaUse {
  std::string name;
  int32_t kind = 3;
  int32_t line = 0;
  int32_t module = 0;
  int32_t position = 0;
  DuzaScope* scope = nullptr;
  std::string qualifier;
  int32_t argCount = 0;
  std::vector<bool> plain;
  int32_t callUse = -1;
  int32_t argPos = 0;
};

// A loop the parser is inside: where continue and break jump, and the values
// it keeps on the stack.
struct TDuzaLoop {
  TDuzaLabel cont, brk;
  int32_t stackItems;
};

// The parser's state within one body, saved and restored around nested bodies.
struct TDuzaParseState {
  DuzaScope* scope = nullptr;
  std::vector<TDuzaLoop> loops;
  bool inBody = false;
  TDuzaLabel exitLabel = 0;
  int32_t stackItems = 0;  // values for-loops of the current body keep on the stack
  std::vector<std::pair<int32_t, int32_t>> calls;  // (call use, argument position)
  int32_t nesting = 0;  // levels open now (see the banner)
};

DuzaScope* DuzaNewScope(int32_t kind, DuzaScope* parent);  // A new table of the kind under the parent.
// Creates GLOBAL, EXPORT and MODULE (freeing any earlier tables).
void DuzaInitScopes();
void DuzaFreeScopes();  // Frees every table.
// The variable names of a table in declaration order (functions left out).
std::vector<std::string> DuzaScopeVariableNames(const DuzaScope* scope);


// Parses one mission module to its end (the lexer has it open).
void DuzaParseModule(const std::string& moduleName);
// Resolves every use and patches the code; throws EDuzaCompileError with
// "Linking error at ..." on the first failing use. moduleNames give each module
// number's name for the report.
void DuzaLink(const std::vector<std::string>& moduleNames);
void DuzaFreeUses();  // Forgets the uses.

}  // namespace duza
