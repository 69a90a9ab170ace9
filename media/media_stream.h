// The byte streams the media players read: a file's bytes in memory, or an open
// file. Readers of outside bytes (Ogg Vorbis, Theora, FFmpeg's containers, the
// palette and text-mode videos) take one, so every one of them can also read
// bytes a test or a fuzz target hands it.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace media {

class TMediaStream {
 public:
  virtual ~TMediaStream() = default;
  // Copies up to count bytes from the position on; the bytes copied (0 at the end).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Moves to offset from the start (0), the position (1) or the end (2); the new
  // position, or -1 (position unchanged) when it would lie outside the stream.
  virtual int64_t Seek(int64_t offset, int origin) = 0;
  virtual int64_t Position() const = 0;  // The position from the start.
  virtual int64_t Size() const = 0;
};

// A stream over bytes held in memory.
class TMemoryStream final : public TMediaStream {
 public:
  explicit TMemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, int origin) override;
  int64_t Position() const override { return position_; }
  int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  int64_t position_ = 0;
};

// A read-only stream on a file (an engine path); nil when it does not open.
std::unique_ptr<TMediaStream> OpenFileStream(std::string_view enginePath);
// Every byte from the position to the end, at most limit bytes; nothing more is
// read when the stream holds more (the caller refuses it).
std::vector<uint8_t> ReadRest(TMediaStream& stream, int64_t limit);

}  // namespace media
