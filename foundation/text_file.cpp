/*
 * Serves disk files and in-memory bytes through the same reading methods: opening a disk file for
 * reading loads it whole into a buffer, and a cursor then walks that buffer. Writing bypasses the
 * buffer and goes straight to a host file handle. The assigned kind decides what an open does, and
 * the open state decides whether a read or write is accepted, so assigning comes first, then
 * opening, then the transfers.
 */
#include "foundation/text_file.h"

#include <utility>

#include "foundation/log_channels.h"

namespace foundation {

namespace {

[[noreturn]] void Fail(int code) { throw EInOutError("I/O error " + std::to_string(code)); }

}  // namespace

TextFile::~TextFile() {
  try {
    Release();
  } catch (...) {
    // A destructor must not throw: the release callback's failure ends here.
    WriteLog(4, "Text file not released: " + CurrentExceptionMessage());
  }
}

void TextFile::Release() {
  open_ = Open::No;
  out_.Close();
  bytes_.clear();
  bytes_.shrink_to_fit();
  position_ = 0;
  if (onClose_) {
    // The member is emptied before the call, so the callback cannot run a second time if it throws
    // or releases this object again.
    auto callback = std::move(onClose_);
    onClose_ = nullptr;
    callback();
  }
}

void TextFile::Assign(std::string enginePath) {
  Release();
  kind_ = Kind::Disk;
  path_ = std::move(enginePath);
}

void TextFile::AssignMemory(std::vector<uint8_t> bytes, std::function<void()> onClose) {
  Release();
  kind_ = Kind::Memory;
  bytes_ = std::move(bytes);
  onClose_ = std::move(onClose);
}

void TextFile::AssignFailing(int ioError) {
  Release();
  kind_ = Kind::Failing;
  failure_ = ioError;
}

void TextFile::Reset() {
  switch (kind_) {
    // Fail never returns, so these cases cannot fall through into the next.
    case Kind::None: Fail(kIoNotOpen);
    case Kind::Failing: Fail(failure_);
    case Kind::Memory:
      position_ = 0;
      open_ = Open::Reading;
      return;
    case Kind::Disk: {
      out_.Close();
      platform::HostFile in;
      if (!in.Open(path_, platform::HostFile::Mode::Read)) Fail(kIoFileNotFound);
      const int64_t size = in.Size();
      bytes_.assign(size > 0 ? static_cast<size_t>(size) : 0, 0);
      const int64_t got = in.ReadAt(0, bytes_.data(), bytes_.size());
      if (got < 0) Fail(kIoAccessDenied);
      // A short read trims the buffer: with a size of 100 and 60 bytes read, the end of file comes
      // after byte 60 instead of after 40 zero bytes.
      bytes_.resize(static_cast<size_t>(got));
      position_ = 0;
      open_ = Open::Reading;
      return;
    }
  }
}

void TextFile::Rewrite() {
  if (kind_ != Kind::Disk) Fail(kind_ == Kind::None ? kIoNotOpen : kIoAccessDenied);
  if (!out_.Open(path_, platform::HostFile::Mode::Create)) Fail(kIoAccessDenied);
  bytes_.clear();
  open_ = Open::Writing;
}

void TextFile::Append() {
  if (kind_ != Kind::Disk) Fail(kind_ == Kind::None ? kIoNotOpen : kIoAccessDenied);
  if (!out_.Open(path_, platform::HostFile::Mode::ReadWrite) &&
      !out_.Open(path_, platform::HostFile::Mode::Create)) {
    Fail(kIoAccessDenied);
  }
  out_.Seek(0, 2);
  open_ = Open::Writing;
}

void TextFile::Close() {
  // Releasing drops the only copy of the bytes, so the assignment ends too and a later Reset fails
  // with error 103. A disk file keeps its path and can be opened again.
  if (kind_ == Kind::Memory) {
    Release();
    kind_ = Kind::None;
    return;
  }
  open_ = Open::No;
  out_.Close();
  bytes_.clear();
  position_ = 0;
}

void TextFile::RequireReading() const {
  if (open_ != Open::Reading) Fail(kIoNotOpen);
}

bool TextFile::Eof() const {
  RequireReading();
  return position_ >= bytes_.size();
}

bool TextFile::Eoln() const {
  RequireReading();
  return position_ >= bytes_.size() || bytes_[position_] == '\r' || bytes_[position_] == '\n';
}

bool TextFile::ReadChar(char& c) {
  RequireReading();
  if (position_ >= bytes_.size()) return false;
  c = static_cast<char>(bytes_[position_++]);
  return true;
}

std::string TextFile::ReadLn() {
  RequireReading();
  const size_t start = position_;
  // For "ab\r\ncd" the cursor stops at 2, "ab" is copied, and the two steps below move it to 4,
  // where "cd" starts. At the end of the file the result is empty, just as for a blank line, so
  // only Eof tells them apart.
  while (position_ < bytes_.size() && bytes_[position_] != '\r' && bytes_[position_] != '\n') {
    ++position_;
  }
  std::string line(reinterpret_cast<const char*>(bytes_.data()) + start, position_ - start);
  if (position_ < bytes_.size() && bytes_[position_] == '\r') ++position_;
  if (position_ < bytes_.size() && bytes_[position_] == '\n') ++position_;
  return line;
}

std::string TextFile::ReadToEnd() {
  RequireReading();
  std::string rest(reinterpret_cast<const char*>(bytes_.data()) + position_, bytes_.size() - position_);
  position_ = bytes_.size();
  return rest;
}

void TextFile::Write(std::string_view text) {
  if (open_ != Open::Writing) Fail(kIoNotOpen);
  if (!out_.Write(text.data(), text.size())) Fail(kIoAccessDenied);
}

void TextFile::WriteLn(std::string_view text) {
  Write(text);
  Write("\r\n");
}

// Only EInOutError is reworded, with the code still in front; other exceptions pass through
// unchanged.
void ResetNamed(TextFile& file, std::string_view name) {
  try {
    file.Reset();
  } catch (const EInOutError& e) {
    throw EInOutError(std::string(e.what()) + " (" + std::string(name) + ")");
  }
}

}  // namespace foundation
