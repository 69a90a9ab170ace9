// A video made by FFmpeg's own encoder (MPEG-4 in AVI, from a picture
// sequence drawn here) read frame for frame by the intro decoder (16-bit rows,
// as the intro player takes them, at the times the clock gives) and by the
// reader under the AVI player (24-bit bottom-up pictures), each against
// FFmpeg's own decode of the same file converted independently.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "media/ffmpeg_reader.h"
#include "media/ffmpeg_writer.h"
#include "media/intro_decoder.h"
#include "media/media_stream.h"
#include "test_support/fake_clock.h"

namespace media {
namespace {

// Both sides are multiples of 16, the MPEG-4 macroblock size, so the coded picture needs no
// padding blocks at its edges.
constexpr int kWidth = 48, kHeight = 32, kFrames = 12;

// Frame f: a gradient that moves with f, so that every frame differs.
std::vector<std::vector<uint8_t>> Pictures() {
  std::vector<std::vector<uint8_t>> frames;
  for (int f = 0; f < kFrames; ++f) {
    std::vector<uint8_t> rgb(kWidth * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
        // The cast wraps: at x = 47, f = 11 the sum is 345 and is stored as 89. Green (at most
        // 217) and blue (200 down to 68) stay in range.
        p[0] = static_cast<uint8_t>(5 * x + 10 * f);
        p[1] = static_cast<uint8_t>(7 * y);
        p[2] = static_cast<uint8_t>(200 - 12 * f);
      }
    frames.push_back(std::move(rgb));
  }
  return frames;
}

// A read-only file in memory for FFmpeg's demuxer.
struct TMemoryInput {
  // Borrowed, so the vector has to outlive the demuxer that reads through it.
  const std::vector<uint8_t>* bytes = nullptr;
  // Stays within 0..size, because Seek refuses anything else; the subtraction in Read therefore
  // cannot wrap around.
  size_t at = 0;
  static int Read(void* opaque, uint8_t* data, int size) {
    auto* m = static_cast<TMemoryInput*>(opaque);
    const size_t left = m->bytes->size() - m->at;
    // FFmpeg expects this code at the end of the data; a return of 0 does not count as end of
    // file.
    if (left == 0) return AVERROR_EOF;
    const size_t n = std::min(left, static_cast<size_t>(size));
    std::memcpy(data, m->bytes->data() + m->at, n);
    m->at += n;
    return static_cast<int>(n);
  }
  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* m = static_cast<TMemoryInput*>(opaque);
    // A question about the length, not a move, so the position is left as it was.
    if (whence & AVSEEK_SIZE) return static_cast<int64_t>(m->bytes->size());
    // The mask drops flag bits such as AVSEEK_FORCE that FFmpeg may add to whence and leaves
    // SEEK_SET, SEEK_CUR or SEEK_END.
    const int64_t base = (whence & 3) == SEEK_CUR   ? static_cast<int64_t>(m->at)
                         : (whence & 3) == SEEK_END ? static_cast<int64_t>(m->bytes->size())
                                                    : 0;
    // A target equal to the size is allowed, and the next Read then reports the end. A refused
    // seek leaves the position unchanged.
    if (base + offset < 0 || base + offset > static_cast<int64_t>(m->bytes->size())) return -1;
    m->at = static_cast<size_t>(base + offset);
    return base + offset;
  }
};

// FFmpeg's decode of every frame, converted to the pixel format (one picture
// of width x height x bytes per pixel, top row first, each).
std::vector<std::vector<uint8_t>> FFmpegFrames(const std::vector<uint8_t>& file, AVPixelFormat format, int bytes) {
  std::vector<std::vector<uint8_t>> out;
  TMemoryInput input{&file};
  AVFormatContext* container = avformat_alloc_context();
  // The buffer must come from av_malloc because FFmpeg may free it and put another in its place.
  // The 0 makes the context read-only, hence the null write callback.
  container->pb = avio_alloc_context(static_cast<uint8_t*>(av_malloc(4096)), 4096, 0, &input, &TMemoryInput::Read,
                                     nullptr, &TMemoryInput::Seek);
  // The empty result fails the callers' check for kFrames pictures.
  if (avformat_open_input(&container, nullptr, nullptr, nullptr) < 0) return out;
  avformat_find_stream_info(container, nullptr);
  const int index = av_find_best_stream(container, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* codec = avcodec_find_decoder(container->streams[index]->codecpar->codec_id);
  AVCodecContext* decoder = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(decoder, container->streams[index]->codecpar);
  avcodec_open2(decoder, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwsContext* scale = nullptr;
  // Takes what the decoder has ready, which may be no frame or several, and stops when it asks for
  // more input or is drained.
  const auto take = [&] {
    while (avcodec_receive_frame(decoder, frame) == 0) {
      // The scaler made for the first frame is reused as long as size and format stay the same.
      scale = sws_getCachedContext(scale, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                   kWidth, kHeight, format, SWS_BILINEAR, nullptr, nullptr, nullptr);
      // Rows are packed without padding, 96 bytes each at 2 bytes per pixel, so that the tests can
      // compare whole pictures or rows with memcmp.
      std::vector<uint8_t> picture(static_cast<size_t>(kWidth) * kHeight * bytes);
      uint8_t* planes[1] = {picture.data()};
      const int strides[1] = {kWidth * bytes};
      sws_scale(scale, frame->data, frame->linesize, 0, frame->height, planes, strides);
      out.push_back(std::move(picture));
    }
  };
  while (av_read_frame(container, packet) >= 0) {
    if (packet->stream_index == index) avcodec_send_packet(decoder, packet);
    // Each packet read holds a reference that has to be dropped before the next read, also when
    // the packet belongs to another stream.
    av_packet_unref(packet);
    take();
  }
  // A null packet starts draining: frames the decoder still holds back come out in the last take,
  // and without it the count could fall short.
  avcodec_send_packet(decoder, nullptr);
  take();
  sws_freeContext(scale);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  // Freed through the context, since FFmpeg may have replaced the buffer allocated above, and
  // before the context, which does not free it.
  av_freep(&container->pb->buffer);
  avio_context_free(&container->pb);
  avformat_close_input(&container);
  return out;
}

class FFmpegEncodedVideo : public ::testing::Test {
 protected:
  void SetUp() override {
    // 25 frames a second makes each frame last 40 ms, the step by which the intro test advances
    // its clock.
    file_ = EncodeFFmpegVideo(kWidth, kHeight, 25, Pictures());
    ASSERT_FALSE(file_.empty()) << "FFmpeg did not encode the video";
  }
  std::vector<uint8_t> file_;
};

TEST_F(FFmpegEncodedVideo, TheIntroDecoderGivesFFmpegsFramesAtTheirTimes) {
  const std::vector<std::vector<uint8_t>> expected = FFmpegFrames(file_, AV_PIX_FMT_RGB565LE, 2);
  ASSERT_EQ(expected.size(), static_cast<size_t>(kFrames));
  test_support::FakeClock clock;
  TIntroDecoder decoder;
  int32_t width = 0, height = 0;
  decoder.VidInit("", 0, width, height, std::make_unique<TMemoryStream>(file_));
  ASSERT_EQ(width, kWidth);
  ASSERT_EQ(height, kHeight);
  std::vector<uint16_t> frame(kWidth * kHeight);
  for (int f = 0; f < kFrames; ++f) {
    EXPECT_EQ(decoder.VidReady(), 1) << "frame " << f << " is due at " << clock.now << " ms";
    // The row stride is in bytes, twice the width for 16-bit pixels, which gives the same packed
    // layout as the expected pictures.
    ASSERT_EQ(decoder.VidGetVideoFrame(0, 0, kWidth, kHeight, frame.data(), kWidth * 2, -1), 1) << f;
    EXPECT_EQ(std::memcmp(frame.data(), expected[static_cast<size_t>(f)].data(), expected[0].size()), 0)
        << "frame " << f << " differs from FFmpeg's";
    // Returns 1 while another frame follows; after frame 11, the last of the twelve, it returns 0
    // and the loop ends.
    const int32_t more = decoder.VidNextFrame();
    EXPECT_EQ(more, f + 1 < kFrames ? 1 : 0) << f;
    if (more == 0) break;
    // Moving on does not make the next frame due: that takes the 40 ms added below, after which
    // VidReady gives 1 at the top of the loop.
    EXPECT_EQ(decoder.VidReady(), 0) << "frame " << f + 1 << " is not due yet";
    clock.Advance(40);
  }
  decoder.VidDone();
}

TEST_F(FFmpegEncodedVideo, TheAviPlayersReaderGivesFFmpegsFramesBottomUp) {
  const std::vector<std::vector<uint8_t>> expected = FFmpegFrames(file_, AV_PIX_FMT_BGR24, 3);
  ASSERT_EQ(expected.size(), static_cast<size_t>(kFrames));
  TFFmpegReader reader(std::make_unique<TMemoryStream>(file_));
  ASSERT_TRUE(reader.Valid());
  EXPECT_EQ(reader.FrameCount(), kFrames);
  std::vector<uint8_t> picture;
  for (int f = 0; f < kFrames; ++f) {
    ASSERT_TRUE(reader.DecodeFrame(f)) << f;
    reader.FrameBgrBottomUp(picture);
    // Fatal on a mismatch, because the row comparison below indexes the picture by this size.
    ASSERT_EQ(picture.size(), expected[0].size());
    bool same = true;
    // Row y from the top is compared with row 31 - y of the reader's picture, so y = 0 starts at
    // byte 31 * 144 = 4464. The loop stops at the first row that differs.
    for (int y = 0; y < kHeight && same; ++y)
      same = std::memcmp(&picture[static_cast<size_t>(kHeight - 1 - y) * kWidth * 3],
                         &expected[static_cast<size_t>(f)][static_cast<size_t>(y) * kWidth * 3], kWidth * 3) == 0;
    EXPECT_TRUE(same) << "frame " << f << " differs from FFmpeg's";
  }
}

}  // namespace
}  // namespace media
