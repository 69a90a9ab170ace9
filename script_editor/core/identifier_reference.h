// The identifier reference: the list items of the script language's built-in
// functions, events, game variables and named constants, the identifier an
// item names, the reference files beside the program, the list filter and the
// usage template shown when a function has no usage text of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace script_editor {

// The kinds in the order of the windows' combo boxes.
enum TIdentKind : int { kIdentFunctions = 0, kIdentEvents, kIdentVariables, kIdentConstants, kIdentKindCount };
// "functions", "events", "variables", "constants": the folder names.
const char* IdentKindFolder(int kind);
// The items of a kind: functions "<name> (<parameter text>)" (the bare name when
// the text is the name), events their names, variables "<name> (Read Only)" or
// "<name> (Read/Write)", constants "<name> = <value>".
std::vector<std::string> IdentifierItems(int kind);
// The identifier an item names: up to its first blank (events: the whole item).
std::string ItemIdentifier(int kind, std::string_view item);
// The items that pass the filter (trimmed, ignoring case; empty passes all):
// "Starts With" (starts_with true) or "Contains".
std::vector<std::string> FilterIdentifiers(const std::vector<std::string>& items, int kind, std::string_view filter,
                                           bool starts_with);
// <program folder>DUZA/ident/<kind>/<name>_<suffix>.rtf (host path).
std::string IdentFilePath(int kind, std::string_view name, std::string_view suffix);
// The kind of a known identifier (functions, events, variables, constants in
// that order, ignoring case); -1 when it is none.
int FindIdentifierKind(std::string_view name);
// The usage template of an identifier (lines joined with CR); random_integer
// gives the sample integer of an 'i' argument.
std::string UsageTemplate(int kind, std::string_view name, int32_t random_integer);
// Creates the reference folders and, for every identifier whose usage file is
// missing, the two empty files; the number of files made.
int32_t CreateMissingIdentFiles();

}  // namespace script_editor
