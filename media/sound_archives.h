// Sound archives: the archive sets every sound, speech line and music track is
// read from.
//
// An archive may be read only by the thread that opened or took it, so the sound
// archives exist twice: the main thread's sets (the data chain's soundPak and
// modSoundPak, used by the game sounds, the timed handles and file look-ups) and
// an identical pair that the sound thread takes when it starts (Media.archives).
// The main set and its twin are the archive Data2 with the community maps'
// sounds, data5 and the speech archives Lang<code>.qmp linked in; the mod pair is
// asked first while a mod is active. Every change of the sets happens with the
// sound thread off: SoundMountPak switches it off and back on around it.
//
// The developer commands: "make_sound" (exactly the first argument) builds Data2
// from the sound folders under quel.ini [Build] SoundRoot and ends the program
// (exit code 1); "lang<code>" (any argument, any case) builds the speech archive
// Lang<code>.qmp from Data2 and the Disk2 archives and the start-up goes on and
// mounts it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace foundation {
class TPak;
}

namespace media {

// The ten speech language codes, in mounting order.
inline constexpr std::array<const char*, 10> kSpeechLanguages = {"CZE", "ENG", "FRA", "GER", "ITA",
                                                                 "JAP", "POL", "RUS", "SPA", "SWE"};

// The sound thread's twins of the main sets.
struct TSoundArchivesState {
  std::unique_ptr<foundation::TPak> threadPak;     // over Data2
  std::unique_ptr<foundation::TPak> threadModPak;  // the mod's, asked first while a mod is active
};

// The start-up step (after the interface definitions): opens the four sets,
// creates the sound player (no device yet), mounts data5 and the speech archives.
// A missing Data2 stops the program through the archive layer.
void SoundSetupPaks();
// Links "<name>.qmp" into both main and thread sets, or unlinks it from both. A
// missing archive is reported by the link unless a mod is active.
void SoundMountPak(std::string_view name, bool mount);
// Links every community map archive of the folder into both sets (.wav members
// only), creating the folder when missing.
void LinkSoundCommunityMaps(std::string_view folder);
// Builds Data2 from the sound folders; raises EArchiveBuildError when it cannot.
void BuildSoundPak();
// Builds <program folder>\<name>.qmp from Data2 and every Disk2\*.qmp (the
// speech members).
void BuildLanguagePak(std::string_view name);

// Opens the mod pair of sets again for the mod now active (or the program's
// sound folder without one), with the sound thread off meanwhile.
void ReopenModSoundSets();

// Frees the sound player and the four sets (module end, tests).
void ResetSoundArchives();

}  // namespace media
