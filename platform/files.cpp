/*
 * Resolves engine paths to host paths and works on them with POSIX calls. An empty host path
 * stands for one that has no host form, and opening, listing or changing it ends before the file
 * is touched. HostFile owns one descriptor, with -1 for closed; Open and CreateTempBeside both go
 * through Begin, which closes the former file first. To replace a file, a caller can fill the
 * temporary one made beside it, Sync and Close it, and then call RenameFile.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/host_files.h"
#include "platform/host_paths.h"

namespace platform {

namespace {

std::string Host(std::string_view enginePath) { return ResolveEnginePath(enginePath); }

// Folds to upper case, which decides where the characters between 'Z' and 'a' go: '_' (95) comes
// after 'B' (66), so "ab" sorts before "a_". With an equal start the shorter name comes first.
int CompareIgnoringCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

FileStatus StatusOf(const std::string& hostPath) {
  FileStatus s;
  struct stat lst;
  // lstat looks at the link itself, and the stat below at what it points to; a dangling link thus
  // returns with isLink set and exists false.
  if (hostPath.empty() || lstat(hostPath.c_str(), &lst) != 0) return s;
  s.isLink = S_ISLNK(lst.st_mode);
  struct stat st = lst;
  if (s.isLink && stat(hostPath.c_str(), &st) != 0) return s;  // a dangling link holds nothing
  s.exists = true;
  s.isFolder = S_ISDIR(st.st_mode);
  s.isFile = S_ISREG(st.st_mode);
  s.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  s.modified = static_cast<int64_t>(st.st_mtime);
  return s;
}

}  // namespace

FileStatus GetFileStatus(std::string_view enginePath) { return StatusOf(Host(enginePath)); }

bool FileExists(std::string_view enginePath) { return HostFileExists(Host(enginePath)); }

bool FolderExists(std::string_view enginePath) { return HostFolderExists(Host(enginePath)); }

std::vector<FolderEntry> ListFolder(std::string_view enginePath) {
  std::vector<FolderEntry> result;
  std::string host = Host(enginePath);
  if (host.empty()) return result;
  if (host.back() != '/') host.push_back('/');
  DIR* dir = opendir(host.c_str());
  if (!dir) return result;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const FileStatus s = StatusOf(host + name);
    // Drops dangling links and entries deleted since readdir returned them.
    if (!s.exists) continue;
    FolderEntry entry;
    entry.name = name;
    entry.isFolder = s.isFolder;
    entry.isFile = s.isFile;
    entry.isLink = s.isLink;
    entry.size = s.size;
    entry.modified = s.modified;
    result.push_back(std::move(entry));
  }
  closedir(dir);
  std::sort(result.begin(), result.end(), [](const FolderEntry& a, const FolderEntry& b) {
    const int c = CompareIgnoringCase(a.name, b.name);
    // Names that differ only in case fall back to byte order, so the result does not depend on the
    // order readdir gave.
    return c != 0 ? c < 0 : a.name < b.name;
  });
  return result;
}

bool CreateFolders(std::string_view enginePath) {
  const std::string host = Host(enginePath);
  return !host.empty() && CreateHostFolders(host);
}

bool DeleteFile(std::string_view enginePath) {
  const std::string host = Host(enginePath);
  return !host.empty() && DeleteHostFile(host);
}

bool RenameFile(std::string_view fromEnginePath, std::string_view toEnginePath) {
  const std::string from = Host(fromEnginePath);
  const std::string to = Host(toEnginePath);
  // rename works only within one file system; across two it fails and nothing is copied.
  return !from.empty() && !to.empty() && rename(from.c_str(), to.c_str()) == 0;
}

bool SetFileModified(std::string_view enginePath, int64_t modified) {
  const std::string host = Host(enginePath);
  if (host.empty()) return false;
  timespec times[2];
  times[0].tv_sec = 0;
  // Leaves the access time as it is; AT_SYMLINK_NOFOLLOW below stamps a link itself, not its
  // target.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(modified);
  times[1].tv_nsec = 0;
  return utimensat(AT_FDCWD, host.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

uint32_t DosDateTimeFromUnix(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  tm local{};
  if (!localtime_r(&t, &local) || local.tm_year < 80) return (1u << 5 | 1u) << 16;  // 1980-01-01
  // Seven bits hold the year, up to 2107; a later date keeps its month, day and time. 2 January
  // 2000, 03:04:06 gives the date (20 << 9) | (1 << 5) | 2 = 10274 and the time (3 << 11) | (4 <<
  // 5) | 3 = 6275. An odd second is rounded down.
  if (local.tm_year > 80 + 127) local.tm_year = 80 + 127;
  const uint32_t date = static_cast<uint32_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) |
                                              local.tm_mday);
  const uint32_t time = static_cast<uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) |
                                              (local.tm_sec / 2));
  return (date << 16) | time;
}

int64_t UnixFromDosDateTime(uint32_t dosDateTime) {
  tm local{};
  const uint32_t date = dosDateTime >> 16;
  const uint32_t time = dosDateTime & 0xFFFF;
  local.tm_year = static_cast<int>((date >> 9) & 0x7F) + 80;
  local.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
  local.tm_mday = static_cast<int>(date & 0x1F);
  local.tm_hour = static_cast<int>(time >> 11);
  local.tm_min = static_cast<int>((time >> 5) & 0x3F);
  local.tm_sec = static_cast<int>((time & 0x1F) * 2);
  // Lets mktime work out whether daylight saving time held on that date, as the DOS form does not
  // record it. mktime also carries fields that are out of range: an input of 0 becomes 30 November
  // 1979.
  local.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&local));
}

// --- HostFile ---------------------------------------------------------------

HostFile::HostFile(HostFile&& other) noexcept : fd_(other.fd_), error_(std::move(other.error_)) {
  // Without this both objects would close the same descriptor.
  other.fd_ = -1;
}

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  // Moving an object onto itself would otherwise close its own file.
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    error_ = std::move(other.error_);
    other.fd_ = -1;
  }
  return *this;
}

HostFile::~HostFile() { Close(); }

bool HostFile::Begin(std::string_view enginePath, std::string& host) {
  Close();
  error_.clear();
  host = Host(enginePath);
  if (host.empty()) error_ = "no host path";
  return !host.empty();
}

bool HostFile::Open(std::string_view enginePath, Mode mode) {
  std::string host;
  if (!Begin(enginePath, host)) return false;
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW; break;
  }
  fd_ = open(host.c_str(), flags, 0666);
  if (fd_ < 0) {
    error_ = std::strerror(errno);
    return false;
  }
  // open accepts a folder for reading, so this check turns it away; the Create flags make open
  // itself fail on one.
  if (mode == Mode::Read || mode == Mode::ReadWrite) {
    struct stat st;
    if (fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
      error_ = "is a folder";
      Close();
      return false;
    }
  }
  return true;
}

bool HostFile::CreateTempBeside(std::string_view enginePath, std::string& tempEnginePath) {
  std::string host;
  if (!Begin(enginePath, host)) return false;
  const size_t slash = host.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : host.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
  // What a killed writer of the same file left goes first.
  RemoveLeftoverTemps(folder, [](std::string_view target, std::string_view file) { return target == file; }, name);
  // For "a/data.bin" the pattern is "a/.data.bin.XXXXXX". mkostemp writes the chosen characters
  // into it, so it holds the real name when it goes to HostToEngine. Staying in the same folder
  // lets a later RenameFile put it in place.
  std::string pattern = folder + "." + name + ".XXXXXX";
  fd_ = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) {
    error_ = std::strerror(errno);
    return false;
  }
  LockTempFile(fd_);
  // mkostemp creates the file readable by the owner only; give it the usual mode.
  const mode_t mask = umask(0);
  // umask can be read only by setting it, so the old value goes straight back. With a mask of 022
  // the file gets 0666 & ~022 = 0644.
  umask(mask);
  fchmod(fd_, 0666 & ~mask);
  tempEnginePath = HostToEngine(pattern);
  return true;
}

void HostFile::Close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

int64_t HostFile::Size() const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

namespace {

// Repeats a read call until count bytes came or the file ended; the bytes read,
// or -1 when the first call failed.
template <typename ReadCall>
int64_t ReadFully(void* buffer, uint64_t count, ReadCall read) {
  uint64_t done = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (done < count) {
    const ssize_t n = read(out + done, count - done, done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // An error after some bytes came is reported as a short read, so a caller must compare the
      // result with count.
      return done > 0 ? static_cast<int64_t>(done) : -1;
    }
    if (n == 0) break;
    done += static_cast<uint64_t>(n);
  }
  return static_cast<int64_t>(done);
}

}  // namespace

int64_t HostFile::ReadAt(uint64_t offset, void* buffer, uint64_t count) const {
  if (fd_ < 0) return -1;
  return ReadFully(buffer, count, [&](uint8_t* to, uint64_t n, uint64_t done) {
    return pread(fd_, to, n, static_cast<off_t>(offset + done));
  });
}

int64_t HostFile::Read(void* buffer, uint64_t count) {
  if (fd_ < 0) return -1;
  // The third argument goes unused, since read moves the position on by itself; ReadAt has to add
  // it to the offset.
  return ReadFully(buffer, count, [&](uint8_t* to, uint64_t n, uint64_t) { return ::read(fd_, to, n); });
}

bool HostFile::Write(const void* data, uint64_t count) {
  if (fd_ < 0) return false;
  uint64_t done = 0;
  const auto* in = static_cast<const uint8_t*>(data);
  while (done < count) {
    const ssize_t n = ::write(fd_, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write that takes nothing counts as failure, or the loop might never end.
    if (n == 0) return false;
    done += static_cast<uint64_t>(n);
  }
  return true;
}

int64_t HostFile::Seek(int64_t offset, int origin) {
  if (fd_ < 0) return -1;
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
  if (whence < 0) return -1;
  const off_t r = lseek(fd_, static_cast<off_t>(offset), whence);
  return r < 0 ? -1 : static_cast<int64_t>(r);
}

bool HostFile::Truncate(uint64_t size) { return fd_ >= 0 && ftruncate(fd_, static_cast<off_t>(size)) == 0; }

bool HostFile::Sync() { return fd_ >= 0 && fsync(fd_) == 0; }

bool HostFile::CopyFrom(const HostFile& source, uint64_t offset, uint64_t count) {
  if (fd_ < 0 || source.fd_ < 0) return false;
  // copy_file_range moves in forward and leaves the source's own position alone; the null offset
  // makes it write at this file's position and move that. If it stops early, the loop below goes
  // on from there: of 100000 bytes with 40000 copied, it reads the other 60000 at in. A source
  // that ends too soon gives false, with the bytes so far already written.
  loff_t in = static_cast<loff_t>(offset);
  uint64_t left = count;
  while (left > 0) {
    const ssize_t n = copy_file_range(source.fd_, &in, fd_, nullptr, left, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    left -= static_cast<uint64_t>(n);
  }
  // Fall back to reading and writing where the kernel cannot copy (or stopped).
  uint8_t buffer[1 << 16];
  while (left > 0) {
    const uint64_t chunk = left < sizeof buffer ? left : sizeof buffer;
    const int64_t n = source.ReadAt(static_cast<uint64_t>(in), buffer, chunk);
    if (n <= 0 || !Write(buffer, static_cast<uint64_t>(n))) return false;
    in += n;
    left -= static_cast<uint64_t>(n);
  }
  return true;
}

}  // namespace platform
