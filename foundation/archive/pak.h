// TPak: one source of data files.
//
// A pak is an archive file "<name>.QMP", a plain folder, or both (an archive
// rebuilt from its folder whenever it is opened). It keeps the archive's
// directory in memory, answers name lookups, serves whole members, and links
// further archives into its own directory, reference-counted, so that patches,
// mission archives and sound archives overlay the data without copying.
//
// The directory is sorted by name ignoring case and accepts duplicates; a new
// entry goes in front of the equal names already there and a lookup finds the
// first, so the entry inserted last wins. That is how a linked archive of kind -1
// overrides the pak's own members, and how the later of two same-named members
// of one archive is found.
//
// Every pak belongs to the thread that created it (or took it over); a lookup
// from another thread raises before anything is looked up. Linked paks belong to
// the pak they are linked into and are released with it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/archive/archive_format.h"
#include "platform/files.h"

namespace foundation {

class TPakVFS;
class TFileList;
class TextFile;
class TWavFile;
struct TSoundHeader;

// ASCII case-insensitive ordering of member names.
struct PakNameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

using PakDirectory = std::multimap<std::string, std::unique_ptr<TPakEntry>, PakNameLess>;
using PakBuffer = std::optional<std::vector<uint8_t>>;
using NameList = std::vector<std::string>;

// A file a build left out, and why.
struct PakSkippedFile {
  std::string path;
  std::string reason;
};

// What the last build of a pak did.
struct PakBuildResult {
  bool ok = false;
  std::string error;  // why the build failed; the previous archive is unchanged
  int added = 0;      // members written
  int reused = 0;     // members kept from the previous archive (updates)
  std::vector<PakSkippedFile> skipped;
};

// How a pak is made. An archive name beginning with "|" is a path used as given;
// any other names "<gameFolder><archiveName>.QMP" (it must be a plain relative
// name). An empty archive name makes a folder pak; an empty source folder a pak
// without folder. Written with designated fields, e.g.
// TPak({.label = "GamePak", .archiveName = "Data1"}).
struct TPakOptions {
  std::string label{};      // the pak's name in logs
  bool deferOpen = false;   // leave the archive closed (no build, no directory) until asked
  bool noScramble = false;  // builds store names unscrambled
  bool quietBuild = false;  // builds show no progress
  bool noCompress = false;  // builds store members uncompressed
  // A corrupted archive raises ELoadError instead of ending the program (for
  // archives the player's own files are made of, such as saved games).
  bool damagedIsError = false;
  std::string archiveName{};
  std::string sourceFolder{};  // loose files the archive is built from or stands for
};

// A data archive (or a folder standing for one) with the archives linked into it: its
// directory, member reads, sounds and the thread that may use it.
class TPak {
 public:
  // Opens the archive, building or updating it first from the source folder when there is one.
  explicit TPak(TPakOptions options);
  ~TPak();
  TPak(const TPak&) = delete;
  TPak& operator=(const TPak&) = delete;

  // An archive held in memory instead of a file (tests and fuzz targets): its
  // directory is read at once, as from a file "<name>.QMP", and its members are
  // served from the bytes. It has no folder and is never built or linked to.
  static std::unique_ptr<TPak> FromBytes(std::string label, std::vector<uint8_t> bytes, std::string name);

  // --- Lookup ---
  // Takes the name (until UnFindFile) and returns its entry, or nil.
  TPakEntry* FindFile(std::string_view name);
  // Gives back a name FindFile took.
  void UnFindFile(TPakEntry* entry);

  // --- Whole members (buffers belong to the caller) ---
  // The member's bytes, nil when it is missing or empty.
  PakBuffer LoadFile(std::string_view name);
  // The same read into room's storage: a buffer kept for files of one size is
  // filled again in place, neither allocated nor cleared first (only bytes beyond
  // room's size are). room is taken only by a member stored or scrambled, whose
  // stored bytes are its bytes; a missing, empty or compressed one leaves it.
  PakBuffer LoadFile(std::string_view name, std::vector<uint8_t>& room);
  // The same as LoadFile.
  PakBuffer GetFile(std::string_view name);
  // size: the bytes; -1 when the member was opened and has bytes but could not be
  // read in full; 0 when missing or not opened.
  PakBuffer ReadFile(std::string_view name, int64_t& size);
  // LoadFile, filling in the member's entry.
  PakBuffer ReadMember(std::string_view name, TPakEntry& entry);
  // Writes the member to a plain file with the member's time; false when the
  // member is missing or the file could not be written whole (nothing is left
  // behind then). Writes through a temporary file beside the destination and a
  // rename, so a symbolic link at the destination is replaced, never followed.
  bool ExtractFile(std::string_view member, std::string_view destinationFile);
  // Writes the member to targetFolder + member name, creating its folders. The
  // member name must pass the data-name normaliser, and no folder below the
  // target may be a symbolic link, so the file lands inside the target folder.
  bool ExtractFileInto(std::string_view member, std::string_view targetFolder);
  // Prepares textFile to read the member from memory (see TextFile).
  void AssignText(TextFile& textFile, std::string_view name);

  // The name unchanged when the pak has no folder or the name is absolute, else
  // source folder + name. A relative name must pass the data-name normaliser.
  std::string GetFullName(std::string_view name) const;
  // The path without the source folder when it begins with it (ignoring case).
  std::string RelativeName(std::string_view path) const;
  // The name in the language folder when the pak has it there (primary, then
  // secondary language), else the name.
  void LocalizedName(std::string_view name, std::string& result);

  // --- Sounds (wav_file.cpp) ---
  // Opens a sound for streaming: a sound member in its stored form, anything else
  // (plain files, sounds an archive holds as they are) as a plain WAV file. Nil
  // when the name does not open or a plain file fails the RIFF check; a damaged
  // sound member raises. Loop flag and looping are set only with readCuePoints.
  std::unique_ptr<TWavFile> OpenWav(std::string_view name, bool readCuePoints);
  // Fills loop start, loop end and loop flag of header from the "cue " chunks of
  // the plain WAV open under handle, read from its first sample byte on; the
  // handle's position is the same afterwards.
  void ReadCuePoints(int32_t handle, TSoundHeader& header);

  // --- Linking ---
  // Links "<name>.QMP" from "<gameFolder>Disk2\" or "<gameFolder>". True when a
  // new link was made; false when the name was linked already (its count grows)
  // or the archive was not found. kind chooses which members are taken.
  bool AddPakFile(std::string_view name, bool optional, int kind);
  // Drops one reference; at zero the linked members leave the directory and the
  // linked pak is closed. Raises, changing nothing, while one of them is open.
  void UnlinkPakFile(std::string_view name);

  // --- Thread binding (this pak and the paks linked into it) ---
  // The calling thread becomes the owner.
  void TakeOwnership();
  // The given thread becomes the owner.
  void SetOwnerThread(std::thread::id threadId);

  // --- The archive file ---
  // Reads footer, tail and directory and keeps the file open for member reads.
  void ReadDirectory(bool copyEntries);
  // Builds the archive from the source folder (mode 0 new, mode 1 update of the
  // existing archive). Writes a temporary file beside the archive and renames it
  // over the archive on success; on failure the previous archive is untouched.
  // The result (with the files left out and why) is kept in LastBuild().
  bool Build(int mode);
  const PakBuildResult& LastBuild() const { return lastBuild_; }
  // Writes footer and key block at the file's position; true when a write was short.
  bool WriteFooter(platform::HostFile& file);
  // Writes a new archive holding every entry of the directory, copied from the
  // archives that hold them. False when it could not be written whole.
  bool SaveAs(std::string_view fileName);
  // Shows a build progress text (the build log, channel 1).
  void ShowProgress(std::string_view text);

  // --- Listings ---
  void FindFiles(std::string_view folder, std::string_view fileMask, const NameList* excludeList,
                 const NameList* includeList, bool create, std::unique_ptr<TFileList>& list,
                 std::string_view dirMask);

  // --- State ---
  bool isArchive = false;
  std::multiset<std::string, PakNameLess> openNames;
  bool quiet = false;
  // Linked archives by name with their reference counts, and the linked paks.
  std::vector<std::pair<std::string, int>> linkedNames;
  std::vector<std::unique_ptr<TPak>> linkedPaks;
  platform::HostFile archiveFile;
  // The archive's bytes when it is held in memory (FromBytes); archiveFile is
  // then closed.
  std::optional<std::vector<uint8_t>> archiveBytes;
  // The archive's size (-1 when unknown) and a read at an offset, from the file
  // or the bytes in memory; the bytes read, 0 at the end, -1 on failure.
  int64_t ArchiveSize() const;
  int64_t ArchiveReadAt(uint64_t offset, void* buffer, uint64_t count) const;
  std::string archivePath;
  uint64_t dataEnd = 0;  // where the member data ends (the directory starts)
  std::vector<uint8_t> footer;
  bool hasKey = false;
  bool official = false;
  std::string archiveKey;
  std::string sourceFolder;  // absolute with a trailing backslash, or "\"
  std::unique_ptr<TPakVFS> vfs;
  PakDirectory directory;
  bool noCompress = false;
  bool noScramble = false;
  bool quietBuild = false;
  bool damagedIsError = false;
  std::string label;
  std::thread::id ownerThread;
  uint32_t totalOpenTime = 0;
  uint32_t totalReadTime = 0;

  // The directory entry under a name (the one inserted last), or nil; no thread
  // check, no name taken.
  TPakEntry* Lookup(std::string_view name) const;
  // The archive that holds the entry (a linked one, or this), as the player's
  // system shows its file; empty when that is no archive but a folder.
  std::string ShownArchiveOf(const TPakEntry& entry) const;

 private:
  struct BuildState;
  enum class ReadStatus { Missing, Empty, Unreadable, Read };

  ReadStatus ReadWhole(std::string_view name, TPakEntry& entry, PakBuffer& result,
                       std::vector<uint8_t>* room = nullptr);
  void InsertEntry(std::unique_ptr<TPakEntry> entry);
  void ClearDirectory();
  void CheckThread(std::string_view name) const;
  [[noreturn]] void CorruptedHeader() const;
  // Stops with "File <archive>" + what (a load error for the player's own
  // archives, the fatal stop for the others).
  [[noreturn]] void RefuseArchive(std::string_view what) const;

  bool OpenBuildTarget(BuildState& state, int mode);
  bool WriteDirectoryAndFooter(BuildState& state);
  void WalkFolder(BuildState& state, const std::string& path);
  void AddFileToBuild(BuildState& state, const std::string& path, const platform::FileStatus& status);
  void Skip(BuildState& state, const std::string& path, std::string reason);

  // Entries made fresh for plain files of a folder pak, freed by UnFindFile.
  std::unordered_map<TPakEntry*, std::unique_ptr<TPakEntry>> freshEntries_;
  PakBuildResult lastBuild_;
  uint32_t lastProgressTime_ = 0;
  bool progressShownOnce_ = false;
};

}  // namespace foundation
