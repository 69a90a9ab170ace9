// The OpenAL voices on the loopback device: a known tone rendered into memory
// comes out at the level and on the side its volume and pan ask for, streams play
// their halves in order, and a voice stops where it was held.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/sound_voices.h"

namespace platform {
namespace {

constexpr uint32_t kRate = 44100;
constexpr double kAmplitude = 16000;

// A 16-bit mono sine of 441 Hz (100 samples a period).
std::vector<uint8_t> Tone(uint32_t frames) {
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < frames; ++i) {
    const auto s = static_cast<int16_t>(std::lround(kAmplitude * std::sin(2 * std::numbers::pi * i / 100.0)));
    bytes.push_back(static_cast<uint8_t>(s));
    bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
  }
  return bytes;
}

struct Levels {
  double left = 0, right = 0;  // RMS of each side
};

class SoundVoicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    output_ = TAudioOutput::OpenLoopback(kRate);
    if (!output_) GTEST_SKIP() << "OpenAL offers no loopback device";
    device_ = output_->MakeVoiceDevice();
  }
  // Renders frames and measures both sides, after a short settling run.
  Levels Render(uint32_t frames) {
    std::vector<int16_t> settle(2 * 4410);
    output_->Render(settle.data(), 4410);
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    output_->Render(out.data(), frames);
    double l = 0, r = 0;
    for (uint32_t i = 0; i < frames; ++i) {
      l += static_cast<double>(out[2 * i]) * out[2 * i];
      r += static_cast<double>(out[2 * i + 1]) * out[2 * i + 1];
    }
    return {std::sqrt(l / frames), std::sqrt(r / frames)};
  }
  std::unique_ptr<TAudioOutput> output_;
  std::unique_ptr<TVoiceDevice> device_;
};

TEST_F(SoundVoicesTest, LevelAndSideFollowVolumeAndPan) {
  const TVoiceFormat mono16{1, kRate, 16};
  const std::vector<uint8_t> tone = Tone(kRate);
  auto voice = device_->CreateVoice(mono16, static_cast<uint32_t>(tone.size()), 1);
  ASSERT_NE(voice, nullptr);
  voice->Write(0, tone);
  voice->Play(true);

  const Levels centre = Render(8820);
  EXPECT_GT(centre.left, 1000);
  EXPECT_NEAR(centre.left / centre.right, 1.0, 0.02);

  voice->SetVolume(-2000);  // -20 dB: a tenth of the level
  const Levels quiet = Render(8820);
  EXPECT_NEAR(quiet.left / centre.left, 0.1, 0.01);

  voice->SetVolume(0);
  voice->SetPan(-10000);  // left only
  const Levels left = Render(8820);
  EXPECT_LT(left.right, left.left * 0.01);
  voice->SetPan(10000);
  const Levels right = Render(8820);
  EXPECT_LT(right.left, right.right * 0.01);
  for (int32_t pan : {600, -1500, 2400}) {  // the far side pan / 100 dB below the near one
    voice->SetPan(pan);
    const Levels leaning = Render(8820);
    const double difference = 20 * std::log10(pan > 0 ? leaning.right / leaning.left : leaning.left / leaning.right);
    EXPECT_NEAR(difference, pan / 100.0 * (pan > 0 ? 1 : -1), 0.5) << pan;
  }

  voice->SetVolume(-10000);
  const Levels silent = Render(4410);
  EXPECT_LT(silent.left + silent.right, 4);  // the output's dither only
}

TEST_F(SoundVoicesTest, StreamsPlayTheirHalvesInTurnAndStopWhereHeld) {
  const TVoiceFormat mono16{1, kRate, 16};
  const uint32_t half = 8820 * 2;  // 0.2 s a half
  auto voice = device_->CreateVoice(mono16, 2 * half, 2);
  ASSERT_NE(voice, nullptr);
  const std::vector<uint8_t> tone = Tone(half / 2);
  voice->Write(0, tone);
  voice->Write(half, std::vector<uint8_t>(half, 0));  // the second half silent
  voice->SetPlayCursor(0);
  voice->Play(true);
  std::vector<int16_t> out(2 * 4410);
  output_->Render(out.data(), 4410);  // 0.1 s into the tone
  EXPECT_GT(std::abs(out[2 * 4000]) + std::abs(out[2 * 4025]), 0);
  const uint32_t at = voice->PlayCursor();
  EXPECT_NEAR(static_cast<double>(at), 8820.0, 1100.0);  // about 4410 frames of 2 bytes

  voice->Stop();
  output_->Render(out.data(), 4410);
  EXPECT_FALSE(voice->Playing());
  EXPECT_EQ(voice->PlayCursor(), at);

  voice->Play(true);
  output_->Render(out.data(), 4410);  // the tone's second 0.1 s
  output_->Render(out.data(), 4410);  // now in the silent half
  EXPECT_GE(voice->PlayCursor(), half);
  int loudest = 0;
  for (size_t i = 2000; i < out.size(); i += 2) loudest = std::max(loudest, std::abs(int{out[i]}));
  EXPECT_LT(loudest, 4);  // the output's dither only
  // A stream whose next half was never written runs dry and stops.
  output_->Render(out.data(), 4410);
  output_->Render(out.data(), 4410);
  output_->Render(out.data(), 4410);
  EXPECT_FALSE(voice->Playing());
}

TEST_F(SoundVoicesTest, RefusesFormatsItCannotPlay) {
  EXPECT_EQ(device_->CreateVoice({3, kRate, 16}, 600, 1), nullptr);
  EXPECT_EQ(device_->CreateVoice({1, kRate, 24}, 600, 1), nullptr);
  EXPECT_EQ(device_->CreateVoice({1, kRate, 16}, 0, 1), nullptr);
  EXPECT_EQ(device_->CreateVoice({1, 0, 16}, 600, 1), nullptr);
  EXPECT_NE(device_->CreateVoice({2, 22050, 8}, 600, 2), nullptr);
}

}  // namespace
}  // namespace platform
