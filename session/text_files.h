// Small file helpers of the mission folders and saved games: keyword text made
// in memory and put in place whole, plain file copies that never follow a
// symbolic link, and whole-file reads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {
struct tsoubor;
}

namespace session {

// A keyword text file written with the tokenizer into memory; Finish gives the
// bytes to be written through write_file_replacing.
class MemoryTextWriter {
 public:
  // name names the file in errors.
  explicit MemoryTextWriter(std::string_view name);
  ~MemoryTextWriter();
  MemoryTextWriter(const MemoryTextWriter&) = delete;
  MemoryTextWriter& operator=(const MemoryTextWriter&) = delete;

  foundation::tsoubor& file() { return *file_; }
  // Closes the text and gives its bytes.
  std::vector<uint8_t> Finish();

 private:
  std::unique_ptr<foundation::tsoubor> file_;
  char* buffer_ = nullptr;
  size_t size_ = 0;
};

// The next token of a tokenizer and the line it stands on (the tokenizer's own
// counter has already taken a line end that follows the token).
std::string ReadToken(foundation::tsoubor& f, int32_t& line);
// The whole file at an engine path; false when it is no regular file or cannot be
// read whole.
bool ReadWholeFile(std::string_view enginePath, std::vector<uint8_t>& bytes);
// Copies a regular file to a target path (replaced through a temporary file, so
// a link there is replaced, not written through); false when the source is a
// symbolic link, no regular file, or the copy failed.
bool CopyPlainFile(std::string_view from, std::string_view to);
// The names of the regular files directly in a folder (symbolic links left out),
// sorted ignoring case.
std::vector<std::string> PlainFilesOf(std::string_view folder);

}  // namespace session
