/*
 * Decodes pictures and whole audio tracks from a TMediaStream, which FFmpeg reads through two
 * callbacks. The constructor opens the container, picks the streams and sets valid_ last, after
 * its checks. NextFrame pulls packets through the decoder into one shared frame, DecodeFrame steps
 * or rewinds to a number, and the picture methods convert that frame through Scale. DecodeAudio
 * uses a decoder of its own but the same container, so it moves the shared read position and
 * rewinds the video afterwards.
 */
#include "media/ffmpeg_reader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "media/ffmpeg_library.h"
#include "media/theora_video.h"

namespace media {

namespace {

constexpr int kIoBufferBytes = 32768;
constexpr int64_t kMaxAudioBytes = int64_t{256} << 20;
// Packets read in a row without a frame before a file counts as broken.
constexpr int kMaxIdlePackets = 100000;
// The scaler's rows: at least this many bytes more than a row holds, and a
// multiple of the widest blocks its vector code writes.
constexpr size_t kScalerRowSlack = 64;
constexpr size_t kScalerRowAlign = 64;

// FFmpeg expects the end as AVERROR_EOF rather than 0, so a count of zero or less, an error
// included, ends the input.
int ReadFromMediaStream(void* opaque, uint8_t* buffer, int size) {
  const int64_t got = static_cast<TMediaStream*>(opaque)->Read(buffer, size);
  return got > 0 ? static_cast<int>(got) : AVERROR_EOF;
}

int64_t SeekInMediaStream(void* opaque, int64_t offset, int whence) {
  auto* s = static_cast<TMediaStream*>(opaque);
  // AVSEEK_SIZE asks for the length and must not move the read position; AVSEEK_FORCE is only a
  // hint, masked off before whence is compared.
  if (whence & AVSEEK_SIZE) return s->Size();
  const int origin = (whence & ~AVSEEK_FORCE) == SEEK_SET ? 0 : (whence & ~AVSEEK_FORCE) == SEEK_CUR ? 1 : 2;
  const int64_t at = s->Seek(offset, origin);
  return at < 0 ? AVERROR(EINVAL) : at;
}

// One sample of any packed or planar format as 16-bit.
int16_t SampleAs16(const AVFrame* f, int channel, int index, bool planar) {
  const int channels = f->ch_layout.nb_channels;
  const int plane = planar ? channel : 0;
  const int at = planar ? index : index * channels + channel;
  const uint8_t* data = f->extended_data[plane];
  // The packed form of a format also stands for its planar twin, so one case serves both.
  // Interleaved stereo has sample 3 of channel 1 at 3 * 2 + 1 = 7, planar at 3 in plane 1. Formats
  // not listed give silence.
  switch (Ffmpeg().av_get_packed_sample_fmt(static_cast<AVSampleFormat>(f->format))) {
    // Centres unsigned samples on zero: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
    case AV_SAMPLE_FMT_U8: return static_cast<int16_t>((data[at] - 128) << 8);
    case AV_SAMPLE_FMT_S16: return reinterpret_cast<const int16_t*>(data)[at];
    case AV_SAMPLE_FMT_S32: return static_cast<int16_t>(reinterpret_cast<const int32_t*>(data)[at] >> 16);
    case AV_SAMPLE_FMT_FLT:
      return static_cast<int16_t>(std::lround(std::clamp(reinterpret_cast<const float*>(data)[at], -1.0f, 1.0f) * 32767));
    case AV_SAMPLE_FMT_DBL:
      return static_cast<int16_t>(std::lround(std::clamp(reinterpret_cast<const double*>(data)[at], -1.0, 1.0) * 32767));
    default: return 0;
  }
}

}  // namespace

struct TFFmpegReader::Impl {
  std::unique_ptr<TMediaStream> stream;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  int videoIndex = -1;
  int audioIndex = -1;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scale = nullptr;
  int scaleTarget = -1;
  std::vector<uint8_t> scaled;  // the scaler's own rows (see Scale)
  bool drained = false;  // the decoder was told the packets ended

  // Runs before the members are destroyed, so stream still exists while the container closes. The
  // container goes before io, which it reads through. The buffer is freed through io->buffer,
  // since FFmpeg may have replaced the one first allocated, and before the context that holds the
  // pointer.
  ~Impl() {
    Ffmpeg().sws_freeContext(scale);
    Ffmpeg().av_frame_free(&frame);
    Ffmpeg().av_packet_free(&packet);
    Ffmpeg().avcodec_free_context(&video);
    Ffmpeg().avformat_close_input(&format);
    if (io) Ffmpeg().av_freep(&io->buffer);
    Ffmpeg().avio_context_free(&io);
  }

  // The next decoded video frame into frame; false at the end or on an error.
  bool Next() {
    // Asks the decoder for a frame before feeding it, so a packet goes in only after EAGAIN. The
    // idle count starts anew with each call.
    int idle = 0;
    for (;;) {
      const int r = Ffmpeg().avcodec_receive_frame(video, frame);
      if (r == 0) return true;
      if (r != AVERROR(EAGAIN)) return false;
      if (drained || ++idle > kMaxIdlePackets) return false;
      if (Ffmpeg().av_read_frame(format, packet) < 0) {
        // The null packet makes the decoder hand out the frames it still holds back; after those
        // it reports the end and the call returns false.
        drained = true;
        Ffmpeg().avcodec_send_packet(video, nullptr);
        continue;
      }
      if (packet->stream_index == videoIndex) Ffmpeg().avcodec_send_packet(video, packet);
      Ffmpeg().av_packet_unref(packet);
    }
  }

  // Converts frame into the target format at the size the stream stated when it
  // opened (the caller's buffer has that size, whatever size later frames claim).
  // The scaler writes whole blocks of pixels and goes past the end of a row of
  // an odd width by a few bytes, so it writes into rows of its own, wider than
  // a row and with a spare row after the last; only each row's own bytes are
  // copied out.
  bool Scale(AVPixelFormat target, int bytesPerPixel, uint8_t* out, int pitch, bool bottomUp, int width, int height) {
    if (frame->width <= 0 || frame->height <= 0 || frame->width > kMaxVideoSide || frame->height > kMaxVideoSide ||
        frame->format < 0 || width <= 0 || height <= 0)
      return false;
    scale = Ffmpeg().sws_getCachedContext(scale, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                 width, height, target, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (scale == nullptr) return false;
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    // Adds the slack, then rounds up to a multiple of 64: a width of 101 at 3 bytes gives 303,
    // then (303 + 127) / 64 = 6, so 384 bytes a row.
    const size_t paddedPitch = (rowBytes + kScalerRowSlack + kScalerRowAlign - 1) / kScalerRowAlign * kScalerRowAlign;
    scaled.resize(paddedPitch * (static_cast<size_t>(height) + 1));
    uint8_t* planes[4] = {scaled.data(), nullptr, nullptr, nullptr};
    int pitches[4] = {static_cast<int>(paddedPitch), 0, 0, 0};
    Ffmpeg().sws_scale(scale, frame->data, frame->linesize, 0, frame->height, planes, pitches);
    for (int y = 0; y < height; ++y) {
      // With bottomUp and a height of 3, scaled row 0 lands in row 2 of out. Bytes between
      // rowBytes and pitch are left alone.
      uint8_t* row = out + static_cast<ptrdiff_t>(bottomUp ? height - 1 - y : y) * pitch;
      std::memcpy(row, scaled.data() + static_cast<size_t>(y) * paddedPitch, rowBytes);
    }
    return true;
  }
};

TFFmpegReader::TFFmpegReader(std::unique_ptr<TMediaStream> stream) : impl_(std::make_unique<Impl>()) {
  // Without FFmpeg's libraries no video opens.
  if (!stream || !Ffmpeg().loaded) return;
  Impl& m = *impl_;
  m.stream = std::move(stream);
  auto* buffer = static_cast<uint8_t*>(Ffmpeg().av_malloc(kIoBufferBytes));
  m.io = Ffmpeg().avio_alloc_context(buffer, kIoBufferBytes, 0, m.stream.get(), ReadFromMediaStream, nullptr, SeekInMediaStream);
  if (m.io == nullptr) {
    Ffmpeg().av_free(buffer);
    return;
  }
  m.format = Ffmpeg().avformat_alloc_context();
  m.format->pb = m.io;
  m.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (Ffmpeg().avformat_open_input(&m.format, nullptr, nullptr, nullptr) < 0) return;  // frees the context
  if (Ffmpeg().avformat_find_stream_info(m.format, nullptr) < 0) return;
  const AVCodec* codec = nullptr;
  m.videoIndex = Ffmpeg().av_find_best_stream(m.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  m.audioIndex = Ffmpeg().av_find_best_stream(m.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  // audioIndex is already set, so a file with sound but no picture stays invalid, yet DecodeAudio
  // can still read it.
  if (m.videoIndex < 0 || codec == nullptr) return;
  AVStream* st = m.format->streams[m.videoIndex];
  if (st->codecpar->width <= 0 || st->codecpar->height <= 0 || st->codecpar->width > kMaxVideoSide ||
      st->codecpar->height > kMaxVideoSide)
    return;
  m.video = Ffmpeg().avcodec_alloc_context3(codec);
  if (m.video == nullptr || Ffmpeg().avcodec_parameters_to_context(m.video, st->codecpar) < 0 ||
      Ffmpeg().avcodec_open2(m.video, codec, nullptr) < 0)
    return;
  m.frame = Ffmpeg().av_frame_alloc();
  m.packet = Ffmpeg().av_packet_alloc();
  if (m.frame == nullptr || m.packet == nullptr) return;
  width_ = m.video->width;
  height_ = m.video->height;
  const AVRational rate = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
  if (rate.num > 0 && rate.den > 0) frameDuration_ = av_q2d(av_inv_q(rate));
  // Zero means the container states no count; then the stream's duration, or else the whole
  // file's, is divided by the frame time: 10 s at the default 0.04 s gives 250. An unknown
  // duration is negative and fails the tests too.
  frameCount_ = st->nb_frames;
  if (frameCount_ <= 0 && st->duration > 0)
    frameCount_ = std::llround(st->duration * av_q2d(st->time_base) / frameDuration_);
  if (frameCount_ <= 0 && m.format->duration > 0)
    frameCount_ = std::llround(m.format->duration / static_cast<double>(AV_TIME_BASE) / frameDuration_);
  valid_ = width_ > 0 && height_ > 0 && frameCount_ > 0;
}

TFFmpegReader::~TFFmpegReader() = default;

bool TFFmpegReader::HasAudio() const { return impl_->audioIndex >= 0; }

// Tries the video stream first, then a seek across the whole file. The decoder must be flushed
// after the jump, or it would give frames from the old place and, once drained, take no more
// packets. Needs an open video decoder; both callers test valid_ first.
bool TFFmpegReader::Rewind() {
  Impl& m = *impl_;
  if (Ffmpeg().av_seek_frame(m.format, m.videoIndex, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
      Ffmpeg().avformat_seek_file(m.format, -1, INT64_MIN, 0, INT64_MAX, 0) < 0)
    return false;
  Ffmpeg().avcodec_flush_buffers(m.video);
  m.drained = false;
  current_ = -1;
  return true;
}

bool TFFmpegReader::NextFrame() {
  if (!valid_) return false;
  if (!impl_->Next()) return false;
  ++current_;
  return true;
}

// Frames are numbered by counting, not by time stamps. With current_ at 5, n = 8 decodes three
// more, n = 5 none, and n = 3 rewinds to -1 and decodes four.
bool TFFmpegReader::DecodeFrame(int64_t n) {
  if (!valid_ || n < 0) return false;
  if (n < current_ && !Rewind()) return false;
  while (current_ < n)
    if (!NextFrame()) return false;
  return true;
}

// The buffer is zeroed first, so without a frame or after a failed conversion the picture is black
// at full size.
void TFFmpegReader::FrameBgrBottomUp(std::vector<uint8_t>& out) {
  out.assign(static_cast<size_t>(width_) * height_ * 3, 0);
  if (valid_ && current_ >= 0) impl_->Scale(AV_PIX_FMT_BGR24, 3, out.data(), width_ * 3, true, width_, height_);
}

// Leaves out untouched when there is no frame or the conversion fails; out must hold height_ rows
// of pitchBytes, each at least width_ * 2 bytes.
void TFFmpegReader::Frame16(uint16_t* out, int32_t pitchBytes, bool format565) {
  if (valid_ && current_ >= 0)
    impl_->Scale(format565 ? AV_PIX_FMT_RGB565LE : AV_PIX_FMT_RGB555LE, 2, reinterpret_cast<uint8_t*>(out), pitchBytes,
                 false, width_, height_);
}

std::optional<TFFmpegReader::TPcm> TFFmpegReader::DecodeAudio() {
  Impl& m = *impl_;
  if (m.format == nullptr || m.audioIndex < 0) return std::nullopt;
  const AVStream* st = m.format->streams[m.audioIndex];
  const AVCodec* codec = Ffmpeg().avcodec_find_decoder(st->codecpar->codec_id);
  const int channels = st->codecpar->ch_layout.nb_channels;
  if (codec == nullptr || channels < 1 || channels > 2) return std::nullopt;
  AVCodecContext* audio = Ffmpeg().avcodec_alloc_context3(codec);
  if (audio == nullptr) return std::nullopt;
  // The sound is read from the start of the file, wherever the picture stands.
  if (Ffmpeg().av_seek_frame(m.format, m.audioIndex, 0, AVSEEK_FLAG_BACKWARD) < 0)
    Ffmpeg().avformat_seek_file(m.format, -1, INT64_MIN, 0, INT64_MAX, 0);
  std::optional<TPcm> result;
  if (Ffmpeg().avcodec_parameters_to_context(audio, st->codecpar) >= 0 && Ffmpeg().avcodec_open2(audio, codec, nullptr) >= 0) {
    TPcm pcm;
    pcm.channels = channels;
    pcm.rate = audio->sample_rate;
    const AVSampleFormat packed = Ffmpeg().av_get_packed_sample_fmt(audio->sample_fmt);
    pcm.bitsPerSample = packed == AV_SAMPLE_FMT_U8 ? 8 : 16;
    AVFrame* frame = Ffmpeg().av_frame_alloc();
    AVPacket* packet = Ffmpeg().av_packet_alloc();
    bool ok = frame && packet && pcm.rate > 0;
    bool ended = false;
    auto drain = [&] {
      while (ok && Ffmpeg().avcodec_receive_frame(audio, frame) == 0) {
        if (frame->ch_layout.nb_channels != channels) {
          ok = false;
          break;
        }
        const bool planar = Ffmpeg().av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame->format));
        for (int i = 0; i < frame->nb_samples && ok; ++i) {
          for (int c = 0; c < channels; ++c) {
            const int16_t v = SampleAs16(frame, c, i, planar);
            if (pcm.bitsPerSample == 8) {
              // Undoes the widening in SampleAs16 exactly: 200 became 18432, and (18432 >> 8) +
              // 128 is 200 again.
              pcm.bytes.push_back(static_cast<uint8_t>((v >> 8) + 128));
            } else {
              pcm.bytes.push_back(static_cast<uint8_t>(v));
              pcm.bytes.push_back(static_cast<uint8_t>(v >> 8));
            }
          }
          if (static_cast<int64_t>(pcm.bytes.size()) > kMaxAudioBytes) ok = false;
        }
      }
    };
    while (ok && !ended) {
      if (Ffmpeg().av_read_frame(m.format, packet) < 0) {
        Ffmpeg().avcodec_send_packet(audio, nullptr);
        ended = true;
      } else {
        if (packet->stream_index == m.audioIndex) Ffmpeg().avcodec_send_packet(audio, packet);
        Ffmpeg().av_packet_unref(packet);
      }
      drain();
    }
    Ffmpeg().av_frame_free(&frame);
    Ffmpeg().av_packet_free(&packet);
    if (ok && !pcm.bytes.empty()) result = std::move(pcm);
  }
  Ffmpeg().avcodec_free_context(&audio);
  // The loop has moved the shared read position and dropped the video packets, so the picture is
  // sent back to its start.
  if (valid_) Rewind();
  return result;
}

}  // namespace media
