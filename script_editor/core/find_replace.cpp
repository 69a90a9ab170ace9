/*
 * Finds a text line by line in the editor behind TSearchTarget and replaces it on request.
 * PrepareSearch stores a start position in the options and sets continueFrom; SearchNext, called
 * by SearchLoop, uses that position once and reads the caret on later calls. CheckPosition clamps
 * the position or ends the walk, and MatchInLine tests each line. The loop relies on ShowMatch and
 * ReplaceMatch moving the caret on, or it would find the same match again.
 */
#include "script_editor/core/find_replace.h"

#include "foundation/pascal.h"

namespace script_editor {

namespace {

// Whole-word separators: anything but letters, digits and high characters ('_'
// separates here, unlike in the editor's own word test).
bool WordSeparator(unsigned char c) {
  return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c > 128);
}

// (column, line) a before b.
bool Before(int32_t ac, int32_t al, int32_t bc, int32_t bl) { return al < bl || (al == bl && ac < bc); }

bool InsideBlock(int32_t column, int32_t line, int32_t bc, int32_t bl, int32_t ec, int32_t el) {
  return Before(bc, bl, column, line) && Before(column, line, ec, el);
}

// The position check: the line exists; with selected scope the position is
// kept inside the block.
bool CheckPosition(TSearchTarget& target, TFindReplaceOptions& o, int32_t& column, int32_t& line) {
  if (line < 1 || line > target.LineCount()) return false;
  int32_t bc = 0, bl = 0, ec = 0, el = 0;
  if (o.global || o.allFiles || !target.Block(bc, bl, ec, el)) return true;
  if (o.forward) {
    // Going forward, reaching the block's end finishes the search, while a position before its
    // begin is moved to the begin below.
    if (!Before(column, line, ec, el)) return false;
  } else if (Before(column, line, bc, bl)) {
    return false;
  }
  if (!InsideBlock(column, line, bc, bl, ec, el)) {
    column = o.forward ? bc : ec;
    line = o.forward ? bl : el;
  }
  return true;
}

}  // namespace

int32_t MatchInLine(const std::string& lineText, const TFindReplaceOptions& options) {
  if (options.searchText.empty()) return 0;
  const std::string text = options.caseSensitive ? lineText : foundation::UpperCase(lineText);
  const std::string sought = options.caseSensitive ? options.searchText : foundation::UpperCase(options.searchText);
  size_t from = options.column > 1 ? static_cast<size_t>(options.column - 1) : 0;
  while (from <= text.size()) {
    const size_t at = text.find(sought, from);
    if (at == std::string::npos) return 0;
    const size_t after = at + sought.size();
    const bool starts = at == 0 || WordSeparator(static_cast<unsigned char>(text[at - 1]));
    const bool ends = after >= text.size() || WordSeparator(static_cast<unsigned char>(text[after]));
    if (!options.wholeWords || (starts && ends)) return static_cast<int32_t>(at + 1);
    // A rejected hit advances by one character, not by the match length, so overlapping candidates
    // are tried too. Whole word "ab" in "cab ab" fails at index 1, then fits at index 4 and gives
    // column 5.
    from = at + 1;
  }
  return 0;
}

bool PrepareSearch(TSearchTarget& target, TFindReplaceOptions& o) {
  int32_t bc = 0, bl = 0, ec = 0, el = 0;
  const bool block = target.Block(bc, bl, ec, el);
  if (o.allFiles) {
    o.column = 1;
    o.line = 1;
  } else if (o.fromCursor) {
    target.Caret(o.column, o.line);
    if (!o.global && (!block || !InsideBlock(o.column, o.line, bc, bl, ec, el))) {
      target.Error("Tried to search selected text from cursor but cursor is outside selected text");
      return false;
    }
  } else if (o.global || !block) {
    o.line = o.forward ? 1 : target.LineCount();
    o.column = o.forward ? 1 : static_cast<int32_t>(target.LineText(o.line).size());
  } else {
    o.column = o.forward ? bc : ec;
    o.line = o.forward ? bl : el;
  }
  o.continueFrom = true;
  return true;
}

int32_t SearchNext(TSearchTarget& target, TFindReplaceOptions& o) {
  int32_t column = 0, line = 0;
  if (o.continueFrom) {
    o.continueFrom = false;
    column = o.column;
    line = o.line;
  } else {
    target.Caret(column, line);
  }
  while (CheckPosition(target, o, column, line)) {
    o.column = column;
    o.line = line;
    const int32_t at = MatchInLine(target.LineText(line), o);
    if (at > 0) {
      o.foundColumn = at;
      o.foundLine = line;
      o.column = at + 1;
      return at;
    }
    line += (o.forward || o.allFiles) ? 1 : -1;
    column = 1;
  }
  return 0;
}

bool SearchLoop(TSearchTarget& target, TFindReplaceOptions& o) {
  TReplaceAnswer answer = TReplaceAnswer::kYes;
  bool found = false;
  const int32_t length = static_cast<int32_t>(o.searchText.size());
  for (;;) {
    const int32_t at = SearchNext(target, o);
    // Here answer still holds the reply to the previous match, so a replace-all that runs out of
    // matches ends without the not-found box.
    const bool all = o.replace && (o.replaceAll || answer == TReplaceAnswer::kAll);
    if (at == 0) {
      if (!o.allFiles && !all) target.Inform("Search string '" + o.searchText + "' not found.");
      break;
    }
    found = true;
    target.ShowMatch(at, o.foundLine, length);
    if (o.replace && o.promptOnReplace && answer != TReplaceAnswer::kAll) {
      answer = target.AskReplace("Replace this occurrence of '" + o.searchText + "' ?");
      if (answer == TReplaceAnswer::kCancel) return false;
    }
    // Without prompts answer keeps its initial kYes, so the replacement goes ahead. After kNo the
    // match stays, and with replaceAll the loop moves on to the next one.
    if (o.replace && answer != TReplaceAnswer::kNo) target.ReplaceMatch(at, o.foundLine, length, o.replaceText);
    if (!(o.replace && (o.replaceAll || answer == TReplaceAnswer::kAll))) break;
  }
  return found;
}

}  // namespace script_editor
