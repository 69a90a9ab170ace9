// The OpenAL player on the loopback device and the Ogg Vorbis wrapper: sounds
// load, play and end; Ogg Vorbis decodes whole and piece by piece to the same
// samples and refuses more than its cap; without an output nothing loads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include <ogg/ogg.h>

#include "foundation/damaged_data.h"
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

// Ten seconds of a tone with noise in it (so that its pages fill), and the
// file's pages' offsets.
std::vector<uint8_t> LongSound() {
  std::vector<int16_t> tone = Sine(22050 * 10, 50, 10000);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(tone[i] ^ (i * 2654435761u >> 20 & 0x3ff));
  return EncodeOggVorbis(1, 22050, tone);
}
std::vector<size_t> Pages(const std::vector<uint8_t>& file) {
  std::vector<size_t> pages;
  for (size_t i = 0; i + 4 <= file.size(); ++i)
    if (std::memcmp(&file[i], "OggS", 4) == 0) pages.push_back(i);
  return pages;
}
// The page from offset to next as a page of another stream, its checksum right.
std::vector<uint8_t> StrayPage(const std::vector<uint8_t>& file, size_t offset, size_t next) {
  std::vector<uint8_t> page(file.begin() + static_cast<std::ptrdiff_t>(offset), file.begin() + static_cast<std::ptrdiff_t>(next));
  page[14] ^= 0x77;  // the stream's serial number
  ogg_page p{};
  p.header = page.data();
  p.header_len = 27 + page[26];
  p.body = page.data() + p.header_len;
  p.body_len = static_cast<long>(page.size()) - p.header_len;
  ogg_page_checksum_set(&p);
  return page;
}

// A file cut in half, one with a page whose bytes are damaged, and one with a
// stray page of another stream at its end (which the library refuses to open
// seekable): each plays what is sound in it, whole and piece by piece, and says
// it is damaged; the whole file is not.
TEST(OggVorbis, ADamagedFilePlaysWhatIsSoundInIt) {
  const std::vector<uint8_t> file = LongSound();
  const std::vector<size_t> pages = Pages(file);
  ASSERT_GT(pages.size(), 10u);
  std::vector<uint8_t> bad = file;
  for (size_t i = pages[pages.size() / 2] + 30; i < pages[pages.size() / 2] + 50; ++i) bad[i] ^= 0x5A;
  std::vector<uint8_t> stray = file;
  const std::vector<uint8_t> page = StrayPage(file, pages[7], pages[8]);
  stray.insert(stray.end(), page.begin(), page.end());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    double least, most;  // the share of the whole sound decoded
    bool damaged;
  };
  const Case cases[] = {{"whole", file, 1.0, 1.0, false},
                        {"cut in half", std::vector<uint8_t>(file.begin(), file.begin() + file.size() / 2), 0.3, 0.6, true},
                        {"a bad page", bad, 0.85, 1.0, true},
                        {"a stray page at the end", stray, 0.95, 1.0, true}};
  const size_t whole = 22050 * 10 * 2;
  for (const Case& c : cases) {
    TMemoryStream stream(c.bytes);
    const std::optional<TVorbisPcm> pcm = DecodeOggVorbisWhole(stream);
    ASSERT_TRUE(pcm.has_value()) << c.what << ": nothing plays";
    EXPECT_GE(static_cast<double>(pcm->samples.size()), c.least * whole) << c.what;
    EXPECT_LE(static_cast<double>(pcm->samples.size()), c.most * whole) << c.what;
    EXPECT_EQ(pcm->damaged, c.damaged) << c.what;
    TVorbisStreamDecoder pieces(std::make_unique<TMemoryStream>(c.bytes));
    ASSERT_FALSE(pieces.Failed()) << c.what;
    std::vector<uint8_t> all;
    uint8_t buffer[4096];
    for (int32_t n; (n = pieces.Read(buffer, sizeof buffer)) > 0;) all.insert(all.end(), buffer, buffer + n);
    EXPECT_EQ(all, pcm->samples) << c.what;
    EXPECT_EQ(pieces.Damaged(), c.damaged) << c.what;
  }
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

// A damaged sound loads what is sound in it and plays; the run's notes of
// damaged data name it as the player's system shows it.
TEST_F(OpenALPlayer, ACutSoundPlaysItsGoodPartAndIsNoted) {
  foundation::ClearDamagedData();
  const std::vector<uint8_t> file = LongSound();
  TMemoryStream cut(std::vector<uint8_t>(file.begin(), file.begin() + file.size() / 2));
  const int32_t key = player_->LoadOggVorbisWhole(cut, false, "videos\\Cut.ogv");
  ASSERT_NE(key, -1);
  player_->Play(key);
  EXPECT_GT(Rendered(4410), 1000);
  const std::vector<std::string> notes = foundation::DamagedDataNotes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "videos/Cut.ogv: its Ogg Vorbis data is damaged; what is sound of it plays");
  foundation::ClearDamagedData();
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
