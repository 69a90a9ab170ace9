// The Theora and FFmpeg decoders on videos our writers made: colours within the
// coding's tolerance, 25 frames a second by the play clock, the wrap at the end,
// AVI frames by the rounded play time, and files that hold no frame.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/graphics_hooks.h"
#include "graphics/opengl/hires_timers.h"
#include "media/avi_video.h"
#include "media/avi_writer.h"
#include "media/ffmpeg_reader.h"
#include "media/theora_video.h"
#include "media/theora_writer.h"

namespace media {
namespace {

struct Rgb {
  uint8_t r, g, b;
};
constexpr Rgb kColours[] = {{200, 40, 40}, {40, 190, 60}, {50, 60, 210}, {230, 220, 30}, {128, 128, 128}};

std::vector<uint8_t> Solid(int32_t w, int32_t h, Rgb c) {
  std::vector<uint8_t> p;
  for (int32_t i = 0; i < w * h; ++i) p.insert(p.end(), {c.r, c.g, c.b});
  return p;
}

// Largest difference of a bottom-up BGR picture from a colour.
int WorstDifference(const std::vector<uint8_t>& bgr, Rgb c) {
  int worst = 0;
  for (size_t i = 0; i + 2 < bgr.size(); i += 3)
    worst = std::max({worst, std::abs(bgr[i] - c.b), std::abs(bgr[i + 1] - c.g), std::abs(bgr[i + 2] - c.r)});
  return worst;
}

std::unique_ptr<TMediaStream> Stream(std::vector<uint8_t> bytes) {
  return std::make_unique<TMemoryStream>(std::move(bytes));
}

TEST(TheoraVideo, ColoursAndTwentyFiveFramesASecond) {
  std::vector<std::vector<uint8_t>> frames;
  for (const Rgb& c : kColours) frames.push_back(Solid(40, 24, c));
  auto* video = new TVQZ_TheoraVideo("t", Stream(EncodeTheora(40, 24, 25, frames)));
  ASSERT_TRUE(video->Valid());
  EXPECT_EQ(video->PictureWidth(), 40);
  EXPECT_EQ(video->PictureHeight(), 24);
  EXPECT_EQ(video->FrameWidth(), 48);  // whole 16-pixel blocks
  EXPECT_EQ(video->FrameHeight(), 32);
  EXPECT_DOUBLE_EQ(video->FramesPerSecond(), 25);

  // Frame k shows from 0.04 k s on; FrameNumber counts the frames decoded.
  video->ConvertFrame();
  EXPECT_EQ(video->FrameNumber(), 1);
  EXPECT_LE(WorstDifference(video->Picture(), kColours[0]), 6);
  EXPECT_FALSE(video->AddTime(0.039));
  EXPECT_EQ(video->FrameNumber(), 1);
  for (int k = 1; k < 5; ++k) {
    EXPECT_FALSE(video->AddTime(k == 1 ? 0.002 : 0.04));
    EXPECT_EQ(video->FrameNumber(), k + 1);
    video->ConvertFrame();
    EXPECT_LE(WorstDifference(video->Picture(), kColours[k]), 6) << "frame " << k;
  }
  EXPECT_TRUE(video->AddTime(0.04));  // past the last frame: back to the start
  EXPECT_EQ(video->FrameNumber(), 1);
  video->ConvertFrame();
  EXPECT_LE(WorstDifference(video->Picture(), kColours[0]), 6);
  video->Release(true);
}

TEST(TheoraVideo, AFileWithoutFramesEndsAndBadHeadersAreInvalid) {
  auto* empty = new TVQZ_TheoraVideo("e", Stream(EncodeTheora(16, 16, 25, {})));
  ASSERT_TRUE(empty->Valid());
  EXPECT_TRUE(empty->Exhausted());
  EXPECT_TRUE(empty->AddTime(1.0));
  EXPECT_TRUE(empty->AddTime(1.0));  // stays ended instead of rewinding for ever
  empty->Release(true);

  std::vector<uint8_t> bytes = EncodeTheora(16, 16, 25, {Solid(16, 16, kColours[0])});
  bytes.resize(60);
  auto* cut = new TVQZ_TheoraVideo("c", Stream(bytes));
  EXPECT_FALSE(cut->Valid());
  EXPECT_FALSE(cut->AddTime(0.1));
  cut->Release(true);
}

TEST(TheoraVideo, ConvertsEveryChromaLayoutOfThePictureRegion) {
  // A 4 x 2 region at (2, 1) of a 6 x 3 frame; luma 16 + column, chroma by sample.
  std::vector<uint8_t> y(6 * 3);
  for (int i = 0; i < 18; ++i) y[static_cast<size_t>(i)] = static_cast<uint8_t>(100 + (i % 6) * 10);
  const TYCbCrPlane luma{y.data(), 6, 3, 6};
  struct Layout {
    const char* name;
    int32_t cw, ch;
  } layouts[] = {{"4:2:0", 3, 2}, {"4:2:2", 3, 3}, {"4:4:4", 6, 3}};
  for (const Layout& l : layouts) {
    std::vector<uint8_t> cb(static_cast<size_t>(l.cw * l.ch)), cr(cb.size(), 128);
    for (int32_t row = 0; row < l.ch; ++row)
      for (int32_t col = 0; col < l.cw; ++col) cb[static_cast<size_t>(row * l.cw + col)] = static_cast<uint8_t>(60 + 40 * col + 7 * row);
    std::vector<uint8_t> picture;
    ConvertYCbCrToBgr(luma, {cb.data(), l.cw, l.ch, l.cw}, {cr.data(), l.cw, l.ch, l.cw}, 2, 1, 4, 2, picture);
    ASSERT_EQ(picture.size(), 4u * 2 * 3) << l.name;
    for (int32_t row = 0; row < 2; ++row)
      for (int32_t col = 0; col < 4; ++col) {
        const int32_t fx = 2 + col, fy = 1 + row;
        const int32_t cx = fx * l.cw / 6, cy = fy * l.ch / 3;
        const double yy = 1.164 * (y[static_cast<size_t>(fy * 6 + fx)] - 16);
        const double u = cb[static_cast<size_t>(cy * l.cw + cx)] - 128;
        const double blue = std::clamp(yy + 2.018 * u, 0.0, 255.0);
        const double green = std::clamp(yy - 0.391 * u, 0.0, 255.0);
        const size_t at = (static_cast<size_t>(1 - row) * 4 + col) * 3;  // bottom row first
        EXPECT_NEAR(picture[at], blue, 1.5) << l.name << " " << col << "," << row;
        EXPECT_NEAR(picture[at + 1], green, 1.5) << l.name << " " << col << "," << row;
        EXPECT_NEAR(picture[at + 2], std::clamp(yy, 0.0, 255.0), 1.5) << l.name;
      }
  }
}

std::vector<std::vector<uint8_t>> NumberedFrames(int count) {
  std::vector<std::vector<uint8_t>> frames;
  for (int f = 0; f < count; ++f) frames.push_back(std::vector<uint8_t>(8 * 4 * 3, static_cast<uint8_t>(10 * f)));
  return frames;
}

TEST(FFmpegReader, ReadsTheWritersFramesAndSound) {
  TAviSound sound{2, 8000, {}};
  for (int i = 0; i < 1600; ++i) sound.samples.push_back(static_cast<int16_t>(i % 2 ? 1000 : -1000));
  TFFmpegReader reader(Stream(WriteAvi(8, 4, 25, NumberedFrames(20), sound)));
  ASSERT_TRUE(reader.Valid());
  EXPECT_EQ(reader.Width(), 8);
  EXPECT_EQ(reader.Height(), 4);
  EXPECT_EQ(reader.FrameCount(), 20);
  EXPECT_DOUBLE_EQ(reader.FrameDuration(), 0.04);
  std::vector<uint8_t> picture;
  for (int64_t f : {0, 7, 3, 19}) {  // going back seeks to the start
    ASSERT_TRUE(reader.DecodeFrame(f));
    reader.FrameBgrBottomUp(picture);
    EXPECT_EQ(picture, std::vector<uint8_t>(8 * 4 * 3, static_cast<uint8_t>(10 * f))) << f;
  }
  EXPECT_FALSE(reader.DecodeFrame(20));
  const std::optional<TFFmpegReader::TPcm> pcm = reader.DecodeAudio();
  ASSERT_TRUE(pcm.has_value());
  EXPECT_EQ(pcm->channels, 2);
  EXPECT_EQ(pcm->rate, 8000);
  EXPECT_EQ(pcm->bytes.size(), 3200u);
  EXPECT_EQ(pcm->bytes[0], static_cast<uint8_t>(-1000 & 255));
  EXPECT_TRUE(reader.DecodeFrame(2));  // the picture goes on after the sound
}

// An AVI of frames of one grey level each, width x height, made by FFmpeg's
// own FFV1 encoder (4:2:0, so that an odd width has chroma planes of a rounded
// size) and muxer, in memory.
// A seekable file in memory for FFmpeg's muxer (the AVI muxer writes its
// sizes and index back into the header at the end).
struct TMemoryOutput {
  std::vector<uint8_t> bytes;
  size_t at = 0;
  static int Write(void* opaque, uint8_t* data, int size) {
    auto* m = static_cast<TMemoryOutput*>(opaque);
    if (m->at + static_cast<size_t>(size) > m->bytes.size()) m->bytes.resize(m->at + static_cast<size_t>(size));
    std::memcpy(m->bytes.data() + m->at, data, static_cast<size_t>(size));
    m->at += static_cast<size_t>(size);
    return size;
  }
  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* m = static_cast<TMemoryOutput*>(opaque);
    if (whence & AVSEEK_SIZE) return static_cast<int64_t>(m->bytes.size());
    const int64_t base = (whence & 3) == SEEK_CUR ? static_cast<int64_t>(m->at)
                         : (whence & 3) == SEEK_END ? static_cast<int64_t>(m->bytes.size())
                                                    : 0;
    if (base + offset < 0) return -1;
    m->at = static_cast<size_t>(base + offset);
    return base + offset;
  }
};

std::vector<uint8_t> EncodedAvi(int width, int height, int frames) {
  std::vector<uint8_t> bytes;
  TMemoryOutput memory;
  constexpr int kIoBytes = 4096;
  AVFormatContext* out = nullptr;
  if (avformat_alloc_output_context2(&out, nullptr, "avi", nullptr) < 0) return bytes;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_FFV1);
  AVCodecContext* enc = codec ? avcodec_alloc_context3(codec) : nullptr;
  AVStream* stream = avformat_new_stream(out, nullptr);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  bool ok = enc && stream && frame && packet;
  if (ok) {
    enc->width = width;
    enc->height = height;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = {1, 25};
    ok = avcodec_open2(enc, codec, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, enc) >= 0;
    stream->time_base = enc->time_base;
  }
  if (ok) {
    out->pb = avio_alloc_context(static_cast<uint8_t*>(av_malloc(kIoBytes)), kIoBytes, 1, &memory, nullptr,
                                 &TMemoryOutput::Write, &TMemoryOutput::Seek);
    ok = out->pb != nullptr && avformat_write_header(out, nullptr) >= 0;
  }
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = width;
  frame->height = height;
  ok = ok && av_frame_get_buffer(frame, 0) >= 0;
  const auto drain = [&] {
    while (ok && avcodec_receive_packet(enc, packet) == 0) {
      av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
      packet->stream_index = stream->index;
      ok = av_interleaved_write_frame(out, packet) >= 0;
    }
  };
  for (int f = 0; ok && f < frames; ++f) {
    ok = av_frame_make_writable(frame) >= 0;
    for (int plane = 0; ok && plane < 3; ++plane) {
      const int rows = plane == 0 ? height : (height + 1) / 2;
      for (int y = 0; y < rows; ++y)
        std::memset(frame->data[plane] + y * frame->linesize[plane], plane == 0 ? 60 + 40 * f : 128,
                    static_cast<size_t>(frame->linesize[plane]));
    }
    frame->pts = f;
    ok = ok && avcodec_send_frame(enc, frame) >= 0;
    drain();
  }
  if (ok) avcodec_send_frame(enc, nullptr);
  drain();
  if (ok) ok = av_write_trailer(out) >= 0;
  if (out->pb) {
    avio_flush(out->pb);
    av_freep(&out->pb->buffer);
    avio_context_free(&out->pb);
    if (ok) bytes = std::move(memory.bytes);
  }
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&enc);
  avformat_free_context(out);
  return bytes;
}

// The writer's bottom-up frames come back from the reader as they went in:
// every row has a grey level of its own, so a flipped picture fails.
TEST(FFmpegReader, TheWritersRowsComeBackInTheirOrder) {
  std::vector<uint8_t> frame(6 * 5 * 3);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(40 * (i / (6 * 3)) + i % 3);
  TFFmpegReader reader(Stream(WriteAvi(6, 5, 25, {frame})));
  ASSERT_TRUE(reader.DecodeFrame(0));
  std::vector<uint8_t> picture;
  reader.FrameBgrBottomUp(picture);
  EXPECT_EQ(picture, frame);
}

TEST(FFmpegReader, OddWidthsAreConvertedWithinTheirBuffers) {
  // The scaler writes whole blocks: a destination of exactly width x height
  // pixels of an odd width was overrun by a few bytes. Guard bytes after each
  // picture must stay as they were.
  constexpr uint16_t kGuard = 0xA5C3;
  constexpr size_t kGuardPixels = 64;
  for (const auto& [w, h] : {std::pair{3, 1}, {5, 3}, {7, 2}, {1, 1}, {33, 5}}) {
    const std::vector<uint8_t> avi = EncodedAvi(w, h, 3);
    ASSERT_FALSE(avi.empty()) << w << "x" << h << ": FFmpeg did not encode it";
    TFFmpegReader reader(Stream(avi));
    ASSERT_TRUE(reader.Valid()) << w << "x" << h;
    ASSERT_EQ(reader.Width(), w);
    ASSERT_EQ(reader.Height(), h);
    for (int f = 0; f < 3; ++f) {
      ASSERT_TRUE(reader.NextFrame()) << w << "x" << h << " frame " << f;
      for (bool format565 : {true, false}) {
        std::vector<uint16_t> picture(static_cast<size_t>(w) * h + kGuardPixels, kGuard);
        reader.Frame16(picture.data(), w * 2, format565);
        for (size_t i = static_cast<size_t>(w) * h; i < picture.size(); ++i)
          ASSERT_EQ(picture[i], kGuard) << w << "x" << h << ": written " << i - w * h << " pixels past the end";
        // A grey of the frame's level: the three colours equal in the 5 bits each keeps.
        const int level = (60 + 40 * f - 16) * 255 / 219;
        for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
          const int red = picture[i] >> (format565 ? 11 : 10) & 31;
          const int blue = picture[i] & 31;
          EXPECT_NEAR(red, level >> 3, 1) << w << "x" << h << " pixel " << i;
          EXPECT_NEAR(blue, level >> 3, 1) << w << "x" << h << " pixel " << i;
        }
      }
      std::vector<uint8_t> bgr;
      reader.FrameBgrBottomUp(bgr);
      ASSERT_EQ(bgr.size(), static_cast<size_t>(w) * h * 3);
    }
  }
}

TEST(FFmpegReader, RefusesWhatHoldsNoVideo) {
  EXPECT_FALSE(TFFmpegReader(Stream({})).Valid());
  EXPECT_FALSE(TFFmpegReader(Stream(std::vector<uint8_t>(5000, 0x47))).Valid());
  std::vector<uint8_t> cut = WriteAvi(8, 4, 25, NumberedFrames(3));
  cut.resize(100);
  TFFmpegReader reader(Stream(cut));
  EXPECT_FALSE(reader.Valid() && reader.NextFrame());
  EXPECT_FALSE(TFFmpegReader(nullptr).Valid());
}

class AviTiming : public ::testing::Test {
 protected:
  void SetUp() override {
    graphics::GraphicsHooks.hires_counter = [this] { return now_; };
    graphics::GraphicsHooks.hires_frequency = [] { return int64_t{1000}; };
  }
  void TearDown() override { graphics::GraphicsHooks.hires_counter = nullptr;
    graphics::GraphicsHooks.hires_frequency = nullptr; }
  int64_t now_ = 0;  // milliseconds
};

TEST_F(AviTiming, TheFrameIsThePlayTimeRoundedAndTheEndStops) {
  int ends = 0;
  TAVI avi;
  avi.Open("clip", false, [&] { ++ends; }, Stream(WriteAvi(8, 4, 25, NumberedFrames(20))));
  ASSERT_EQ(avi.state, kAVIStopped);
  EXPECT_EQ(avi.fileName, "clip.avi");
  avi.Play();
  struct Step {
    int64_t at;  // ms since play
    int32_t frame;
  } steps[] = {{10, 0}, {19, 0}, {21, 1}, {510, 13}, {700, 18}, {779, 19}};
  for (const Step& s : steps) {
    now_ = s.at;
    avi.Update(false);
    EXPECT_EQ(avi.frame, s.frame) << s.at << " ms";
  }
  EXPECT_EQ(avi.GetRGB(), std::vector<uint8_t>(8 * 4 * 3, 190));
  now_ = 781;  // frame 20 does not exist: the video stops and says so
  EXPECT_FALSE(avi.Update(false));
  EXPECT_EQ(avi.state, kAVIStopped);
  EXPECT_EQ(ends, 1);
}

TEST_F(AviTiming, PausedTimeDoesNotCountAndLoopsRewind) {
  TAVI avi;
  avi.Open("clip", true, nullptr, Stream(WriteAvi(8, 4, 25, NumberedFrames(5))));
  avi.Play();
  now_ = 100;
  avi.Update(false);
  EXPECT_EQ(avi.frame, 2);  // 0.1 s: 2.5 rounds to even
  avi.TogglePause();
  now_ = 5000;
  avi.TogglePause();
  now_ = 5040;
  avi.Update(false);
  EXPECT_EQ(avi.frame, 4);  // 0.14 s of play
  now_ = 5100;
  avi.Update(false);  // 0.2 s: past the end, a looping video starts again
  EXPECT_EQ(avi.state, kAVIPlaying);
  EXPECT_EQ(avi.frame, 0);
}

TEST_F(AviTiming, AFileThatDoesNotOpenEndsAtOnce) {
  int ends = 0;
  TAVI avi;
  avi.Open("broken", false, [&] { ++ends; }, Stream(std::vector<uint8_t>(64, 1)));
  EXPECT_EQ(avi.state, kAVIClosed);
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace media
