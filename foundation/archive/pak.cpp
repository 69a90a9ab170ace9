/*
 * Opens an archive or a plain folder as a pak, finds members by name and returns their unpacked
 * contents. The constructor settles the paths, builds the archive where a source folder is given,
 * and lets ReadDirectory fill the directory from the end of the file. FindFile resolves a name to
 * an entry and records it in openNames until UnFindFile releases it. ReadWhole fetches a member's
 * stored bytes through vfs and undoes their storage method; the loading and extracting methods are
 * built on it. AddPakFile copies entries of other archives into the same directory, each pointing
 * to the pak that holds its data.
 */
#include "foundation/archive/pak.h"

#include "foundation/archive/compression.h"
#include "foundation/archive/pak_boxes.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/pak_paths.h"
#include "foundation/archive/pak_vfs.h"
#include "foundation/archive/sound_members.h"
#include "foundation/byte_reader.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/archive/language_setup.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/engine_start.h"
#include "foundation/text_file.h"
#include "platform/clock.h"
#include "platform/host_paths.h"
#include "foundation/process_helpers.h"
#include "foundation/foundation_hooks.h"

namespace foundation {

namespace {

// An archive's path as the player's system shows it: the file as it lies on the
// disk, the case of its name too (an archive named Data1 is found as data1.qmp).
std::string ShownArchivePath(const std::string& archivePath) {
  const std::string host = platform::ResolveEnginePath(archivePath);
  return platform::ShownPath(host.empty() ? archivePath : host);
}

}  // namespace


namespace {

// Which members of a linked archive a link of the given kind takes; `present`
// tells whether the pak already holds the name.
bool TakeByKind(int kind, const std::string& name, bool present) {
  const std::string lower = LowerCase(name);
  // Searching backwards from position 0 can match at the very start only, so this is a prefix
  // test.
  auto begins = [&](const char* prefix) { return lower.rfind(prefix, 0) == 0; };
  const bool wav = LowerCase(ExtractFileExt(name)) == ".wav";
  // Negative kinds, kind 2 and kinds without a case of their own ignore `present`. Their members
  // then hide equal names already in the pak, because InsertEntry puts the newest in front.
  if (kind < 0) return true;
  switch (kind) {
    case 0: return begins("missions") && !present;
    case 1: return begins("groundbi") && !present;
    case 2:
      return (lower.find("dialogs") != std::string::npos || lower.find("videos") != std::string::npos) &&
             wav;
    case 3:
      return (begins("missions") || begins("groundbi") || begins("interface/loadimgs")) && !present;
    case 4: return wav && !present;
    case 999: return !present;
    default: return true;
  }
}

// Closes a handle when the scope ends.
struct HandleCloser {
  TPakVFS& vfs;
  int32_t handle;
  ~HandleCloser() { vfs.FileClose(handle); }
};

}  // namespace

// Names that differ only in case are equal keys, so the directory keeps them side by side and
// lookups need no case folding.
bool PakNameLess::operator()(std::string_view a, std::string_view b) const { return CompareText(a, b) < 0; }

// --- Creation and release ---------------------------------------------------

TPak::TPak(TPakOptions options)
    : noCompress(options.noCompress),
      noScramble(options.noScramble),
      quietBuild(options.quietBuild),
      damagedIsError(options.damagedIsError),
      label(std::move(options.label)) {
  const std::string& archiveName = options.archiveName;
  const std::string& folder = options.sourceFolder;
  const bool deferOpen = options.deferOpen;
  ownerThread = std::this_thread::get_id();
  // The archive name is checked before the pak is registered: archives other
  // than "|" paths resolve under the program folder only.
  isArchive = !archiveName.empty();
  if (isArchive) {
    // After a '|' the rest is taken as it stands: "|C:\Mods\A" opens "C:\Mods\A.QMP".
    archivePath = archiveName[0] == '|'
                      ? archiveName.substr(1) + ".QMP"
                      : DataChain.gameFolder + NormaliseDataName(archiveName, "archive name") + ".QMP";
  }
  RegisterPak(archiveName + " | " + folder, this);
  try {
    WriteLog(1, "Opening: " + archiveName + " | " + folder);
    vfs = std::make_unique<TPakVFS>(this);
    if (folder.empty()) {
      // A lone backslash stands for "no source folder"; the constructor and GetFullName test for
      // it.
      sourceFolder = "\\";
    } else {
      std::string f = AddBackslash(IsAbsolutePath(folder) ? folder : DataChain.gameFolder + folder);
      sourceFolder = f == "\\" ? f : ExpandEnginePath(f);
    }
    // A missing archive is built from the source folder, or reported when there is none; an
    // existing one goes through Build only when a folder is given. With deferOpen the directory
    // stays empty until someone calls ReadDirectory.
    if (isArchive && !deferOpen) {
      const bool hasFolder = sourceFolder != "\\";
      // Something else in the archive's place is said to be what it is.
      const platform::FileStatus status = platform::GetFileStatus(archivePath);
      if (status.exists && status.isFolder) RefuseArchive(" is a folder, not an archive file");
      if (status.exists && !status.isFile) RefuseArchive(" is no regular file (a device or a pipe), not an archive file");
      if (!platform::FileExists(archivePath)) {
        if (!hasFolder) FatalError("File not found: " + ShownArchivePath(archivePath));
        Build(0);
      } else if (hasFolder) {
        Build(1);
      }
      ReadDirectory(true);
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the registration made
    // above has to be taken back here.
    UnregisterPak(this);
    throw;
  }
}

// Deferring the opening keeps the constructor away from the disk. The bytes must be in place
// before ReadDirectory, which would otherwise open archivePath; here that path merely names the
// pak in messages.
std::unique_ptr<TPak> TPak::FromBytes(std::string label, std::vector<uint8_t> bytes, std::string name) {
  auto pak = std::make_unique<TPak>(
      TPakOptions{.label = std::move(label), .deferOpen = true, .quietBuild = true, .archiveName = "|" + name});
  pak->archiveBytes = std::move(bytes);
  pak->ReadDirectory(true);
  return pak;
}

int64_t TPak::ArchiveSize() const {
  if (archiveBytes) return static_cast<int64_t>(archiveBytes->size());
  return archiveFile.Size();
}

// May return fewer bytes than asked for, so callers compare the result with their count. With 100
// bytes in memory, reading 20 at offset 90 gives 10, and reading at offset 100 gives 0.
int64_t TPak::ArchiveReadAt(uint64_t offset, void* buffer, uint64_t count) const {
  if (!archiveBytes) return archiveFile.ReadAt(offset, buffer, count);
  if (offset >= archiveBytes->size()) return 0;
  // Compares with what is left after the offset instead of adding offset and count, a sum that
  // could overflow.
  const uint64_t n = std::min<uint64_t>(count, archiveBytes->size() - offset);
  std::copy_n(archiveBytes->data() + offset, n, static_cast<uint8_t*>(buffer));
  return static_cast<int64_t>(n);
}

TPak::~TPak() {
  archiveFile.Close();
  // Names still here were found and not released through UnFindFile.
  for (const auto& name : openNames) WriteLog(1, "NOT CLOSED: " + name);
  WriteLog(1, "Closing: " + archivePath + " | " + sourceFolder + " : TotalOpenTime:" +
                  IntToStr(totalOpenTime) + " TotalReadTime:" + IntToStr(totalReadTime));
  // Linked entries hold bare pointers to the paks in linkedPaks, so the directory is emptied
  // before those paks are destroyed.
  vfs.reset();
  freshEntries_.clear();
  directory.clear();
  linkedNames.clear();
  // The paks linked into this one go with it.
  linkedPaks.clear();
  UnregisterPak(this);
}

// --- Lookup -------------------------------------------------------------------

void TPak::CheckThread(std::string_view name) const {
  // FindFile takes no lock around the directory and openNames, so use is bound to one thread.
  // SetOwnerThread hands the pak to another.
  if (std::this_thread::get_id() != ownerThread) {
    throw EQuelError("Invalid attempt to use " + label + " from different thread. \r\n(File: " +
                     std::string(name) + ")");
  }
}

TPakEntry* TPak::Lookup(std::string_view name) const {
  // Gives the first of several equal names, or else the next larger name, which the comparison
  // below rejects: looking for "b" among "a" and "c" lands on "c".
  auto it = directory.lower_bound(name);
  if (it == directory.end() || !SameText(it->first, name)) return nullptr;
  return it->second.get();
}

void TPak::InsertEntry(std::unique_ptr<TPakEntry> entry) {
  // In front of the equal names already there: the entry inserted last is found.
  std::string key = entry->name;
  auto hint = directory.lower_bound(key);
  // The new element goes as close as possible before the hint. A plain insert would put it behind
  // its equals, and the older entry would go on being found.
  directory.emplace_hint(hint, std::move(key), std::move(entry));
}

void TPak::ClearDirectory() { directory.clear(); }

// First turns a name the directory lacks into a disk path where the conditions below allow it,
// then makes or refreshes an entry for such a file, and last looks the resulting name up. A found
// entry is recorded as open and needs a matching UnFindFile; null needs none.
TPakEntry* TPak::FindFile(std::string_view nameIn) {
  CheckThread(nameIn);
  std::string name(nameIn);

  // The editor reads mission and ground files that its archives lack from the
  // disk, under the program folder (or the active mod's folder) only.
  if (ProcessState.isEditorProgram &&
      (name.find("Missions") != std::string::npos || LowerCase(name).find("groundbi") != std::string::npos) &&
      !Lookup(name) && IsSafeDataName(name)) {
    const std::string safe = NormaliseDataName(name, label);
    const std::string modPath = DataChain.gameFolder + "mods\\" + DataChain.modName + "\\" + safe;
    // The active mod's copy goes before the one in the program folder, but only if it exists.
    name = DataChain.modActive && platform::FileExists(modPath) ? modPath : DataChain.gameFolder + safe;
  }

  // A folder pak reads what its directory lacks from its folder.
  if (!isArchive && !Lookup(name) && !IsAbsolutePath(name) && IsSafeDataName(name)) {
    // Without a source folder the name comes back unchanged, stays relative and ends as not found
    // below.
    name = GetFullName(name);
  }

  if (IsAbsolutePath(name)) {
    const platform::FileStatus st = platform::GetFileStatus(name);
    // Entry sizes have 32 bits, so a larger file gets no entry here.
    if (st.isFile && st.size <= UINT32_MAX) {
      auto entry = std::make_unique<TPakEntry>();
      // Marker 0 sets a disk file apart from an archive member. ReadDirectory replaces a 0 found
      // in an archive, so the search for an existing plain file below cannot hit one of the
      // archive's own members.
      entry->marker = 0;
      entry->method = kPakStored;
      entry->time = platform::DosDateTimeFromUnix(st.modified);
      entry->storedSize = entry->size = static_cast<uint32_t>(st.size);
      entry->name = name;
      if (!isArchive) {
        // The pointer is taken before the entry moves into freshEntries_, which owns it until
        // UnFindFile. Each call makes a new entry, so size and time are those of the file at that
        // moment.
        TPakEntry* fresh = entry.get();
        openNames.insert(fresh->name);
        freshEntries_.emplace(fresh, std::move(entry));
        return fresh;
      }
      // An archive pak keeps one entry per plain file and refreshes it.
      TPakEntry* existing = nullptr;
      // An equal name may also belong to a linked pak, so the whole range is searched for this
      // pak's own plain file. Refreshing it in place keeps pointers handed out earlier valid.
      for (auto [it, end] = directory.equal_range(name); it != end; ++it) {
        if (it->second->marker == 0 && !it->second->linkedPak) {
          existing = it->second.get();
          break;
        }
      }
      if (existing) {
        existing->time = entry->time;
        existing->storedSize = existing->size = entry->size;
      } else {
        InsertEntry(std::move(entry));
      }
    }
  }

  TPakEntry* entry = Lookup(name);
  if (!entry) {
    WriteLog(1, quiet ? "NEGATIVE result for FileExists: " + name
                      : "*********** WARNING *********: Cannot open: " + name);
    return nullptr;
  }
  openNames.insert(entry->name);
  return entry;
}

// Takes back one FindFile; releasing an entry whose name is not recorded as open throws. The
// pointer must not be used afterwards, since a folder pak destroys its fresh entry here.
void TPak::UnFindFile(TPakEntry* entry) {
  if (!entry) return;
  auto it = openNames.find(entry->name);
  if (it == openNames.end()) throw EQuelError("TPak.UnFindFile failed. FileName=" + entry->name + "\"");
  openNames.erase(it);
  freshEntries_.erase(entry);  // an entry made fresh for a folder pak goes now
}

// --- Whole members --------------------------------------------------------------

TPak::ReadStatus TPak::ReadWhole(std::string_view name, TPakEntry& entry, PakBuffer& result,
                                 std::vector<uint8_t>* room) {
  // Both outputs are cleared first: a missing member leaves a blank entry and no buffer, while an
  // empty or unreadable one leaves the entry filled and no buffer.
  entry = TPakEntry{};
  result.reset();
  const int32_t handle = vfs->FileOpen(name, TPakVFS::kOpenRaw);
  if (handle < 0) return ReadStatus::Missing;
  // Closes the handle on every way out below, exceptions included.
  HandleCloser closer{*vfs, handle};
  const TPakEntry& held = *vfs->FindHandle(handle)->entry;
  // The caller gets a copy, which stays usable after the handle is closed and a folder pak's fresh
  // entry may be gone.
  entry = held;
  if (held.storedSize == 0) return ReadStatus::Empty;

  // A room is taken only where the stored bytes become the result: a compressed
  // member's stored bytes go once it is inflated.
  std::vector<uint8_t> stored;
  if (room != nullptr && (held.method == kPakStored || held.method == kPakScrambled)) stored = std::move(*room);
  // A reused room may still hold old bytes after this; the check for a full read keeps them from
  // being returned.
  stored.resize(held.storedSize);
  if (vfs->FileRead(handle, stored.data(), held.storedSize) != static_cast<int64_t>(held.storedSize)) {
    return ReadStatus::Unreadable;
  }
  switch (held.method) {
    case kPakStored:
      result = std::move(stored);
      break;
    case kPakZlib: {
      // The member as the player's system names it, and the archive it lies in.
      const std::string archive = ShownArchiveOf(held);
      const std::string what =
          "Error decompressing " + platform::ShownPath(name) + (archive.empty() ? std::string() : " in " + archive);
      // A size no deflate stream of this length can reach is refused before
      // anything is allocated for it.
      if (held.size > static_cast<uint64_t>(held.storedSize) * kPakMaxInflateRatio + kPakInflateAllowance) {
        throw ELoadError(what);
      }
      // Changes the stored bytes in place and has to come before inflating.
      ScrambleZlibHead(stored);
      std::vector<uint8_t> out;
      try {
        out = PakDecompress(stored.data(), stored.size(), held.size);
      } catch (const EZDecompressionError& e) {
        // Thrown again as the same type with the member and archive named, so handlers for that
        // type still catch it.
        throw EZDecompressionError(what + ": " + e.what());
      }
      if (out.size() != held.size) throw ELoadError(what);
      result = std::move(out);
      break;
    }
    case kPakScrambled:
      // Works in place, so the length stays storedSize and a room passed in becomes the result
      // without a second buffer.
      ApplyPakKeystream(stored);
      result = std::move(stored);
      break;
    case kPakSound: {
      // A compressed sound decodes to a plain WAV, whose size the entry reports;
      // an uncompressed one is returned in its stored form.
      std::vector<uint8_t> wav;
      if (DecodeSoundMember(stored, name, wav, ShownArchiveOf(held))) {
        // Changes the caller's copy alone; the entry in the directory keeps its size.
        entry.size = static_cast<uint32_t>(wav.size());
        result = std::move(wav);
      } else {
        result = std::move(stored);
      }
      break;
    }
    default:
      throw ELoadError("Cannot read " + std::string(name) + ": unknown storage method " +
                       IntToStr(held.method));
  }
  if (result->empty()) {  // an empty file inflates to nothing: no buffer
    result.reset();
    return ReadStatus::Empty;
  }
  return ReadStatus::Read;
}

// Drops the status, so missing, empty and unreadable members all come back as no buffer. ReadFile
// tells an unreadable one apart.
PakBuffer TPak::ReadMember(std::string_view name, TPakEntry& entry) {
  PakBuffer result;
  ReadWhole(name, entry, result);
  return result;
}

PakBuffer TPak::LoadFile(std::string_view name) {
  TPakEntry entry;
  return ReadMember(name, entry);
}

// The room gives up its memory for a stored or scrambled member, even when the read then fails;
// for other methods it is left alone.
PakBuffer TPak::LoadFile(std::string_view name, std::vector<uint8_t>& room) {
  TPakEntry entry;
  PakBuffer result;
  ReadWhole(name, entry, result, &room);
  return result;
}

PakBuffer TPak::GetFile(std::string_view name) { return LoadFile(name); }

// size is 0 for a missing or empty member, -1 when the stored bytes could not be read in full, and
// else the length of the buffer, which for a decoded sound is that of the WAV.
PakBuffer TPak::ReadFile(std::string_view name, int64_t& size) {
  TPakEntry entry;
  PakBuffer result;
  switch (ReadWhole(name, entry, result)) {
    case ReadStatus::Missing:
    case ReadStatus::Empty: size = 0; break;
    case ReadStatus::Unreadable: size = -1; break;
    case ReadStatus::Read: size = static_cast<int64_t>(result->size()); break;
  }
  return result;
}

bool TPak::ExtractFile(std::string_view member, std::string_view destinationFile) {
  TPakEntry entry;
  PakBuffer data;
  const ReadStatus status = ReadWhole(member, entry, data);
  if (status == ReadStatus::Missing || status == ReadStatus::Unreadable) return false;
  platform::HostFile out;
  std::string temp;
  // The data goes to a temporary file beside the destination and takes its name at the end, so a
  // failed write leaves an existing destination as it was. The member is read before this, so an
  // exception from unpacking leaves no temporary file behind.
  if (!out.CreateTempBeside(destinationFile, temp)) return false;
  // No buffer means an empty member, which still produces an empty file.
  bool ok = !data || out.Write(data->data(), data->size());
  out.Close();
  // The time is set before the rename, so the file appears under its final name complete with its
  // time.
  ok = ok && platform::SetFileModified(temp, platform::UnixFromDosDateTime(entry.time)) &&
       platform::RenameFile(temp, destinationFile);
  if (!ok) platform::DeleteFile(temp);
  return ok;
}

// Goes down one folder at a time: for "a\b\c.txt" it checks or creates "a", then "b" in it, and
// extracts to "c.txt" there. The target folder itself must already exist.
bool TPak::ExtractFileInto(std::string_view member, std::string_view targetFolder) {
  if (!platform::FolderExists(targetFolder)) return false;
  const std::string relative = NormaliseDataName(member, "extracted member");
  std::string path = AddBackslash(targetFolder);
  size_t from = 0;
  for (size_t at = relative.find('\\'); at != std::string::npos; at = relative.find('\\', from)) {
    path += relative.substr(from, at - from) + "\\";
    from = at + 1;
    // Without the trailing separator, which would make the status follow a link.
    const platform::FileStatus folder = platform::GetFileStatus(ExcludeTrailingBackslash(path));
    // A link on the way could lead the file out of the target folder, so it is refused, as is
    // anything else that is not a folder.
    if (folder.isLink || (folder.exists && !folder.isFolder)) return false;
    if (!folder.exists && !platform::CreateFolders(path)) return false;
  }
  return ExtractFile(member, path + relative.substr(from));
}

void TPak::AssignText(TextFile& textFile, std::string_view name) {
  // Held on top of the handle ReadWhole opens, so the member still counts as open after that
  // handle is closed.
  TPakEntry* held = FindFile(name);
  if (!held) {
    textFile.AssignFailing(kIoAccessDenied);
    return;
  }
  TPakEntry entry;
  PakBuffer data;
  ReadStatus status;
  try {
    status = ReadWhole(name, entry, data);
  } catch (...) {
    // textFile has not taken over the release yet, so it has to happen here.
    UnFindFile(held);
    throw;
  }
  if (status == ReadStatus::Missing || status == ReadStatus::Unreadable) {
    UnFindFile(held);
    FatalError("Cannot open " + std::string(name));
  }
  // The release travels with the bytes: the member stays in openNames until textFile runs the
  // callback, and UnlinkPakFile refuses its archive until then. The callback keeps `this`, so the
  // pak must still exist when it runs.
  textFile.AssignMemory(data ? std::move(*data) : std::vector<uint8_t>(), [this, held] { UnFindFile(held); });
}

std::string TPak::GetFullName(std::string_view name) const {
  if (sourceFolder == "\\" || IsAbsolutePath(name)) return std::string(name);
  if (name.empty()) return sourceFolder;
  return sourceFolder + NormaliseDataName(name, label);
}

// With the source folder "C:\G\", "C:\G\Maps\x.bin" becomes "Maps\x.bin"; a path outside the
// folder is returned whole.
std::string TPak::RelativeName(std::string_view path) const {
  if (StartsWithText(sourceFolder, path)) return std::string(path.substr(sourceFolder.size()));
  return std::string(path);
}

// For "Texts\a.bin" and the primary folder "#GER" this tries "Texts\#GER\a.bin", then the same in
// the secondary language's folder. The plain name is the fallback and is returned without checking
// that it exists.
void TPak::LocalizedName(std::string_view name, std::string& result) {
  const std::string folder = ExtractFilePath(name);
  const std::string file = ExtractFileName(name);
  if (!ProcessState.langFolder.empty()) {
    const std::string candidate = folder + ProcessState.langFolder + "\\" + file;
    if (vfs->FileExists(candidate)) {
      result = candidate;
      return;
    }
  }
  if (!ProcessState.langFolder2.empty() && ProcessState.langFolder2 != ProcessState.langFolder) {
    const std::string candidate = folder + ProcessState.langFolder2 + "\\" + file;
    if (vfs->FileExists(candidate)) {
      result = candidate;
      return;
    }
  }
  result = std::string(name);
}

// --- Linking --------------------------------------------------------------------

bool TPak::AddPakFile(std::string_view name, bool optional, int kind) {
  // A name linked before only gets its count raised and keeps the members chosen by the first
  // link's kind. The result is then false, although the link stands; true means an archive was
  // newly opened.
  for (auto& [linked, count] : linkedNames) {
    if (SameText(linked, name)) {
      ++count;
      WriteLog(1, "\r\n" + label + "Link: Increasing reference counter for " + std::string(name) + "\r\n");
      return false;
    }
  }
  WriteLog(1, "\r\n" + label + "Link: Opening " + std::string(name) + "\r\n");
  const std::string safe = NormaliseDataName(name, "archive link");
  std::string found;
  for (const std::string& location : {DataChain.gameFolder + "Disk2\\", DataChain.gameFolder}) {
    if (platform::FileExists(location + safe + ".QMP")) {
      // Kept without the extension, because the constructor appends ".QMP" to a '|' path. The
      // Disk2 folder wins over the game folder.
      found = location + safe;
      break;
    }
  }
  if (found.empty()) {
    if (!optional) {
      if (FoundationHooks.archive_missing) FoundationHooks.archive_missing(std::string(name));
      else ShowQmpNotFound(name);
    }
    return false;
  }
  auto linked = std::make_unique<TPak>(TPakOptions{.label = "newpak in AddPakFile", .archiveName = "|" + found});
  TPak* linkedPak = linked.get();
  for (const auto& [key, entry] : linkedPak->directory) {
    // The lookup also sees members copied a moment ago, so for kinds that want absent names the
    // first of several equal names in the linked archive is taken and the others are skipped.
    if (!TakeByKind(kind, entry->name, Lookup(entry->name) != nullptr)) continue;
    auto copy = std::make_unique<TPakEntry>(*entry);
    // Ties the copy to the pak its data lies in; UnlinkPakFile finds the entries to remove by this
    // pointer.
    copy->linkedPak = linkedPak;
    InsertEntry(std::move(copy));
  }
  // linkedNames and linkedPaks run in parallel, with the same index for the same archive, so they
  // must grow and shrink together.
  linkedNames.emplace_back(std::string(name), 1);
  linkedPaks.push_back(std::move(linked));
  return true;
}

void TPak::UnlinkPakFile(std::string_view name) {
  size_t index = 0;
  while (index < linkedNames.size() && !SameText(linkedNames[index].first, name)) ++index;
  // Unlinking a name that is not linked does nothing.
  if (index == linkedNames.size()) return;
  if (linkedNames[index].second > 1) {
    --linkedNames[index].second;
    WriteLog(1, "\r\n" + label + "Unlink: Decreasing reference counter for " + std::string(name) + "\r\n");
    return;
  }
  TPak* linkedPak = linkedPaks[index].get();
  // Refused while one of its members is open, before anything changes.
  for (auto it = directory.rbegin(); it != directory.rend(); ++it) {
    // openNames knows names, not entries, so an open member of the same name from another archive
    // blocks the unlinking as well.
    if (it->second->linkedPak == linkedPak && openNames.count(it->second->name) > 0) {
      throw EQuelError("Cannot unlink pak file \"" + std::string(name) + "\" because one of its files (" +
                       it->second->name + ") is currently in use");
    }
  }
  WriteLog(1, "\r\n" + label + "Unlink: Closing " + std::string(name) + "\r\n");
  // Keeps the pak alive to the end of this function, until the entries pointing to it are gone.
  std::unique_ptr<TPak> closing = std::move(linkedPaks[index]);
  linkedPaks.erase(linkedPaks.begin() + static_cast<ptrdiff_t>(index));
  linkedNames.erase(linkedNames.begin() + static_cast<ptrdiff_t>(index));
  auto it = directory.end();
  while (it != directory.begin()) {
    --it;
    // Erasing returns the element behind the erased one, so the next step back lands on the one
    // before it and none is passed over.
    if (it->second->linkedPak == linkedPak) it = directory.erase(it);
  }
}

void TPak::TakeOwnership() { SetOwnerThread(std::this_thread::get_id()); }

void TPak::SetOwnerThread(std::thread::id threadId) {
  ownerThread = threadId;
  // Linked paks carry an owner thread of their own and have to move along.
  for (auto& linked : linkedPaks) linked->ownerThread = threadId;
}

// --- Reading the directory ------------------------------------------------------

std::string TPak::ShownArchiveOf(const TPakEntry& entry) const {
  // A copied entry leads to the archive it came from. A holder that is a folder gives an empty
  // text, and ReadWhole then leaves the archive out of its message.
  const TPak& holder = entry.linkedPak != nullptr ? *entry.linkedPak : *this;
  return holder.isArchive ? ShownArchivePath(holder.archivePath) : std::string();
}

void TPak::CorruptedHeader() const { RefuseArchive(" has corrupted header."); }

void TPak::RefuseArchive(std::string_view what) const {
  const std::string message = "File " + ShownArchivePath(archivePath) + std::string(what);
  // The damagedIsError option lets the caller catch the failure as an exception in place of the
  // fatal error.
  if (damagedIsError) throw ELoadError(message);
  FatalError(message);
}

// Works backwards from the end of the archive: footer if present, tail, compressed directory,
// member data. With 1000 bytes, a footer of 100, a tail of 20 and 80 directory bytes, the tail
// starts at 880 and dataEnd is 800.
void TPak::ReadDirectory(bool /*copyEntries*/) {
  ClearDirectory();
  archiveKey.clear();
  hasKey = false;
  archiveFile.Close();
  dataEnd = 0;
  if (!archiveBytes) {
    const uint32_t started = platform::TickCountMilliseconds();
    const bool opened = archiveFile.Open(archivePath, platform::HostFile::Mode::Read);
    totalOpenTime += platform::TickCountMilliseconds() - started;
    // An archive that does not open leaves the directory empty and raises no error here.
    if (!opened) return;
  }
  const int64_t fileSize = ArchiveSize();
  if (fileSize < 0) CorruptedHeader();
  const uint64_t size = static_cast<uint64_t>(fileSize);

  // A file shorter than the window is read whole, so the offset below cannot drop under 0.
  const size_t window = static_cast<size_t>(std::min<uint64_t>(size, kPakFooterWindow));
  std::vector<uint8_t> last(window);
  if (ArchiveReadAt(size - window, last.data(), window) != static_cast<int64_t>(window)) CorruptedHeader();
  const PakFooter found = ParsePakFooter(last);
  footer = found.marker;
  // An archive ends in its footer (older ones at least in their tail): without a
  // footer, a directory that does not read is most likely not there at all.
  const auto damaged = [&, size, footerFound = found.length > 0]() {
    if (footerFound) CorruptedHeader();
    RefuseArchive(" is cut short or is no archive: its last bytes hold no archive directory (" + IntToStr(size) +
                  " bytes)");
  };
  if (found.length > 0) {
    hasKey = found.hasKey;
    archiveKey = found.key;
    official = found.official;
  }

  // Tail, directory and entries: every size and offset is checked against the
  // bytes present before it is used.
  const uint64_t footerLength = found.length;
  // Must come before the subtraction below, which is unsigned and would wrap for a short file.
  if (size < footerLength + kPakTailSize) damaged();
  const uint64_t tailStart = size - footerLength - kPakTailSize;
  uint8_t tailBytes[kPakTailSize];
  if (ArchiveReadAt(tailStart, tailBytes, kPakTailSize) != kPakTailSize) damaged();
  ByteReader tail(tailBytes, kPakTailSize, platform::ShownPath(archivePath));
  const uint64_t compressedSize = tail.U32();
  const uint64_t directorySize = tail.U32();
  const uint32_t version = tail.U32();
  uint64_t count = tail.U32();
  const uint32_t reserved = tail.U32();
  // With another version or a reserved field that is not 0, at most one entry is read.
  if (version != kPakVersion || reserved != 0) count = 1;
  // Keeps dataEnd from wrapping and limits the buffer below to the size of the file.
  if (compressedSize > tailStart) damaged();
  dataEnd = tailStart - compressedSize;
  // Checked before inflating, so an impossible size in the tail allocates nothing.
  if (directorySize > compressedSize * kPakMaxInflateRatio + kPakInflateAllowance) damaged();

  std::vector<uint8_t> compressed(compressedSize);
  if (ArchiveReadAt(dataEnd, compressed.data(), compressedSize) != static_cast<int64_t>(compressedSize)) {
    damaged();
  }
  std::vector<uint8_t> entries;
  try {
    entries = PakDecompress(compressed.data(), compressed.size(), directorySize);
  } catch (const EZDecompressionError& e) {
    if (found.length == 0) damaged();
    throw EZDecompressionError(std::string(e.what()) + " in the directory of " + ShownArchivePath(archivePath));
  }
  if (entries.size() != directorySize) damaged();

  // The count comes from the file, so it is cut to the whole records really present; a partial
  // record at the end is ignored.
  count = std::min<uint64_t>(count, directorySize / kPakEntrySize);
  ByteReader reader(entries, platform::ShownPath(archivePath));
  for (uint64_t i = 0; i < count; ++i) {
    auto entry = std::make_unique<TPakEntry>(DecodePakEntry(reader));
    // One member reaching past dataEnd, into the directory or beyond, refuses the whole archive.
    if (!RangeInside(entry->offset, entry->storedSize, dataEnd)) damaged();
    // Marker 0 stands for a plain file on disk; an archive never names one.
    if (entry->marker == 0) entry->marker = kPakEntryMarker;
    entry->linkedPak = nullptr;
    // Of records with equal names the later one is found, since each goes in front of those before
    // it.
    InsertEntry(std::move(entry));
  }
}

}  // namespace foundation
