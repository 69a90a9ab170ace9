// Line reading for the interface definition files (ui.txt, UIColors, UIDlg,
// UIComp, sizes.txt).
//
// The files are read whole lines at a time. A line of numbers holds decimal
// integers separated by blanks; what follows the numbers a reader asks for is
// skipped. A quoted value is the line without its first and last character.
// Failures name the file and the line:
//   a number that is missing or malformed   EInOutError "<file>, line <n>: invalid numeric input"
//   a block the file ends inside            ELoadError  "<file>, line <n>: <what> ends with the file"
// Slicing never reaches outside a line: short lines give short or empty names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

class TDefinitionText {
 public:
  // Splits the text into lines (ending at CR, LF or CR LF); name labels errors.
  TDefinitionText(std::string_view text, std::string name);
  // The file through the data access chain; a file no archive holds raises the
  // text reader's I/O error naming it.
  static TDefinitionText Open(std::string_view dataName);

  bool Eof() const { return next_ >= lines_.size(); }
  // The next line; raises the end-of-file error naming what when there is none.
  const std::string& ReadLine(std::string_view what);
  // The next line, or false at the end of the file.
  bool TryReadLine(std::string& line);
  // The next line's first count integers.
  std::vector<int32_t> ReadNumbers(size_t count, std::string_view what);
  int32_t ReadNumber(std::string_view what) { return ReadNumbers(1, what)[0]; }  // The next line's first integer.

  // 1-based number of the last line read (0 before the first).
  int32_t LineNumber() const { return static_cast<int32_t>(next_); }
  const std::string& Name() const { return name_; }  // The name errors give the file.

  [[noreturn]] void FailEnd(std::string_view what) const;
  [[noreturn]] void FailNumber() const;

 private:
  std::string name_;
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

// The line without its first and last character (empty for a line shorter than 2).
std::string Unquote(std::string_view line);
// Characters first..first+count-1 (1-based), clamped to the line.
std::string Slice(std::string_view line, int64_t first, int64_t count);
// The first count integers of a line; false when there are fewer or one is malformed.
bool ParseNumbers(std::string_view line, size_t count, std::vector<int32_t>& numbers);

}  // namespace toolkit
