/*
 * Translates between engine paths with '\' and host paths with '/', and finds the program's
 * folder. An engine path is first converted by separator, then matched against the disk component
 * by component, because the engine's spelling may differ in case from the real names. The program
 * folder comes from an override under a lock, then the environment, then the executable's
 * location.
 */
#include "platform/host_paths.h"

#include <algorithm>
#include "platform/platform_state.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// The override, in the platform's owner record.
std::mutex& folderMutex = PlatformState.programFolderLock;
// Empty means no override is set.
std::string& folderOverride = PlatformState.programFolder;

// Folds ASCII letters only; other UTF-8 bytes must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// The folder as a whole path ending in a slash: the engine takes the program
// folder's paths as rooted, so one named from the current folder is joined to it.
std::string WholeFolder(std::string folder) {
  // The error_code form doesn't throw when the current folder can't be read; the folder then stays
  // as given.
  std::error_code error;
  const std::filesystem::path whole = std::filesystem::absolute(folder, error);
  if (!error) folder = whole.lexically_normal().string();
  // back() needs a non-empty string, which both callers check beforehand.
  if (folder.back() != '/') folder.push_back('/');
  return folder;
}

// lstat doesn't follow links, so a dangling link counts as existing.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name ignoring case, or empty.
std::string FindIgnoringCase(const std::string& folder, std::string_view name) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return std::string();
  std::string found;
  while (dirent* e = readdir(dir)) {
    if (EqualsIgnoringCase(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

std::string ExecutablePath() {
  std::vector<char> buf(4096);
  // readlink adds no terminator, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return std::string();
  return std::string(buf.data(), static_cast<size_t>(n));
}

}  // namespace

std::string EngineToHost(std::string_view enginePath) {
  // A drive path such as "C:\x" has no host counterpart and becomes empty.
  if (enginePath.size() >= 2 && enginePath[1] == ':') return std::string();
  std::string r(enginePath);
  for (char& c : r) {
    if (c == '\\') c = '/';
  }
  return r;
}

std::string HostToEngine(std::string_view hostPath) {
  std::string r(hostPath);
  for (char& c : r) {
    if (c == '/') c = '\\';
  }
  return r;
}

std::string ShownPath(std::string_view enginePath) {
  // Returned unchanged, since EngineToHost would give an empty string here.
  if (enginePath.size() >= 2 && enginePath[1] == ':') return std::string(enginePath);
  // A folder joined to a name with a separator of its own shows one separator.
  std::string shown = EngineToHost(enginePath);
  shown.erase(std::unique(shown.begin(), shown.end(), [](char a, char b) { return a == '/' && b == '/'; }), shown.end());
  return shown;
}

// With "data/maps" on disk, "Data/MAPS/new.txt" becomes "data/maps/new.txt": existing parts take
// their real spelling, and a missing part and those after it keep the given one. Repeated slashes
// collapse into one.
std::string ResolveHostPath(std::string_view hostPath) {
  if (hostPath.empty()) return std::string();
  std::string result;
  size_t i = 0;
  if (hostPath[0] == '/') {
    result = "/";
    i = 1;
  }
  bool resolving = true;  // stops at the first component that does not exist
  while (i <= hostPath.size()) {
    size_t j = hostPath.find('/', i);
    if (j == std::string_view::npos) j = hostPath.size();
    std::string_view part = hostPath.substr(i, j - i);
    if (!part.empty()) {
      std::string name(part);
      if (resolving && part != "." && part != "..") {
        // The exact spelling wins and saves a folder scan; it also settles the choice when names
        // differ only in case.
        if (!Exists(result + name)) {
          std::string match = FindIgnoringCase(result, part);
          if (!match.empty()) name = match;
          else resolving = false;
        }
      }
      result += name;
      if (j < hostPath.size()) result.push_back('/');
    } else if (j < hostPath.size() && !result.empty() && result.back() != '/') {
      result.push_back('/');
    }
    i = j + 1;
  }
  return result;
}

std::string ResolveEnginePath(std::string_view enginePath) {
  return ResolveHostPath(EngineToHost(enginePath));
}

// The override is copied out under the lock, which is released before the slower lookups. For
// "/opt/game/run" the last step gives "/opt/game/", slash kept, so a file name can be appended
// directly.
std::string ProgramFolder() {
  {
    std::lock_guard<std::mutex> lock(folderMutex);
    if (!folderOverride.empty()) return folderOverride;
  }
  if (const char* env = std::getenv("QUEL_PROGRAM_FOLDER"); env && *env) return WholeFolder(env);
  const std::string exe = ExecutablePath();
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

void SetProgramFolder(std::string hostFolder) {
  // Made whole before locking, so the lock covers just the assignment. An empty folder clears the
  // override.
  if (!hostFolder.empty()) hostFolder = WholeFolder(std::move(hostFolder));
  std::lock_guard<std::mutex> lock(folderMutex);
  folderOverride = std::move(hostFolder);
}

std::string ProgramFolderEngine() { return HostToEngine(ProgramFolder()); }

// Empty when the executable's path can't be read.
std::string ProgramFileName() {
  const std::string exe = ExecutablePath();
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? exe : exe.substr(slash + 1);
}

}  // namespace platform
