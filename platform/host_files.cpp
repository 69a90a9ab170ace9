/*
 * Wraps POSIX calls on files and folders, reporting failure through return values. Replacing a
 * whole file is the main path: leftovers for the same target are swept, a temporary file is made
 * beside it, locked, written, flushed and renamed. The sweep recognises temporaries by parsing
 * their names and tells abandoned ones by trying their lock, so the name maker, the parser and the
 * locking must change together.
 */
#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <random>

namespace platform {

namespace {

// Loops because write may accept only part of the bytes; an interrupted call is repeated from the
// same offset. Empty input succeeds without a write.
bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Staying in the target's folder keeps the later rename within one file system. The shape must
// match what LeftoverTempTarget parses: "save.dat" in process 812 may give
// "save.dat.tmp812_00000000000000ff", the number padded to 16 digits.
std::string TemporaryNameBeside(const std::string& path) {
  static thread_local std::mt19937_64 gen{std::random_device{}()};
  char tail[40];
  std::snprintf(tail, sizeof tail, ".tmp%d_%016llx", static_cast<int>(::getpid()),
                static_cast<unsigned long long>(gen()));
  return path + tail;
}

}  // namespace

bool HostFileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HostFolderExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateHostFolders(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  if (HostFolderExists(path)) return true;
  size_t pos = 0;
  while (pos != std::string::npos) {
    // Searching from pos + 1 skips a leading slash: "/a/b" is tried as "/a", then "/a/b", where
    // npos makes substr take the whole path and ends the loop.
    pos = path.find('/', pos + 1);
    const std::string part = path.substr(0, pos);
    if (part.empty() || HostFolderExists(part)) continue;
    // EEXIST is accepted because another process may create the folder after the check above; the
    // final check still rejects a plain file of that name.
    if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
  }
  return HostFolderExists(path);
}

bool ListHostFolder(const std::string& path, HostFolderEntries& entries) {
  entries = {};
  DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
  if (!dir) return false;
  std::string base = path;
  if (!base.empty() && base.back() != '/') base.push_back('/');
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    // An entry that vanished since readdir is left out instead of failing the listing.
    if (::lstat((base + name).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) entries.folders.push_back(name);
    else entries.files.push_back(name);
  }
  ::closedir(dir);
  return true;
}

bool DeleteHostFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RemoveHostFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool ReadHostFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Bytes read before the error stay in the output, so the result must be checked before using
      // them.
      ok = false;
      break;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

namespace {

bool SameTarget(std::string_view target, std::string_view name) { return target == name; }

bool IsAlphaNumeric(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Lower case only, as "%016llx" prints it.
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

// Both shapes need a non-empty target. ".a.cfg.Ab12Z9" has 13 characters with a dot at index 6, so
// 5 characters from index 1 give "a.cfg".
std::string LeftoverTempTarget(std::string_view name) {
  // ".<target>.XXXXXX": six letters or digits of mkostemp.
  if (name.size() > 8 && name[0] == '.' && name[name.size() - 7] == '.' &&
      std::all_of(name.end() - 6, name.end(), IsAlphaNumeric))
    return std::string(name.substr(1, name.size() - 8));
  // "<target>.tmp<pid>_<16 hex digits>".
  const size_t tmp = name.rfind(".tmp");
  // Searching from the end lets the target hold underscores itself: "my_a.tmp12_0123456789abcdef"
  // gives "my_a".
  const size_t mark = name.rfind('_');
  if (tmp != std::string_view::npos && tmp > 0 && mark != std::string_view::npos && mark > tmp + 4 &&
      name.size() - mark - 1 == 16 && std::all_of(name.begin() + mark + 1, name.end(), IsHexDigit) &&
      std::all_of(name.begin() + tmp + 4, name.begin() + mark, [](char c) { return c >= '0' && c <= '9'; }))
    return std::string(name.substr(0, tmp));
  return {};
}

// Waits for the lock, retrying after signals. The lock belongs to the open file, so the system
// drops it when the writer dies, which is what makes a leftover recognisable.
void LockTempFile(int fd) {
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

int RemoveLeftoverTemps(const std::string& folder, bool (*wanted)(std::string_view, std::string_view),
                        std::string_view arg) {
  HostFolderEntries entries;
  if (!ListHostFolder(folder, entries)) return 0;
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base.push_back('/');
  int removed = 0;
  for (const std::string& name : entries.files) {
    const std::string target = LeftoverTempTarget(name);
    if (target.empty() || !wanted(target, arg)) continue;
    const std::string path = base + name;
    // Listed files include symbolic links; O_NOFOLLOW makes opening one fail, so it is skipped.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // A living writer holds the lock: its file stays.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0) ++removed;
    ::close(fd);
  }
  return removed;
}

bool WriteHostFileAtomic(const std::string& path, std::string_view bytes, unsigned mode) {
  const size_t slash = path.rfind('/');
  RemoveLeftoverTemps(slash == std::string::npos ? std::string() : path.substr(0, slash),
                      &SameTarget, slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1));
  const std::string temp = TemporaryNameBeside(path);
  // O_EXCL refuses an existing name, so two writers can't share one temporary file.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  LockTempFile(fd);
  // Renamed while still open (and locked), so that no cleaner takes it between.
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // Reached only after fsync succeeded, so the target's name isn't moved to data still waiting to
  // be flushed.
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  // close stands first so that it runs even when ok is already false.
  ok = (::close(fd) == 0) && ok;
  return ok;
}

HostFileWriter::~HostFileWriter() { Close(); }

bool HostFileWriter::Create(const std::string& path) {
  // A writer used again releases its earlier descriptor first.
  Close();
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

bool HostFileWriter::Write(std::string_view bytes) { return fd_ >= 0 && WriteAll(fd_, bytes); }

void HostFileWriter::Close() {
  if (fd_ >= 0) ::close(fd_);
  // Resetting to -1 makes a second Close, or the destructor after it, harmless.
  fd_ = -1;
}

}  // namespace platform
