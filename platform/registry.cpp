/*
 * Maps a registry path to a host folder and keeps the key's values in one text file there. A
 * RegistryKey fixes its folder when it is built, so a later SetRegistryRoot does not move it.
 * ReadValue parses the file afresh on each call. WriteValue and DeleteValue both go through
 * Change, which locks the key, reads its list, edits it and rewrites the whole file.
 * ParseRegistryValues and FormatRegistryValues must agree on the escaping, or stored names and
 * values would change on the way.
 */
#include "platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/host_files.h"
#include "platform/platform_state.h"

namespace platform {

namespace {

// The override, in the platform's owner record.
std::mutex& rootMutex = PlatformState.registryRootLock;
std::string& rootOverride = PlatformState.registryRoot;

constexpr const char* kValuesFile = ".values";
// The lock has a file of its own because each write replaces .values: a lock on the replaced file
// would not stop a writer that opens the new one.
constexpr const char* kLockFile = ".lock";

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool SameAsciiText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

void AppendEscapedByte(std::string& out, unsigned char c) {
  static const char* hex = "0123456789ABCDEF";
  out.push_back('%');
  out.push_back(hex[c >> 4]);
  out.push_back(hex[c & 15]);
}

// A key component as a folder name: lower case, escaped, never "." or "..".
std::string ComponentFolderName(std::string_view component) {
  // Escaping a leading '.' turns ".." into "%2E." and ".lock" into "%2Elock". '/' becomes "%2F"
  // and '%' itself "%25", so two components that differ after folding never share a folder.
  std::string out;
  for (size_t i = 0; i < component.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(FoldAscii(component[i]));
    const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
                       c == '-' || (c == '.' && i > 0);
    if (plain) out.push_back(static_cast<char>(c));
    else AppendEscapedByte(out, c);
  }
  return out;
}

// Escapes '%', '=' (when asked) and control bytes for one line of the values file.
std::string EscapeField(std::string_view text, bool escapeEquals) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // A line feed would end the line and a '%' would start an escape, so both are escaped. '='
    // matters only in a name, because the parser splits at the first one: name "a=b" with value
    // "c=d" is stored as "a%3Db=c=d".
    if (c < 0x20 || c == 0x7F || c == '%' || (escapeEquals && c == '=')) AppendEscapedByte(out, c);
    else out.push_back(ch);
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string UnescapeField(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A '%' without two hex digits behind it stays as it is. "%3D" gives 3 * 16 + 13 = 61, which
    // is '='.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

using ValueList = RegistryValues;

}  // namespace

ValueList ParseRegistryValues(std::string_view file) {
  ValueList values;
  size_t pos = 0;
  while (pos < file.size()) {
    size_t end = file.find('\n', pos);
    if (end == std::string_view::npos) end = file.size();
    const std::string_view line = file.substr(pos, end - pos);
    const size_t eq = line.find('=');
    if (eq != std::string_view::npos) {
      values.emplace_back(UnescapeField(line.substr(0, eq)), UnescapeField(line.substr(eq + 1)));
    }
    pos = end + 1;
  }
  return values;
}

std::string FormatRegistryValues(const ValueList& values) {
  std::string out;
  for (const auto& [name, value] : values) {
    out += EscapeField(name, true);
    out.push_back('=');
    out += EscapeField(value, false);
    out.push_back('\n');
  }
  return out;
}

namespace {

std::string DefaultRoot() {
  // This folder is taken as it is, even when relative, and goes before both config folders.
  if (const char* env = std::getenv("QUEL_REGISTRY_ROOT"); env && *env) return env;
  std::string config;
  // A relative XDG_CONFIG_HOME is invalid and ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    config = std::string(home) + "/.config";
  } else {
    return std::string();
  }
  return config + "/quel/registry";
}

// An exclusive lock on the key's lock file, released on destruction.
class KeyLock {
 public:
  explicit KeyLock(const std::string& folder) {
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile, which would otherwise
    // share the locked open file.
    fd_ = ::open((folder + kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
      // A signal only interrupts the wait, so the lock is tried again; any other error leaves
      // Held() false.
      if (errno != EINTR) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~KeyLock() {
    if (fd_ >= 0) {
      ::flock(fd_, LOCK_UN);
      ::close(fd_);
    }
  }
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace

std::string RegistryRoot() {
  std::string root;
  {
    std::lock_guard<std::mutex> lock(rootMutex);
    root = rootOverride;
  }
  if (root.empty()) root = DefaultRoot();
  // Names are appended straight to the root, so the ending slash must be there.
  if (!root.empty() && root.back() != '/') root.push_back('/');
  return root;
}

void SetRegistryRoot(std::string hostFolder) {
  std::lock_guard<std::mutex> lock(rootMutex);
  rootOverride = std::move(hostFolder);
}

RegistryKey::RegistryKey(std::string_view path) {
  std::string folder = RegistryRoot();
  if (folder.empty()) return;
  size_t pos = 0;
  while (pos <= path.size()) {
    // The path Game\My Key adds "game/my key/" to the root; an empty path gives the key at the
    // root itself.
    size_t end = path.find('\\', pos);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view component = path.substr(pos, end - pos);
    if (!component.empty()) folder += ComponentFolderName(component) + "/";
    pos = end + 1;
  }
  folder_ = std::move(folder);
}

bool RegistryKey::ReadValue(std::string_view name, std::string& value) const {
  if (!Valid()) return false;
  std::string file;
  if (!ReadHostFile(folder_ + kValuesFile, file)) return false;
  for (auto& [n, v] : ParseRegistryValues(file)) {
    // The first match wins, the same one that Change keeps; without a match the caller's value is
    // left as it was.
    if (SameAsciiText(n, name)) {
      value = std::move(v);
      return true;
    }
  }
  return false;
}

bool RegistryKey::WriteValue(std::string_view name, std::string_view value) {
  return Change(name, &value);
}

bool RegistryKey::DeleteValue(std::string_view name) { return Change(name, nullptr); }

bool RegistryKey::Change(std::string_view name, const std::string_view* value) {
  if (!Valid()) return false;
  // With no folder there is nothing to remove, so a delete does not create the folder and its lock
  // file.
  if (value == nullptr && !HostFolderExists(folder_)) return true;
  if (!CreateHostFolders(folder_, 0700)) return false;
  KeyLock lock(folder_);
  if (!lock.Held()) return false;
  std::string file;
  const std::string path = folder_ + kValuesFile;
  // An existing file that cannot be read stops the change; going on with an empty list would wipe
  // out the key's other values.
  if (HostFileExists(path) && !ReadHostFile(path, file)) return false;
  ValueList values = ParseRegistryValues(file);
  bool found = false;
  // On a write the first match takes the new value and later duplicates are erased; a delete
  // erases every match. The index stays put after an erase, since the next value moves into that
  // place.
  for (size_t i = 0; i < values.size();) {
    if (SameAsciiText(values[i].first, name)) {
      if (value != nullptr && !found) {
        values[i].second = std::string(*value);
        found = true;
        ++i;
        continue;
      }
      values.erase(values.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
  if (value != nullptr && !found) values.emplace_back(std::string(name), std::string(*value));
  return WriteHostFileAtomic(path, FormatRegistryValues(values), 0600);
}

}  // namespace platform
