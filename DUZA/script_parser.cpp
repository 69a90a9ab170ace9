/*
 * Translates module source into machine code in one pass, with no syntax tree: instructions are
 * emitted while tokens are read. A name may be used before its declaration, so its use emits a
 * placeholder and a record; DuzaLink later resolves the records and overwrites the placeholders in
 * place. Token, parse state, scopes and records are shared through DuzaCompiler, while finished
 * blocks, triggers and handlers go to DuzaMachine.DuzaScripts. DuzaInitScopes comes first, then
 * the modules are parsed, then linked, and scopes and records are freed after that.
 */
#include "DUZA/script_parser.h"

#include <algorithm>
#include <cstring>

#include "DUZA/builtin_table.h"
#include "DUZA/game_variables.h"
#include "DUZA/script_code.h"
#include "DUZA/script_events.h"
#include "DUZA/script_lexer.h"
#include "DUZA/script_threads.h"
#include "foundation/pascal.h"
#include "DUZA/script_compiler.h"

namespace duza {

namespace {

// kUseValue is a name without parentheses, which linking may find to be a variable or a function
// without parameters.
enum : int32_t { kUseCall = 1, kUseTarget = 2, kUseValue = 3, kUseBuiltin = 5 };

// The parse's state, in the compiler's owner record.
TDuzaParseState& Parse() { return DuzaCompiler.parse; }
std::vector<TDuzaUse>& Uses() { return DuzaCompiler.uses; }

// One level of nesting while a construct is parsed.
class NestingLevel {
 public:
  NestingLevel() {
    if (++Parse().nesting > kDuzaMaxNesting)
      DuzaCompileError("nesting deeper than " + foundation::IntToStr(kDuzaMaxNesting) + " levels");
  }
  ~NestingLevel() { --Parse().nesting; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;
};

int32_t Tok() { return DuzaCompiler.DuzaToken.kind; }
void Next() { DuzaNextToken(); }
bool Is(int32_t k) { return DuzaCompiler.DuzaToken.kind == k; }

std::string Quote(int32_t k) { return std::string("'") + DuzaTokenName(k) + "'"; }
[[noreturn]] void ExpectedError(const std::string& what) {
  DuzaCompileError(what + " expected but '" + DuzaCompiler.DuzaToken.text + "' found");
}
void Expect(int32_t k) {
  if (!Is(k)) ExpectedError(Quote(k));
  Next();
}
void Expect2(int32_t a, int32_t b) {
  if (!Is(a) && !Is(b)) ExpectedError(Quote(a) + " or " + Quote(b));
  Next();
}
void ExpectWhat(int32_t a, const char* what) {
  if (!Is(a)) ExpectedError(Quote(a) + " or " + what);
  Next();
}
std::string ExpectIdentifier() {
  if (!Is(T_IDENT)) ExpectedError(Quote(T_IDENT));
  std::string name = DuzaCompiler.DuzaToken.text;
  Next();
  return name;
}

// One module scope serves all modules, so its keys carry a qualifier: x in modules Intro and Camp
// gives keys built from $Intro:x and $Camp:x. Exported names have none and must be unique across
// modules.
std::string ScopeKey(const DuzaScope* scope, const std::string& qualifier, const std::string& name) {
  return DuzaLowerName(scope->kind == kScopeTableModule ? qualifier + name : name);
}

// Only this scope is searched for a duplicate, so an inner name may hide an outer one. Variables
// are numbered from 1 in declaration order; the code position a function gets here is replaced by
// its entry in ParseFunction. The index holds bare pointers, which stay valid because entries owns
// the identifiers through unique_ptr.
DuzaIdent* Declare(const std::string& name, int32_t kind, DuzaScope* scope) {
  const std::string shown = scope->kind == kScopeTableModule ? DuzaCompiler.DuzaModuleQualifier + name : name;
  if (scope->Find(DuzaLowerName(shown))) DuzaCompileError("identifier redefined '" + shown + "'");
  auto ident = std::make_unique<DuzaIdent>();
  ident->name = shown;
  ident->kind = kind;
  ident->owner = scope;
  ident->number = kind == kIdentFunction ? DuzaCode.length() : ++scope->varCount;
  scope->index.emplace(DuzaLowerName(shown), ident.get());
  scope->entries.push_back(std::move(ident));
  return scope->entries.back().get();
}

// Must run right before the placeholder is emitted, since the current code length becomes its
// position; for calls ParseArguments sets the position again. Returns an index, not a reference,
// because the vector may reallocate as names are added.
int32_t AddUse(const std::string& name, int32_t kind, int32_t line) {
  TDuzaParseState& ps = Parse();
  TDuzaUse u;
  u.name = name;
  u.kind = kind;
  u.line = line;
  u.module = DuzaCompiler.DuzaParseModuleNumber;
  u.position = DuzaCode.length();
  u.scope = ps.scope;
  u.qualifier = DuzaCompiler.DuzaModuleQualifier;
  // Inside an argument, the record notes the call and the argument's place in it, so that linking
  // can choose between passing a value and an address.
  if (kind == kUseValue && !ps.calls.empty()) {
    u.callUse = ps.calls.back().first;
    u.argPos = ps.calls.back().second;
  }
  Uses().push_back(std::move(u));
  return static_cast<int32_t>(Uses().size() - 1);
}

// Reserves four words, as many as Patch writes, so linking moves no code and labels stay right.
void Placeholder() { DuzaEmitFormat(NOP4); }

// Items separated by commas up to the closing token (a comma may end the list);
// the closer is consumed. expected names the tokens one of which must follow an item.
template <typename Item>
void ParseCommaList(int32_t closer, const std::string& expected, Item item) {
  while (!Is(closer)) {
    item();
    if (Is(K_COMMA)) {
      Next();
      continue;
    }
    if (!Is(closer)) ExpectedError(expected);
  }
  Next();
}

void ParseExpression();
void ParseStatement();

// "(" arguments ")" of a call whose use record is reserved at index use.
void ParseArguments(int32_t use) {
  // The call's record exists before its arguments are parsed, so theirs can refer to it. f(1,
  // g(2)) emits 1, PPUSH, 2, PPUSH, call g, PPUSH, call f.
  TDuzaParseState& ps = Parse();
  std::vector<TDuzaUse>& uses = Uses();
  int32_t count = 0;
  std::vector<bool> plain;
  if (Is(K_LPAREN)) {
    Next();
    ps.calls.emplace_back(use, 0);
    ParseCommaList(K_RPAREN, Quote(K_RPAREN) + " or " + Quote(K_COMMA), [&] {
      ps.calls.back().second = count;
      const int32_t codeStart = DuzaCode.length();
      const size_t usesStart = uses.size();
      ParseExpression();
      // A var parameter needs a lone name: one record and one placeholder. (x) qualifies because
      // parentheses emit nothing, while x + 1 adds instructions and fails. A function name without
      // parentheses passes here and is refused in DuzaLink.
      bool isPlain = DuzaCode.length() == codeStart + 4 && uses.size() == usesStart + 1 &&
                     uses.back().kind == kUseValue && uses.back().position == codeStart;
      if (isPlain && uses.back().name[0] == '@') isPlain = !DuzaQmVarReadOnly(std::atoi(uses.back().name.c_str() + 1));
      plain.push_back(isPlain);
      DuzaEmit(PPUSH);
      ++count;
    });
    ps.calls.pop_back();
  }
  // Indexed afresh, since nested uses may have moved the elements. The call's position is now the
  // one after its last argument.
  uses[use].argCount = count;
  uses[use].plain = std::move(plain);
  uses[use].position = DuzaCode.length();
  Placeholder();
}

// A built-in's name and its arguments; the call leaves the result in REG.
void ParseBuiltinCall() {
  const int32_t use =
      AddUse("@" + foundation::IntToStr(DuzaCompiler.DuzaToken.intValue), kUseBuiltin, DuzaCompiler.DuzaLine);
  Next();
  ParseArguments(use);
}

void ParsePrimary() {
  switch (Tok()) {
    case T_STRING:
      DuzaEmitString(LD_STRING, DuzaCompiler.DuzaToken.stringValue);
      Next();
      break;
    case K_TRUE:
    case K_FALSE:
      DuzaEmitInt(LD_INT, Is(K_TRUE) ? 1 : 0);
      Next();
      break;
    case T_INT:
      DuzaEmitInt(LD_INT, DuzaCompiler.DuzaToken.intValue);
      Next();
      break;
    // The 64 bits become two code words, low half first: 1.0 gives 0 and 0x3FF00000.
    case T_REAL: {
      uint64_t bits;
      std::memcpy(&bits, &DuzaCompiler.DuzaToken.realValue, sizeof bits);
      DuzaEmitReal(LD_REAL, static_cast<int32_t>(static_cast<uint32_t>(bits)), static_cast<int32_t>(bits >> 32));
      Next();
      break;
    }
    case K_LPAREN:
      Next();
      ParseExpression();
      Expect(K_RPAREN);
      break;
    // Items wait on the value stack until the closing bracket, then LIST is emitted once per item
    // after EMPTY. The stack returns them in reverse, so for [1, 2] the 2 is taken first.
    case K_LBRACK: {
      Next();
      int32_t n = 0;
      ParseCommaList(K_RBRACK, Quote(K_COMMA) + " or " + Quote(K_RBRACK), [&] {
        ParseExpression();
        DuzaEmit(PUSH);
        ++n;
      });
      DuzaEmit(EMPTY);
      for (int32_t i = 0; i < n; ++i) DuzaEmit(LIST);
      break;
    }
    case T_QMVAR:
      AddUse("@" + foundation::IntToStr(DuzaCompiler.DuzaToken.intValue), kUseValue, DuzaCompiler.DuzaLine);
      Placeholder();
      Next();
      break;
    case T_FUNCTION: ParseBuiltinCall(); break;
    case T_IDENT: {
      const std::string name = DuzaCompiler.DuzaToken.text;
      const int32_t line = DuzaCompiler.DuzaLine;
      Next();
      if (Is(K_LPAREN)) {
        ParseArguments(AddUse(name, kUseCall, line));
      } else {
        AddUse(name, kUseValue, line);
        Placeholder();
      }
      break;
    }
    default: DuzaCompileError("Expression expected");
  }
  // a[i][j] emits a, PUSH, i, ARRAY, PUSH, j, ARRAY: an index works on the result of the one
  // before.
  while (Is(K_LBRACK)) {
    Next();
    DuzaEmit(PUSH);
    ParseExpression();
    DuzaEmit(ARRAY);
    Expect(K_RBRACK);
  }
}

struct Level {
  std::vector<std::pair<int32_t, int32_t>> binary;  // token, instruction
  int32_t unaryToken = -1, unaryOp = 0;
};
// A constant table, built once.
const std::vector<Level>& Levels() {
  // Rows run from the loosest binding to the tightest. NOT shares the row of IN, so not a in b
  // means not (a in b). After a comparison operator NOT needs parentheses, because the right
  // operand starts at a later row.
  static const std::vector<Level> levels = {
      {{{K_OR, OR}, {K_XOR, XOR}}},
      {{{K_AND, AND}}},
      {{{K_IN, IN}}, K_NOT, NOT},
      {{{K_UNION, UNION}, {K_DIFF, DIFF}}},
      {{{K_ISECT, ISECT}}},
      {{{K_EQ, EQUAL}, {K_LT, LESS}, {K_LE, LESSEQUAL}, {K_GT, GREATER}, {K_GE, GREATEREQUAL}, {K_NE, NONEQUAL}}},
      {{{K_CARET, ADD}}},
      {{{K_PLUS, PLUS}, {K_MINUS, MINUS}}},
      {{{K_STAR, MUL}, {K_DIV, DIV}, {K_MOD, MOD}, {K_SLASH, DIVREAL}}},
      {{{K_AMP, STR}}},
      {{}, K_MINUS, NEG},
  };
  return levels;
}

// Emits the left operand, PUSH, the right operand, then the operator. The loop groups to the left:
// 10 - 4 - 3 computes 6, then 3. No jumps are emitted, so AND and OR evaluate both sides.
void ParseLevel(size_t i) {
  const auto& levels = Levels();
  if (i >= levels.size()) {
    ParsePrimary();
    return;
  }
  const Level& level = levels[i];
  if (level.unaryToken >= 0 && Is(level.unaryToken)) {
    // A run of unary operators recurses here without passing ParseExpression, so it has to count
    // as nesting itself.
    const NestingLevel nested;
    Next();
    ParseLevel(i);
    DuzaEmit(level.unaryOp);
    return;
  }
  ParseLevel(i + 1);
  for (;;) {
    // 0 stands for no operator of this level, so no instruction in the table may have that code.
    int32_t op = 0;
    for (const auto& [token, instruction] : level.binary)
      if (Is(token)) op = instruction;
    if (!op) return;
    DuzaEmit(PUSH);
    Next();
    ParseLevel(i + 1);
    DuzaEmit(op);
  }
}

void ParseExpression() {
  const NestingLevel nested;
  ParseLevel(0);
}

void EmitPops(int32_t n) {
  for (int32_t i = 0; i < n; ++i) DuzaEmit(POP);
}

void ParseStatementList(int32_t closer, const char* errorWhat) {
  ParseStatement();
  while (Is(K_SEMI)) {
    Next();
    ParseStatement();
  }
  ExpectWhat(closer, errorWhat);
}

// While the loop runs, two values stay on the value stack: the variable's address and, above it,
// the limit or the list, which is evaluated once before the loop label.
void ParseFor() {
  TDuzaParseState& ps = Parse();
  Next();
  const int32_t line = DuzaCompiler.DuzaLine;
  const std::string name = ExpectIdentifier();
  AddUse(name, kUseTarget, line);
  Placeholder();
  DuzaEmit(PUSH);
  int32_t loopOp;
  if (Is(K_IN)) {
    Next();
    ParseExpression();
    DuzaEmit(PUSH);
    loopOp = FOR_IN;
  } else {
    if (!Is(K_ASSIGN) && !Is(K_EQ))
      ExpectedError(Quote(K_IN) + ", " + Quote(K_EQ) + " or " + Quote(K_ASSIGN));
    Next();
    DuzaEmit(DOUBLE);
    ParseExpression();
    if (!Is(K_TO) && !Is(K_DOWNTO)) ExpectedError(Quote(K_TO) + " or " + Quote(K_DOWNTO));
    const bool up = Is(K_TO);
    Next();
    // The loop instruction steps before it tests, so the start is stored one step back: 1 to 3
    // stores 0, 3 downto 1 stores 4. The limit is evaluated after this store, so a limit naming
    // the variable sees that value.
    DuzaEmit(up ? DEC : INC);
    DuzaEmit(ST_TO_ADDR);
    ParseExpression();
    DuzaEmit(PUSH);
    loopOp = up ? FOR_TO : FOR_DOWNTO;
  }
  Expect(K_DO);
  const TDuzaLabel l1 = DuzaNewLabel(), l2 = DuzaNewLabel();
  DuzaDefineLabel(l1, DuzaCode.length());
  DuzaEmit(loopOp);
  DuzaEmitJump(IFFALSE, l2);
  // Counted before the loop is recorded, so a break leaves both values for the POPs at l2, while
  // an exit drops them itself. In a for within a for, exit emits four POPs and break none.
  ps.stackItems += 2;
  ps.loops.push_back({l1, l2, ps.stackItems});
  ParseStatement();
  ps.loops.pop_back();
  ps.stackItems -= 2;
  DuzaEmitJump(GO, l1);
  DuzaDefineLabel(l2, DuzaCode.length());
  DuzaEmit(POP);
  DuzaEmit(POP);
}

// The selector stays on the value stack while labels are compared. Every arm pops it before its
// statement, so ps.stackItems need not count it and a break or exit in an arm finds the expected
// depth.
void ParseCase() {
  Next();
  ParseExpression();
  Expect(K_OF);
  DuzaEmit(PUSH);
  const TDuzaLabel end = DuzaNewLabel();
  bool hadElse = false;
  for (;;) {
    if (Is(K_ELSE)) {
      Next();
      DuzaEmit(POP);
      ParseStatement();
      if (Is(K_SEMI)) Next();
      if (!Is(K_END)) DuzaCompileError("'else' used twice in case command");
      hadElse = true;
      break;
    }
    if (Is(K_END)) break;
    const TDuzaLabel matched = DuzaNewLabel(), next = DuzaNewLabel();
    for (;;) {
      ParseExpression();
      // The comparison uses up a copy of the selector, as later labels still need the original.
      DuzaEmit(DOUBLE);
      if (Is(K_DOTDOT)) {
        Next();
        const TDuzaLabel skip = DuzaNewLabel();
        // For 3..7, selector 2 fails 2 >= 3 and skips the upper bound, which is not evaluated;
        // selector 5 passes both tests and jumps to matched.
        DuzaEmit(GREATEREQUAL);
        DuzaEmitJump(IFFALSE, skip);
        ParseExpression();
        DuzaEmit(DOUBLE);
        DuzaEmit(LESSEQUAL);
        DuzaEmitJump(IFTRUE, matched);
        DuzaDefineLabel(skip, DuzaCode.length());
      } else {
        DuzaEmit(EQUAL);
        DuzaEmitJump(IFTRUE, matched);
      }
      if (!Is(K_COMMA)) break;
      Next();
    }
    Expect(K_COLON);
    DuzaEmitJump(GO, next);
    DuzaDefineLabel(matched, DuzaCode.length());
    DuzaEmit(POP);
    ParseStatement();
    DuzaEmitJump(GO, end);
    DuzaDefineLabel(next, DuzaCode.length());
    Expect(K_SEMI);
  }
  // Without an else, a selector that matched nothing is still on the stack here; matched arms
  // popped it and jump past this.
  if (!hadElse) DuzaEmit(POP);
  DuzaDefineLabel(end, DuzaCode.length());
  Expect(K_END);
}

void ParseStatement() {
  TDuzaParseState& ps = Parse();
  const NestingLevel nested;
  DuzaNewRemark();
  switch (Tok()) {
    case K_BEGIN:
      Next();
      ParseStatementList(K_END, "command");
      break;
    case K_IF: {
      Next();
      ParseExpression();
      Expect(K_THEN);
      const TDuzaLabel l1 = DuzaNewLabel();
      DuzaEmitJump(IFFALSE, l1);
      ParseStatement();
      if (Is(K_ELSE)) {
        Next();
        const TDuzaLabel l2 = DuzaNewLabel();
        DuzaEmitJump(GO, l2);
        DuzaDefineLabel(l1, DuzaCode.length());
        ParseStatement();
        DuzaDefineLabel(l2, DuzaCode.length());
      } else {
        DuzaDefineLabel(l1, DuzaCode.length());
      }
      break;
    }
    case K_WHILE: {
      Next();
      const TDuzaLabel l1 = DuzaNewLabel(), l2 = DuzaNewLabel();
      DuzaDefineLabel(l1, DuzaCode.length());
      ParseExpression();
      Expect(K_DO);
      DuzaEmitJump(IFFALSE, l2);
      ps.loops.push_back({l1, l2, ps.stackItems});
      ParseStatement();
      ps.loops.pop_back();
      DuzaEmitJump(GO, l1);
      DuzaDefineLabel(l2, DuzaCode.length());
      break;
    }
    case K_REPEAT: {
      Next();
      const TDuzaLabel l1 = DuzaNewLabel(), l2 = DuzaNewLabel();
      DuzaDefineLabel(l1, DuzaCode.length());
      ps.loops.push_back({l1, l2, ps.stackItems});
      ParseStatementList(K_UNTIL, "command");
      ps.loops.pop_back();
      ParseExpression();
      DuzaEmitJump(IFFALSE, l1);
      DuzaDefineLabel(l2, DuzaCode.length());
      break;
    }
    case K_FOR: ParseFor(); break;
    case K_CASE: ParseCase(); break;
    case K_CONTINUE:
    case K_BREAK: {
      const bool isBreak = Is(K_BREAK);
      if (ps.loops.empty())
        DuzaCompileError(isBreak ? "command 'break' outside of loop" : "command 'continue' outside of loop");
      Next();
      const TDuzaLoop& loop = ps.loops.back();
      // Drops just what was pushed since the loop was entered, so the target label finds the depth
      // it expects.
      EmitPops(ps.stackItems - loop.stackItems);
      DuzaEmitJump(GO, isBreak ? loop.brk : loop.cont);
      break;
    }
    case K_EXIT:
      if (!ps.inBody) DuzaCompileError("command 'exit' outside of program block");
      Next();
      // The closing code at exitLabel expects none of the values that the open for loops keep on
      // the stack.
      EmitPops(ps.stackItems);
      DuzaEmitJump(GO, ps.exitLabel);
      break;
    case K_SYNC:
      Next();
      DuzaEmit(SYNC);
      break;
    case K_ASYNC:
      Next();
      DuzaEmit(ASYNC);
      break;
    case K_ENABLE:
    case K_DISABLE: {
      const bool on = Is(K_ENABLE);
      Next();
      if (Is(K_LPAREN)) {
        Next();
        ParseExpression();
        Expect(K_RPAREN);
        DuzaEmit(on ? ENABLE_MARKED : DISABLE_MARKED);
      } else {
        DuzaEmit(on ? ENABLE : DISABLE);
      }
      break;
    }
    case K_MARK:
      Next();
      ParseExpression();
      DuzaEmit(MARK);
      break;
    case T_IDENT: {
      const std::string name = DuzaCompiler.DuzaToken.text;
      const int32_t line = DuzaCompiler.DuzaLine;
      Next();
      // Either token assigns. The address is pushed before the right side is evaluated, since
      // ST_TO_ADDR needs it on the stack and the value in REG.
      if (Is(K_ASSIGN) || Is(K_EQ)) {
        Next();
        AddUse(name, kUseTarget, line);
        Placeholder();
        DuzaEmit(PUSH);
        ParseExpression();
        DuzaEmit(ST_TO_ADDR);
      } else {
        ParseArguments(AddUse(name, kUseCall, line));
      }
      break;
    }
    case T_QMVAR: {
      const int32_t number = DuzaCompiler.DuzaToken.intValue;
      Next();
      Expect2(K_EQ, K_ASSIGN);
      DuzaEmitVar(LD_ADDR_QMVAR, number);
      DuzaEmit(PUSH);
      ParseExpression();
      DuzaEmit(ST_TO_ADDR);
      break;
    }
    case T_FUNCTION: ParseBuiltinCall(); break;
    default: break;  // the empty statement
  }
}

void ParseVarList(DuzaScope* scope) {
  Next();
  Declare(ExpectIdentifier(), kIdentVariable, scope);
  while (Is(K_COMMA)) {
    Next();
    Declare(ExpectIdentifier(), kIdentVariable, scope);
  }
  Expect(K_SEMI);
}

void ParseFunction(DuzaScope* table, DuzaScope* surroundings);

// Declarations of a body; functions only where allowed.
void ParseDeclarations(DuzaScope* local, bool functionsAllowed, DuzaScope* surroundings) {
  for (;;) {
    switch (Tok()) {
      case K_VAR: ParseVarList(local); break;
      case K_EXPORT: DuzaCompileError("'export' definition inside program block");
      case K_GLOBAL: DuzaCompileError("'global' definition in mission module");
      case K_FUNCTION:
        if (!functionsAllowed) DuzaCompileError("function definition inside program block");
        // Callers here pass null surroundings, so a nested function looks names up from local and
        // can use the enclosing body's variables.
        ParseFunction(local, surroundings ? surroundings : local);
        break;
      default: return;
    }
  }
}

// Copies the whole parse state and puts it back when the body ends, also on an exception, so an
// enclosing body regains its loops, exit label and stack depth after a nested function.
struct BodySave {
  TDuzaParseState saved;
  BodySave() : saved(Parse()) {}
  ~BodySave() { Parse() = saved; }
};

void EnterBody(DuzaScope* scope) {
  TDuzaParseState& ps = Parse();
  ps.scope = scope;
  ps.loops.clear();
  ps.inBody = true;
  ps.exitLabel = DuzaNewLabel();
  ps.stackItems = 0;
  ps.calls.clear();
}

// One load serves all the locals, which start as 0, because PPUSH leaves REG unchanged.
void EmitLocals(int32_t n) {
  if (n <= 0) return;
  DuzaEmitInt(LD_INT, 0);
  for (int32_t i = 0; i < n; ++i) DuzaEmit(PPUSH);
}

void ParseFunction(DuzaScope* table, DuzaScope* surroundings) {
  const NestingLevel nested;  // before BodySave, which restores the count it saw
  Next();
  const std::string name = ExpectIdentifier();
  DuzaIdent* fn = Declare(name, kIdentFunction, table);
  BodySave save;
  // The table holding the function's name and the scope its body sees may differ: an exported
  // function is declared in the export scope but looks names up from the module scope, private
  // ones included.
  DuzaScope* local = DuzaNewScope(kScopeTableLocal, surroundings);
  Parse().scope = local;
  if (!Is(K_SEMI) && !Is(K_LPAREN)) ExpectedError(Quote(K_SEMI) + " or " + Quote(K_LPAREN));
  if (Is(K_LPAREN)) {
    Next();
    ParseCommaList(K_RPAREN, Quote(K_COMMA) + " or " + Quote(K_RPAREN), [&] {
      bool byRef = false;
      if (Is(K_VAR)) {
        byRef = true;
        Next();
        if (!Is(T_IDENT)) ExpectedError(Quote(T_IDENT));
      } else if (!Is(T_IDENT)) {
        ExpectedError(Quote(T_IDENT) + " or " + Quote(K_VAR));
      }
      Declare(ExpectIdentifier(), byRef ? kIdentVarParam : kIdentVariable, local);
      fn->byRef.push_back(byRef);
      ++fn->paramCount;
    });
  }
  Expect(K_SEMI);
  // Takes the number after the parameters: f(a, b) with a local c has a 1, b 2, result 3, c 4. A
  // parameter called result therefore fails as redefined.
  DuzaIdent* result = Declare("result", kIdentVariable, local);
  ParseDeclarations(local, true, nullptr);
  ExpectWhat(K_BEGIN, "definition");
  EnterBody(local);
  DuzaNewRemark();
  // Nested functions have emitted their code by now, so the entry is taken here; calls read it at
  // link time.
  fn->number = DuzaCode.length();
  // The caller has pushed the parameters, so only the rest is added: 4 - 2 = 2 for the f above.
  EmitLocals(local->varCount - fn->paramCount);
  ParseStatementList(K_END, "command");
  // An exit lands on the load of result, so leaving early returns the value it has at that moment.
  DuzaDefineLabel(Parse().exitLabel, DuzaCode.length());
  DuzaEmitVar2(LD_VAR, 0, result->number);
  DuzaEmit(RET);
  Expect(K_SEMI);
}

// Takes the current code length as the entry, so it must run before the body's first instruction
// is emitted.
std::unique_ptr<TDuzaTrigger> NewRecord(int32_t line) {
  auto r = std::make_unique<TDuzaTrigger>();
  r->entry = DuzaCode.length();
  r->module = DuzaCompiler.DuzaParseModuleNumber;
  r->line = line;
  return r;
}

void ParseBlock() {
  const bool starting = Is(K_STARTING);
  // One slot serves the whole program, so a second block of the same kind is refused even from
  // another module. It is filled last, after the body has parsed.
  auto& slot = starting ? DuzaMachine.DuzaScripts.starting : DuzaMachine.DuzaScripts.final;
  if (slot) DuzaCompileError(starting ? "'starting' block redefined" : "'final' block redefined");
  const int32_t line = DuzaCompiler.DuzaLine;
  Next();
  BodySave save;
  DuzaScope* local = DuzaNewScope(kScopeTableLocal, DuzaCompiler.DuzaScopes.module);
  EnterBody(local);
  auto record = NewRecord(line);
  ParseDeclarations(local, false, nullptr);
  const int32_t n = local->varCount;
  EmitLocals(n);
  ParseStatement();
  Expect(K_SEMI);
  // The label stands before PPOPN, so a normal end and an exit both remove the locals.
  DuzaDefineLabel(Parse().exitLabel, DuzaCode.length());
  if (n > 0) DuzaEmitInt(PPOPN, n);
  DuzaEmit(END);
  slot = std::move(record);
}

int32_t ExpectInteger(const char* message) {
  if (!Is(T_INT)) DuzaCompileError(message);
  const int32_t v = DuzaCompiler.DuzaToken.intValue;
  Next();
  return v;
}

void ParseTrigger() {
  const int32_t line = DuzaCompiler.DuzaLine;
  BodySave save;
  DuzaScope* local = DuzaNewScope(kScopeTableLocal, DuzaCompiler.DuzaScopes.module);
  EnterBody(local);
  auto record = NewRecord(line);
  // Without EVERY the period stays 1; every 35 + 10 gives period 35 and firstTick 10.
  record->period = 1;
  if (Is(K_EVERY)) {
    Next();
    record->period = ExpectInteger("integer constant expected after EVERY");
    if (record->period < 1) DuzaCompileError("the period after EVERY must be at least 1");
    if (Is(K_PLUS)) {
      Next();
      record->firstTick = ExpectInteger("integer constant expected in offset after EVERY");
    }
  }
  if (Is(K_TRIGGER)) {
    Next();
    ParseExpression();
    DuzaEmitJump(IFFALSE, Parse().exitLabel);
  }
  if (Is(K_MARKED)) {
    Next();
    record->mark = ExpectInteger("integer constant expected after MARKED");
  }
  ExpectWhat(K_DO, "command");
  const TDuzaLabel body = DuzaNewLabel();
  // Functions declared next emit their code between the condition and the body, so a jump leads
  // around it.
  DuzaEmitJump(GO, body);
  ParseDeclarations(local, true, nullptr);
  DuzaDefineLabel(body, DuzaCode.length());
  // Runs before the body's statements, so an ENABLE among them comes later and is not undone.
  DuzaEmit(DISABLE);
  const int32_t n = local->varCount;
  EmitLocals(n);
  ParseStatement();
  Expect(K_SEMI);
  DuzaDefineLabel(Parse().exitLabel, DuzaCode.length());
  if (n > 0) DuzaEmitInt(PPOPN, n);
  DuzaEmit(END);
  DuzaMachine.DuzaScripts.triggers.push_back(std::move(record));
}

void ParseHandler() {
  Next();
  if (!Is(T_EVENT)) ExpectedError(Quote(T_EVENT));
  const int32_t event = DuzaCompiler.DuzaToken.intValue;
  const int32_t line = DuzaCompiler.DuzaLine;
  if (DuzaMachine.DuzaScripts.events[event])
    DuzaCompileError(std::string("Event '") + DuzaEventInfo(event).name + "' redeclared");
  Next();
  BodySave save;
  DuzaScope* local = DuzaNewScope(kScopeTableLocal, DuzaCompiler.DuzaScopes.module);
  EnterBody(local);
  // The handler must name exactly as many parameters as the event has, and takes no parentheses
  // when it has none.
  const int32_t params = DuzaEventInfo(event).paramCount;
  if (params > 0) {
    Expect(K_LPAREN);
    for (int32_t i = 0; i < params; ++i) {
      Declare(ExpectIdentifier(), kIdentVariable, local);
      if (i + 1 < params) Expect(K_COMMA);
    }
    Expect(K_RPAREN);
  }
  auto record = std::make_unique<TDuzaTrigger>();
  record->module = DuzaCompiler.DuzaParseModuleNumber;
  record->line = line;
  if (Is(K_MARKED)) {
    Next();
    record->mark = ExpectInteger("integer constant expected after MARKED");
  }
  Expect(K_DO);
  ParseDeclarations(local, false, nullptr);
  record->entry = DuzaCode.length();
  const int32_t n = local->varCount;
  // The event's parameters are already in the parameter area, so only other locals are pushed, yet
  // PPOPN removes both: with 2 parameters and 1 local it pushes 1 and pops 3.
  EmitLocals(n - params);
  ParseStatement();
  Expect(K_SEMI);
  DuzaDefineLabel(Parse().exitLabel, DuzaCode.length());
  if (n > 0) DuzaEmitInt(PPOPN, n);
  DuzaEmit(END);
  DuzaMachine.DuzaScripts.events[event] = std::move(record);
}

}  // namespace

DuzaIdent* DuzaScope::Find(const std::string& lowerName) const {
  auto it = index.find(lowerName);
  return it == index.end() ? nullptr : it->second;
}

// Levels 0 to 2 are the fixed scopes and select the instructions in PatchLoad; a top-level body
// gets 3, a function nested in it 4. DuzaScopes.all keeps scopes alive after their body ends,
// because use records point to them until linking.
DuzaScope* DuzaNewScope(int32_t kind, DuzaScope* parent) {
  auto s = std::make_unique<DuzaScope>();
  s->kind = kind;
  s->parent = parent;
  s->level = kind == kScopeTableGlobal ? 0 : kind == kScopeTableExport ? 1 : kind == kScopeTableModule ? 2
                                                                                                     : parent->level + 1;
  DuzaCompiler.DuzaScopes.all.push_back(std::move(s));
  return DuzaCompiler.DuzaScopes.all.back().get();
}

void DuzaInitScopes() {
  DuzaFreeScopes();
  DuzaCompiler.DuzaScopes.global = DuzaNewScope(kScopeTableGlobal, nullptr);
  DuzaCompiler.DuzaScopes.exported = DuzaNewScope(kScopeTableExport, DuzaCompiler.DuzaScopes.global);
  DuzaCompiler.DuzaScopes.module = DuzaNewScope(kScopeTableModule, DuzaCompiler.DuzaScopes.exported);
}

// Destroys the scopes with their identifiers, so pointers to them, also those in use records,
// become invalid.
void DuzaFreeScopes() { DuzaCompiler.DuzaScopes = TDuzaScopes(); }

// Functions are skipped and take no variable number, so the name at index k belongs to variable k
// + 1. A null scope gives an empty list.
std::vector<std::string> DuzaScopeVariableNames(const DuzaScope* scope) {
  std::vector<std::string> names;
  if (!scope) return names;
  for (const auto& e : scope->entries)
    if (e->kind != kIdentFunction) names.push_back(e->name);
  return names;
}

// Expects the module's first token to be current already. The parse state starts afresh, while
// scopes, use records and code grow from module to module until DuzaLink.
void DuzaParseModule(const std::string& moduleName) {
  DuzaCompiler.DuzaModuleQualifier = "$" + moduleName + ":";
  Parse() = TDuzaParseState();
  Parse().scope = DuzaCompiler.DuzaScopes.module;
  while (!Is(T_EOF)) {
    DuzaNewRemark();
    switch (Tok()) {
      case K_STARTING:
      case K_FINAL: ParseBlock(); break;
      case K_EVERY:
      case K_TRIGGER:
      case K_DO: ParseTrigger(); break;
      case K_ON: ParseHandler(); break;
      case K_VAR: ParseVarList(DuzaCompiler.DuzaScopes.module); break;
      case K_EXPORT:
        Next();
        if (Is(K_FUNCTION)) {
          ParseFunction(DuzaCompiler.DuzaScopes.exported, DuzaCompiler.DuzaScopes.module);
        } else {
          Declare(ExpectIdentifier(), kIdentVariable, DuzaCompiler.DuzaScopes.exported);
          while (Is(K_COMMA)) {
            Next();
            Declare(ExpectIdentifier(), kIdentVariable, DuzaCompiler.DuzaScopes.exported);
          }
          Expect(K_SEMI);
        }
        break;
      case K_FUNCTION: ParseFunction(DuzaCompiler.DuzaScopes.module, DuzaCompiler.DuzaScopes.module); break;
      case K_CAMPAIGN: DuzaCompileError("'campaign' block in mission module");
      case K_GLOBAL: DuzaCompileError("'global' definition in mission module");
      default: DuzaCompileError("definition or trigger expected but '" + DuzaCompiler.DuzaToken.text + "' found");
    }
  }
}

namespace {

[[noreturn]] void LinkError(const TDuzaUse& u, const std::string& message) {
  const std::string module = u.module >= 0 && u.module < static_cast<int32_t>(DuzaCompiler.linkModuleNames.size())
                                 ? DuzaCompiler.linkModuleNames[u.module]
                                 : foundation::IntToStr(u.module);
  throw EDuzaCompileError("Linking error at " + module + " line " + foundation::IntToStr(u.line) + ": " + message + "!",
                          u.module, u.line);
}

// Searches outward from the innermost scope, so a local hides a module name. The qualifier is the
// using module's, so another module's private names are not found.
DuzaIdent* Resolve(const TDuzaUse& u) {
  for (DuzaScope* s = u.scope; s; s = s->parent)
    if (DuzaIdent* e = s->Find(ScopeKey(s, u.qualifier, u.name))) return e;
  LinkError(u, "undefined identifier '" + u.name + "'");
}

void Patch(int32_t position, int32_t op, int32_t a = 0, int32_t b = 0, int32_t c = 0) {
  int32_t* w = &DuzaCode.code[position];
  w[0] = op, w[1] = a, w[2] = b, w[3] = c;
}

// The number of enclosing bodies: 0 for a function at module or export level, 1 for one declared
// inside a top-level body.
int32_t Display(const DuzaIdent* fn) { return fn->owner->level > 1 ? fn->owner->level - 2 : 0; }

// Fixed scopes need just the variable's number. For deeper ones the distance counts scopes
// outward: from level 4 to a variable at level 3 it is 1.
void PatchLoad(const TDuzaUse& u, const DuzaIdent* e, bool address) {
  const int32_t level = e->owner->level;
  const int32_t distance = u.scope->level - level;
  static constexpr int32_t kLoads[3] = {LD_GLOB, LD_EXP, LD_LOC};
  static constexpr int32_t kAddrs[3] = {LD_ADDR_GLOB, LD_ADDR_EXP, LD_ADDR_LOC};
  if (level <= 2) Patch(u.position, address ? kAddrs[level] : kLoads[level], e->number);
  else Patch(u.position, address ? LD_ADDR_VAR : LD_VAR, distance, e->number);
}

// For a var parameter, whose slot holds an address: the instruction reads the value found there.
void PatchLoadThrough(const TDuzaUse& u, const DuzaIdent* e) {
  const int32_t level = e->owner->level;
  static constexpr int32_t kFrom[3] = {LD_FROM_GLOB, LD_FROM_EXP, LD_FROM_LOC};
  if (level <= 2) Patch(u.position, kFrom[level], e->number);
  else Patch(u.position, LD_FROM_VAR, u.scope->level - level, e->number);
}

bool CallMatches(const TDuzaUse& u, const DuzaIdent* fn) {
  if (u.argCount != fn->paramCount) return false;
  for (int32_t i = 0; i < fn->paramCount; ++i)
    if (fn->byRef[i] && !(i < static_cast<int32_t>(u.plain.size()) && u.plain[i])) return false;
  return true;
}

// True if the argument around this use goes to a var parameter, which built-ins mark with the
// letter 'v'. An unknown call name gives false; the call's own record then raises the error. Names
// inside a larger expression also count, but that argument is not plain and fails at the call.
bool PassedByReference(const TDuzaUse& u) {
  if (u.callUse < 0) return false;
  const TDuzaUse& call = Uses()[u.callUse];
  if (call.kind == kUseBuiltin) {
    const char* letters = DuzaBuiltinName(std::atoi(call.name.c_str() + 1)).letters;
    return u.argPos < static_cast<int32_t>(std::strlen(letters)) && letters[u.argPos] == 'v';
  }
  for (DuzaScope* s = call.scope; s; s = s->parent)
    if (DuzaIdent* e = s->Find(ScopeKey(s, call.qualifier, call.name)))
      return e->kind == kIdentFunction && u.argPos < static_cast<int32_t>(e->byRef.size()) && e->byRef[u.argPos];
  return false;
}

}  // namespace

// Must run after all modules are parsed, as function entries and exported names are complete only
// then.
void DuzaLink(const std::vector<std::string>& moduleNames) {
  DuzaCompiler.linkModuleNames = moduleNames;
  // In code order: a call's arguments before the call itself.
  std::vector<const TDuzaUse*> order;
  for (const TDuzaUse& u : Uses()) order.push_back(&u);
  // A call's record is made before those of its arguments, though its position lies after them, so
  // the records need sorting. The pointers lead into Uses, which must not grow meanwhile.
  std::stable_sort(order.begin(), order.end(), [](const TDuzaUse* a, const TDuzaUse* b) { return a->position < b->position; });
  for (const TDuzaUse* use : order) {
    const TDuzaUse& u = *use;
    if (u.name[0] == '@') {
      const int32_t number = std::atoi(u.name.c_str() + 1);
      if (u.kind == kUseBuiltin) {
        const char* letters = DuzaBuiltinName(number).letters;
        bool ok = u.argCount == static_cast<int32_t>(std::strlen(letters));
        for (int32_t i = 0; ok && i < u.argCount; ++i)
          if (letters[i] == 'v' && !u.plain[i]) ok = false;
        if (!ok) LinkError(u, std::string("type of qm function '") + DuzaBuiltinName(number).name + "' don't match");
        Patch(u.position, CALL_QM, number);
      } else if (PassedByReference(u)) {
        if (DuzaQmVarReadOnly(number))
          LinkError(u, "read only variable " + foundation::IntToStr(number) + " used as var parameter");
        Patch(u.position, LD_ADDR_QMVAR, number);
      } else {
        Patch(u.position, LD_QMVAR, number);
      }
      continue;
    }
    const DuzaIdent* e = Resolve(u);
    switch (u.kind) {
      case kUseCall:
        if (e->kind != kIdentFunction) LinkError(u, "variable '" + u.name + "' used as a function");
        if (!CallMatches(u, e)) LinkError(u, "type of function '" + u.name + "' don't match");
        Patch(u.position, CALL, e->number, Display(e), e->paramCount);
        break;
      case kUseTarget:
        if (e->kind == kIdentFunction) LinkError(u, "function '" + u.name + "' used as left value");
        // A plain variable gives its address; a var parameter already holds one, so loading its
        // value yields the address to store to.
        PatchLoad(u, e, e->kind == kIdentVariable);
        break;
      default: {
        const bool byRef = PassedByReference(u);
        if (e->kind == kIdentFunction) {
          if (!CallMatches(u, e)) LinkError(u, "function '" + u.name + "' type don't match");
          if (byRef) LinkError(u, "function '" + u.name + "' used as var parameter");
          Patch(u.position, CALL, e->number, Display(e), e->paramCount);
        } else if (e->kind == kIdentVariable) {
          PatchLoad(u, e, byRef);
        } else if (byRef) {
          // A var parameter handed on by reference passes the address it holds, so the callee
          // changes the original variable.
          PatchLoad(u, e, false);
        } else {
          PatchLoadThrough(u, e);
        }
      }
    }
  }
}

void DuzaFreeUses() { Uses().clear(); }

}  // namespace duza
