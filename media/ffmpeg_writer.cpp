/*
 * Turns a list of RGB pictures into a complete video file held in memory, calling FFmpeg through
 * Ffmpeg(). The scaler converts each picture into one reused frame, the encoder turns frames into
 * packets, and the muxer writes these into a growing byte buffer through the write and seek
 * callbacks. The flag ok carries a failure forward, so later stages are skipped while the clean-up
 * still runs. Bytes are returned only once the trailer is written.
 */
#include "media/ffmpeg_writer.h"

#include <cstring>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "media/ffmpeg_library.h"

namespace media {

namespace {

// A seekable file in memory (the AVI muxer writes its sizes and index back
// into the header at the end).
struct TMemoryOutput {
  std::vector<uint8_t> bytes;
  size_t at = 0;
  static int Write(void* opaque, uint8_t* data, int size) {
    auto* m = static_cast<TMemoryOutput*>(opaque);
    // The muxer may seek back and overwrite, so the buffer grows only when the write passes its
    // end: with 100 bytes and at = 4, writing 4 bytes replaces bytes 4 to 7 and the size stays
    // 100.
    if (m->at + static_cast<size_t>(size) > m->bytes.size()) m->bytes.resize(m->at + static_cast<size_t>(size));
    std::memcpy(m->bytes.data() + m->at, data, static_cast<size_t>(size));
    m->at += static_cast<size_t>(size);
    return size;
  }
  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* m = static_cast<TMemoryOutput*>(opaque);
    // AVSEEK_SIZE asks for the length and must leave the position alone. The mask with 3 below
    // drops extra flag bits such as AVSEEK_FORCE.
    if (whence & AVSEEK_SIZE) return static_cast<int64_t>(m->bytes.size());
    const int64_t base = (whence & 3) == SEEK_CUR   ? static_cast<int64_t>(m->at)
                         : (whence & 3) == SEEK_END ? static_cast<int64_t>(m->bytes.size())
                                                    : 0;
    if (base + offset < 0) return -1;
    m->at = static_cast<size_t>(base + offset);
    return base + offset;
  }
};

constexpr int kIoBytes = 4096;

}  // namespace

std::vector<uint8_t> EncodeFFmpegVideo(int32_t width, int32_t height, int32_t framesPerSecond,
                                       const std::vector<std::vector<uint8_t>>& frames, std::string_view codecName,
                                       std::string_view container) {
  std::vector<uint8_t> bytes;
  const size_t pictureBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
  // Odd sizes are refused because 4:2:0 halves the chroma in both directions. pictureBytes is
  // meaningless for a negative size, but it is compared only after this test.
  if (!Ffmpeg().loaded || width <= 0 || height <= 0 || width % 2 != 0 || height % 2 != 0 || framesPerSecond <= 0)
    return bytes;
  for (const std::vector<uint8_t>& f : frames)
    if (f.size() != pictureBytes) return bytes;
  const std::string codecText(codecName), containerText(container);
  const AVCodec* codec = Ffmpeg().avcodec_find_encoder_by_name(codecText.c_str());
  AVFormatContext* out = nullptr;
  if (!codec || Ffmpeg().avformat_alloc_output_context2(&out, nullptr, containerText.c_str(), nullptr) < 0 || !out) return bytes;
  TMemoryOutput memory;
  AVCodecContext* enc = Ffmpeg().avcodec_alloc_context3(codec);
  AVStream* stream = Ffmpeg().avformat_new_stream(out, nullptr);
  AVFrame* frame = Ffmpeg().av_frame_alloc();
  AVPacket* packet = Ffmpeg().av_packet_alloc();
  SwsContext* scaler = Ffmpeg().sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                      nullptr, nullptr, nullptr);
  bool ok = enc && stream && frame && packet && scaler;
  if (ok) {
    enc->width = width;
    enc->height = height;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = {1, framesPerSecond};
    enc->framerate = {framesPerSecond, 1};
    enc->gop_size = framesPerSecond;
    // A quarter of a bit per pixel: 320 x 240 at 25 frames a second gives 480000 bits a second.
    // The cast comes first so that the product is formed in 64 bits.
    enc->bit_rate = static_cast<int64_t>(width) * height * framesPerSecond / 4;
    if (out->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ok = Ffmpeg().avcodec_open2(enc, codec, nullptr) >= 0 && Ffmpeg().avcodec_parameters_from_context(stream->codecpar, enc) >= 0;
    stream->time_base = enc->time_base;
  }
  if (ok) {
    // The context keeps a pointer to memory, which therefore has to outlive it.
    out->pb = Ffmpeg().avio_alloc_context(static_cast<uint8_t*>(Ffmpeg().av_malloc(kIoBytes)), kIoBytes, 1, &memory, nullptr,
                                 &TMemoryOutput::Write, &TMemoryOutput::Seek);
    ok = out->pb != nullptr && Ffmpeg().avformat_write_header(out, nullptr) >= 0;
  }
  if (ok) {
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    ok = Ffmpeg().av_frame_get_buffer(frame, 0) >= 0;
  }
  const auto drain = [&] {
    while (ok && Ffmpeg().avcodec_receive_packet(enc, packet) == 0) {
      // Writing the header may have changed the stream's time base, so packet times are converted
      // from the encoder's.
      Ffmpeg().av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
      packet->stream_index = stream->index;
      ok = Ffmpeg().av_interleaved_write_frame(out, packet) >= 0;
    }
  };
  for (size_t f = 0; ok && f < frames.size(); ++f) {
    // The encoder may still hold a reference to the previous picture's buffer; this gives the
    // frame a buffer of its own before it is overwritten.
    ok = Ffmpeg().av_frame_make_writable(frame) >= 0;
    const uint8_t* source[1] = {frames[f].data()};
    const int sourceStride[1] = {width * 3};
    if (ok) Ffmpeg().sws_scale(scaler, source, sourceStride, 0, height, frame->data, frame->linesize);
    // Time counts in units of 1 / framesPerSecond, so the picture's index is its time.
    frame->pts = static_cast<int64_t>(f);
    ok = ok && Ffmpeg().avcodec_send_frame(enc, frame) >= 0;
    drain();
  }
  // A null frame tells the encoder that no more pictures come; the drain after it collects the
  // packets it had held back.
  if (ok) ok = Ffmpeg().avcodec_send_frame(enc, nullptr) >= 0;
  drain();
  if (ok && out->pb) ok = Ffmpeg().av_write_trailer(out) >= 0;
  if (out->pb) {
    Ffmpeg().avio_flush(out->pb);
    // Freeing the context does not free its buffer. The buffer is taken from the context because
    // FFmpeg may have replaced the one allocated above.
    Ffmpeg().av_freep(&out->pb->buffer);
    Ffmpeg().avio_context_free(&out->pb);
    if (ok) bytes = std::move(memory.bytes);
  }
  Ffmpeg().sws_freeContext(scaler);
  Ffmpeg().av_packet_free(&packet);
  Ffmpeg().av_frame_free(&frame);
  Ffmpeg().avcodec_free_context(&enc);
  Ffmpeg().avformat_free_context(out);
  return bytes;
}

}  // namespace media
