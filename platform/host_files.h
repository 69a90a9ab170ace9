// Files and folders on the host, by host path (UTF-8, '/' separators).
//
// The engine reaches the disk through these few calls after converting its '\'
// paths (host_paths.h). Writes that replace a whole file go through a temporary
// file in the same folder and a rename, so a reader never sees half a file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

bool HostFileExists(const std::string& path);    // a regular file (symbolic links followed)
bool HostFolderExists(const std::string& path);  // a folder (symbolic links followed)
// Creates the folder and every missing parent; true when it exists afterwards.
bool CreateHostFolders(const std::string& path, unsigned mode = 0777);

// The names directly in a folder ("." and ".." left out). Symbolic links count as
// files, so a walk over folders never follows one.
struct HostFolderEntries {
  std::vector<std::string> files;
  std::vector<std::string> folders;
};
bool ListHostFolder(const std::string& path, HostFolderEntries& entries);

bool DeleteHostFile(const std::string& path);
// Removes an empty folder.
bool RemoveHostFolder(const std::string& path);

bool ReadHostFile(const std::string& path, std::string& bytes);
// Replaces the file with bytes: temporary file in the same folder, flushed to
// disk, then renamed over the old one. False (and the old file untouched) on any
// failure.
bool WriteHostFileAtomic(const std::string& path, std::string_view bytes, unsigned mode = 0666);

// Temporary files of a writer that was killed. Every temporary file a writer
// makes beside its target (".<name>.XXXXXX" of HostFile::CreateTempBeside,
// "<name>.tmp<pid>_<hex>" of WriteHostFileAtomic) is locked while its writer
// lives; one that can be locked is a leftover.
//
// The name of the target a temporary file name was made for; empty for a name
// no writer here makes.
std::string LeftoverTempTarget(std::string_view fileName);
// Takes the exclusive lock of a writer on an open temporary file.
void LockTempFile(int fd);
// Deletes, in the host folder, the temporary files made for the targets wanted
// accepts whose writer is gone; how many were deleted.
int RemoveLeftoverTemps(const std::string& folder, bool (*wanted)(std::string_view target, std::string_view arg),
                        std::string_view arg);

// A file opened for writing that replaces an existing one; others may read it
// while it is open. Closed by the destructor.
class HostFileWriter {
 public:
  HostFileWriter() = default;
  ~HostFileWriter();
  HostFileWriter(const HostFileWriter&) = delete;
  HostFileWriter& operator=(const HostFileWriter&) = delete;

  bool Create(const std::string& path);  // A new or emptied file; false on failure.
  bool IsOpen() const { return fd_ >= 0; }
  // Writes all bytes; false on a write error.
  bool Write(std::string_view bytes);
  void Close();

 private:
  int fd_ = -1;
};

}  // namespace platform
