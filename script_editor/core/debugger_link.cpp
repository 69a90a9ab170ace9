/*
 * Lets the editor's debug views read and change the script machine: threads, stacks, variables,
 * triggers and breakpoints. The functions work on the machine's global records and keep no state
 * of their own, so the text they return is a snapshot that goes stale when scripts run.
 * VariablePageLines gives variable and trigger lines a number, and VariableValue, SetVariableValue
 * and ToggleTrigger use it to find the same slot again. EditedTypeOf, ConvertEditedValue and
 * ParseEditedText help prepare a value that SetVariableValue can store.
 */
#include "script_editor/core/debugger_link.h"

#include <algorithm>

#include "DUZA/game_variables.h"
#include "DUZA/script_code.h"
#include "DUZA/script_compiler.h"
#include "DUZA/script_constants.h"
#include "DUZA/script_modules.h"
#include "DUZA/script_tags.h"
#include "DUZA/script_threads.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "foundation/process_helpers.h"
#include "simulation/objects/object_table.h"

namespace script_editor {

using duza::TDuzaVar;

namespace {

std::string PadLeft(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

bool ValidPosition(int32_t position) {
  return position >= 0 && position < static_cast<int32_t>(duza::DuzaCode.breakpoints.size());
}

// DuzaAnyBreakpoint again from the marks (the machine tests marks only while it is set).
void RecountBreakpoints() {
  const auto& marks = duza::DuzaCode.breakpoints;
  duza::DuzaMachine.DuzaAnyBreakpoint = std::any_of(marks.begin(), marks.end(), [](uint8_t m) { return m != 0; });
}

// The variable slot a line shows; nullptr for other lines or a bad number.
TDuzaVar* ScriptSlot(const TVariableLine& line) {
  auto& scripts = duza::DuzaMachine.DuzaScripts;
  std::vector<TDuzaVar>* vars = line.scope == duza::kScopeExport   ? &scripts.exports
                                : line.scope == duza::kScopeModule ? &scripts.modules
                                                                   : nullptr;
  // Variable numbers start at 1, so slot 0 is refused. A number past the table gives nullptr too,
  // for instance when the table has shrunk since the line was made.
  if (!vars || line.number < 1 || line.number >= static_cast<int32_t>(vars->size())) return nullptr;
  return &(*vars)[static_cast<size_t>(line.number)];
}

// Undoes the numbering of the kTriggers page, where triggers come first from 0 and events follow.
// With 3 triggers, numbers 0 to 2 are triggers and number 3 is event 3 - 3 + 1 = 1. The result is
// also nullptr for an event slot that holds nothing.
duza::TDuzaTrigger* TriggerOf(const TVariableLine& line) {
  if (!line.trigger || line.scope != 0) return nullptr;
  auto& scripts = duza::DuzaMachine.DuzaScripts;
  if (line.number >= 0 && line.number < static_cast<int32_t>(scripts.triggers.size()))
    return scripts.triggers[static_cast<size_t>(line.number)].get();
  const int32_t event = line.number - static_cast<int32_t>(scripts.triggers.size()) + 1;
  if (event >= 1 && event <= duza::kDuzaEventCount) return scripts.events[static_cast<size_t>(event)].get();
  return nullptr;
}

// The variables of a scope table in declaration order (name, number).
std::vector<std::pair<std::string, int32_t>> ScopeVariables(const duza::DuzaScope* scope) {
  std::vector<std::pair<std::string, int32_t>> out;
  if (!scope) return out;
  for (const auto& entry : scope->entries)
    if (entry->kind == duza::kIdentVariable) out.emplace_back(entry->name, entry->number);
  return out;
}

std::string WaitText(const duza::TDuzaThread& t) {
  const std::string counter = foundation::IntToStr(t.waitCounter);
  const std::string handle = foundation::IntToStr(t.waitHandle);
  switch (t.waitKind) {
    case duza::kWaitNone: return "Running";
    case duza::kWaitTicks: return "Waiting " + counter;
    case duza::kWaitSound: return "Playing sound " + handle;
    case duza::kWaitSkippableThenSound: return "Waiting " + counter + " and playing sound " + handle;
    case duza::kWaitMacro: return "Waiting for McTolvar " + handle;
    default: return "Dialogue Waiting " + counter;
  }
}

}  // namespace

std::string FormatScriptValue(const TDuzaVar& v) {
  switch (v.tag) {
    case duza::kVarNone: return "---";
    case duza::kVarInt: return foundation::IntToStr(v.word);
    case duza::kVarReal: return foundation::FloatToStrDot(v.real);
    case duza::kVarAddress: {
      std::string scope;
      switch (v.scope) {
        case duza::kScopeQm: scope = "QM"; break;
        case duza::kScopeGlobal: scope = "GLOBAL"; break;
        case duza::kScopeExport: scope = "EXPORT"; break;
        case duza::kScopeModule: scope = "MODULE"; break;
        default: scope = "VAR[" + foundation::IntToStr(v.scope) + "]"; break;
      }
      return scope + " " + foundation::IntToStr(v.word);
    }
    case duza::kVarString: return "\"" + duza::var_to_text(v) + "\"";
    case duza::kVarList: {
      std::string out = "[";
      bool first = true;
      for (const TDuzaVar& item : v.Items()) {
        if (!first) out += ",";
        first = false;
        out += FormatScriptValue(item);
      }
      return out + "]";
    }
    default: return "???";
  }
}

void ApplyBreakpoints(const std::function<std::vector<int32_t>(const std::string& file)>& breakpoint_lines) {
  // Old marks go first, so a breakpoint removed in the editor also leaves the code.
  duza::DuzaClearBreakpoints();
  const auto& lists = duza::DuzaMachine.ScriptModuleLists;
  // Module numbers run on from the modules into the includes: with 2 modules and 3 includes they
  // are 0 to 4.
  const int32_t count = static_cast<int32_t>(lists.modules.size() + lists.includes.size());
  for (int32_t module = 0; module < count; ++module)
    for (const int32_t line : breakpoint_lines(duza::GetScriptFileName(module)))
      duza::DuzaSetBreakpoint(module, line, 1);
}

int32_t ListingLinePosition(const std::string& line) {
  // The fifth character must be a colon with something after it, and the four before it hold the
  // number: "  12: x" gives 12. Lines that start with a slash, shorter lines and text that is not
  // a number give -1.
  if (line.size() < 6 || line[0] == '/' || line[4] != ':') return -1;
  int32_t position = 0;
  return foundation::TryStrToInt(foundation::Trim(line.substr(0, 4)), position) ? position : -1;
}

uint8_t CodeBreakpointMark(int32_t position) {
  return ValidPosition(position) ? duza::DuzaCode.breakpoints[static_cast<size_t>(position)] : 0;
}

void ToggleCodeBreakpoint(int32_t position) {
  if (!ValidPosition(position)) return;
  uint8_t& mark = duza::DuzaCode.breakpoints[static_cast<size_t>(position)];
  mark = mark == 1 ? 0 : 1;
  // The machine-wide flag must follow the marks: clearing the last one turns it off, setting the
  // first turns it on.
  RecountBreakpoints();
}

bool CodePositionLine(int32_t position, int32_t& module, int32_t& line) {
  return duza::DuzaLineAt(position, module, line) && module >= 0 && line > 0;
}

// The pointers are borrowed: the machine's thread table owns the threads, so the list must not be
// kept past a change of that table.
std::vector<duza::TDuzaThread*> ScriptThreads() {
  std::vector<duza::TDuzaThread*> out;
  for (const auto& t : duza::DuzaMachine.DuzaScripts.threads) out.push_back(t.get());
  return out;
}

duza::TDuzaThread* StoppedThread() { return duza::DuzaMachine.DuzaStoppedThread; }

std::vector<std::string> ThreadStateLines(const duza::TDuzaThread& t) {
  return {"Ac: " + FormatScriptValue(t.reg), "PC: " + foundation::IntToStr(t.pc), WaitText(t)};
}

// Values fill the array from index 0: a depth of 3 lists values[0] to values[2]. The second bound
// keeps the read within the stack size if the depth is larger.
std::vector<std::string> EvalStackLines(const duza::TDuzaThread& t) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < t.valueDepth && i < duza::kDuzaStackSize; ++i) out.push_back(FormatScriptValue(t.values[i]));
  return out;
}

// Parameters are counted from 1, unlike the other two stacks: a depth of 3 lists params[1] to
// params[3].
std::vector<std::string> ParamStackLines(const duza::TDuzaThread& t) {
  std::vector<std::string> out;
  for (int32_t i = 1; i <= t.paramDepth && i <= duza::kDuzaStackSize; ++i) out.push_back(FormatScriptValue(t.params[i]));
  return out;
}

std::vector<std::string> CallStackLines(const duza::TDuzaThread& t) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < t.callDepth && i < duza::kDuzaStackSize; ++i) out.push_back(foundation::IntToStr(t.calls[i]));
  return out;
}

std::vector<TVariableLine> VariablePageLines(
    TVariablePage page, const std::function<std::string(const std::string& file, int32_t line)>& line_text) {
  std::vector<TVariableLine> out;
  const auto add = [&](std::string text) { out.push_back(TVariableLine{std::move(text)}); };
  auto& scripts = duza::DuzaMachine.DuzaScripts;
  const auto& scopes = duza::DuzaCompiler.DuzaScopes;
  switch (page) {
    case TVariablePage::kVars: {
      const auto exports = ScopeVariables(scopes.exported);
      if (!exports.empty()) {
        add(">>>>> EXPORT VARIABLES <<<<<");
        add("");
        for (const auto& [name, number] : exports) {
          // The line is built before its value because VariableValue finds the slot through the
          // line's scope and number; a name without a slot keeps an empty value.
          TVariableLine line{PadLeft(name, 20) + ": ", duza::kScopeExport, number};
          TDuzaVar value;
          if (VariableValue(line, value)) line.text += FormatScriptValue(value);
          out.push_back(line);
        }
        add("");
      }
      const auto modules = ScopeVariables(scopes.module);
      if (!modules.empty()) {
        add(">>>>> MODULE VARIABLES <<<<<");
        add("");
        for (const auto& [stored, number] : modules) {
          // A module variable's stored name has two parts around a colon: "$main:count" shows main
          // and count. Without a colon the first part is empty and the whole text is the name.
          const size_t colon = stored.find(':');
          std::string first = colon == std::string::npos ? std::string() : stored.substr(0, colon);
          const std::string second = colon == std::string::npos ? stored : stored.substr(colon + 1);
          if (!first.empty() && first[0] == '$') first.erase(0, 1);
          const size_t rest = first.size() < 20 ? 20 - first.size() : 0;
          TVariableLine line{PadLeft(PadLeft(first, 10) + PadLeft(second, rest), 20) + ": ", duza::kScopeModule, number};
          TDuzaVar value;
          if (VariableValue(line, value)) line.text += FormatScriptValue(value);
          out.push_back(line);
        }
        add("");
      }
      break;
    }
    case TVariablePage::kDuzaVars:
      // Game variables are numbered from 1. var_to_text is used here, so text appears without the
      // quotes that FormatScriptValue adds.
      for (int32_t n = 1; n <= duza::kDuzaQmVarCount; ++n)
        out.push_back(TVariableLine{PadLeft(duza::DuzaQmVarName(n), 20) + ": " + duza::var_to_text(duza::DuzaGetQmVar(n)),
                                    duza::kScopeQm, n});
      break;
    case TVariablePage::kTriggers: {
      const auto source = [&](const duza::TDuzaTrigger& t) {
        // An ERangeError from the lookup leaves this one source text blank instead of losing the
        // whole page.
        try {
          return line_text ? line_text(duza::GetScriptFileName(t.module), t.line) : std::string();
        } catch (const foundation::ERangeError&) {
          return std::string();
        }
      };
      // index is the number TriggerOf reads back, shown the one the person sees. The third
      // trigger, when enabled, has index 2 and starts with "+  [3]"; a shown value of 0 leaves the
      // brackets out.
      const auto trigger_line = [&](const duza::TDuzaTrigger& t, int32_t index, int32_t shown) {
        std::string number = shown == 0 ? std::string() : "[" + foundation::IntToStr(shown) + "]";
        TVariableLine line{std::string(t.enabled ? "+" : "-") + PadLeft(number, 5) + "  " + source(t)};
        line.trigger = true;
        line.number = index;
        out.push_back(line);
      };
      if (scripts.starting) add("S     " + std::string("  ") + source(*scripts.starting));
      add("");
      for (size_t i = 0; i < scripts.triggers.size(); ++i)
        trigger_line(*scripts.triggers[i], static_cast<int32_t>(i), static_cast<int32_t>(i + 1));
      add("");
      for (int32_t e = 1; e <= duza::kDuzaEventCount; ++e)
        if (scripts.events[static_cast<size_t>(e)])
          trigger_line(*scripts.events[static_cast<size_t>(e)], static_cast<int32_t>(scripts.triggers.size()) + e - 1, e);
      break;
    }
    case TVariablePage::kTags: {
      add(">>> TAGS (integers) <<<");
      std::vector<std::string> tags;
      duza::DuzaListTags(tags);
      for (std::string& t : tags) add(std::move(t));
      break;
    }
    case TVariablePage::kArtifacts: {
      const auto& world = simulation::WorldState;
      add(">>> Artifact technology research <<<");
      for (size_t side = 0; side < world.artifact_researched.size(); ++side)
        add(" Side " + foundation::IntToStr(static_cast<int64_t>(side)) +
            (world.artifact_researched[side] ? ": Enabled" : ": Disabled"));
      add(" ");
      add(">>> Artifact icons state <<<");
      for (size_t side = 0; side < world.artifact_use_table.size(); ++side) {
        add(" > Icons for SIDE " + foundation::IntToStr(static_cast<int64_t>(side)) + " <");
        for (size_t k = 1; k <= 15; ++k) {
          const int32_t a = world.artifact_use_table[side][k], b = world.artifact_use_lab[side][k];
          if (a == 0 && b == 0) continue;
          // One space fewer from 10 on keeps the colons in one column: 6 + 1 and 5 + 2 both make
          // 7.
          add(std::string(k >= 10 ? 5 : 6, ' ') + foundation::IntToStr(static_cast<int64_t>(k)) + ": " +
              foundation::IntToStr(a) + ", " + foundation::IntToStr(b));
        }
      }
      break;
    }
  }
  return out;
}

// The value is a copy, so changing it leaves the script untouched until SetVariableValue is
// called. On false it is left as it was.
bool VariableValue(const TVariableLine& line, TDuzaVar& value) {
  if (line.scope == duza::kScopeQm) {
    if (line.number < 1 || line.number > duza::kDuzaQmVarCount) return false;
    value = duza::DuzaGetQmVar(line.number);
    return true;
  }
  const TDuzaVar* slot = ScriptSlot(line);
  if (!slot) return false;
  duza::copy_var(value, *slot);
  return true;
}

bool VariableWritable(const TVariableLine& line) {
  if (line.scope == duza::kScopeQm)
    return line.number >= 1 && line.number <= duza::kDuzaQmVarCount && !duza::DuzaQmVarReadOnly(line.number);
  return ScriptSlot(line) != nullptr;
}

bool SetVariableValue(const TVariableLine& line, const TDuzaVar& value, std::string& error) {
  // This test also guards the ScriptSlot result dereferenced below, which is nullptr for an
  // unknown line.
  if (!VariableWritable(line)) {
    error = line.scope == duza::kScopeQm ? "the game variable is read-only" : "no such variable";
    return false;
  }
  try {
    // The limits are checked before anything is stored, so a refused value leaves the old one in
    // place and the reason in error.
    duza::DuzaCheckLimits(value);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  if (line.scope == duza::kScopeQm) {
    duza::DuzaSetQmVar(line.number, value);
  } else {
    duza::copy_var(*ScriptSlot(line), value);
  }
  return true;
}

// Flips the trigger in the machine itself. The + or - already in the line's text stays as it was
// until VariablePageLines runs again.
bool ToggleTrigger(const TVariableLine& line) {
  duza::TDuzaTrigger* trigger = TriggerOf(line);
  if (!trigger) return false;
  trigger->enabled = !trigger->enabled;
  return true;
}

int EditedTypeOf(const TDuzaVar& value) {
  switch (value.tag) {
    case duza::kVarInt: return kEditInteger;
    case duza::kVarReal: return kEditReal;
    case duza::kVarString: return kEditString;
    case duza::kVarList: return kEditList;
    default: return kEditUndefined;
  }
}

TDuzaVar ConvertEditedValue(const TDuzaVar& value, int type) {
  TDuzaVar out;
  switch (type) {
    case kEditInteger: duza::set_var_int(out, duza::var_to_int(value)); break;
    case kEditReal: duza::set_var_real(out, duza::var_to_real(value)); break;
    case kEditString: duza::set_var_str(out, duza::var_to_text(value)); break;
    case kEditList:
      // var_as_list works on its argument in place, so it gets a copy and the given value stays
      // unchanged.
      duza::copy_var(out, value);
      duza::var_as_list(out);
      break;
    default: break;
  }
  return out;
}

bool ParseEditedText(int type, const std::string& text, TDuzaVar& value, std::string& error) {
  switch (type) {
    case kEditInteger: {
      int64_t number = 0;
      // The text is read as 64 bits first so that the range test can refuse a number such as
      // 2147483648, one above the 32-bit maximum.
      if (!foundation::TryStrToInt64(foundation::Trim(text), number) || number < INT32_MIN || number > INT32_MAX) {
        error = "'" + text + "' is not an integer";
        return false;
      }
      value = TDuzaVar::Int(static_cast<int32_t>(number));
      return true;
    }
    case kEditReal:
      try {
        value = TDuzaVar::Real(foundation::StrToFloatDot(text));
      } catch (const std::exception&) {
        error = "'" + text + "' is not a valid floating point value";
        return false;
      }
      return true;
    case kEditString:
      if (static_cast<int64_t>(text.size()) > duza::kDuzaMaxTextBytes) {
        error = "the text is too long";
        return false;
      }
      value = TDuzaVar::String(text);
      return true;
    default:
      value = TDuzaVar();
      return true;
  }
}

// The first match wins, in this order: constant, game variable, then global, export and module
// variable. Script variable names are lower-cased before the comparison and word is not, so word
// must arrive in lower case to match them.
std::string HoverValueText(const std::string& word) {
  if (word.empty()) return {};
  int32_t constant = 0;
  if (duza::DuzaFindConstant(word, constant)) return word + " = *" + foundation::IntToStr(constant) + "*";
  if (const int32_t qm = duza::DuzaFindQmVar(word); qm != 0)
    return foundation::LowerCase(duza::DuzaQmVarName(qm)) + " = " + FormatScriptValue(duza::DuzaGetQmVar(qm));
  const auto& scopes = duza::DuzaCompiler.DuzaScopes;
  auto& scripts = duza::DuzaMachine.DuzaScripts;
  const std::pair<const duza::DuzaScope*, std::vector<TDuzaVar>*> tables[] = {
      {scopes.global, &scripts.globals}, {scopes.exported, &scripts.exports}, {scopes.module, &scripts.modules}};
  for (const auto& [scope, vars] : tables) {
    for (const auto& [stored, number] : ScopeVariables(scope)) {
      const size_t colon = stored.find(':');
      const std::string name = foundation::LowerCase(colon == std::string::npos ? stored : stored.substr(colon + 1));
      // A name whose slot is out of range is passed over, so a later entry or table can still
      // supply the value.
      if (name != word || number < 1 || number >= static_cast<int32_t>(vars->size())) continue;
      return name + " = " + FormatScriptValue((*vars)[static_cast<size_t>(number)]);
    }
  }
  return {};
}

bool TraceStoppedThread(bool trace_source) {
  duza::DuzaMachine.DuzaLineStep = trace_source;
  const bool still = duza::DuzaStepLine();
  // Sets DuzaAnyBreakpoint from the marks again once the step is over, so the flag and the marks
  // agree when the caller goes on.
  RecountBreakpoints();
  return still;
}

}  // namespace script_editor
