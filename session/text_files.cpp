/*
 * Turns keyword text into bytes through an in-memory stream, and reads, copies and lists plain
 * files for the session code. MemoryTextWriter lends its stream to the tokenizer, and Finish must
 * close that stream before the bytes are taken. CopyPlainFile checks the source, reads it whole
 * through ReadWholeFile and only then calls write_file_replacing, so a failed read leaves the
 * target untouched.
 */
#include "session/text_files.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/errors.h"
#include "foundation/text/tokenizer.h"
#include "platform/files.h"
#include "session/synchronised/keyword_stream.h"

namespace session {

MemoryTextWriter::MemoryTextWriter(std::string_view name) : file_(std::make_unique<foundation::tsoubor>()) {
  file_->name = std::string(name);
  file_->out = open_memstream(&buffer_, &size_);
  if (!file_->out) throw foundation::EInOutError("Cannot write to file " + std::string(name));
}

MemoryTextWriter::~MemoryTextWriter() {
  if (file_->out) std::fclose(file_->out);
  file_->out = nullptr;
  std::free(buffer_);
}

std::vector<uint8_t> MemoryTextWriter::Finish() {
  // open_memstream settles buffer_ and size_ only on a flush or close, so the close comes before
  // the copy.
  foundation::soubor_close(*file_);
  std::vector<uint8_t> bytes(buffer_, buffer_ + size_);
  std::free(buffer_);
  // Nulled so that the destructor's free does nothing.
  buffer_ = nullptr;
  size_ = 0;
  return bytes;
}

std::string ReadToken(foundation::tsoubor& f, int32_t& line) {
  while (f.ch == ' ') foundation::soubor_next_char(f, true);
  line = f.line;
  return foundation::soubor_read_token(f);
}

bool ReadWholeFile(std::string_view enginePath, std::vector<uint8_t>& bytes) {
  platform::HostFile file;
  if (!platform::GetFileStatus(enginePath).isFile || !file.Open(enginePath, platform::HostFile::Mode::Read)) return false;
  const int64_t size = file.Size();
  if (size < 0) return false;
  bytes.resize(static_cast<size_t>(size));
  // An empty file succeeds without a read; otherwise a short read counts as failure.
  return size == 0 || file.ReadAt(0, bytes.data(), static_cast<uint64_t>(size)) == size;
}

bool CopyPlainFile(std::string_view from, std::string_view to) {
  const platform::FileStatus status = platform::GetFileStatus(from);
  if (status.isLink || !status.isFile) return false;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(from, bytes)) return false;
  try {
    write_file_replacing(std::string(to), bytes);
  } catch (const foundation::EInOutError&) {
    return false;
  }
  return true;
}

std::vector<std::string> PlainFilesOf(std::string_view folder) {
  std::vector<std::string> names;
  for (const platform::FolderEntry& e : platform::ListFolder(folder))
    if (e.isFile && !e.isLink) names.push_back(e.name);
  return names;
}

}  // namespace session
