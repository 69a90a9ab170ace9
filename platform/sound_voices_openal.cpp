// Voices and the audio output over OpenAL-soft.
//
// A voice keeps a copy of its buffer and one OpenAL source. A one-segment voice
// has one OpenAL buffer, loaded from the copy when it starts after a write, and
// loops with AL_LOOPING. A two-segment voice queues one OpenAL buffer per half
// in play order; writing a half whose buffer has played out unqueues it, loads
// the new bytes and queues it behind the other, so the queue runs round the ring
// as long as the writer keeps ahead. The play cursor of a queue is the start of
// the half at its head plus the source's byte offset into the queue.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/sound_voices.h"

namespace platform {

namespace {

ALenum OpenALFormat(const TVoiceFormat& f) {
  if (f.channels == 1 && f.bitsPerSample == 8) return AL_FORMAT_MONO8;
  if (f.channels == 1 && f.bitsPerSample == 16) return AL_FORMAT_MONO16;
  if (f.channels == 2 && f.bitsPerSample == 8) return AL_FORMAT_STEREO8;
  if (f.channels == 2 && f.bitsPerSample == 16) return AL_FORMAT_STEREO16;
  return AL_NONE;
}

// Gain of a level in hundredths of a decibel.
float GainOfLevel(int32_t hundredthsDb) {
  const int32_t level = std::clamp(hundredthsDb, -10000, 0);
  return level <= -10000 ? 0.0f : static_cast<float>(std::pow(10.0, level / 2000.0));
}

// The source angle (radians, positive to the right) at which OpenAL-soft's
// stereo panning puts the far side pan / 100 dB below the near one. Its panning
// law, measured on its loopback device: the level difference at 0, 5, .. 55
// degrees; from 60 degrees on the far side is silent.
double PanAngle(int32_t pan) {
  static constexpr std::array<double, 12> kDifferenceDb = {0,     1.91,  3.86,  5.86,  7.97,  10.22,
                                                           12.68, 15.43, 18.63, 22.52, 27.58, 35.51};
  const double wanted = std::abs(std::clamp(pan, -10000, 10000)) / 100.0;
  double degrees = 60;
  for (size_t i = 0; i + 1 < kDifferenceDb.size(); ++i) {
    if (wanted >= kDifferenceDb[i + 1]) continue;
    degrees = 5.0 * (static_cast<double>(i) + (wanted - kDifferenceDb[i]) / (kDifferenceDb[i + 1] - kDifferenceDb[i]));
    break;
  }
  return degrees * M_PI / 180 * (pan < 0 ? -1 : 1);
}

class OpenALVoice final : public TVoice {
 public:
  OpenALVoice(ALenum format, const TVoiceFormat& f, uint32_t bytes, int segments)
      : format_(format), rate_(static_cast<ALsizei>(f.samplesPerSecond)), data_(bytes, f.bitsPerSample == 8 ? 128 : 0),
        segments_(segments), mono_(f.channels == 1) {
    // Segment sizes stay whole sample frames.
    const uint32_t align = f.BlockAlign();
    segmentSize_ = segments_ == 2 ? bytes / 2 / align * align : bytes;
    alGenSources(1, &source_);
    alGenBuffers(segments_, buffers_.data());
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0, 0, -1);
    dirty_.fill(true);
  }
  ~OpenALVoice() override {
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    alDeleteBuffers(segments_, buffers_.data());
  }
  bool Valid() const { return alGetError() == AL_NO_ERROR && source_ != 0; }

  uint32_t Size() const override { return static_cast<uint32_t>(data_.size()); }

  void Write(uint32_t offset, std::span<const uint8_t> bytes) override {
    if (offset >= data_.size()) return;
    const size_t n = std::min<size_t>(bytes.size(), data_.size() - offset);
    std::memcpy(data_.data() + offset, bytes.data(), n);
    if (segments_ == 1) {
      dirty_[0] = true;
      return;
    }
    for (int s = 0; s < 2; ++s) {
      const uint32_t start = s * segmentSize_;
      if (offset < start + segmentSize_ && offset + n > start) Refresh(s);
    }
  }

  void Play(bool looping) override {
    if (segments_ == 1) {
      ALint state = State();
      if (state == AL_PLAYING && !dirty_[0]) {
        alSourcei(source_, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
        return;
      }
      if (dirty_[0]) {
        const uint32_t resume = state == AL_PAUSED ? PlayCursor() : pendingCursor_;
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alBufferData(buffers_[0], format_, data_.data(), static_cast<ALsizei>(data_.size()), rate_);
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffers_[0]));
        dirty_[0] = false;
        pendingCursor_ = resume;
        state = AL_INITIAL;
      }
      alSourcei(source_, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
      if (state != AL_PAUSED) alSourcei(source_, AL_BYTE_OFFSET, static_cast<ALint>(pendingCursor_));
      alSourcePlay(source_);
      pendingCursor_ = 0;
      return;
    }
    // A ring: a paused queue goes on; otherwise the queue is laid anew from the
    // half that holds the cursor.
    if (State() == AL_PAUSED && !restartQueue_) {
      alSourcePlay(source_);
      return;
    }
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    queue_.clear();
    const int first = pendingCursor_ >= segmentSize_ ? 1 : 0;
    for (int k = 0; k < 2; ++k) Queue((first + k) % 2);
    alSourcei(source_, AL_BYTE_OFFSET, static_cast<ALint>(pendingCursor_ - first * segmentSize_));
    alSourcePlay(source_);
    restartQueue_ = false;
    pendingCursor_ = 0;
  }

  void Stop() override {
    if (State() == AL_PLAYING) {
      alSourcePause(source_);
    } else if (segments_ == 2) {
      restartQueue_ = true;
    }
  }

  bool Playing() override { return State() == AL_PLAYING; }

  uint32_t PlayCursor() override {
    const ALint state = State();
    if (state != AL_PLAYING && state != AL_PAUSED) return pendingCursor_;
    ALint offset = 0;
    alGetSourcei(source_, AL_BYTE_OFFSET, &offset);
    if (segments_ == 1) return static_cast<uint32_t>(offset) % std::max<uint32_t>(1, Size());
    // The offset counts from the head of the queue as it stands after the played
    // halves are taken off.
    DropPlayed();
    alGetSourcei(source_, AL_BYTE_OFFSET, &offset);
    const uint32_t head = queue_.empty() ? 0 : queue_.front() * segmentSize_;
    return (head + static_cast<uint32_t>(std::max(offset, 0))) % (2 * segmentSize_);
  }

  void SetPlayCursor(uint32_t position) override {
    position = std::min(position, Size() ? Size() - 1 : 0);
    const ALint state = State();
    if (segments_ == 1 && (state == AL_PLAYING || state == AL_PAUSED) && !dirty_[0]) {
      alSourcei(source_, AL_BYTE_OFFSET, static_cast<ALint>(position));
      return;
    }
    pendingCursor_ = position;
    if (segments_ == 2) restartQueue_ = true;
  }

  void SetPan(int32_t pan) override {
    if (!mono_) return;
    const double angle = PanAngle(pan);
    alSource3f(source_, AL_POSITION, static_cast<ALfloat>(std::sin(angle)), 0, static_cast<ALfloat>(-std::cos(angle)));
  }

  void SetVolume(int32_t volume) override { alSourcef(source_, AL_GAIN, GainOfLevel(volume)); }

 private:
  ALint State() const {
    ALint state = AL_INITIAL;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state;
  }

  void Queue(int s) {
    alBufferData(buffers_[s], format_, data_.data() + s * segmentSize_, static_cast<ALsizei>(segmentSize_), rate_);
    alSourceQueueBuffers(source_, 1, &buffers_[s]);
    queue_.push_back(s);
  }

  // Takes played halves off the head of the queue.
  void DropPlayed() {
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !queue_.empty()) {
      ALuint name = 0;
      alSourceUnqueueBuffers(source_, 1, &name);
      queue_.erase(queue_.begin());
    }
  }

  // A half was written: while the source runs, a played-out half goes back into
  // the queue with its new bytes; a half still waiting in the queue cannot change
  // (its bytes reach it when the queue is laid anew).
  void Refresh(int s) {
    const ALint state = State();
    if (state != AL_PLAYING && state != AL_PAUSED) return;
    DropPlayed();
    if (std::find(queue_.begin(), queue_.end(), s) != queue_.end()) return;
    Queue(s);
  }

  ALenum format_;
  ALsizei rate_;
  std::vector<uint8_t> data_;
  int segments_;
  bool mono_;
  uint32_t segmentSize_ = 0;
  ALuint source_ = 0;
  std::array<ALuint, 2> buffers_{};
  std::array<bool, 2> dirty_{};
  std::vector<int> queue_;  // the halves queued on the source, head first
  uint32_t pendingCursor_ = 0;
  bool restartQueue_ = false;
};

class OpenALVoiceDevice final : public TVoiceDevice {
 public:
  std::unique_ptr<TVoice> CreateVoice(const TVoiceFormat& format, uint32_t bytes, int segments) override {
    const ALenum al = OpenALFormat(format);
    if (al == AL_NONE || bytes == 0 || format.samplesPerSecond == 0 || (segments != 1 && segments != 2))
      return nullptr;
    alGetError();
    auto voice = std::make_unique<OpenALVoice>(al, format, bytes, segments);
    if (!voice->Valid()) return nullptr;
    return voice;
  }
};

// The process's output and whether the default device was tried.
struct TAudioOutputOwner {
  std::unique_ptr<TAudioOutput> output;
  bool tried = false;
};
TAudioOutputOwner& AudioOutputOwner() {
  static TAudioOutputOwner owner;
  return owner;
}

// Context attributes: no head-related filters and no limiter, so that what a
// voice plays reaches the output at its own level.
const ALCint kPlainOutput[] = {ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};

}  // namespace

std::unique_ptr<TAudioOutput> TAudioOutput::Attach(void* openedDevice, const int* attributes, uint32_t rate,
                                                   bool loopback) {
  auto* device = static_cast<ALCdevice*>(openedDevice);
  if (device == nullptr) return nullptr;
  ALCcontext* context = alcCreateContext(device, attributes);
  if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  std::unique_ptr<TAudioOutput> output(new TAudioOutput());
  output->device_ = device;
  output->context_ = context;
  output->loopback_ = loopback;
  output->rate_ = rate;
  alDistanceModel(AL_NONE);
  return output;
}

std::unique_ptr<TAudioOutput> TAudioOutput::OpenDefault() {
  auto output = Attach(alcOpenDevice(nullptr), kPlainOutput, 0, false);
  if (output) {
    ALCint rate = 0;
    alcGetIntegerv(static_cast<ALCdevice*>(output->device_), ALC_FREQUENCY, 1, &rate);
    output->rate_ = static_cast<uint32_t>(rate);
  }
  return output;
}

std::unique_ptr<TAudioOutput> TAudioOutput::OpenLoopback(uint32_t samplesPerSecond) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  if (open == nullptr) return nullptr;
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                               ALC_FREQUENCY, static_cast<ALCint>(samplesPerSecond), ALC_HRTF_SOFT, ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
  return Attach(open(nullptr), attributes, samplesPerSecond, true);
}

TAudioOutput::~TAudioOutput() {
  auto* context = static_cast<ALCcontext*>(context_);
  if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
  if (context) alcDestroyContext(context);
  if (device_) alcCloseDevice(static_cast<ALCdevice*>(device_));
}

void TAudioOutput::Render(int16_t* out, uint32_t frames) {
  if (!loopback_) return;
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (render) render(static_cast<ALCdevice*>(device_), out, static_cast<ALCsizei>(frames));
}

std::unique_ptr<TVoiceDevice> TAudioOutput::MakeVoiceDevice() { return std::make_unique<OpenALVoiceDevice>(); }

TAudioOutput* CurrentAudioOutput() {
  TAudioOutputOwner& owner = AudioOutputOwner();
  if (!owner.output && !owner.tried) {
    owner.tried = true;
    owner.output = TAudioOutput::OpenDefault();
  }
  return owner.output.get();
}

void SetAudioOutput(std::unique_ptr<TAudioOutput> output) {
  TAudioOutputOwner& owner = AudioOutputOwner();
  owner.output = std::move(output);
  owner.tried = true;
}

}  // namespace platform
