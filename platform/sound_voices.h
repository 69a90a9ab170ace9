// Sound voices: what the sound thread needs of a playing sound buffer, in place
// of a mixer's secondary buffers, over OpenAL-soft.
//
// A voice is a buffer of PCM bytes in one format (8-bit unsigned or 16-bit signed,
// one or two channels) split into equal segments: one for a sound that sits in
// the buffer whole, two for a stream that is refilled half by half while it plays.
// It plays once, or round and round (looping); Stop holds it where it is and Play
// goes on from there, as a mixer's buffer does. The play cursor is a byte offset
// into the buffer. Pan and volume are integers in hundredths of a decibel: volume
// 0 is full and -10000 silent; pan -10000 (left only) .. 10000 (right only), a
// positive pan lowering the left channel by pan / 100 dB. Pan applies to
// one-channel voices; two-channel voices keep their own left and right.
//
// A streamed voice must have its next segment written before the playing one
// ends; one that runs dry stops (Playing answers false) instead of repeating old
// data. Voices are made by a device and used from one thread at a time (the sound
// thread); the device outlives them.
//
// The audio output: the process plays through one OpenAL-soft device and context
// (TAudioOutput), opened from the default device on first use, or a loopback
// device that renders into memory (tests, benchmarks). Without a device nothing
// opens and everything stays silent. The media's OpenAL player uses the same
// context.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace platform {

// PCM format of a voice.
struct TVoiceFormat {
  uint16_t channels = 1;           // 1 or 2
  uint32_t samplesPerSecond = 0;
  uint16_t bitsPerSample = 16;     // 8 or 16
  uint32_t BlockAlign() const { return channels * (bitsPerSample / 8u); }
  uint32_t BytesPerSecond() const { return samplesPerSecond * BlockAlign(); }
};

class TVoice {
 public:
  virtual ~TVoice() = default;
  // The buffer's size in bytes.
  virtual uint32_t Size() const = 0;
  // Copies bytes into the buffer at offset; bytes outside the buffer are dropped.
  virtual void Write(uint32_t offset, std::span<const uint8_t> bytes) = 0;
  // Plays from the play cursor, once or round and round.
  virtual void Play(bool looping) = 0;
  // Holds the voice where it is.
  virtual void Stop() = 0;
  virtual bool Playing() = 0;
  virtual uint32_t PlayCursor() = 0;
  virtual void SetPlayCursor(uint32_t position) = 0;
  virtual void SetPan(int32_t pan) = 0;
  virtual void SetVolume(int32_t volume) = 0;
};

class TVoiceDevice {
 public:
  virtual ~TVoiceDevice() = default;
  // A new voice of bytes bytes in segments equal segments (1 or 2); nil when the
  // format is not one of the four, the size is 0, or no voice is free.
  virtual std::unique_ptr<TVoice> CreateVoice(const TVoiceFormat& format, uint32_t bytes, int segments) = 0;
};

// One OpenAL-soft device with its context, current while the object lives.
class TAudioOutput {
 public:
  // The default device; nil when none opens (no sound card, no server).
  static std::unique_ptr<TAudioOutput> OpenDefault();
  // A device that plays into memory: 16-bit stereo at the rate, rendered by
  // Render. Nil when the library offers no loopback devices.
  static std::unique_ptr<TAudioOutput> OpenLoopback(uint32_t samplesPerSecond);
  ~TAudioOutput();
  TAudioOutput(const TAudioOutput&) = delete;
  TAudioOutput& operator=(const TAudioOutput&) = delete;

  // Loopback only: mixes the next frames (left, right) into out (2 x frames).
  void Render(int16_t* out, uint32_t frames);
  bool IsLoopback() const { return loopback_; }
  uint32_t SamplesPerSecond() const { return rate_; }
  // Voices for the sound thread on this output.
  std::unique_ptr<TVoiceDevice> MakeVoiceDevice();

 private:
  TAudioOutput() = default;
  // Makes the device's context current and wraps both; nil (the device closed)
  // when that fails.
  static std::unique_ptr<TAudioOutput> Attach(void* device, const int* attributes, uint32_t rate, bool loopback);
  void* device_ = nullptr;
  void* context_ = nullptr;
  bool loopback_ = false;
  uint32_t rate_ = 0;
};

// The output the engine plays through: opened from the default device on the
// first call; nil when none opens (the default device is tried once).
TAudioOutput* CurrentAudioOutput();
// Replaces the current output; nil closes it and leaves the engine without one
// (no device). Tests install a loopback output.
void SetAudioOutput(std::unique_ptr<TAudioOutput> output);

}  // namespace platform
