// `TMyEdit`: the code control of the script editor, one per open module.
//
// It stands on QScintilla, which keeps the text and gives the caret, the
// blocks (Alt+drag for a column block), the clipboard, scrolling and the undo
// list: typed characters are undone together back to the last caret move, a
// line break or a pasted block as a whole. This class adds what the script
// editor needs on top: the DUZA lexer with the shared colour scheme, the gutter
// with line numbers, breakpoints (a click toggles one) and bookmarks, the
// execution line, the search mark, the two-key block commands (Ctrl+K and
// Ctrl+Q prefixes), completion on Ctrl+Space, the hover hint with a script
// value, and loading and saving through the core (CR LF out, tabs expanded in,
// a temporary file and a rename, no silent overwrite of a file changed on disk).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <Qsci/qsciscintilla.h>

#include "script_editor/core/find_replace.h"
#include "script_editor/core/script_text.h"
#include "script_editor/core/syntax_scanner.h"

namespace script_editor {

class TDuzaLexer;

class TMyEdit : public QsciScintilla, public TSearchTarget {
 public:
  explicit TMyEdit(QWidget* parent);

  // Events (empty: nothing happens).
  std::function<void()> on_change;                  // `OnChange`
  std::function<void()> on_cursor_move;             // `OnCursorMove`
  std::function<void()> on_insert_state_change;     // `OnInsertStateChange`
  std::function<void()> on_all_changes_removed;     // `OnAllChangesRemoved`
  std::function<void(int32_t line, bool state)> on_breakpoint_changed;  // `OnBreakPointChanged`
  // Find, find next and replace (Ctrl+F, Ctrl+L, Ctrl+R); the window sets them.
  std::function<void()> on_find, on_find_next, on_replace;
  // Ctrl+Space: the completion text for the word (empty: nothing inserted).
  std::function<std::string(const std::string& word, QPoint at)> on_complete;
  // The hover hint of a word ("" none).
  std::function<std::string(const std::string& word)> on_hover;

  // `TMyEdit.LoadFromFile`: false when the file is missing or unreadable.
  bool LoadFromFile(const std::string& hostPath);
  // `TMyEdit.SaveToFile`: see TSaveResult; overwrite writes over a file changed on disk.
  TSaveResult SaveToFile(const std::string& hostPath, bool overwrite);
  const std::string& GetFileName() const { return file_name_; }  // `TMyEdit.GetFileName`
  void SetFileName(const std::string& name) { file_name_ = name; }  // `TMyEdit.SetFileName`
  bool Modified() const { return isModified(); }                  // `TMyEdit.Modified`
  bool InsertMode() const { return !overwriteMode(); }            // `TMyEdit.InsertMode`
  void SetInsertMode(bool insert) { setOverwriteMode(!insert); }  // `TMyEdit.SetInsertMode`
  // `TMyEdit.GetCaret`, `TMyEdit.SetCaret`: column and line from 1.
  void GetCaret(int32_t& column, int32_t& line) const;
  void SetCaret(int32_t column, int32_t line);
  int32_t LineCount() const override { return lines(); }  // `TMyEdit.LineCount`
  std::string LineText(int32_t line) const override;       // `TMyEdit.LineText`
  bool GotoLine(int32_t line);                              // `TMyEdit.GotoLine`: marks the execution line
  int32_t ExecutionLine() const { return execution_line_; }
  bool HasBreakpoint(int32_t line) const;                   // `TMyEdit.HasBreakpoint`
  void ToggleBreakpoint(int32_t line, bool toggle);         // `TMyEdit.ToggleBreakpoint`
  std::vector<int32_t> BreakpointLines() const;             // lines from 1, ascending
  void InsertText(const std::string& text);                 // `TMyEdit.InsertText`
  std::string GetBlockText() const;                         // `TMyEdit.GetBlockText`
  std::string WordAtCaret(int32_t& start) const;
  void SetColours(const TSyntaxScheme& scheme);              // `TMyEdit.SetColours`
  void SetEditorFont(const QFont& font);                     // `TMyEdit.SetEditorFont`
  bool persistent_blocks = true;   // `PersistentBlocks`
  bool overwrite_blocks = true;    // `OverwriteBlocks`

  // TSearchTarget
  void Caret(int32_t& column, int32_t& line) const override { GetCaret(column, line); }
  bool Block(int32_t& bc, int32_t& bl, int32_t& ec, int32_t& el) const override;
  void ShowMatch(int32_t column, int32_t line, int32_t length) override;
  void ReplaceMatch(int32_t column, int32_t line, int32_t length, const std::string& text) override;
  void Inform(const std::string& text) override;
  void Error(const std::string& text) override;
  TReplaceAnswer AskReplace(const std::string& text) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The second key of a Ctrl+K or Ctrl+Q command; true when it was one.
  bool PrefixCommand(char prefix, int key);
  void ClearSearchMark();
  void Changed();
  std::string Bytes(const QString& text) const;
  QString Text(const std::string& bytes) const;

  TDuzaLexer* lexer_ = nullptr;
  TSyntaxScheme scheme_;
  std::string file_name_;
  TFileStamp stamp_;
  int32_t execution_line_ = 0;
  char pending_prefix_ = 0;
  int32_t block_begin_ = -1, block_end_ = -1;  // Ctrl+K B / K positions; -1 unset
  bool block_hidden_ = false;
  bool search_marked_ = false;
  bool was_undoable_ = false;
  std::array<int, 10> bookmark_handles_{};     // marker handles of Ctrl+K 0..9; -1 unset
};

}  // namespace script_editor
