/*
 * Keeps each voice's state in a record that the voice and the device's list share, so the record
 * outlives the voice. CreateVoice makes both, the TVoice calls change the record, and Advance
 * plays the part of the hardware by moving the cursor. Apart from Size they lock the device's one
 * mutex, to which each voice holds a reference, so the device must outlive its voices.
 */
#include "platform/fake_voices.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

class FakeVoice final : public TVoice {
 public:
  FakeVoice(std::shared_ptr<TFakeVoiceRecord> record, std::mutex& mutex) : r_(std::move(record)), mutex_(mutex) {}
  ~FakeVoice() override {
    std::lock_guard lock(mutex_);
    r_->freed = true;
    r_->playing = false;
  }
  // Reads without the lock: CreateVoice sets the length, and Write changes bytes only in place.
  uint32_t Size() const override { return static_cast<uint32_t>(r_->bytes.size()); }
  void Write(uint32_t offset, std::span<const uint8_t> bytes) override {
    std::lock_guard lock(mutex_);
    if (offset >= r_->bytes.size()) return;
    // A write past the end is cut off, not wrapped, and the list gets the size really stored.
    const size_t n = std::min<size_t>(bytes.size(), r_->bytes.size() - offset);
    std::memcpy(r_->bytes.data() + offset, bytes.data(), n);
    r_->writes.push_back({offset, static_cast<uint32_t>(n)});
  }
  void Play(bool looping) override {
    std::lock_guard lock(mutex_);
    r_->playing = true;
    r_->looping = looping;
    ++r_->plays;
  }
  void Stop() override {
    std::lock_guard lock(mutex_);
    if (!r_->ignoresStop) r_->playing = false;
  }
  bool Playing() override {
    std::lock_guard lock(mutex_);
    return r_->playing;
  }
  uint32_t PlayCursor() override {
    std::lock_guard lock(mutex_);
    return r_->cursor;
  }
  void SetPlayCursor(uint32_t position) override {
    std::lock_guard lock(mutex_);
    r_->cursor = position;
  }
  void SetPan(int32_t pan) override {
    std::lock_guard lock(mutex_);
    r_->pan = pan;
  }
  void SetVolume(int32_t volume) override {
    std::lock_guard lock(mutex_);
    r_->volume = volume;
  }

 private:
  std::shared_ptr<TFakeVoiceRecord> r_;
  std::mutex& mutex_;
};

}  // namespace

std::unique_ptr<TVoice> FakeVoiceDevice::CreateVoice(const TVoiceFormat& format, uint32_t bytes, int segments) {
  std::lock_guard lock(mutex);
  if (refuseVoices || bytes == 0) return nullptr;
  auto record = std::make_shared<TFakeVoiceRecord>();
  record->format = format;
  record->segments = segments;
  record->bytes.assign(bytes, 0);
  record->ignoresStop = voicesIgnoreStop;
  voices_.push_back(record);
  return std::make_unique<FakeVoice>(record, mutex);
}

std::vector<std::shared_ptr<TFakeVoiceRecord>> FakeVoiceDevice::Voices() const {
  std::lock_guard lock(mutex);
  return voices_;
}

void FakeVoiceDevice::Advance(TFakeVoiceRecord& voice, uint32_t bytes) {
  std::lock_guard lock(mutex);
  if (!voice.playing || voice.bytes.empty()) return;
  const uint64_t size = voice.bytes.size();
  const uint64_t at = voice.cursor + static_cast<uint64_t>(bytes);
  // With 100 bytes and the cursor at 90, moving on by 20 leaves a one-shot voice stopped at 99 and
  // a looping one at 10.
  if (at >= size && !voice.looping) {
    voice.cursor = static_cast<uint32_t>(size - 1);
    voice.playing = false;
    return;
  }
  voice.cursor = static_cast<uint32_t>(at % size);
}

}  // namespace platform
