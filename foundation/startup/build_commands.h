// The archive build commands of the engine's command line.
//
//   make_facepak   (exactly the first argument) builds Data3 from the face source
//                  folder; the start-up then goes on.
//   make_missions  builds one archive per campaign mission and per mission ground
//                  picture into Disk2\, then ends the process.
//   make_common    builds Data1 from the data folders and the multiplayer maps,
//                  then ends the process.
// The last two are found anywhere in the first three arguments, in any case; with
// both, only make_missions runs. The commands end with exit code 0 after a good
// build and with a non-zero code and the reason after a failed one; a failed build
// leaves the archive it would have replaced as it was.
//
// The data folders lie under dataRoot (the program folder). The developer source
// folders come from quel.ini [Build] (see TBuildSources); their defaults are the
// original developer paths, which have no meaning here until configured.
#pragma once

#include <string>
#include <vector>

#include "foundation/errors.h"

namespace foundation {

// A build command that could not make its archive; the text says why.
class EArchiveBuildError : public EQuelError {
 public:
  using EQuelError::EQuelError;
};

// Reads quel.ini [Build] into DataChain.buildSources (TBuildSources,
// data_chain_state.h).
void ReadBuildSources();

enum class BuildCommand { None, Missions, Common };
// The first argument is exactly "make_facepak" (case-sensitive).
bool IsFacePakCommand(const std::vector<std::string>& args);
// make_missions or make_common in the first three arguments joined by blanks,
// compared in lower case; make_missions first.
BuildCommand FindBuildCommand(const std::vector<std::string>& args);

// The builds. Each raises EArchiveBuildError (or the error of the data it read)
// when an archive could not be made; archives built before stay.
void BuildFacePak();
// The map archives.
void BuildMapPaks();
// The common archive.
void BuildCommonPak();

// Builds the archive from the build lists (the builds above and the sound
// archive's), prints what it did and raises EArchiveBuildError when it could not
// be written.
void BuildArchiveFromLists(const std::string& archive, const std::string& label);

}  // namespace foundation
