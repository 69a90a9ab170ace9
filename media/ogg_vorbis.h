// Ogg Vorbis through libvorbisfile, read over a media stream by four callbacks
// (read, seek, close, tell): decoded whole into 16-bit samples, or piece by piece
// for a stream.
//
// Whole decodes grow their buffer from 10 MiB by 4 MiB at a time and stop at a
// cap (256 MiB unless the caller asks for less): a longer sound is refused, not
// cut. A callback never throws into the library: a failing read gives 0 bytes, a
// failing seek or tell -1.
//
// A damaged file plays what is sound in it: a file the library cannot open
// seekable (its end cut off, a stray page at the end) is read straight through;
// a page that does not belong or a packet that does not decode is passed over
// (up to 8 such errors in a row). Either marks the sound damaged, so that the
// caller can say so.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "media/media_stream.h"

namespace media {

constexpr int64_t kMaxDecodedOggBytes = int64_t{256} << 20;

// Decoded samples: 16-bit signed little-endian, channels interleaved.
struct TVorbisPcm {
  int32_t channels = 0;
  int32_t rate = 0;
  std::vector<uint8_t> samples;
  bool damaged = false;  // parts of the file were passed over
};

// The whole sound from the stream's position on; nothing when the bytes are no
// Ogg Vorbis, hold no samples, or decode to more than cap bytes. The caller keeps
// the stream.
std::optional<TVorbisPcm> DecodeOggVorbisWhole(TMediaStream& stream, int64_t cap = kMaxDecodedOggBytes);

// A sound decoded piece by piece; it owns its stream.
class TVorbisStreamDecoder {
 public:
  explicit TVorbisStreamDecoder(std::unique_ptr<TMediaStream> stream);
  ~TVorbisStreamDecoder();
  TVorbisStreamDecoder(const TVorbisStreamDecoder&) = delete;
  TVorbisStreamDecoder& operator=(const TVorbisStreamDecoder&) = delete;

  bool Failed() const { return failed_; }
  // Parts of the file were passed over so far.
  bool Damaged() const { return damaged_; }
  int32_t Channels() const { return channels_; }
  int32_t Rate() const { return rate_; }
  // Up to count bytes of samples; 0 at the end (or on a decoding error).
  int32_t Read(uint8_t* buffer, int32_t count);

 private:
  struct File;
  std::unique_ptr<File> file_;
  bool failed_ = true;
  bool damaged_ = false;
  int32_t channels_ = 0;
  int32_t rate_ = 0;
};

}  // namespace media
