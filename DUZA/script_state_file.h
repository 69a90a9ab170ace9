// The run-time state file duza.txt: the values of the script variables and of
// the writable game variables, the code checksums, the enabled flags of
// triggers and handlers, every running thread with its stacks and wait, the
// tag map and the month the mission's scripts started in (0 when none was
// read). The code itself comes from code.bin or a compilation first.
//
// A thread is restored only when it fits the code: its position and every
// return position of its frames lie on instruction boundaries (a return
// position right after a call), its depths lie within the stacks and its frames
// chain down to depth 0. Any other thread is dropped with the reason reported.
// A string holding a line break is written as "s" and the bytes with CR, LF and
// "%" escaped as %0D, %0A and %25; other strings keep the plain form.
//
// A value in the file keeps the limits of a script value (script_values.h):
// whatever the machine holds, the writer writes and the reader reads back; a
// value beyond a limit is a load error naming its line. Nested lists are
// written and read without native recursion.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace duza {

std::vector<std::string> DuzaStateLines();  // The state file's lines.
// Restores the state from the lines. Lines of no part of the state are skipped
// as ever; their number is returned, so that the caller can say so.
size_t LoadDuzaStateLines(const std::vector<std::string>& lines);
// Refuses lines that hold no script state at all: every state the writer makes
// has its INST line, or the NOT_COMPILED line. ELoadError naming name.
void CheckDuzaStateLines(const std::vector<std::string>& lines, std::string_view name);
void SaveDuzaState(const std::string& enginePath);               // Writes the state file.
void LoadDuzaState(const std::string& enginePath);               // Reads and restores it.

}  // namespace duza
