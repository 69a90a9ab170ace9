// The names the mission scripts know the world's objects by.
//
// A script names an object by its IDENT; the script compiler's named-object list
// is built from the object table's identifiers, in ascending object number. The
// world hands them over through the script lexer's source hook, which its module
// start sets.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace simulation {

// (object number, IDENT) of every object of the table whose IDENT is not empty,
// in ascending object number.
std::vector<std::pair<int32_t, std::string>> named_objects();

// The world tables' module start: sets the script core's named-object source to
// named_objects (the module table's end empties it).
void InstallScriptObjectNames();

}  // namespace simulation
