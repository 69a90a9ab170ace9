// Host file names and the program folder.
//
// The engine names files with '\' separators; an engine absolute path starts with
// '\' and stands for the host root. The host file system is case-sensitive while
// the engine's data names are not, so every path is resolved component by
// component at this boundary: an existing entry whose name matches ignoring ASCII
// case is taken. Host paths are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// '\' becomes '/'. Drive forms ("C:\x") have no host meaning and give an empty text.
std::string EngineToHost(std::string_view enginePath);
// '/' becomes '\'.
std::string HostToEngine(std::string_view hostPath);

// A path as a person reads it on this host: '\' becomes '/', and separators
// doubled where a folder and a name were joined show once, so
// "\home\me\quel\\Data1.QMP" shows as "/home/me/quel/Data1.QMP". Texts meant for a
// person (console lines, message boxes, error texts, the crash report) name files
// through it; files and logs the program writes for itself keep the engine's
// form. A drive form, which has no host meaning, shows as it is.
std::string ShownPath(std::string_view enginePath);

// The host path with every existing component matched ignoring case; components
// that do not exist (yet) are kept as given, so the result also serves to create.
std::string ResolveHostPath(std::string_view hostPath);
// EngineToHost followed by ResolveHostPath.
std::string ResolveEnginePath(std::string_view enginePath);

// The folder of the running program, as a host path ending in '/'. An override
// (SetProgramFolder, or the environment variable QUEL_PROGRAM_FOLDER) takes its
// place for tests and packaging; one named from the current folder is made whole.
std::string ProgramFolder();
void SetProgramFolder(std::string hostFolder);
// The program folder as an engine path ending in '\'.
std::string ProgramFolderEngine();
// The running program's file name without folder.
std::string ProgramFileName();

}  // namespace platform
