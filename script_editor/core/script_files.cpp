/*
 * Splits and completes paths for file names and tab captions, reads the word or numbers near a
 * caret column, and keeps small settings and window places in the registry. The path helpers build
 * on one another: FolderPart keeps its trailing separator and ExtensionPart its dot, so a default
 * folder or extension passed in needs the same form. Typed settings go through ReadString and
 * WriteString as text, while window places use the shared EditorRegTree.
 */
#include "script_editor/core/script_files.h"

#include "foundation/pascal.h"
#include "platform/registry.h"

namespace script_editor {

namespace {

bool WordChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c > 128;
}

size_t LastSeparator(std::string_view path) { return path.find_last_of("\\/"); }

// The longest value a tree reads.
constexpr size_t kMaxValueBytes = 250;

}  // namespace

// The dot is not among the kept characters, so this has to run before an extension is added:
// "a.pas" would become "a_pas".
std::string FilterFileName(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool kept = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' ||
                      u == '/' || u == ':' || u == '\\' || u == '_';
    if (!kept) c = '_';
  }
  return out;
}

std::string FileNamePart(std::string_view path) {
  const size_t at = LastSeparator(path);
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string FolderPart(std::string_view path) {
  const size_t at = LastSeparator(path);
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

std::string ExtensionPart(std::string_view path) {
  // Searching only the name part keeps a dot in a folder from counting: "v1.2\main" has no
  // extension.
  const std::string name = FileNamePart(path);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string NormalizeExtension(std::string_view ext) {
  if (ext.empty() || ext.front() == '.') return std::string(ext);
  return "." + std::string(ext);
}

std::string TabCaption(std::string_view file, std::string_view default_ext) {
  std::string name = FileNamePart(file);
  const std::string ext = ExtensionPart(name);
  // The comparison includes the dot, so a default of "pas" would not match. "Main.PAS" with ".pas"
  // gives "Main".
  if (!ext.empty() && foundation::SameText(ext, default_ext)) name.erase(name.size() - ext.size());
  return name;
}

std::string SavedTabCaption(std::string_view file, std::string_view default_ext, std::string_view default_dir) {
  const std::string folder = FolderPart(file);
  const std::string caption = TabCaption(file, default_ext);
  // The folder ends with its separator, so default_dir matches only when it does too. A bare name
  // has an empty folder and gains no prefix.
  return foundation::SameText(folder, default_dir) ? caption : folder + caption;
}

std::string CompleteFileName(std::string_view name, std::string_view default_ext, std::string_view default_dir) {
  std::string out(name);
  // A name ending in a dot has the extension "." here and gets nothing appended.
  if (ExtensionPart(out).empty()) out += std::string(default_ext);
  // Nothing is put between the two parts, so default_dir must bring its own trailing separator.
  if (FolderPart(out).empty()) out = std::string(default_dir) + out;
  return out;
}

std::string CaretPanelText(int32_t column, int32_t line) {
  return foundation::IntToStr(column) + ":  " + foundation::IntToStr(line) + "   ";
}

std::string WordAt(std::string_view line, int32_t column, int32_t& start) {
  start = 0;
  // Column size + 1 is the caret behind the last character, from which a word to the left can
  // still be found.
  if (column < 1 || column > static_cast<int32_t>(line.size()) + 1) return {};
  // Both ends grow outwards from the gap before the column, so a caret just behind a word finds
  // it: in "foo bar", column 4 gives "foo" with start 1.
  size_t begin = static_cast<size_t>(column - 1), end = begin;
  while (begin > 0 && WordChar(static_cast<unsigned char>(line[begin - 1]))) --begin;
  while (end < line.size() && WordChar(static_cast<unsigned char>(line[end]))) ++end;
  if (end == begin) return {};
  start = static_cast<int32_t>(begin + 1);
  return std::string(line.substr(begin, end - begin));
}

void NumbersAtCaret(std::string_view line, int32_t column, int32_t& first, int32_t& second) {
  first = second = -1;
  if (column < 1) column = 1;
  const size_t from = static_cast<size_t>(column - 1);
  if (from >= line.size()) return;
  // A run crossing the window's end is cut there, and one begun before the column loses its front:
  // "12, 345" from column 2 gives 2 and 345.
  const std::string_view part = line.substr(from, 11);
  int32_t* targets[2] = {&first, &second};
  int found = 0;
  for (size_t i = 0; i < part.size() && found < 2;) {
    if (part[i] < '0' || part[i] > '9') {
      ++i;
      continue;
    }
    int64_t value = 0;
    while (i < part.size() && part[i] >= '0' && part[i] <= '9') {
      // Past INT32_MAX the value stops growing but i still advances, so the rest of a long run is
      // not taken for the second number. The store below then caps the value.
      if (value < INT32_MAX) value = value * 10 + (part[i] - '0');
      ++i;
    }
    *targets[found++] = static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value);
  }
}

TScriptEditorSettings::TScriptEditorSettings(std::string name) : path_("Software\\Vesno\\" + std::move(name)) {}

std::string TScriptEditorSettings::ReadString(std::string_view name, std::string_view fallback) const {
  std::string value;
  // An overlong value counts as unreadable and yields the fallback, not a shortened text.
  if (!platform::RegistryKey(path_).ReadValue(name, value) || value.size() > kMaxValueBytes)
    return std::string(fallback);
  return value;
}

void TScriptEditorSettings::WriteString(std::string_view name, std::string_view value) {
  platform::RegistryKey(path_).WriteValue(name, value);
}

bool TScriptEditorSettings::ReadBool(std::string_view name, bool fallback) const {
  // Stored text other than "1" reads as false, even when the fallback is true.
  return ReadString(name, fallback ? "1" : "0") == "1";
}

void TScriptEditorSettings::WriteBool(std::string_view name, bool value) { WriteString(name, value ? "1" : "0"); }

int32_t TScriptEditorSettings::ReadInteger(std::string_view name, int32_t fallback) const {
  // The fallback serves twice: as text when nothing usable is stored, and as a number when the
  // stored text does not parse.
  return foundation::StrToIntDef(ReadString(name, foundation::IntToStr(fallback)), fallback);
}

void TScriptEditorSettings::WriteInteger(std::string_view name, int32_t value) {
  WriteString(name, foundation::IntToStr(value));
}

}  // namespace script_editor

#include "foundation/reg_tree.h"

namespace script_editor {

namespace {
// What "<Name>Left" reads as when the tree does not hold it.
constexpr int32_t kNoStoredPlace = -10000;
}  // namespace

bool ReadFormPlace(const std::string& name, TFormPlace& place) {
  const foundation::TRegTree* tree = foundation::RegistryTrees.EditorRegTree.get();
  // Left alone decides whether a place is stored, so a real left of -10000 would read as none.
  // Returning here leaves place as the caller filled it.
  if (!tree || tree->ReadInteger(name + "Left", kNoStoredPlace) == kNoStoredPlace) return false;
  place.left = tree->ReadInteger(name + "Left", place.left);
  place.top = tree->ReadInteger(name + "Top", place.top);
  place.width = tree->ReadInteger(name + "Width", place.width);
  place.height = tree->ReadInteger(name + "Height", place.height);
  return true;
}

void WriteFormPlace(const std::string& name, const TFormPlace& place) {
  foundation::TRegTree* tree = foundation::RegistryTrees.EditorRegTree.get();
  // Without a tree the place is dropped, and the caller is not told.
  if (!tree) return;
  tree->WriteInteger(name + "Left", place.left);
  tree->WriteInteger(name + "Top", place.top);
  tree->WriteInteger(name + "Width", place.width);
  tree->WriteInteger(name + "Height", place.height);
}

}  // namespace script_editor
