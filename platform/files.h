// Files and folders named by engine paths.
//
// Every function takes an engine path ('\' separators, '\' at the start for the
// host root) and resolves it case-insensitively at this boundary (host_paths.h).
// Folder listings come back sorted by name ignoring case, the order in which the
// Windows file systems the engine was made for return them, so archive builds and
// listings are the same on every machine. Times are seconds since 1970 (UTC);
// the DOS date-time helpers convert in local time, as file managers show it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FileStatus {
  bool exists = false;
  bool isFolder = false;  // after following a symbolic link
  bool isFile = false;    // a regular file, after following a symbolic link
  bool isLink = false;    // the last component itself is a symbolic link
  uint64_t size = 0;
  int64_t modified = 0;
};

FileStatus GetFileStatus(std::string_view enginePath);
// A file that is not a folder (symbolic links followed).
bool FileExists(std::string_view enginePath);
bool FolderExists(std::string_view enginePath);

struct FolderEntry {
  std::string name;
  bool isFolder = false;
  bool isFile = false;
  bool isLink = false;
  uint64_t size = 0;
  int64_t modified = 0;
};

// The entries of a folder without "." and "..", sorted by name ignoring ASCII
// case; empty when the folder cannot be read.
std::vector<FolderEntry> ListFolder(std::string_view enginePath);

// Creates the folder and its missing parents; true when it exists afterwards.
bool CreateFolders(std::string_view enginePath);
bool DeleteFile(std::string_view enginePath);
// Moves a file over another in one step. A symbolic link at the target is
// replaced, never written through.
bool RenameFile(std::string_view fromEnginePath, std::string_view toEnginePath);
bool SetFileModified(std::string_view enginePath, int64_t modified);

// DOS date-time: date in the high 16 bits (year-1980, month, day), time in the
// low 16 bits (hour, minute, seconds/2), in local time.
uint32_t DosDateTimeFromUnix(int64_t seconds);
int64_t UnixFromDosDateTime(uint32_t dosDateTime);

// One open file. Movable, closed by its destructor.
class HostFile {
 public:
  // How Open opens the file.
  enum class Mode {
    Read,       // existing file, reading
    ReadWrite,  // existing file, reading and writing
    Create,     // a new or emptied file for writing; a symbolic link is refused
  };

  HostFile() = default;
  HostFile(HostFile&& other) noexcept;
  HostFile& operator=(HostFile&& other) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  ~HostFile();

  bool Open(std::string_view enginePath, Mode mode);  // False on failure (see the error text).
  // Creates a new file with a unique name in the folder of enginePath; its
  // engine path goes to tempEnginePath.
  bool CreateTempBeside(std::string_view enginePath, std::string& tempEnginePath);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // The text of the last failure of Open or CreateTempBeside.
  const std::string& Error() const { return error_; }

  // Size in bytes, -1 on failure.
  int64_t Size() const;
  // Reads up to count bytes at offset without moving the position; the bytes
  // read (0 at the end), -1 on failure.
  int64_t ReadAt(uint64_t offset, void* buffer, uint64_t count) const;
  // Reads at the current position and advances.
  int64_t Read(void* buffer, uint64_t count);
  // Writes all bytes at the current position; false on any short write.
  bool Write(const void* data, uint64_t count);
  // origin 0 start, 1 current, 2 end; the new position or -1.
  int64_t Seek(int64_t offset, int origin);
  bool Truncate(uint64_t size);
  bool Sync();
  // Appends count bytes of source taken from offset at the current position.
  bool CopyFrom(const HostFile& source, uint64_t offset, uint64_t count);

 private:
  // Closes what is open and resolves the path; false (with the error) when it
  // has no host form.
  bool Begin(std::string_view enginePath, std::string& host);

  int fd_ = -1;
  std::string error_;
};

}  // namespace platform
