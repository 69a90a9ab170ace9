// The OpenAL player on the loopback device and the Ogg Vorbis wrapper: sounds
// load, play and end; Ogg Vorbis decodes whole and piece by piece to the same
// samples and refuses more than its cap; without an output nothing loads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "media/ogg_vorbis.h"
#include "media/openal_player.h"
#include "media/vorbis_writer.h"
#include "media/wave_writer.h"
#include "platform/sound_voices.h"

namespace media {
namespace {

std::vector<int16_t> Sine(size_t n, double period, double amplitude) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * static_cast<double>(i) / period)));
  return s;
}

double Rms(std::span<const int16_t> s) {
  double sum = 0;
  for (int16_t v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

TEST(OggVorbis, DecodesWholeAndInPiecesToTheSameSamples) {
  const std::vector<int16_t> tone = Sine(22050, 50, 10000);  // one second at 22050 Hz
  const std::vector<uint8_t> file = EncodeOggVorbis(1, 22050, tone);
  ASSERT_FALSE(file.empty());
  TMemoryStream stream(file);
  const std::optional<TVorbisPcm> pcm = DecodeOggVorbisWhole(stream);
  ASSERT_TRUE(pcm.has_value());
  EXPECT_EQ(pcm->channels, 1);
  EXPECT_EQ(pcm->rate, 22050);
  ASSERT_EQ(pcm->samples.size(), tone.size() * 2);
  std::vector<int16_t> decoded(tone.size());
  std::memcpy(decoded.data(), pcm->samples.data(), pcm->samples.size());
  EXPECT_NEAR(Rms(decoded), Rms(tone), Rms(tone) * 0.05);  // lossy, but the level holds

  TVorbisStreamDecoder pieces(std::make_unique<TMemoryStream>(file));
  ASSERT_FALSE(pieces.Failed());
  std::vector<uint8_t> all;
  uint8_t buffer[3001];
  for (int32_t n; (n = pieces.Read(buffer, sizeof buffer)) > 0;) all.insert(all.end(), buffer, buffer + n);
  EXPECT_EQ(all, pcm->samples);

  TMemoryStream again(file);
  EXPECT_FALSE(DecodeOggVorbisWhole(again, 40000).has_value());  // 44100 bytes decoded: over the cap
  TMemoryStream noise(std::vector<uint8_t>(3000, 0x4F));
  EXPECT_FALSE(DecodeOggVorbisWhole(noise).has_value());
  EXPECT_TRUE(TVorbisStreamDecoder(std::make_unique<TMemoryStream>(std::vector<uint8_t>(10, 1))).Failed());
}

class OpenALPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    auto output = platform::TAudioOutput::OpenLoopback(44100);
    if (!output) GTEST_SKIP() << "OpenAL offers no loopback device";
    output_ = output.get();
    platform::SetAudioOutput(std::move(output));
    player_ = std::make_unique<TOALSoundSystem>();
  }
  void TearDown() override {
    player_.reset();
    platform::SetAudioOutput(nullptr);
  }
  // RMS of the left side of the next frames.
  double Rendered(uint32_t frames) {
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    output_->Render(out.data(), frames);
    std::vector<int16_t> left;
    for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
    return Rms(left);
  }
  platform::TAudioOutput* output_ = nullptr;
  std::unique_ptr<TOALSoundSystem> player_;
};

TEST_F(OpenALPlayer, WaveAndVorbisSoundsPlayAndEnd) {
  ASSERT_TRUE(player_->Available());
  TMemoryStream wave(WriteWave({1, 16, 44100}, SampleBytes(Sine(4410, 100, 12000))));  // 0.1 s
  const int32_t a = player_->LoadWave(wave, false);
  ASSERT_NE(a, -1);
  player_->Play(a);
  EXPECT_TRUE(player_->IsPlaying(a));
  EXPECT_GT(Rendered(2205), 3000);
  Rendered(4410);
  EXPECT_FALSE(player_->IsPlaying(a));  // played out

  const int32_t b = player_->LoadOggVorbis(
      std::make_unique<TMemoryStream>(EncodeOggVorbis(2, 22050, Sine(2 * 22050, 60, 9000))), false, "music", true);
  ASSERT_NE(b, -1);
  EXPECT_EQ(b, a + 1);  // keys count up
  player_->Play(b);
  for (int i = 0; i < 5; ++i) {
    player_->Update(0.1);
    EXPECT_GT(Rendered(4410), 1000) << i;  // the stream keeps being refilled
  }
  player_->Stop(b);
  EXPECT_FALSE(player_->IsPlaying(b));
  player_->FreeSound(b);
  EXPECT_EQ(player_->Entry(b), nullptr);
  TMemoryStream bad(std::vector<uint8_t>(100, 7));
  EXPECT_EQ(player_->LoadWave(bad, false), -1);
}

TEST(OpenALPlayerWithoutOutput, LoadsNothing) {
  platform::SetAudioOutput(nullptr);
  TOALSoundSystem player;
  EXPECT_FALSE(player.Available());
  TMemoryStream wave(WriteWave({1, 16, 22050}, SampleBytes(Sine(100, 10, 100))));
  EXPECT_EQ(player.LoadWave(wave, false), -1);
  EXPECT_FALSE(player.IsPlaying(0));
  player.Play(0);
  player.Update(1.0);
}

}  // namespace
}  // namespace media
