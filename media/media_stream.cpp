/*
 * Gives media readers one interface over bytes in memory or an open file. Both kinds keep their
 * own position between 0 and the size: Read cuts a request to what is left and advances, and Seek
 * refuses a target outside that range. ReadRest works through the interface alone, so it serves
 * either kind.
 */
#include "media/media_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"

namespace media {

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || position_ >= Size()) return 0;
  // With 10 bytes, position 8 and count 5, this copies 2 bytes.
  const int64_t n = std::min(count, Size() - position_);
  std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int64_t TMemoryStream::Seek(int64_t offset, int origin) {
  const int64_t base = origin == 0 ? 0 : origin == 1 ? position_ : Size();
  // Tested before adding, because signed overflow is undefined. A negative offset needs no such
  // test, as base is never below 0.
  if ((offset > 0 && base > INT64_MAX - offset)) return -1;
  const int64_t at = base + offset;
  // The end itself is a valid position; Read there returns 0.
  if (at < 0 || at > Size()) return -1;
  position_ = at;
  return at;
}

namespace {

class FileStream final : public TMediaStream {
 public:
  // size_ is read from file_ after the move, which works because file_ is declared first. The size
  // is taken once, at opening.
  explicit FileStream(platform::HostFile file) : file_(std::move(file)), size_(file_.Size()) {}
  int64_t Read(void* buffer, int64_t count) override {
    if (count <= 0 || position_ >= size_) return 0;
    const int64_t got = file_.ReadAt(static_cast<uint64_t>(position_), buffer,
                                     static_cast<uint64_t>(std::min(count, size_ - position_)));
    // A failed read looks like the end to the caller and leaves the position in place.
    if (got <= 0) return 0;
    position_ += got;
    return got;
  }
  int64_t Seek(int64_t offset, int origin) override {
    const int64_t base = origin == 0 ? 0 : origin == 1 ? position_ : size_;
    if ((offset > 0 && base > INT64_MAX - offset)) return -1;
    const int64_t at = base + offset;
    if (at < 0 || at > size_) return -1;
    position_ = at;
    return at;
  }
  int64_t Position() const override { return position_; }
  int64_t Size() const override { return size_; }

 private:
  platform::HostFile file_;
  int64_t size_ = 0;
  int64_t position_ = 0;
};

}  // namespace

std::unique_ptr<TMediaStream> OpenFileStream(std::string_view enginePath) {
  platform::HostFile file;
  if (!file.Open(enginePath, platform::HostFile::Mode::Read)) return nullptr;
  return std::make_unique<FileStream>(std::move(file));
}

std::vector<uint8_t> ReadRest(TMediaStream& stream, int64_t limit) {
  std::vector<uint8_t> out;
  const int64_t left = std::max<int64_t>(0, std::min(stream.Size() - stream.Position(), limit));
  out.resize(static_cast<size_t>(left));
  // A short or failed read trims the result to the bytes that arrived. With 60 bytes left and
  // limit 50, at most 50 are returned.
  out.resize(static_cast<size_t>(std::max<int64_t>(0, stream.Read(out.data(), left))));
  return out;
}

}  // namespace media
