/*
 * Splits engine paths into folder, name and extension, and checks names that come from outside.
 * NormaliseDataName and IsSafeDataName share Normalise, so they accept exactly the same names; one
 * throws where the other returns false. The helpers only work on text and never look at the disk.
 */
#include "foundation/path_names.h"

#include "foundation/errors.h"

namespace foundation {

namespace {
// '/' doesn't count here, so the Extract functions treat "a/b" as one name until it has been
// normalised.
inline bool IsSeparator(char c) { return c == '\\' || c == ':'; }
inline bool IsControl(char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }

// Collects characters into part and lets flush join the parts with one '\': "data/./maps//a.txt"
// becomes "data\maps\a.txt". When it returns false, out may hold a partial name.
bool Normalise(std::string_view name, std::string& out) {
  out.clear();
  if (name.empty() || IsAbsoluteName(name)) return false;
  std::string part;
  auto flush = [&]() -> bool {
    if (part.empty() || part == ".") {
      part.clear();
      return true;
    }
    if (part == "..") return false;
    if (!out.empty()) out.push_back('\\');
    out += part;
    part.clear();
    return true;
  };
  for (char c : name) {
    if (IsControl(c) || c == ':') return false;
    if (c == '\\' || c == '/') {
      if (!flush()) return false;
    } else {
      part.push_back(c);
    }
  }
  // The last part has no separator after it, so it's flushed here; a final ".." is refused this
  // way too.
  if (!flush()) return false;
  // A trailing separator names a folder: keep it.
  const char last = name.back();
  if ((last == '\\' || last == '/') && !out.empty()) out.push_back('\\');
  // A name made only of dropped parts, such as "./", is refused as well.
  return !out.empty();
}
}  // namespace

std::string IncludeTrailingBackslash(std::string_view path) {
  std::string r(path);
  if (r.empty() || r.back() != '\\') r.push_back('\\');
  return r;
}

std::string ExcludeTrailingBackslash(std::string_view path) {
  std::string r(path);
  if (!r.empty() && r.back() == '\\') r.pop_back();
  return r;
}

std::string ExtractFilePath(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return std::string(path.substr(0, i));
  }
  return std::string();
}

std::string ExtractFileName(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return std::string(path.substr(i));
  }
  return std::string(path);
}

std::string ExtractFileExt(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    const char c = path[i - 1];
    // A dot in a folder name isn't an extension: "mods.old\readme" has none.
    if (IsSeparator(c)) break;
    if (c == '.') return std::string(path.substr(i - 1));
  }
  return std::string();
}

std::string ChangeFileExt(std::string_view path, std::string_view extension) {
  const std::string ext = ExtractFileExt(path);
  return std::string(path.substr(0, path.size() - ext.size())) + std::string(extension);
}

bool IsAbsoluteName(std::string_view path) {
  if (path.empty()) return false;
  if (path[0] == '\\' || path[0] == '/') return true;
  return path.size() >= 2 && path[1] == ':';
}

bool IsSafeDataName(std::string_view name) {
  std::string out;
  return Normalise(name, out);
}

std::string NormaliseDataName(std::string_view name, std::string_view what) {
  std::string out;
  if (!Normalise(name, out)) {
    throw EBadName(std::string(what) + ": bad name '" + std::string(name) + "'");
  }
  return out;
}

bool IsPlainComponent(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '\\' || c == '/' || c == ':' || IsControl(c)) return false;
  }
  return true;
}

}  // namespace foundation
