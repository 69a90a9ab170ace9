// Script text as the code control keeps it, and its files.
//
// A script is a list of single-byte lines. Loading splits the bytes at CR, LF,
// CR LF or LF CR (a break at the very end leaves an empty last line) and expands
// tabs to 8-column stops; the text is written back with CR LF between lines and
// none after the last. Files are written through a temporary file renamed over
// the old one, so a failed save leaves the old file whole; a file that changed
// on disk since it was read or written is not overwritten unless the caller
// says so (after asking).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace script_editor {

// Splits bytes into lines at CR, LF, CR LF and LF CR.
std::vector<std::string> SplitScriptLines(std::string_view bytes);
// The line with each tab replaced by 1 to 8 blanks, so that the next character
// stands at column 9, 17, ...
std::string ExpandTabs(std::string_view line);
// The lines joined with CR LF, no break after the last.
std::string JoinScriptLines(const std::vector<std::string>& lines);
// Any text with its line breaks made CR LF (tabs kept).
std::string ToCrLf(std::string_view text);

// What a file was when the editor last read or wrote it.
struct TFileStamp {
  bool exists = false;
  uint64_t size = 0;
  int64_t modifiedNs = 0;
  bool operator==(const TFileStamp&) const = default;
};
// The file's stamp now (host path).
TFileStamp FileStampOf(const std::string& hostPath);

// Reads a script file into lines (tabs expanded); false when it is missing or
// cannot be read.
bool LoadScriptFile(const std::string& hostPath, std::vector<std::string>& lines, TFileStamp& stamp);

enum class TSaveResult { kSaved, kChangedOnDisk, kFailed };
// Writes the text (already CR LF) through a temporary file and a rename. When
// the file exists and its stamp differs from known (what the editor read or last
// wrote) and overwrite is false, nothing is written: kChangedOnDisk. A new stamp
// is stored in known after a save.
TSaveResult SaveScriptFile(const std::string& hostPath, std::string_view text, TFileStamp& known, bool overwrite);

}  // namespace script_editor
