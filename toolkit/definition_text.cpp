/*
 * Holds a definition file in memory as lines and hands them out in order. Open reads the whole
 * data file and the constructor splits it; ReadLine, TryReadLine and ReadNumbers then advance the
 * same cursor, next_. At the end of the text TryReadLine returns false, while the other two raise
 * an error with the file's name and a line number. The free functions at the end work on a single
 * line and keep no state.
 */
#include "toolkit/definition_text.h"

#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/pascal.h"
#include "foundation/text_file.h"

namespace toolkit {

TDefinitionText::TDefinitionText(std::string_view text, std::string name) : name_(std::move(name)) {
  size_t i = 0;
  while (i < text.size()) {
    size_t end = i;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    lines_.emplace_back(text.substr(i, end - i));
    // CR LF counts as one break. "a\r\nb\n" gives two lines, as a final break adds no empty one,
    // while "a\n\nb" gives three.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    i = end + 1;
  }
}

TDefinitionText TDefinitionText::Open(std::string_view dataName) {
  foundation::TextFile file;
  foundation::DataAssignText(file, dataName);
  foundation::ResetNamed(file, dataName);
  std::string text = file.ReadToEnd();
  file.Close();
  return TDefinitionText(text, std::string(dataName));
}

const std::string& TDefinitionText::ReadLine(std::string_view what) {
  if (Eof()) FailEnd(what);
  return lines_[next_++];
}

bool TDefinitionText::TryReadLine(std::string& line) {
  if (Eof()) return false;
  line = lines_[next_++];
  return true;
}

std::vector<int32_t> TDefinitionText::ReadNumbers(size_t count, std::string_view what) {
  const std::string& line = ReadLine(what);
  std::vector<int32_t> numbers;
  // The line is already consumed here, so a caller that catches the error continues with the one
  // after it.
  if (!ParseNumbers(line, count, numbers)) FailNumber();
  return numbers;
}

void TDefinitionText::FailEnd(std::string_view what) const {
  throw foundation::ELoadError(name_ + ", line " + std::to_string(LineNumber()) + ": " + std::string(what) +
                               " ends with the file");
}

void TDefinitionText::FailNumber() const {
  throw foundation::EInOutError(name_ + ", line " + std::to_string(LineNumber()) + ": invalid numeric input");
}

std::string Unquote(std::string_view line) {
  // The first and last characters go whatever they are: abc becomes b. Shorter lines give an empty
  // string.
  if (line.size() < 2) return {};
  return std::string(line.substr(1, line.size() - 2));
}

std::string Slice(std::string_view line, int64_t first, int64_t count) { return foundation::Copy(line, first, count); }

// Text after the last wanted number is ignored: "10 20 x" succeeds for a count of 2 and fails for
// 3. On failure, numbers keeps the values read so far.
bool ParseNumbers(std::string_view line, size_t count, std::vector<int32_t>& numbers) {
  numbers.clear();
  size_t i = 0;
  while (numbers.size() < count) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // No characters between start and i means the line ended before count was reached.
    if (start == i) return false;
    int32_t value = 0;
    if (!foundation::TryStrToInt(line.substr(start, i - start), value)) return false;
    numbers.push_back(value);
  }
  return true;
}

}  // namespace toolkit
