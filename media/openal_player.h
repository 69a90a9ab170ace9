// The OpenAL player: the sound of videos and of the sequence player.
//
// It runs in the main thread on the audio output's context, independent of the
// sound thread. Sounds are loaded into numbered entries (keys, -1 none; the next
// key is the largest + 1). An entry takes one of 31 sources when it plays: the
// first source that is initial or stopped, taken from whichever entry held it; a
// sound with no free source stays silent. RIFF WAVE sounds, raw samples and fully
// decoded Ogg Vorbis sit in one buffer; a streamed Ogg Vorbis entry queues four
// buffers of about 96 KiB that Update refills at most every 0.05 s. Streamed
// entries never loop and never rewind.
//
// Without an audio output every load answers -1, IsPlaying false, and the rest
// does nothing, so videos and sequences run silently.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "media/media_stream.h"

namespace media {

class TVorbisStreamDecoder;

// OpenAL's sample formats, by value.
enum TOALFormat : int32_t {
  kOALMono8 = 0x1100,
  kOALMono16 = 0x1101,
  kOALStereo8 = 0x1102,
  kOALStereo16 = 0x1103,
};
// The format of a channel count (1 or 2) and sample width (8 or 16); 0 for others.
int32_t OALFormatOf(int32_t channels, int32_t bitsPerSample);

constexpr int kOALSources = 31;

// An Ogg Vorbis sound decoded as it plays; it owns its stream.
class TOAL_OGGStream {
 public:
  TOAL_OGGStream(std::unique_ptr<TMediaStream> stream, std::string name);
  ~TOAL_OGGStream();
  bool failed = true;
  int32_t format = 0;  // mono or stereo 16-bit
  int32_t rate = 0;
  std::string name;
  std::unique_ptr<TVorbisStreamDecoder> decoder;
  std::vector<uint8_t> decodeBuffer;  // 102400 bytes
  // Decodes up to 98300 bytes into the decode buffer; the byte count.
  int32_t Fill();
};

// One loaded sound: its key, source, buffers, loop flag, stream and state.
struct TOALSoundEntry {
  int32_t key = 0;
  int32_t sourceIndex = -1;
  std::array<uint32_t, 4> buffers{};  // four for a stream, one for a static sound
  int32_t bufferCount = 0;
  bool loop = false;
  std::unique_ptr<TOAL_OGGStream> stream;
  int32_t state = 2;  // 0 playing, 1 paused, 2 stopped
};

// The music and effect player over OpenAL: sounds by key on a pool of 31 sources.
class TOALSoundSystem {
 public:
  // The 31 sources of the current audio output are taken at the first use, so
  // making the system opens no device; none without an output.
  TOALSoundSystem() = default;
  ~TOALSoundSystem();  // frees every sound and the sources
  TOALSoundSystem(const TOALSoundSystem&) = delete;
  TOALSoundSystem& operator=(const TOALSoundSystem&) = delete;

  bool Available() { return EnsureOpen(); }
  // A RIFF WAVE (8 or 16 bits, one or two channels) from the stream's position.
  int32_t LoadWave(TMediaStream& stream, bool loop);
  // Decoded whole (the caller keeps the stream), or streamed (the entry takes it).
  int32_t LoadOggVorbis(std::unique_ptr<TMediaStream> stream, bool loop, std::string name, bool streamed);
  // A damaged sound loads what is sound in it; the note of damaged data names it
  // by name (a file as the data chain names it).
  int32_t LoadOggVorbisWhole(TMediaStream& stream, bool loop, std::string_view name = {});
  // Raw samples in an OpenAL format (copied), or a stream entry.
  int32_t AddSound(bool loop, int32_t format, std::unique_ptr<TOAL_OGGStream> stream,
                   std::span<const uint8_t> data, int32_t frequency);
  void Play(int32_t key);              // Starts the sound (from its start when stopped).
  void Stop(int32_t key);              // Stops it.
  void TogglePause(int32_t key);       // Pauses it, or plays on.
  void FreeSound(int32_t key);         // Stops it and frees its buffers.
  void FreeAll();                      // Frees every sound.
  bool IsPlaying(int32_t key);         // Whether it plays.
  void Update(double elapsedSeconds);  // Refills the streams' buffers; a stream that ran dry restarts or stops.
  // The entry of a key, nil when none (tests read its state).
  const TOALSoundEntry* Entry(int32_t key) const;

 private:
  TOALSoundEntry* Find(int32_t key);  // The entry of a key, nil when none.
  // Takes the sources at the first call; true when they were taken.
  bool EnsureOpen();
  void Unqueue(uint32_t source);
  void RestartStream(TOALSoundEntry& e);  // A looping stream from its start.
  bool FillAndQueue(TOALSoundEntry& e, uint32_t buffer);

  bool opened_ = false;
  bool available_ = false;
  std::array<uint32_t, kOALSources> sources_{};
  std::vector<std::unique_ptr<TOALSoundEntry>> sounds_;
  double elapsed_ = 0;
};

}  // namespace media
