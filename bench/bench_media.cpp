// Sound and video against real time: 32 positioned voices mixed through the
// loopback device, Ogg Vorbis decoded whole, Theora 640 x 480 decoded and
// converted, and the intro format (MPEG-4 through FFmpeg) 640 x 480 decoded
// into 16-bit rows and converted to 32-bit pixels as the intro player does.
// Each iteration handles one second of sound or video; the goals are at least
// 100, 200, 10 and 10 times real time.
#include <cmath>
#include <numbers>

#include "bench_ratios.h"
#include "media/ffmpeg_writer.h"
#include "media/intro_decoder.h"
#include "media/media_stream.h"
#include "media/ogg_vorbis.h"
#include "media/vorbis_writer.h"
#include "media/theora_video.h"
#include "media/theora_writer.h"
#include "platform/sound_voices.h"
#include "toolkit/pixel_rows.h"

namespace {

// Samples per second for each channel. A stereo buffer of 2 * kRate values therefore holds exactly
// one second, which the time goals in main depend on.
constexpr uint32_t kRate = 44100;

// Creating the voices and their tones happens before the timed loop, so only the mixing in Render
// is measured.
void BM_MixVoices(benchmark::State& state) {
  auto output = platform::TAudioOutput::OpenLoopback(kRate);
  // The return matters as much as the error: output is null here and is dereferenced just below.
  if (!output) {
    state.SkipWithError("no loopback device");
    return;
  }
  auto device = output->MakeVoiceDevice();
  std::vector<std::unique_ptr<platform::TVoice>> voices;
  for (int v = 0; v < 32; ++v) {
    std::vector<uint8_t> tone;
    for (uint32_t i = 0; i < kRate / 2; ++i) {
      // The pitches run from 200 to 820 Hz in steps of 20. Half a second holds a whole number of
      // cycles (100 for voice 0, 110 for voice 1), so the end of a tone meets its start without a
      // jump.
      const auto s = static_cast<int16_t>(4000 * std::sin(2 * std::numbers::pi * (200 + 20 * v) * i / kRate));
      // Low byte first. The cast to unsigned comes before the shift, so -2 becomes 0xFFFE and is
      // stored as FE, FF.
      tone.insert(tone.end(), {static_cast<uint8_t>(s), static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8)});
    }
    auto voice = device->CreateVoice({1, kRate, 16}, static_cast<uint32_t>(tone.size()), 1);
    voice->Write(0, tone);
    voice->SetPan(-800 + 50 * v);
    voice->SetVolume(-100 * (v % 8));
    voice->Play(true);
    voices.push_back(std::move(voice));
  }
  std::vector<int16_t> out(2 * kRate);
  for (auto _ : state) {
    output->Render(out.data(), kRate);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixVoices)->Unit(benchmark::kMillisecond);

void BM_VorbisDecode(benchmark::State& state) {
  std::vector<int16_t> music(2 * kRate);
  for (size_t i = 0; i < music.size(); ++i) {
    // The integer division gives both samples of a stereo pair the same time: i = 6 and i = 7 both
    // fall at 3 / 44100 s.
    const double t = static_cast<double>(i / 2) / kRate;
    // The two amplitudes add up to at most 9000, well inside 16 bits. Both channels share 330 Hz;
    // the even (first) one adds 660 Hz and the odd one 495 Hz.
    music[i] = static_cast<int16_t>(6000 * std::sin(2 * std::numbers::pi * 330 * t) +
                                    3000 * std::sin(2 * std::numbers::pi * (i % 2 ? 495 : 660) * t));
  }
  const std::vector<uint8_t> file = media::EncodeOggVorbis(2, kRate, music);
  for (auto _ : state) {
    // A fresh stream each time, so every iteration decodes from the first byte.
    media::TMemoryStream stream(file);
    benchmark::DoNotOptimize(media::DecodeOggVorbisWhole(stream));
  }
}
BENCHMARK(BM_VorbisDecode)->Unit(benchmark::kMillisecond);

// One second of 640 x 480 pictures that change every frame.
std::vector<std::vector<uint8_t>> MovingPictures() {
  constexpr int32_t kWidth = 640, kHeight = 480;
  std::vector<std::vector<uint8_t>> frames;
  for (int f = 0; f < 25; ++f) {
    std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) {
        // Rows are packed without padding: x = 2, y = 1 starts at byte (640 + 2) * 3 = 1926.
        uint8_t* p = rgb.data() + (static_cast<size_t>(y) * kWidth + x) * 3;
        // The casts wrap modulo 256, so gradients repeat across the picture and shift with f: x =
        // 639 in frame 24 gives 735, stored as 223.
        p[0] = static_cast<uint8_t>(x + 4 * f);
        p[1] = static_cast<uint8_t>(y - 3 * f);
        p[2] = static_cast<uint8_t>((x ^ y) + f);
      }
    frames.push_back(std::move(rgb));
  }
  return frames;
}

void BM_TheoraDecode(benchmark::State& state) {
  constexpr int32_t kWidth = 640, kHeight = 480;
  const std::vector<uint8_t> file = media::EncodeTheora(kWidth, kHeight, 25, MovingPictures());
  for (auto _ : state) {
    auto* video = new media::TVQZ_TheoraVideo("bench", std::make_unique<media::TMemoryStream>(file));
    for (int f = 0; f < 25; ++f) {
      // 25 steps of 0.04 s make up the one second encoded at 25 pictures per second.
      video->AddTime(0.04);
      video->ConvertFrame();
    }
    benchmark::DoNotOptimize(video->Picture().data());
    // The video is held by a raw pointer and given up through Release, not delete; opening and
    // releasing it are part of the measured time.
    video->Release(true);
  }
}
BENCHMARK(BM_TheoraDecode)->Unit(benchmark::kMillisecond);

void BM_IntroDecode(benchmark::State& state) {
  constexpr int32_t kWidth = 640, kHeight = 480;
  const std::vector<uint8_t> file = media::EncodeFFmpegVideo(kWidth, kHeight, 25, MovingPictures());
  if (file.empty()) {
    state.SkipWithError("FFmpeg has no MPEG-4 encoder");
    return;
  }
  std::vector<uint16_t> frame16(static_cast<size_t>(kWidth) * kHeight);
  std::vector<uint32_t> frame32(frame16.size());
  for (auto _ : state) {
    media::TIntroDecoder decoder;
    int32_t width = 0, height = 0;
    decoder.VidInit("", 0, width, height, std::make_unique<media::TMemoryStream>(file));
    int frames = 0;
    do {
      // The row pitch is in bytes, hence width * 2 for 16-bit pixels. frame16 has room for 640 x
      // 480 only, so the encoded size and this buffer must change together.
      decoder.VidGetVideoFrame(0, 0, width, height, frame16.data(), width * 2, -1);
      toolkit::Conv565To32(frame16.data(), frame32.data(), frame16.size());
      // Counted before VidNextFrame is asked, so the last picture, after which it returns 0, is
      // included.
      ++frames;
    } while (decoder.VidNextFrame() != 0);
    decoder.VidDone();
    // Fewer pictures would be less than a second of video and make the decoder look faster than it
    // is.
    if (frames != 25) state.SkipWithError("the decoder did not give 25 frames");
    benchmark::DoNotOptimize(frame32.data());
  }
}
BENCHMARK(BM_IntroDecode)->Unit(benchmark::kMillisecond);

}  // namespace

// The limits come to 10 ms, 5 ms, 100 ms and 100 ms per iteration. The benchmarks are named here
// as text, so renaming a function means changing its entry too.
int main(int argc, char** argv) {
  // One second of sound or video per iteration: the time goals are real time
  // divided by the wanted speed-up.
  return bench::RunWithRatios(argc, argv, {},
                              {{"BM_MixVoices", 1.0 / 100}, {"BM_VorbisDecode", 1.0 / 200}, {"BM_TheoraDecode", 1.0 / 10},
                               {"BM_IntroDecode", 1.0 / 10}});
}
