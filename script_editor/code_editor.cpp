/*
 * Provides the script editing widget on top of QScintilla, with breakpoints, an execution line,
 * bookmarks, a search mark and two-key commands after Ctrl+K or Ctrl+Q. Callers give lines and
 * columns from 1 while Scintilla counts from 0, hence the many steps of one. Text is Latin-1, one
 * byte per character, so string sizes can be added to document positions. Keys enter through
 * keyPressEvent, which handles the commands and passes the rest to the base class; text changes
 * arrive in Changed, which updates the execution mark and the undo state. The owner is reached
 * through optional callbacks, tested before use.
 */
#include "script_editor/code_editor.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QToolTip>

#include "foundation/pascal.h"
#include "script_editor/core/script_files.h"
#include "script_editor/duza_lexer.h"
#include "script_editor/core/script_editor_state.h"

namespace script_editor {

namespace {

// Markers: the breakpoint's dot and its line's background, the execution line,
// and the ten bookmarks (their digit in the gutter).
constexpr int kMarkBreakpoint = 0;
constexpr int kMarkBreakLine = 1;
constexpr int kMarkExecution = 2;
// Bookmark n uses marker 10 + n, so the digits take 10 to 19 and other markers must stay out of
// that range.
constexpr int kMarkFirstBookmark = 10;
constexpr int kSearchIndicator = 8;
constexpr int kNumberMargin = 0;
constexpr int kSymbolMargin = 1;
constexpr int kHoverDelayMs = 200;
constexpr int kIndentStep = 2;

bool NoModifiers(const QKeyEvent* e) {
  return (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
}
// Ctrl together with Shift or Alt does not count, so such a combination is left to the base class.
bool CtrlOnly(const QKeyEvent* e) {
  return (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier;
}

}  // namespace

TMyEdit::TMyEdit(QWidget* parent) : QsciScintilla(parent) {
  // -1 means that the digit has no bookmark; other values are Scintilla marker handles.
  bookmark_handles_.fill(-1);
  // Single-byte text keeps document positions equal to character counts. In UTF-8 the sums of a
  // position and a text size in this class would be off for characters beyond ASCII.
  setUtf8(false);
  setEolMode(EolWindows);
  setEolVisibility(false);
  setTabWidth(8);
  setIndentationsUseTabs(false);
  setAutoIndent(true);
  setCaretWidth(2);
  setMarginType(kNumberMargin, NumberMargin);
  setMarginWidth(kNumberMargin, "000000");
  setMarginSensitivity(kNumberMargin, true);
  setMarginType(kSymbolMargin, SymbolMargin);
  setMarginWidth(kSymbolMargin, 16);
  setMarginSensitivity(kSymbolMargin, true);
  markerDefine(Circle, kMarkBreakpoint);
  markerDefine(Background, kMarkBreakLine);
  markerDefine(Background, kMarkExecution);
  for (int n = 0; n < 10; ++n) markerDefine(static_cast<char>('0' + n), kMarkFirstBookmark + n);
  setMarginMarkerMask(kNumberMargin, 0);
  // Shows marker 0 and markers 10 to 19 in this margin. The two Background markers, 1 and 2, are
  // in neither margin's mask, so Scintilla colours the whole text line for them instead.
  setMarginMarkerMask(kSymbolMargin, (1 << kMarkBreakpoint) | (0x3FF << kMarkFirstBookmark));
  indicatorDefine(StraightBoxIndicator, kSearchIndicator);
  SendScintilla(SCI_INDICSETALPHA, kSearchIndicator, 160);
  SendScintilla(SCI_INDICSETUNDER, kSearchIndicator, 1L);
  SendScintilla(SCI_SETMOUSEDWELLTIME, kHoverDelayMs);
  // Alt+drag makes a column block.
  SendScintilla(SCI_SETRECTANGULARSELECTIONMODIFIER, SCMOD_ALT);
  // The lexer must exist before SetEditorFont and SetColours, which both use it. The font goes
  // first because SetColours hands the current font on to the lexer.
  lexer_ = new TDuzaLexer(this);
  setLexer(lexer_);
  SetEditorFont(EditorFont());
  SetColours(ScriptEditorState.scheme);
  // Both margins are sensitive, so a click on the line number toggles the breakpoint too. The
  // signal's line counts from 0.
  connect(this, &QsciScintilla::marginClicked, this,
          [this](int, int line, Qt::KeyboardModifiers) { ToggleBreakpoint(line + 1, true); });
  connect(this, &QsciScintilla::textChanged, this, [this] { Changed(); });
  connect(this, &QsciScintilla::cursorPositionChanged, this, [this](int, int) {
    if (on_cursor_move) on_cursor_move();
  });
  connect(this, &QsciScintillaBase::SCN_DWELLSTART, this, [this](int position, int x, int y) {
    // Scintilla reports a negative position when the pointer rests away from the text.
    if (position < 0 || !on_hover) return;
    int line = 0, index = 0;
    lineIndexFromPosition(position, &line, &index);
    int32_t start = 0;
    // Lower-cased before the lookup, so on_hover gets the same word however the script spells it.
    const std::string word = foundation::LowerCase(WordAt(LineText(line + 1), index + 1, start));
    if (word.empty()) return;
    const std::string hint = on_hover(word);
    if (!hint.empty()) QToolTip::showText(mapToGlobal(QPoint(x, y)), Text(hint), this);
  });
  connect(this, &QsciScintillaBase::SCN_DWELLEND, this, [](int, int, int) { QToolTip::hideText(); });
}

// Latin-1 maps each byte to one character and back, so script bytes pass through unchanged; a
// character outside it cannot be kept.
std::string TMyEdit::Bytes(const QString& text) const { return text.toLatin1().toStdString(); }
QString TMyEdit::Text(const std::string& bytes) const { return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// Drops the execution mark at the first edit after GotoLine, then compares the undo state with
// that of the previous change. A fall from available to unavailable means undo has taken back the
// last edit, so on_all_changes_removed fires at that step and not again while nothing is undoable.
void TMyEdit::Changed() {
  if (execution_line_ != 0) {
    markerDeleteAll(kMarkExecution);
    execution_line_ = 0;
  }
  const bool undoable = isUndoAvailable();
  if (on_change) on_change();
  if (was_undoable_ && !undoable && on_all_changes_removed) on_all_changes_removed();
  was_undoable_ = undoable;
}

// A failed read returns before the editor is touched, so the old text, name and stamp stay
// together.
bool TMyEdit::LoadFromFile(const std::string& hostPath) {
  std::vector<std::string> text;
  TFileStamp stamp;
  if (!LoadScriptFile(hostPath, text, stamp)) return false;
  setText(Text(JoinScriptLines(text)));
  // The loaded text is the starting point, so undo must not go behind it; was_undoable_ is reset
  // to match, or Changed could take the emptied buffer for the user's own undoing.
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  setModified(false);
  was_undoable_ = false;
  file_name_ = hostPath;
  stamp_ = stamp;
  setCursorPosition(0, 0);
  return true;
}

TSaveResult TMyEdit::SaveToFile(const std::string& hostPath, bool overwrite) {
  // A file the editor has not read or written before is new to it: whatever is
  // on disk under that name is what the user chose to replace.
  if (hostPath != file_name_) stamp_ = FileStampOf(hostPath);
  // The stamp stands for the state of the file on disk that the editor knows. A result other than
  // kSaved leaves the modified flag and the file name as they were.
  const TSaveResult result = SaveScriptFile(hostPath, ToCrLf(Bytes(text())), stamp_, overwrite);
  if (result == TSaveResult::kSaved) {
    file_name_ = hostPath;
    setModified(false);
  }
  return result;
}

void TMyEdit::GetCaret(int32_t& column, int32_t& line) const {
  int l = 0, i = 0;
  getCursorPosition(&l, &i);
  column = i + 1;
  line = l + 1;
}

// Values below 1 are taken as 1, so 0, 0 means the start of the text.
void TMyEdit::SetCaret(int32_t column, int32_t line) { setCursorPosition(std::max(0, line - 1), std::max(0, column - 1)); }

// Strips the line end, so the size of the result is the line's length in columns. A line number
// outside the text gives an empty string.
std::string TMyEdit::LineText(int32_t line) const {
  if (line < 1 || line > lines()) return {};
  std::string bytes = Bytes(text(line - 1));
  while (!bytes.empty() && (bytes.back() == '\r' || bytes.back() == '\n')) bytes.pop_back();
  return bytes;
}

// Moves the one execution mark to the line, scrolling or unfolding as needed. execution_line_
// counts from 1, which leaves 0 to mean no mark in Changed. A line outside the text returns false
// and leaves the old mark in place.
bool TMyEdit::GotoLine(int32_t line) {
  if (line < 1 || line > lines()) return false;
  markerDeleteAll(kMarkExecution);
  markerAdd(line - 1, kMarkExecution);
  execution_line_ = line;
  setCursorPosition(line - 1, 0);
  ensureLineVisible(line - 1);
  return true;
}

bool TMyEdit::HasBreakpoint(int32_t line) const {
  return line >= 1 && line <= lines() && (markersAtLine(line - 1) & (1u << kMarkBreakpoint)) != 0;
}

// With toggle false the breakpoint is set whatever its state was. Both markers are deleted first
// because Scintilla stacks a marker that is added twice to a line, and a later single delete would
// leave a copy behind. The callback gets the resulting state even when it is the same as before.
void TMyEdit::ToggleBreakpoint(int32_t line, bool toggle) {
  if (line < 1 || line > lines()) return;
  const bool state = toggle ? !HasBreakpoint(line) : true;
  markerDelete(line - 1, kMarkBreakpoint);
  markerDelete(line - 1, kMarkBreakLine);
  if (state) {
    markerAdd(line - 1, kMarkBreakpoint);
    markerAdd(line - 1, kMarkBreakLine);
  }
  if (on_breakpoint_changed) on_breakpoint_changed(line, state);
}

// Reads the markers themselves instead of a separate list, because Scintilla moves them along when
// lines are inserted or removed above.
std::vector<int32_t> TMyEdit::BreakpointLines() const {
  std::vector<int32_t> out;
  for (int32_t line = 1; line <= lines(); ++line)
    if (HasBreakpoint(line)) out.push_back(line);
  return out;
}

void TMyEdit::InsertText(const std::string& text) {
  beginUndoAction();
  if (hasSelectedText() && overwrite_blocks) removeSelectedText();
  int line = 0, index = 0;
  getCursorPosition(&line, &index);
  const QString inserted = Text(ToCrLf(text));
  insertAt(inserted, line, index);
  // Inserting at the caret leaves the caret before the new text, so the end is the caret plus the
  // size, taken after ToCrLf because a line break fills two bytes. With the caret at 10, two
  // letters with a break between them take 4 bytes and end at 14: persistent_blocks selects 10 to
  // 14, otherwise the caret goes to 14.
  const long end = SendScintilla(SCI_GETCURRENTPOS) + inserted.size();
  if (persistent_blocks) {
    SendScintilla(SCI_SETSEL, SendScintilla(SCI_GETCURRENTPOS), end);
  } else {
    SendScintilla(SCI_GOTOPOS, end);
  }
  endUndoAction();
}

std::string TMyEdit::GetBlockText() const { return Bytes(selectedText()); }

std::string TMyEdit::WordAtCaret(int32_t& start) const {
  int32_t column = 0, line = 0;
  GetCaret(column, line);
  return WordAt(LineText(line), column, start);
}

void TMyEdit::SetColours(const TSyntaxScheme& scheme) {
  // Kept so that SetEditorFont can give the lexer the same colours with a new font.
  scheme_ = scheme;
  lexer_->SetScheme(scheme, font());
  const auto c = [&](int cls, bool bg) {
    return SchemeColour(bg ? scheme[static_cast<size_t>(cls)].bg : scheme[static_cast<size_t>(cls)].fg);
  };
  setMarginsBackgroundColor(c(kClassGutter, true));
  setMarginsForegroundColor(c(kClassGutter, false));
  setMarkerBackgroundColor(c(kClassBreakPoint, true), kMarkBreakpoint);
  setMarkerForegroundColor(c(kClassBreakPoint, true), kMarkBreakpoint);
  setMarkerBackgroundColor(c(kClassBreakPoint, true), kMarkBreakLine);
  setMarkerBackgroundColor(c(kClassExecutionPoint, true), kMarkExecution);
  for (int n = 0; n < 10; ++n) {
    setMarkerBackgroundColor(c(kClassBookmark, true), kMarkFirstBookmark + n);
    setMarkerForegroundColor(c(kClassBookmark, false), kMarkFirstBookmark + n);
  }
  setSelectionBackgroundColor(c(kClassMarked, true));
  setSelectionForegroundColor(c(kClassMarked, false));
  setIndicatorForegroundColor(c(kClassSearchMatch, true), kSearchIndicator);
  recolor();
}

void TMyEdit::SetEditorFont(const QFont& font) {
  setFont(font);
  setMarginsFont(font);
  // The lexer's styles carry their own font, so setFont alone would not change the highlighted
  // text.
  lexer_->SetScheme(scheme_, font);
  recolor();
}

// Gives the selection's ends as columns and lines counted from 1; without a selection the
// arguments stay untouched.
bool TMyEdit::Block(int32_t& bc, int32_t& bl, int32_t& ec, int32_t& el) const {
  if (!hasSelectedText()) return false;
  int l1 = 0, i1 = 0, l2 = 0, i2 = 0;
  getSelection(&l1, &i1, &l2, &i2);
  bc = i1 + 1, bl = l1 + 1, ec = i2 + 1, el = l2 + 1;
  return true;
}

void TMyEdit::ClearSearchMark() {
  if (!search_marked_) return;
  // Clears from the first character to the end of the last line, since edits may have moved the
  // mark from where ShowMatch put it.
  clearIndicatorRange(0, 0, std::max(0, lines() - 1), static_cast<int>(LineText(lines()).size()), kSearchIndicator);
  search_marked_ = false;
}

void TMyEdit::ShowMatch(int32_t column, int32_t line, int32_t length) {
  ClearSearchMark();
  // Puts the caret behind the match. Column 5 with length 3 marks the indexes 4 up to 7 and leaves
  // the caret at index 7, which is column 8.
  setCursorPosition(line - 1, column - 1 + length);
  ensureLineVisible(line - 1);
  fillIndicatorRange(line - 1, column - 1, line - 1, column - 1 + length, kSearchIndicator);
  search_marked_ = true;
}

void TMyEdit::ReplaceMatch(int32_t column, int32_t line, int32_t length, const std::string& text) {
  ClearSearchMark();
  beginUndoAction();
  setSelection(line - 1, column - 1, line - 1, column - 1 + length);
  replaceSelectedText(Text(text));
  endUndoAction();
  // Puts the caret behind the new text: at column 5 a replacement of 6 characters gives index 10,
  // column 11.
  setCursorPosition(line - 1, column - 1 + static_cast<int>(text.size()));
}

void TMyEdit::Inform(const std::string& text) { QMessageBox::information(this, "Information", Text(text)); }
void TMyEdit::Error(const std::string& text) { QMessageBox::critical(this, "Error", Text(text)); }

TReplaceAnswer TMyEdit::AskReplace(const std::string& text) {
  const auto answer = QMessageBox::question(this, "Confirm", Text(text),
                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel |
                                                QMessageBox::YesToAll);
  switch (answer) {
    case QMessageBox::Yes: return TReplaceAnswer::kYes;
    case QMessageBox::No: return TReplaceAnswer::kNo;
    case QMessageBox::YesToAll: return TReplaceAnswer::kAll;
    default: return TReplaceAnswer::kCancel;
  }
}

// Runs the second key of a two-key command and returns whether the key is known. After K a digit
// sets that bookmark on the caret's line; after Q it jumps there.
bool TMyEdit::PrefixCommand(char prefix, int key) {
  int line = 0, index = 0;
  getCursorPosition(&line, &index);
  const long caret = SendScintilla(SCI_GETCURRENTPOS);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    const int n = key - Qt::Key_0;
    int& handle = bookmark_handles_[static_cast<size_t>(n)];
    if (prefix == 'K') {
      // Without this the digit would also stay on its former line.
      if (handle >= 0) markerDeleteHandle(handle);
      handle = markerAdd(line, kMarkFirstBookmark + n);
    } else if (handle >= 0) {
      // The handle follows its line through edits; once the marker is gone Scintilla answers -1
      // and the caret stays where it is.
      const long marked = SendScintilla(SCI_MARKERLINEFROMHANDLE, handle);
      if (marked >= 0) setCursorPosition(static_cast<int>(marked), 0);
    }
    return true;
  }
  // Selects nothing until both ends are set and the end lies behind the beginning; a negative
  // position means unset.
  const auto select_block = [this] {
    if (block_begin_ >= 0 && block_end_ > block_begin_) SendScintilla(SCI_SETSEL, block_begin_, block_end_);
  };
  const auto indent = [this](int step) {
    int l1 = 0, i1 = 0, l2 = 0, i2 = 0;
    getSelection(&l1, &i1, &l2, &i2);
    // Without a selection getSelection gives -1, and the caret's line alone is indented.
    if (l1 < 0) getCursorPosition(&l1, &i1), l2 = l1, i2 = 1;
    if (l2 > l1 && i2 == 0) --l2;
    beginUndoAction();
    for (int l = l1; l <= l2; ++l) {
      if (step > 0) {
        insertAt(QString(step, ' '), l, 0);
        continue;
      }
      const std::string t = LineText(l + 1);
      int blanks = 0;
      while (blanks < -step && blanks < static_cast<int>(t.size()) && t[static_cast<size_t>(blanks)] == ' ') ++blanks;
      // A line that holds nothing beyond the counted blanks is left alone. With step -2, a line of
      // two spaces stays, one of three loses two, and one space before a word is removed.
      if (blanks > 0 && blanks < static_cast<int>(t.size())) {
        setSelection(l, 0, l, blanks);
        removeSelectedText();
      }
    }
    endUndoAction();
  };
  if (prefix == 'K') {
    switch (key) {
      case Qt::Key_B: block_begin_ = caret; block_hidden_ = false; select_block(); return true;
      case Qt::Key_K: block_end_ = caret; block_hidden_ = false; select_block(); return true;
      case Qt::Key_C: if (hasSelectedText()) InsertText(GetBlockText()); return true;
      case Qt::Key_H:
        if (block_hidden_) {
          select_block();
        } else {
          // Hiding drops the selection but keeps both block ends, so the next Ctrl+K H can select
          // the block again.
          SendScintilla(SCI_SETEMPTYSELECTION, caret);
        }
        block_hidden_ = !block_hidden_;
        return true;
      case Qt::Key_I: indent(kIndentStep); return true;
      case Qt::Key_U: indent(-kIndentStep); return true;
      case Qt::Key_L: setSelection(line, 0, line, static_cast<int>(LineText(line + 1).size())); return true;
      case Qt::Key_N: SendScintilla(SCI_UPPERCASE); return true;
      case Qt::Key_O: SendScintilla(SCI_LOWERCASE); return true;
      case Qt::Key_Y: removeSelectedText(); return true;
      case Qt::Key_V: {
        if (!hasSelectedText()) return true;
        const long from = SendScintilla(SCI_GETSELECTIONSTART), to = SendScintilla(SCI_GETSELECTIONEND);
        const long target = caret;
        if (target > from && target < to) {
          SendScintilla(SCI_SETEMPTYSELECTION, caret);
          return true;
        }
        const QString moved = selectedText();
        beginUndoAction();
        removeSelectedText();
        // Removing the selection shifts the positions behind it. With 10 to 20 selected and the
        // caret at 20, the insertion point becomes 10; a caret at 10 needs no correction.
        const long corrected = target >= to ? target - (to - from) : target;
        SendScintilla(SCI_GOTOPOS, corrected);
        int l = 0, i = 0;
        getCursorPosition(&l, &i);
        insertAt(moved, l, i);
        SendScintilla(SCI_SETSEL, corrected, corrected + moved.size());
        endUndoAction();
        return true;
      }
      default: return false;
    }
  }
  switch (key) {
    case Qt::Key_A: if (on_replace) on_replace(); return true;
    case Qt::Key_B: if (block_begin_ >= 0) SendScintilla(SCI_GOTOPOS, block_begin_); return true;
    case Qt::Key_K: if (block_end_ >= 0) SendScintilla(SCI_GOTOPOS, block_end_); return true;
    default: return false;
  }
}

// Handles a waiting prefix first, then the Ctrl commands and Insert, and leaves other keys to the
// base class.
void TMyEdit::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  // Ctrl and Shift pressed by themselves do not use up the prefix, so the second key can be typed
  // with or without Ctrl held. The prefix is cleared before the command runs, and the key is
  // accepted even when unknown, so it is not typed into the text.
  if (pending_prefix_ != 0 && key != Qt::Key_Control && key != Qt::Key_Shift) {
    const char prefix = std::exchange(pending_prefix_, 0);
    PrefixCommand(prefix, key);
    e->accept();
    return;
  }
  if (CtrlOnly(e)) {
    switch (key) {
      case Qt::Key_K: pending_prefix_ = 'K'; e->accept(); return;
      case Qt::Key_Q: pending_prefix_ = 'Q'; e->accept(); return;
      case Qt::Key_F: if (on_find) on_find(); e->accept(); return;
      case Qt::Key_L: if (on_find_next) on_find_next(); e->accept(); return;
      case Qt::Key_R: if (on_replace) on_replace(); e->accept(); return;
      case Qt::Key_Y: SendScintilla(SCI_LINEDELETE); e->accept(); return;
      case Qt::Key_T: SendScintilla(SCI_DELWORDRIGHT); e->accept(); return;
      case Qt::Key_I: PrefixCommand('K', Qt::Key_I); e->accept(); return;
      case Qt::Key_U: PrefixCommand('K', Qt::Key_U); e->accept(); return;
      case Qt::Key_Delete: removeSelectedText(); e->accept(); return;
      case Qt::Key_Space: {
        int32_t start = 0;
        const std::string word = WordAtCaret(start);
        const long pos = SendScintilla(SCI_GETCURRENTPOS);
        // The point lies one text height below the caret's position, so whatever on_complete opens
        // there does not cover the current line.
        const QPoint at(static_cast<int>(SendScintilla(SCI_POINTXFROMPOSITION, 0, pos)),
                        static_cast<int>(SendScintilla(SCI_POINTYFROMPOSITION, 0, pos)) +
                            static_cast<int>(SendScintilla(SCI_TEXTHEIGHT, 0L)));
        const std::string chosen = on_complete ? on_complete(word, mapToGlobal(at)) : std::string();
        if (!chosen.empty()) {
          int line = 0, index = 0;
          getCursorPosition(&line, &index);
          beginUndoAction();
          if (!word.empty()) {
            // The chosen text replaces the whole word, not just the part before the caret. A word
            // of 3 characters at column 5 covers the indexes 4 up to 7, so the insertion goes to
            // index 4; one undo action holds both steps.
            setSelection(line, start - 1, line, start - 1 + static_cast<int>(word.size()));
            removeSelectedText();
            index = start - 1;
          }
          insertAt(Text(chosen), line, index);
          setCursorPosition(line, index + static_cast<int>(chosen.size()));
          endUndoAction();
        }
        e->accept();
        return;
      }
      default: break;
    }
  }
  // With a modifier, such as Shift+Insert, the key goes on to the base class.
  if (key == Qt::Key_Insert && NoModifiers(e)) {
    setOverwriteMode(!overwriteMode());
    if (on_insert_state_change) on_insert_state_change();
    e->accept();
    return;
  }
  // The commands above return before this point, so they leave the search mark to their own code;
  // a key that reaches the base class removes it.
  ClearSearchMark();
  QsciScintilla::keyPressEvent(e);
}

}  // namespace script_editor
