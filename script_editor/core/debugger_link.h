// The debugger's link to the script machine: what the debug window shows of
// the running scripts (the code listing with its breakpoint marks, the threads
// with their state and stacks, the variables, game variables, triggers and
// tags) and the few changes it makes (breakpoint marks, a variable's value, a
// trigger's switch, a single step).
//
// The machine stops a thread at a code word whose breakpoint mark is set; it
// tests the marks only while some mark is set, so a mission that no one debugs
// runs as fast as without a debugger and exactly as it would. Source
// breakpoints become code marks here: a breakpoint on a line marks the first
// code word of that module whose source line is that line or a later one, so
// a breakpoint on a blank line stops at the next line that has code.
//
// A value edited in the debugger is checked before it is written: its text must
// read as the chosen type, it must stay within the machine's limits, and it goes
// only into a variable that exists and a game variable that may be written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DUZA/script_values.h"

namespace duza {
struct TDuzaThread;
}

namespace script_editor {

// `FormatScriptValue`: a value as the debugger and the hover hint show it.
std::string FormatScriptValue(const duza::TDuzaVar& value);

// `TFDebug.ApplyBreakpoints`: clears every mark, then marks, for every script
// module of the mission, the lines that breakpoint_lines gives for its file
// name (lines from 1).
void ApplyBreakpoints(const std::function<std::vector<int32_t>(const std::string& file)>& breakpoint_lines);
// Code position of the listing line ("  12: ..."); -1 for a source line.
int32_t ListingLinePosition(const std::string& line);
// The breakpoint mark of a code position (0 none, 1 breakpoint, 2 temporary stop).
uint8_t CodeBreakpointMark(int32_t position);
// Toggles the mark of a code position between 0 and 1.
void ToggleCodeBreakpoint(int32_t position);
// Module index and source line of a code position; false when it has none.
bool CodePositionLine(int32_t position, int32_t& module, int32_t& line);

// The threads in list order, and the one stopped at a breakpoint (nullptr none).
std::vector<duza::TDuzaThread*> ScriptThreads();
duza::TDuzaThread* StoppedThread();
// "Ac: ...", "PC: ..." and the wait state of a thread.
std::vector<std::string> ThreadStateLines(const duza::TDuzaThread& thread);
// The stacks, one line per entry (values by FormatScriptValue).
std::vector<std::string> EvalStackLines(const duza::TDuzaThread& thread);
std::vector<std::string> ParamStackLines(const duza::TDuzaThread& thread);
std::vector<std::string> CallStackLines(const duza::TDuzaThread& thread);

// A line of the variables list and what it shows: a script variable (scope
// kScopeExport or kScopeModule and its number), a game variable (kScopeQm and
// its number 1..84), a trigger (its index; -1 the starting block) or nothing.
struct TVariableLine {
  std::string text;
  int8_t scope = 0;   // 0: a line that shows no variable
  int32_t number = 0;
  bool trigger = false;
};
// The pages of the variables list.
enum class TVariablePage { kVars, kDuzaVars, kTriggers, kTags, kArtifacts };
// The page's lines; the triggers' source texts come from line_text (file, line).
std::vector<TVariableLine> VariablePageLines(
    TVariablePage page, const std::function<std::string(const std::string& file, int32_t line)>& line_text);

// The value a variable line shows now; false when it shows no variable.
bool VariableValue(const TVariableLine& line, duza::TDuzaVar& value);
// Whether the line's variable may be written (game variables may be read-only).
bool VariableWritable(const TVariableLine& line);
// Writes the value into the line's variable after the checks of the banner;
// false with the reason in error, the script state untouched.
bool SetVariableValue(const TVariableLine& line, const duza::TDuzaVar& value, std::string& error);
// Flips the enabled flag of the trigger a line shows; false for other lines.
bool ToggleTrigger(const TVariableLine& line);

// The value editor's types, in the order of its radio group.
enum TEditedType : int { kEditUndefined = 0, kEditInteger, kEditReal, kEditString, kEditList };
// The editor's type of a value (addresses edit as undefined).
int EditedTypeOf(const duza::TDuzaVar& value);
// The value converted to another editor type (the language's conversions).
duza::TDuzaVar ConvertEditedValue(const duza::TDuzaVar& value, int type);
// Reads the text typed for a type: an integer in the 32-bit range, a real with
// '.', any text; false with the reason in error for text that is no such value.
bool ParseEditedText(int type, const std::string& text, duza::TDuzaVar& value, std::string& error);

// The hover hint of a word (lower case): the first of a named constant
// ("<word> = *<value>*"), a game variable, a global, export or module variable
// ("<name> = <value>"); empty when the word is none of them.
std::string HoverValueText(const std::string& word);

// The debugger's Trace: the stopped thread runs one instruction, or with
// trace_source to the next source line; true while it is still stopped there
// (active and not waiting).
bool TraceStoppedThread(bool trace_source);

}  // namespace script_editor
