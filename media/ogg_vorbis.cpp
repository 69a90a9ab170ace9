#include "media/ogg_vorbis.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace media {

namespace {

size_t VorbisReadFromStream(void* buffer, size_t size, size_t count, void* source) {
  if (size == 0 || count == 0) return 0;
  try {
    const uint64_t bytes = static_cast<uint64_t>(size) * count;
    const int64_t got = static_cast<TMediaStream*>(source)->Read(buffer, static_cast<int64_t>(std::min<uint64_t>(bytes, INT32_MAX)));
    return static_cast<size_t>(std::max<int64_t>(got, 0)) / size;
  } catch (...) {
    return 0;
  }
}

int VorbisSeekInStream(void* source, ogg_int64_t offset, int origin) {
  try {
    const int from = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? 1 : 2;
    return static_cast<TMediaStream*>(source)->Seek(static_cast<int32_t>(offset), from) < 0 ? -1 : 0;
  } catch (...) {
    return -1;
  }
}

int VorbisCloseStream(void* source) {
  delete static_cast<TMediaStream*>(source);
  return 0;
}

long VorbisTellStream(void* source) {
  try {
    return static_cast<long>(static_cast<TMediaStream*>(source)->Position());
  } catch (...) {
    return -1;
  }
}

constexpr ov_callbacks kBorrowedStream = {VorbisReadFromStream, VorbisSeekInStream, nullptr, VorbisTellStream};
constexpr ov_callbacks kOwnedStream = {VorbisReadFromStream, VorbisSeekInStream, VorbisCloseStream, VorbisTellStream};
// The same without seeking: the library reads the file straight through.
constexpr ov_callbacks kBorrowedStraight = {VorbisReadFromStream, nullptr, nullptr, nullptr};
constexpr ov_callbacks kOwnedStraight = {VorbisReadFromStream, nullptr, VorbisCloseStream, nullptr};

// Opens the file at the stream's position: seekable first (the library then
// knows every link and the length); when that fails, read straight through,
// which takes a file whose end is cut off or holds a stray page, up to where
// its sound stops. False when neither opens; straight tells which one did.
bool OpenVorbis(TMediaStream& stream, OggVorbis_File& file, bool owned, bool& straight) {
  const int64_t start = stream.Position();
  straight = false;
  if (ov_open_callbacks(&stream, &file, nullptr, 0, owned ? kOwnedStream : kBorrowedStream) == 0) return true;
  if (stream.Seek(start, 0) < 0) return false;
  straight = true;
  return ov_open_callbacks(&stream, &file, nullptr, 0, owned ? kOwnedStraight : kBorrowedStraight) == 0;
}

// How far from the end the last page of the sound's stream is looked for.
constexpr int64_t kLastPageWindow = 128 * 1024;

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// False when the last whole page of the stream of that serial number near the
// file's end does not end the stream: the file was cut short. The stream's
// position is left where it was.
bool EndsItsStream(TMediaStream& stream, uint32_t serial) {
  const int64_t position = stream.Position();
  const int64_t size = stream.Size();
  const int64_t from = std::max<int64_t>(0, size - kLastPageWindow);
  std::vector<uint8_t> tail(static_cast<size_t>(std::max<int64_t>(0, size - from)));
  const bool read = stream.Seek(from, 0) >= 0 &&
                    stream.Read(tail.data(), static_cast<int64_t>(tail.size())) == static_cast<int64_t>(tail.size());
  stream.Seek(position, 0);
  if (!read || tail.size() < 27) return true;
  for (size_t i = tail.size() - 27 + 1; i-- > 0;) {
    const uint8_t* h = tail.data() + i;
    if (std::memcmp(h, "OggS", 4) != 0 || h[4] != 0 || i + 27 + h[26] > tail.size()) continue;
    size_t body = 0;
    for (int segment = 0; segment < h[26]; ++segment) body += h[27 + segment];
    // A page cut off is no whole page: the one before it is the stream's last.
    if (i + 27 + h[26] + body > tail.size() || Le32(h + 14) != serial) continue;
    return (h[5] & 0x04) != 0;
  }
  return true;  // no whole page of it near the end: nothing to tell
}

// The file opened as OpenVorbis does; a seekable one also tells whether it was
// cut short.
bool OpenSound(TMediaStream& stream, OggVorbis_File& file, bool owned, bool& damaged) {
  bool straight = false;
  if (!OpenVorbis(stream, file, owned, straight)) return false;
  damaged = straight || !EndsItsStream(stream, static_cast<uint32_t>(ov_serialnumber(&file, -1)));
  return true;
}

// Reads after an error the library reports (a page that does not belong, a
// packet that does not decode) go on past it, at most this many in a row: what
// follows it may be sound again.
constexpr int kReadErrorsInARow = 8;

// The next piece of samples; 0 at the end or after too many errors in a row.
// Holes and errors met on the way mark the sound damaged.
long ReadVorbis(OggVorbis_File& file, char* buffer, int count, bool& damaged) {
  int section = 0;
  for (int errors = 0; errors < kReadErrorsInARow;) {
    const long got = ov_read(&file, buffer, count, 0, 2, 1, &section);
    if (got >= 0) return got;
    damaged = true;
    if (got != OV_HOLE) ++errors;
  }
  return 0;
}

constexpr int64_t kFirstDecodeBuffer = int64_t{10} << 20;
constexpr int64_t kDecodeBufferStep = int64_t{4} << 20;
constexpr int kDecodePiece = 4096;

}  // namespace

std::optional<TVorbisPcm> DecodeOggVorbisWhole(TMediaStream& stream, int64_t cap) {
  OggVorbis_File file;
  bool damaged = false;
  if (!OpenSound(stream, file, false, damaged)) return std::nullopt;
  TVorbisPcm pcm;
  pcm.damaged = damaged;
  if (const vorbis_info* info = ov_info(&file, -1)) {
    pcm.channels = info->channels;
    pcm.rate = static_cast<int32_t>(info->rate);
  }
  bool refused = pcm.channels < 1 || pcm.rate < 1;
  std::vector<uint8_t>& out = pcm.samples;
  out.reserve(static_cast<size_t>(std::min(kFirstDecodeBuffer, cap)));
  char piece[kDecodePiece];
  while (!refused) {
    const long got = ReadVorbis(file, piece, kDecodePiece, pcm.damaged);
    if (got <= 0) break;
    if (static_cast<int64_t>(out.size()) + got > cap) {
      refused = true;
      break;
    }
    if (out.size() + static_cast<size_t>(got) > out.capacity())
      out.reserve(std::min<size_t>(out.capacity() + kDecodeBufferStep, static_cast<size_t>(cap)));
    out.insert(out.end(), piece, piece + got);
  }
  ov_clear(&file);
  if (refused || out.empty()) return std::nullopt;
  out.shrink_to_fit();
  return pcm;
}

struct TVorbisStreamDecoder::File {
  OggVorbis_File vorbis{};
  bool open = false;
};

TVorbisStreamDecoder::TVorbisStreamDecoder(std::unique_ptr<TMediaStream> stream) : file_(std::make_unique<File>()) {
  TMediaStream* source = stream.release();
  if (!OpenSound(*source, file_->vorbis, true, damaged_)) {
    delete source;  // the library left it with us
    return;
  }
  file_->open = true;
  const vorbis_info* info = ov_info(&file_->vorbis, -1);
  channels_ = info ? info->channels : 0;
  rate_ = info ? static_cast<int32_t>(info->rate) : 0;
  failed_ = channels_ < 1 || rate_ < 1;
}

TVorbisStreamDecoder::~TVorbisStreamDecoder() {
  if (file_->open) ov_clear(&file_->vorbis);
}

int32_t TVorbisStreamDecoder::Read(uint8_t* buffer, int32_t count) {
  if (failed_ || count <= 0) return 0;
  return static_cast<int32_t>(ReadVorbis(file_->vorbis, reinterpret_cast<char*>(buffer), count, damaged_));
}

}  // namespace media
