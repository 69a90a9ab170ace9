// Building archives from folders, and copying archives.
//
// A build walks the pak's source folder (or the build lists, for the "A:\"
// marker folder), encodes every file as a member and writes the archive. It
// writes a temporary file beside the archive and renames it over the archive
// only when everything was written, so a failed build leaves the previous archive
// as it was. An update (mode 1) starts the temporary file with the old member
// data and reuses the entries of files whose size and time did not change.
// Progress goes to the build log.
#include <algorithm>

#include "foundation/archive/compression.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_boxes.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/pak_paths.h"
#include "foundation/archive/sound_members.h"
#include "foundation/errors.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "platform/clock.h"
#include "platform/host_paths.h"
#include "foundation/archive/data_chain.h"

namespace foundation {

// What one build carries from step to step. position is where the next member's bytes go in out,
// and entries grows with it in writing order. stopped ends the folder walk early; failed keeps the
// temporary file from replacing the archive.
struct TPak::BuildState {
  int mode = 0;
  platform::HostFile out;
  std::string tempPath;
  uint64_t position = 0;
  std::vector<TPakEntry> entries;
  PakDirectory old;  // the previous directory (updates)
  bool stopped = false;
  bool failed = false;
  bool progressTimed = false;
};

namespace {

const TPakEntry* FindIn(const PakDirectory& directory, const std::string& name) {
  // lower_bound lands on the first of several equal names, which is the one inserted last. For a
  // missing name it lands on the next greater one, hence the comparison.
  auto it = directory.lower_bound(name);
  if (it == directory.end() || !SameText(it->first, name)) return nullptr;
  return it->second.get();
}

// A build-list folder: absolute as given, relative under the program folder.
std::string FullFolder(const std::string& folder) {
  // The trailing backslash is needed because WalkFolder appends file names directly to the folder.
  return ExpandEnginePath(AddBackslash(IsAbsolutePath(folder) ? folder : DataChain.gameFolder + folder));
}

std::string FullFile(const std::string& file) {
  return ExpandEnginePath(IsAbsolutePath(file) ? file : DataChain.gameFolder + file);
}

bool EndsWithText(std::string_view text, std::string_view suffix) {
  // The length test comes first because the subtraction would wrap around for a text shorter than
  // the suffix.
  return text.size() >= suffix.size() && SameText(text.substr(text.size() - suffix.size()), suffix);
}

// Writes the directory of entries, the tail, and the pak's footer.
bool WriteClosing(TPak& pak, platform::HostFile& out, const std::vector<TPakEntry>& entries) {
  // The tail holds the directory's size in 32 bits, so a count whose encoded entries would exceed
  // that is refused before anything is written.
  if (entries.size() > UINT32_MAX / kPakEntrySize) return false;
  std::vector<uint8_t> directory;
  directory.reserve(entries.size() * kPakEntrySize);
  for (const auto& e : entries) EncodePakEntry(e, directory);
  const std::vector<uint8_t> compressed = PakCompress(directory.data(), directory.size());
  PakTail tail;
  tail.compressedSize = static_cast<uint32_t>(compressed.size());
  tail.directorySize = static_cast<uint32_t>(directory.size());
  tail.count = static_cast<uint32_t>(entries.size());
  std::vector<uint8_t> tailBytes;
  EncodePakTail(tail, tailBytes);
  // The directory follows the member data directly, then the tail with its sizes, then the footer.
  // WriteFooter returns true on a short write, hence the negation.
  return out.Write(compressed.data(), compressed.size()) && out.Write(tailBytes.data(), tailBytes.size()) &&
         !pak.WriteFooter(out);
}

}  // namespace

void TPak::ShowProgress(std::string_view text) { WriteLog(1, text); }

bool TPak::WriteFooter(platform::HostFile& file) {
  // A key that no longer fits the footer window is cut; nothing reads its content.
  const std::string key = archiveKey.substr(0, std::min(archiveKey.size(), kPakMaxKeyLength));
  const std::vector<uint8_t> bytes = MakePakFooter(key, official);
  return !file.Write(bytes.data(), bytes.size());
}

// Leaving a file out does not fail the build: it is logged and listed in the result, and the walk
// goes on. The log line is written first because the reason is moved away afterwards.
void TPak::Skip(BuildState&, const std::string& path, std::string reason) {
  WriteLog(1, "Skipped: " + path + " (" + reason + ")");
  lastBuild_.skipped.push_back(PakSkippedFile{path, std::move(reason)});
}

// Creates the temporary file and, for an update, fills it with the old member data. Repeats until
// that works or the user gives up; true means out is open and ready for new members at
// state.position.
bool TPak::OpenBuildTarget(BuildState& state, int mode) {
  while (true) {
    bool ok = state.out.CreateTempBeside(archivePath, state.tempPath);
    if (ok && mode == 1 && state.position > 0) {
      // The update keeps the old member data where it was.
      platform::HostFile previous;
      ok = previous.Open(archivePath, platform::HostFile::Mode::Read) &&
           state.out.CopyFrom(previous, 0, state.position);
      // The half-filled file is dropped, so that a retry starts with a fresh one.
      if (!ok) {
        state.out.Close();
        platform::DeleteFile(state.tempPath);
      }
    }
    if (ok) return true;
    switch (AskUnableToCreate(archivePath)) {
      case UnableToCreateChoice::Abort:
        FatalError("Unable to create file:\"" + platform::ShownPath(archivePath) + "\"");
      case UnableToCreateChoice::Ignore:
        lastBuild_.error = "Unable to create file:\"" + platform::ShownPath(archivePath) + "\"";
        return false;
      case UnableToCreateChoice::Retry:
        // Leaves only the switch; the loop then tries again.
        break;
    }
  }
}

bool TPak::Build(int mode) {
  lastBuild_ = PakBuildResult{};
  BuildState state;
  state.mode = mode;
  if (mode == 1) {
    // Must run before the archive is closed and the target opened: it supplies the old entries for
    // comparison and sets dataEnd, the length of member data to carry over.
    ReadDirectory(true);
    state.old = std::move(directory);
    directory.clear();
    // New members start where the old directory began. If the old data ends at 5000, the first
    // 5000 bytes are copied and the first new member gets offset 5000. Old bytes of changed or
    // vanished files stay in the archive without an entry.
    state.position = dataEnd;
  }
  archiveFile.Close();
  if (!OpenBuildTarget(state, mode)) {
    WriteLog(1, "Build failed: " + lastBuild_.error);
    return false;
  }
  ShowProgress("Building: " + archivePath);

  // RelativeName cuts sourceFolder off a path to make the member name, so the build lists below
  // change it for each item. The saved value is put back afterwards, also when something throws.
  const std::string folder = sourceFolder;
  try {
    if (folder == "A:\\") {
      for (size_t i = 0; i < DataChain.buildFolders.size() && i < DataChain.buildFolderBases.size(); ++i) {
        sourceFolder = FullFolder(DataChain.buildFolderBases[i]);
        WalkFolder(state, FullFolder(DataChain.buildFolders[i]));
      }
      for (size_t i = 0; i < DataChain.buildFiles.size() && i < DataChain.buildFileBases.size(); ++i) {
        const std::string file = FullFile(DataChain.buildFiles[i]);
        const platform::FileStatus status = platform::GetFileStatus(file);
        if (status.isFile) {
          sourceFolder = FullFolder(DataChain.buildFileBases[i]);
          AddFileToBuild(state, file, status);
        } else {
          Skip(state, file, "not found");
        }
      }
      sourceFolder = folder;
    } else if (folder != "\\") {
      WalkFolder(state, folder);
    }
    // Each closing step runs only while nothing has failed, so the first error text is the one
    // reported and an incomplete file never takes the archive's name.
    if (!state.failed && !WriteClosing(*this, state.out, state.entries)) {
      state.failed = true;
      lastBuild_.error = "Cannot write the directory of " + archivePath;
    }
    // The data is synced before the rename, so that the archive's name does not pass to a file
    // whose contents are still unwritten.
    if (!state.failed && !state.out.Sync()) {
      state.failed = true;
      lastBuild_.error = "Cannot write " + archivePath;
    }
    // Renamed while still open: its lock tells a cleaner of killed writers' files
    // that this one is alive.
    if (!state.failed && !platform::RenameFile(state.tempPath, archivePath)) {
      state.failed = true;
      lastBuild_.error = "Cannot replace " + archivePath;
    }
    state.out.Close();
  } catch (...) {
    sourceFolder = folder;
    state.out.Close();
    platform::DeleteFile(state.tempPath);
    throw;
  }
  if (state.failed) {
    platform::DeleteFile(state.tempPath);
    WriteLog(1, "Build failed: " + lastBuild_.error + "; " + archivePath + " is unchanged");
  }
  lastBuild_.ok = !state.failed;
  // The directory is left empty and the archive closed, after a failed build too; ReadDirectory
  // has to run before members can be looked up again.
  directory.clear();
  return lastBuild_.ok;
}

// Adds the files of one folder and then descends into its subfolders. path must end with a
// backslash, and sourceFolder must already be the base for the member names.
void TPak::WalkFolder(BuildState& state, const std::string& path) {
  if (state.stopped) return;
  if (path.find('^') != std::string::npos) {
    Skip(state, path, "the name holds ^");
    return;
  }
  if (StartsWithText("r:\\gamedata\\Interface\\Arab", path) ||
      StartsWithText("r:\\gamedata\\Interface\\Loading", path)) {
    Skip(state, path, "a folder the builds leave out");
    return;
  }
  const uint32_t now = platform::TickCountMilliseconds();
  // The first folder of a build is shown at once, since lastProgressTime_ may stem from an earlier
  // build. The unsigned difference survives a wrap of the tick counter: from 4294967290 to 50
  // gives 56 ms, so nothing is shown yet.
  if (!state.progressTimed || now - lastProgressTime_ > 100) {
    ShowProgress("Processing directory: " + path);
    lastProgressTime_ = now;
    state.progressTimed = true;
  }
  // Subfolders wait here until the folder's own files are written.
  std::vector<std::string> subFolders;
  for (const platform::FolderEntry& e : platform::ListFolder(path)) {
    const std::string full = path + e.name;
    if (e.isFolder) {
      // A linked folder could lead back into the tree; only real folders are walked.
      if (e.isLink) Skip(state, full, "a symbolic link to a folder");
      else subFolders.push_back(e.name);
      continue;
    }
    // The listing already holds the file's size and time, so they are passed on without asking the
    // system again.
    platform::FileStatus status;
    status.exists = true;
    status.isFile = e.isFile;
    status.isLink = e.isLink;
    status.size = e.size;
    status.modified = e.modified;
    AddFileToBuild(state, full, status);
  }
  for (const auto& name : subFolders) WalkFolder(state, path + name + "\\");
}

void TPak::AddFileToBuild(BuildState& state, const std::string& path, const platform::FileStatus& status) {
  // The temporary file lies beside the archive, which may itself be inside the source folder, so
  // the walk can meet both.
  if (SameText(path, state.tempPath)) return;  // the archive being written
  if (SameText(path, archivePath)) {
    Skip(state, path, "the archive itself");
    return;
  }
  if (DataChain.introBuild && UpperCase(path).find("PLOCHA_C.WAV") != std::string::npos) {
    Skip(state, path, "left out of intro builds");
    return;
  }
  const std::string member = RelativeName(path);
  // Unlike an unreadable file, an overlong name fails the whole build. The limit applies to the
  // member name, not the full path.
  if (member.size() > kPakMaxNameLength) {
    if (!state.failed) lastBuild_.error = "Member name longer than 127 characters: " + member;
    state.failed = state.stopped = true;
    return;
  }
  const uint32_t time = platform::DosDateTimeFromUnix(status.modified);
  if (state.mode == 1) {
    const TPakEntry* old = FindIn(state.old, member);
    // The kept entry retains its offset, stored size and method, which hold because
    // OpenBuildTarget copied the old data to the same place. An unchanged file is therefore not
    // encoded anew when noCompress or noScramble has changed.
    if (old && old->size == status.size && old->time == time && old->marker != 0) {
      TPakEntry reused = *old;
      reused.linkedPak = nullptr;
      state.entries.push_back(std::move(reused));
      ++lastBuild_.reused;
      return;
    }
  }
  if (path.find('^') != std::string::npos) {
    Skip(state, path, "the name holds ^");
    return;
  }
  if (state.stopped) return;
  if (!status.isFile) {
    Skip(state, path, "not a regular file");
    return;
  }
  platform::HostFile in;
  if (!in.Open(path, platform::HostFile::Mode::Read)) {
    Skip(state, path, "cannot be opened: " + in.Error());
    return;
  }
  const int64_t size = in.Size();
  // Entries store sizes in 32 bits. The size is taken from the opened file, not from the listing,
  // and the negative case is tested before the cast.
  if (size < 0 || static_cast<uint64_t>(size) > UINT32_MAX) {
    Skip(state, path, size < 0 ? "cannot be read" : "larger than 4 GB");
    return;
  }
  ShowProgress("Adding: " + path);
  std::vector<uint8_t> data(static_cast<size_t>(size));
  if (in.ReadAt(0, data.data(), data.size()) != size) {
    Skip(state, path, "cannot be read whole");
    return;
  }
  in.Close();

  TPakEntry entry;
  entry.marker = kPakEntryMarker;
  entry.time = time;
  // Set before encoding, because some branches below move data away; storedSize follows once the
  // stored form is known.
  entry.size = static_cast<uint32_t>(data.size());
  entry.name = member;
  std::vector<uint8_t> stored;
  // Sounds are recognised before the settings are consulted, so noCompress and noScramble do not
  // affect them.
  if (EndsWithText(path, ".WAV")) {
    // A sound that fails the RIFF check is stored as it is.
    if (EncodeSoundMember(data, path, stored)) {
      entry.method = kPakSound;
    } else {
      entry.method = kPakStored;
      stored = std::move(data);
    }
  } else if (!noCompress) {
    entry.method = kPakZlib;
    stored = PakCompress(data.data(), data.size());
    ScrambleZlibHead(stored);
  } else if (!noScramble) {
    entry.method = kPakScrambled;
    ApplyPakKeystream(data);
    stored = std::move(data);
  } else {
    entry.method = kPakStored;
    stored = std::move(data);
  }
  // The end of each member must fit in 32 bits. At position 4294967000, a member of 300 stored
  // bytes would end at 4294967300, above 4294967295, and the build stops.
  if (state.position + stored.size() > UINT32_MAX) {
    if (!state.failed) lastBuild_.error = platform::ShownPath(archivePath) + " would grow past 4 GB at " + path;
    state.failed = state.stopped = true;
    return;
  }
  if (!state.out.Write(stored.data(), stored.size())) {
    const std::string shown = platform::ShownPath(archivePath);
    ShowWarning(true, "Disk full, cannot add " + path + " to " + shown + "\r\nThe previous archive is left unchanged. ");
    if (!state.failed) lastBuild_.error = "Disk full, cannot add " + path + " to " + shown;
    state.failed = state.stopped = true;
    return;
  }
  entry.storedSize = static_cast<uint32_t>(stored.size());
  // The entry is recorded only after its bytes were written. At position 1000 with 300 stored
  // bytes it gets offset 1000, and the next member starts at 1300.
  entry.offset = static_cast<uint32_t>(state.position);
  state.position += stored.size();
  state.entries.push_back(std::move(entry));
  ++lastBuild_.added;
}

// Copies the stored bytes as they are, without decoding, so each member keeps its method and
// sizes. The pak's own directory is not changed.
bool TPak::SaveAs(std::string_view fileName) {
  platform::HostFile out;
  std::string temp;
  if (!out.CreateTempBeside(fileName, temp)) return false;
  std::vector<TPakEntry> entries;
  uint64_t position = 0;
  bool ok = true;
  for (const auto& [key, entry] : directory) {
    if (entry->marker == 0) continue;  // plain files are no members
    // An entry's offset counts within the archive that holds it, so a linked member is copied from
    // the linked pak's file. A holder without an open archive file makes the save fail.
    const TPak* holder = entry->linkedPak ? entry->linkedPak : this;
    if (!holder->archiveFile.IsOpen() || position + entry->storedSize > UINT32_MAX ||
        !out.CopyFrom(holder->archiveFile, entry->offset, entry->storedSize)) {
      ok = false;
      break;
    }
    TPakEntry copy = *entry;
    // The copy gets its place in the new file and loses its link, since the new archive holds the
    // bytes itself.
    copy.offset = static_cast<uint32_t>(position);
    copy.linkedPak = nullptr;
    entries.push_back(std::move(copy));
    position += entry->storedSize;
  }
  ok = ok && WriteClosing(*this, out, entries) && out.Sync();
  out.Close();
  ok = ok && platform::RenameFile(temp, fileName);
  // Reached after any failed step, with the file already closed; an existing file under fileName
  // is replaced only by the rename.
  if (!ok) platform::DeleteFile(temp);
  return ok;
}

}  // namespace foundation
