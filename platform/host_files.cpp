#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace platform {

namespace {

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
    pos = path.find('/', pos + 1);
    const std::string part = path.substr(0, pos);
    if (part.empty() || HostFolderExists(part)) continue;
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
      ok = false;
      break;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

bool WriteHostFileAtomic(const std::string& path, std::string_view bytes, unsigned mode) {
  const std::string temp = TemporaryNameBeside(path);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

HostFileWriter::~HostFileWriter() { Close(); }

bool HostFileWriter::Create(const std::string& path) {
  Close();
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

bool HostFileWriter::Write(std::string_view bytes) { return fd_ >= 0 && WriteAll(fd_, bytes); }

void HostFileWriter::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace platform
