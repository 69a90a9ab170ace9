// A voice device for tests: voices that keep their bytes, flags and levels and
// play only when the test says so.
//
// The test moves a voice's play cursor by hand (Advance) and reads what the sound
// thread did: the bytes written, the writes in order, the pan and volume last
// set. Voices stay listed after they are freed (their record says so), so a test
// can look at a sound that has ended. A voice can be told never to stop (a device
// that ignores Stop) or to refuse creation.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound_voices.h"

namespace platform {

// What one fake voice holds; shared by the voice and the device's list.
struct TFakeVoiceRecord {
  TVoiceFormat format;
  int segments = 1;
  std::vector<uint8_t> bytes;
  struct Write {
    uint32_t offset;
    uint32_t size;
  };
  std::vector<Write> writes;
  bool playing = false;
  bool looping = false;
  bool ignoresStop = false;  // Stop leaves it playing
  bool freed = false;
  uint32_t cursor = 0;
  int32_t pan = 0;
  int32_t volume = 0;
  int plays = 0;  // Play calls
};

class FakeVoiceDevice final : public TVoiceDevice {
 public:
  std::unique_ptr<TVoice> CreateVoice(const TVoiceFormat& format, uint32_t bytes, int segments) override;

  // The records of every voice made so far, in order (safe from any thread).
  std::vector<std::shared_ptr<TFakeVoiceRecord>> Voices() const;
  // Moves a playing voice's cursor on by bytes: a one-shot voice that reaches the
  // end stops there; a looping one wraps.
  void Advance(TFakeVoiceRecord& voice, uint32_t bytes);

  // Creation is refused while set.
  bool refuseVoices = false;
  // New voices ignore Stop while set.
  bool voicesIgnoreStop = false;
  // Guards the records (the sound thread writes them while the test reads).
  mutable std::mutex mutex;

 private:
  std::vector<std::shared_ptr<TFakeVoiceRecord>> voices_;
};

}  // namespace platform
