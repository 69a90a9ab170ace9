// The script editor window's rules for file names, tab captions and its status
// line, its small settings tree, and the word and number readers of the code
// control: the Qt-free parts of the window's operations.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace script_editor {

// A proposed new file name with every character but letters, digits, '-', '/',
// ':', '\' and '_' made '_' ("my module" becomes "my_module").
std::string FilterFileName(std::string_view name);
// The name part of a path (after the last '\' or '/').
std::string FileNamePart(std::string_view path);
// The folder part, ending with its separator; empty for a bare name.
std::string FolderPart(std::string_view path);
// The extension with its '.', empty when none.
std::string ExtensionPart(std::string_view path);
// The default extension as stored: with a leading '.'.
std::string NormalizeExtension(std::string_view ext);
// A tab's caption: the file name without folder, without the extension when it
// is the default extension (ignoring case).
std::string TabCaption(std::string_view file, std::string_view default_ext);
// The caption after a save under a new name: the folder goes only when it is the
// default folder (ignoring case).
std::string SavedTabCaption(std::string_view file, std::string_view default_ext, std::string_view default_dir);
// A name to open or save: the default extension when it has none, the default
// folder when it has no folder.
std::string CompleteFileName(std::string_view name, std::string_view default_ext, std::string_view default_dir);

// The status line's panels.
std::string CaretPanelText(int32_t column, int32_t line);  // "<column>:  <line>   "
inline const char* ModifiedPanelText(bool modified) { return modified ? "Modified" : ""; }
inline const char* InsertPanelText(bool insert) { return insert ? "Insert" : "Overwrite "; }

// `TMyEdit.WordAt`: the word around column (from 1) of the line and its start
// column; an empty word and 0 when the column lies more than one past the end.
// Word characters: letters, digits, '_' and characters above 128.
std::string WordAt(std::string_view line, int32_t column, int32_t& start);
// `TMyEdit.NumbersAtCaret`: the first two digit runs in the line from the column
// over at most 10 more characters; -1 for a missing one.
void NumbersAtCaret(std::string_view line, int32_t column, int32_t& first, int32_t& second);

// The script editor's settings tree: text values under
// HKEY_CURRENT_USER\Software\Vesno\<name> of the settings registry. Reads fall
// back to the default on any failure.
class TScriptEditorSettings {
 public:
  explicit TScriptEditorSettings(std::string name);
  std::string ReadString(std::string_view name, std::string_view fallback) const;
  void WriteString(std::string_view name, std::string_view value);
  bool ReadBool(std::string_view name, bool fallback) const;
  void WriteBool(std::string_view name, bool value);
  int32_t ReadInteger(std::string_view name, int32_t fallback) const;
  void WriteInteger(std::string_view name, int32_t value);

 private:
  std::string path_;
};

}  // namespace script_editor

namespace script_editor {

// `TEdForm`'s place: a window's left, top, width and height kept in the
// editor's settings tree as "<Name>Left", "<Name>Top", "<Name>Width" and
// "<Name>Height" (Name: the window's component name, e.g. FHEdit).
struct TFormPlace {
  int32_t left = 0, top = 0, width = 0, height = 0;
};
// The stored place when the tree holds "<Name>Left" (each value defaulting to
// the current one); false, with place untouched, when it holds none.
bool ReadFormPlace(const std::string& name, TFormPlace& place);
// Stores the place (the editor writes its windows' places when it closes).
void WriteFormPlace(const std::string& name, const TFormPlace& place);

}  // namespace script_editor
