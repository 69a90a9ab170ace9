#include "media/ogg_vorbis.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>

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

constexpr int64_t kFirstDecodeBuffer = int64_t{10} << 20;
constexpr int64_t kDecodeBufferStep = int64_t{4} << 20;
constexpr int kDecodePiece = 4096;

}  // namespace

std::optional<TVorbisPcm> DecodeOggVorbisWhole(TMediaStream& stream, int64_t cap) {
  OggVorbis_File file;
  if (ov_open_callbacks(&stream, &file, nullptr, 0, kBorrowedStream) != 0) return std::nullopt;
  TVorbisPcm pcm;
  if (const vorbis_info* info = ov_info(&file, -1)) {
    pcm.channels = info->channels;
    pcm.rate = static_cast<int32_t>(info->rate);
  }
  bool refused = pcm.channels < 1 || pcm.rate < 1;
  std::vector<uint8_t>& out = pcm.samples;
  out.reserve(static_cast<size_t>(std::min(kFirstDecodeBuffer, cap)));
  int section = 0;
  char piece[kDecodePiece];
  while (!refused) {
    const long got = ov_read(&file, piece, kDecodePiece, 0, 2, 1, &section);
    if (got == OV_HOLE) continue;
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
  if (ov_open_callbacks(source, &file_->vorbis, nullptr, 0, kOwnedStream) != 0) {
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
  int section = 0;
  for (;;) {
    const long got = ov_read(&file_->vorbis, reinterpret_cast<char*>(buffer), count, 0, 2, 1, &section);
    if (got == OV_HOLE) continue;
    return got > 0 ? static_cast<int32_t>(got) : 0;
  }
}

}  // namespace media
