// Find and replace in the code control: the process-wide options record, the
// match of a search text in one line, and the search loop that the control runs
// over its lines with the replace prompts.
//
// Positions are (column, line) from 1. Within a line the search always runs
// left to right; backward only changes the order of the lines. A replacement
// leaves the caret behind the inserted text and the next search starts there, so
// replacing "ab" by "abab" never finds its own output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace script_editor {

// `TFindReplaceOptions`: the search options of the whole process.
struct TFindReplaceOptions {
  bool replace = false;        // the last dialog was the replace dialog
  std::string searchText;
  std::string replaceText;
  bool replaceAll = false;     // the replace dialog was closed with "All"
  int32_t column = 1, line = 1;  // where the next search in a line starts
  bool continueFrom = false;   // the next search starts at column and line
  int32_t foundColumn = 0, foundLine = 0;
  bool allFiles = false;       // confirmed on the "Find in Files" page
  bool caseSensitive = false;
  bool wholeWords = false;
  bool forward = true;
  bool global = true;          // scope: whole text (false: the selected text)
  bool fromCursor = true;      // origin (false: the entire scope)
  bool allFilesInProject = true;
  bool promptOnReplace = true;
  std::vector<std::string> findHistory, replaceHistory;  // the dialogs' combo boxes (repeats kept)
};

enum class TReplaceAnswer { kYes, kNo, kCancel, kAll };

// What the search loop needs of an editor.
class TSearchTarget {
 public:
  virtual ~TSearchTarget() = default;
  virtual int32_t LineCount() const = 0;
  virtual std::string LineText(int32_t line) const = 0;
  virtual void Caret(int32_t& column, int32_t& line) const = 0;
  // The block ordered begin to end; false when there is none.
  virtual bool Block(int32_t& beginColumn, int32_t& beginLine, int32_t& endColumn, int32_t& endLine) const = 0;
  // Marks the match and puts the caret behind it.
  virtual void ShowMatch(int32_t column, int32_t line, int32_t length) = 0;
  // Replaces the matched text (one undo group); the caret goes behind the new text.
  virtual void ReplaceMatch(int32_t column, int32_t line, int32_t length, const std::string& text) = 0;
  virtual void Inform(const std::string& text) = 0;  // an information box
  virtual void Error(const std::string& text) = 0;   // an error box
  virtual TReplaceAnswer AskReplace(const std::string& text) = 0;
};

// The column of the first match in the line from options.column on; 0 none.
int32_t MatchInLine(const std::string& lineText, const TFindReplaceOptions& options);
// Sets the start position from the options' origin and scope; false (after an
// error box) when the selected text is searched from a caret outside it.
bool PrepareSearch(TSearchTarget& target, TFindReplaceOptions& options);
// One match from the stored position or the caret: its column (found line in
// the options), 0 when none.
int32_t SearchNext(TSearchTarget& target, TFindReplaceOptions& options);
// The search loop (find next, and the end of find and replace): true when at
// least one match was found.
bool SearchLoop(TSearchTarget& target, TFindReplaceOptions& options);

}  // namespace script_editor
