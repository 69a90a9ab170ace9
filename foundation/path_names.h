// Engine path names and the one normaliser for names that come from outside.
//
// Inside the engine '\' is the path separator (as in every data file and archive
// directory); only the platform layer converts to host paths. An engine absolute
// path starts with '\' (the host root). Names that come from data, saves, mods,
// community maps, scripts, the command line, the ini or a peer pass through
// NormaliseDataName before they reach the disk: it refuses parent references,
// absolute and drive forms, so such a name can never leave the folder it is
// resolved under.
#pragma once

#include <string>
#include <string_view>

namespace foundation {

// --- Engine path helpers (separator '\', ':' also ends a drive part) ---

std::string IncludeTrailingBackslash(std::string_view path);
std::string ExcludeTrailingBackslash(std::string_view path);
// Up to and including the last '\' or ':'; empty when there is none.
std::string ExtractFilePath(std::string_view path);
// After the last '\' or ':'.
std::string ExtractFileName(std::string_view path);
// The extension with its '.', taken after the last separator; empty when none.
std::string ExtractFileExt(std::string_view path);
std::string ChangeFileExt(std::string_view path, std::string_view extension);

// True for '\x', '/x' and drive forms 'X:'.
bool IsAbsoluteName(std::string_view path);

// --- Names from outside ---

// Returns the name with '/' turned into '\', repeated separators and "." parts
// dropped. Throws EBadName ("<what>: bad name '<name>'") when the name is empty,
// absolute, has a drive part, holds a ".." part or a control character.
std::string NormaliseDataName(std::string_view name, std::string_view what);
// The same test without throwing.
bool IsSafeDataName(std::string_view name);

// One plain folder or file name: not empty, not "." or "..", no '\', '/', ':' and
// no control characters. Used for profile, mod and language names that become
// folder or registry parts.
bool IsPlainComponent(std::string_view name);

}  // namespace foundation
