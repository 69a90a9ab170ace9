/*
 * Builds a whole AVI file in a byte vector by giving FFmpeg's muxer an output context whose
 * callbacks write and seek in memory. WriteAvi checks its input before it allocates anything,
 * describes the streams, writes the header, then one packet per frame, then the sound, then the
 * trailer. The streams must exist before the header is written. A step that clears ok skips the
 * remaining writes, but the clean-up still runs and the result is empty.
 */
#include "media/avi_writer.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cstring>

#include "media/ffmpeg_library.h"

namespace media {

namespace {

// The file in memory with a write position (the muxer goes back to fill in its
// header's sizes at the end).
struct TMemoryFile {
  std::vector<uint8_t>& bytes;
  int64_t position = 0;
};

// Overwrites from the position and grows the vector when the write passes its end: with 1000 bytes
// and position 4, writing 4 bytes leaves the size at 1000 and the position at 8. A gap left by a
// seek past the end is filled with zeros.
int WriteToMemory(void* opaque, uint8_t* buffer, int size) {
  auto* file = static_cast<TMemoryFile*>(opaque);
  const size_t end = static_cast<size_t>(file->position) + static_cast<size_t>(size);
  if (file->bytes.size() < end) file->bytes.resize(end);
  std::memcpy(file->bytes.data() + file->position, buffer, static_cast<size_t>(size));
  file->position = static_cast<int64_t>(end);
  return size;
}

// AVSEEK_SIZE asks for the size and must not move the position. AVSEEK_FORCE is masked off so that
// the plain origin remains. A target before the start is refused, one past the end is accepted.
int64_t SeekInMemory(void* opaque, int64_t offset, int whence) {
  auto* file = static_cast<TMemoryFile*>(opaque);
  const int64_t size = static_cast<int64_t>(file->bytes.size());
  if (whence & AVSEEK_SIZE) return size;
  const int origin = whence & ~AVSEEK_FORCE;
  const int64_t at = origin == SEEK_SET ? offset : origin == SEEK_CUR ? file->position + offset : size + offset;
  if (at < 0) return -1;
  file->position = at;
  return at;
}

}  // namespace

std::vector<uint8_t> WriteAvi(int32_t width, int32_t height, int32_t framesPerSecond,
                              const std::vector<std::vector<uint8_t>>& frames, const TAviSound& sound) {
  std::vector<uint8_t> out;
  const size_t frameBytes = static_cast<size_t>(width) * height * 3;
  if (!Ffmpeg().loaded || width <= 0 || height <= 0 || framesPerSecond <= 0) return out;
  for (const auto& f : frames)
    if (f.size() != frameBytes) return out;
  AVFormatContext* format = nullptr;
  if (Ffmpeg().avformat_alloc_output_context2(&format, nullptr, "avi", nullptr) < 0) return out;
  // AVI rows are 4-byte aligned. FFmpeg's muxer states a raw picture's height
  // as negative in the header, which makes the rows top row first, so the
  // bottom-up frames are written in reverse row order.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  AVStream* video = Ffmpeg().avformat_new_stream(format, nullptr);
  video->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
  video->codecpar->codec_id = AV_CODEC_ID_RAWVIDEO;
  video->codecpar->codec_tag = 0;
  video->codecpar->format = AV_PIX_FMT_BGR24;
  video->codecpar->bits_per_coded_sample = 24;
  video->codecpar->width = width;
  video->codecpar->height = height;
  video->time_base = AVRational{1, framesPerSecond};
  AVStream* audio = nullptr;
  if (sound.channels == 1 || sound.channels == 2) {
    audio = Ffmpeg().avformat_new_stream(format, nullptr);
    audio->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    audio->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
    Ffmpeg().av_channel_layout_default(&audio->codecpar->ch_layout, sound.channels);
    audio->codecpar->sample_rate = sound.rate;
    audio->codecpar->bits_per_coded_sample = 16;
    // Bytes of one sample for all channels together: 4 for stereo, which at 22050 Hz gives the bit
    // rate 705600 below.
    audio->codecpar->block_align = 2 * sound.channels;
    audio->codecpar->bit_rate = int64_t{16} * sound.channels * sound.rate;
    audio->time_base = AVRational{1, sound.rate};
  }
  constexpr int kBufferBytes = 65536;
  auto* buffer = static_cast<uint8_t*>(Ffmpeg().av_malloc(kBufferBytes));
  TMemoryFile file{out};
  // The 1 opens the context for writing, so there is no read callback. It keeps a pointer to file,
  // which must outlive it.
  format->pb = Ffmpeg().avio_alloc_context(buffer, kBufferBytes, 1, &file, nullptr, WriteToMemory, SeekInMemory);
  bool ok = format->pb != nullptr && Ffmpeg().avformat_write_header(format, nullptr) >= 0;
  AVPacket* packet = Ffmpeg().av_packet_alloc();
  for (size_t f = 0; ok && f < frames.size(); ++f) {
    if (Ffmpeg().av_new_packet(packet, static_cast<int>(stride * height)) < 0) {
      ok = false;
      break;
    }
    // Clears the padding at the row ends: a row 5 pixels wide has 15 bytes of picture in a stride
    // of 16.
    std::memset(packet->data, 0, stride * height);
    // With height 3, packet row 0 comes from frame row 2, the top of the picture.
    for (int32_t row = 0; row < height; ++row)
      std::memcpy(packet->data + stride * row,
                  frames[f].data() + static_cast<size_t>(height - 1 - row) * width * 3, static_cast<size_t>(width) * 3);
    packet->stream_index = video->index;
    packet->pts = packet->dts = static_cast<int64_t>(f);
    packet->duration = 1;
    packet->flags |= AV_PKT_FLAG_KEY;
    // Writing the header may have changed the stream's time base, so the frame numbers are
    // converted to the one now in force.
    Ffmpeg().av_packet_rescale_ts(packet, AVRational{1, framesPerSecond}, video->time_base);
    // The call takes over the packet's data and leaves the packet blank, which is why one packet
    // serves all frames and the sound.
    ok = Ffmpeg().av_interleaved_write_frame(format, packet) >= 0;
  }
  if (ok && audio != nullptr && !sound.samples.empty()) {
    const size_t bytes = sound.samples.size() * 2;
    if (Ffmpeg().av_new_packet(packet, static_cast<int>(bytes)) >= 0) {
      std::memcpy(packet->data, sound.samples.data(), bytes);
      packet->stream_index = audio->index;
      packet->pts = packet->dts = 0;
      packet->flags |= AV_PKT_FLAG_KEY;
      ok = Ffmpeg().av_interleaved_write_frame(format, packet) >= 0;
    }
  }
  if (ok) ok = Ffmpeg().av_write_trailer(format) >= 0;
  Ffmpeg().av_packet_free(&packet);
  if (format->pb) {
    // Moves what still sits in the buffer into out before the buffer goes. The buffer is freed
    // through the context, since FFmpeg may have replaced the one allocated above.
    Ffmpeg().avio_flush(format->pb);
    Ffmpeg().av_freep(&format->pb->buffer);
    Ffmpeg().avio_context_free(&format->pb);
  }
  Ffmpeg().avformat_free_context(format);
  if (!ok) out.clear();
  return out;
}

}  // namespace media
