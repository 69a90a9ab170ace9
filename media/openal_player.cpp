/*
 * Plays loaded sounds over OpenAL from a fixed pool of sources. A load turns a WAVE or Ogg Vorbis
 * stream into a keyed entry that holds one filled buffer, or four still empty ones when it is
 * streamed. Play binds the entry to a source, and Update then keeps a stream's queue filled from
 * its decoder. EnsureOpen takes the sources once and guards every load, so entries exist only when
 * the sources do. An entry's sourceIndex is its sole tie to a source, and it is cleared when
 * another entry takes that source over.
 */
#include "media/openal_player.h"

#include <AL/al.h>

#include <algorithm>

#include "foundation/archive/sound_members.h"
#include "foundation/damaged_data.h"
#include "media/ogg_vorbis.h"
#include "platform/host_paths.h"
#include "platform/sound_voices.h"

namespace media {

namespace {

// Fill starts another piece only up to this offset, so the furthest byte written is 98300 + 4096 =
// 102396, inside the 102400 of the decode buffer. Change the three together.
constexpr int32_t kStreamFillLimit = 98300;
constexpr int32_t kStreamPiece = 4096;
constexpr int32_t kStreamBufferBytes = 102400;

ALint SourceState(ALuint source) {
  ALint state = AL_INITIAL;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

}  // namespace

int32_t OALFormatOf(int32_t channels, int32_t bitsPerSample) {
  if (channels == 1) return bitsPerSample == 8 ? kOALMono8 : bitsPerSample == 16 ? kOALMono16 : 0;
  if (channels == 2) return bitsPerSample == 8 ? kOALStereo8 : bitsPerSample == 16 ? kOALStereo16 : 0;
  return 0;
}

// --- Streams -----------------------------------------------------------------------------

TOAL_OGGStream::TOAL_OGGStream(std::unique_ptr<TMediaStream> stream, std::string soundName)
    : name(std::move(soundName)), decodeBuffer(kStreamBufferBytes) {
  decoder = std::make_unique<TVorbisStreamDecoder>(std::move(stream));
  failed = decoder->Failed();
  format = decoder->Channels() == 1 ? kOALMono16 : kOALStereo16;
  rate = decoder->Rate();
}

// Defaulted here, since the header only declares TVorbisStreamDecoder and unique_ptr needs the
// whole type to delete it.
TOAL_OGGStream::~TOAL_OGGStream() = default;

// With full pieces 24 reads give 98304 bytes, about 0.56 s of 44100 Hz 16-bit stereo. At the end
// of the stream the count is what came before it, or 0.
int32_t TOAL_OGGStream::Fill() {
  int32_t total = 0;
  while (total <= kStreamFillLimit) {
    const int32_t got = decoder->Read(decodeBuffer.data() + total, kStreamPiece);
    if (got <= 0) break;
    total += got;
  }
  return total;
}

// --- The player ---------------------------------------------------------------------------

bool TOALSoundSystem::EnsureOpen() {
  if (opened_) return available_;
  // Set before the attempt, so that a failed opening is not tried again: later calls answer false.
  opened_ = true;
  if (platform::CurrentAudioOutput() == nullptr) return false;
  // Clears an older error, which the check below would otherwise take for a failure of
  // alGenSources.
  alGetError();
  alGenSources(kOALSources, sources_.data());
  available_ = alGetError() == AL_NO_ERROR;
  return available_;
}

// Sounds go first: FreeSound still needs the sources to detach the buffers.
TOALSoundSystem::~TOALSoundSystem() {
  FreeAll();
  if (available_) alDeleteSources(kOALSources, sources_.data());
}

TOALSoundEntry* TOALSoundSystem::Find(int32_t key) {
  for (auto& e : sounds_)
    if (e->key == key) return e.get();
  return nullptr;
}

const TOALSoundEntry* TOALSoundSystem::Entry(int32_t key) const {
  for (const auto& e : sounds_)
    if (e->key == key) return e.get();
  return nullptr;
}

int32_t TOALSoundSystem::LoadWave(TMediaStream& stream, bool loop) {
  if (!EnsureOpen()) return -1;
  const int64_t start = stream.Position();
  const int64_t size = stream.Size() - start;
  const foundation::SoundReadAt read = [&](uint64_t position, void* buffer, uint64_t count) -> uint64_t {
    // Layout offsets count from where the stream stood at the call, not from its beginning.
    if (stream.Seek(start + static_cast<int64_t>(position), 0) < 0) return 0;
    return static_cast<uint64_t>(std::max<int64_t>(0, stream.Read(buffer, static_cast<int64_t>(count))));
  };
  const foundation::WavLayout layout = foundation::ReadWavLayout(read, static_cast<uint64_t>(std::max<int64_t>(size, 0)));
  const foundation::TWavFormat& f = layout.header.format;
  const int32_t format = OALFormatOf(f.channels, f.bitsPerSample);
  if (!layout.tagsOk || !layout.dataFound || format == 0 || f.formatTag != 1 || f.samplesPerSecond == 0) return -1;
  std::vector<uint8_t> data(layout.header.dataSize);
  // Shrinks to the bytes that came, so a file cut short plays as far as it goes.
  data.resize(read(layout.dataStart, data.data(), data.size()));
  if (data.empty()) return -1;
  return AddSound(loop, format, nullptr, data, static_cast<int32_t>(f.samplesPerSecond));
}

int32_t TOALSoundSystem::LoadOggVorbisWhole(TMediaStream& stream, bool loop, std::string_view name) {
  if (!EnsureOpen()) return -1;
  std::optional<TVorbisPcm> pcm = DecodeOggVorbisWhole(stream);
  if (!pcm) return -1;
  if (pcm->damaged) {
    foundation::NoteDamagedData((name.empty() ? std::string("An Ogg Vorbis sound") : platform::ShownPath(name)) +
                                ": its Ogg Vorbis data is damaged; what is sound of it plays");
  }
  return AddSound(loop, pcm->channels == 1 ? kOALMono16 : kOALStereo16, nullptr, pcm->samples, pcm->rate);
}

int32_t TOALSoundSystem::LoadOggVorbis(std::unique_ptr<TMediaStream> stream, bool loop, std::string name,
                                       bool streamed) {
  if (!EnsureOpen() || !stream) return -1;
  if (!streamed) return LoadOggVorbisWhole(*stream, loop, name);
  auto ogg = std::make_unique<TOAL_OGGStream>(std::move(stream), std::move(name));
  if (ogg->failed) return -1;
  const int32_t format = ogg->format;  // read before the entry takes the stream
  return AddSound(false, format, std::move(ogg), {}, 0);
}

int32_t TOALSoundSystem::AddSound(bool loop, int32_t format, std::unique_ptr<TOAL_OGGStream> stream,
                                  std::span<const uint8_t> data, int32_t frequency) {
  if (!EnsureOpen()) return -1;
  auto e = std::make_unique<TOALSoundEntry>();
  // With keys 0, 1 and 2, freeing 1 makes the next key 3, but freeing 2 makes it 2 again, so a key
  // must not be kept after FreeSound.
  for (const auto& s : sounds_) e->key = std::max(e->key, s->key + 1);
  e->loop = loop;
  if (stream) {
    e->bufferCount = 4;
    alGenBuffers(4, e->buffers.data());
    e->stream = std::move(stream);
  } else {
    e->bufferCount = 1;
    alGenBuffers(1, e->buffers.data());
    alBufferData(e->buffers[0], format, data.data(), static_cast<ALsizei>(data.size()), frequency);
  }
  const int32_t key = e->key;
  sounds_.push_back(std::move(e));
  return key;
}

// Stopping marks the queued buffers processed, which OpenAL demands before it gives them back. A
// name still 0 means the unqueue failed, and the loop ends; the last alGetError drops that error.
void TOALSoundSystem::Unqueue(uint32_t source) {
  ALint queued = 0;
  alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
  alSourceStop(source);
  while (queued-- > 0) {
    ALuint name = 0;
    alSourceUnqueueBuffers(source, 1, &name);
    if (name == 0) break;
  }
  alGetError();
}

// OpenAL copies the samples, so one decode buffer serves all four. False means the decoder gave
// nothing and the buffer stays out of the queue.
bool TOALSoundSystem::FillAndQueue(TOALSoundEntry& e, uint32_t buffer) {
  const int32_t total = e.stream->Fill();
  if (total <= 0) return false;
  alBufferData(buffer, e.stream->format, e.stream->decodeBuffer.data(), total, e.stream->rate);
  alSourceQueueBuffers(sources_[static_cast<size_t>(e.sourceIndex)], 1, &buffer);
  return true;
}

void TOALSoundSystem::RestartStream(TOALSoundEntry& e) {
  for (uint32_t buffer : e.buffers) FillAndQueue(e, buffer);
}

void TOALSoundSystem::Play(int32_t key) {
  TOALSoundEntry* e = Find(key);
  if (e == nullptr) return;
  if (e->sourceIndex < 0) {
    for (int i = 0; i < kOALSources; ++i) {
      const ALint state = SourceState(sources_[static_cast<size_t>(i)]);
      if (state != AL_INITIAL && state != AL_STOPPED) continue;
      // The source may still be bound to an entry that has finished; that entry loses it, so that
      // two entries never steer one source.
      for (auto& other : sounds_)
        if (other->sourceIndex == i) other->sourceIndex = -1;
      e->sourceIndex = i;
      break;
    }
    if (e->sourceIndex < 0) return;
  }
  const ALuint source = sources_[static_cast<size_t>(e->sourceIndex)];
  // OpenAL refuses a new AL_BUFFER while the source plays or is paused. For a stream the dropped
  // buffers are lost, as the decoder goes on from where it stands.
  Unqueue(source);
  if (e->stream) {
    // A source that last played a static buffer takes no queue until that buffer is cleared.
    alSourcei(source, AL_BUFFER, 0);
    RestartStream(*e);
    // A looping source would never mark its buffers processed, and Update would have none to
    // refill.
    alSourcei(source, AL_LOOPING, AL_FALSE);
  } else {
    alSourcei(source, AL_BUFFER, static_cast<ALint>(e->buffers[0]));
    alSourcei(source, AL_LOOPING, e->loop ? AL_TRUE : AL_FALSE);
  }
  alSourcePlay(source);
  e->state = 0;
}

void TOALSoundSystem::Stop(int32_t key) {
  TOALSoundEntry* e = Find(key);
  if (e == nullptr) return;
  e->state = 2;
  if (e->sourceIndex >= 0) alSourceStop(sources_[static_cast<size_t>(e->sourceIndex)]);
}

void TOALSoundSystem::TogglePause(int32_t key) {
  TOALSoundEntry* e = Find(key);
  if (e == nullptr) return;
  e->state = 1;
  if (e->sourceIndex < 0) return;
  const ALuint source = sources_[static_cast<size_t>(e->sourceIndex)];
  if (SourceState(source) == AL_PAUSED) {
    alSourcePlay(source);
  } else {
    alSourcePause(source);
  }
}

void TOALSoundSystem::FreeSound(int32_t key) {
  auto it = std::find_if(sounds_.begin(), sounds_.end(), [&](const auto& e) { return e->key == key; });
  if (it == sounds_.end()) return;
  TOALSoundEntry& e = **it;
  if (e.sourceIndex >= 0) {
    const ALuint source = sources_[static_cast<size_t>(e.sourceIndex)];
    // OpenAL does not delete a buffer that a source still holds, so the source lets go first.
    Unqueue(source);
    alSourcei(source, AL_BUFFER, 0);
  }
  alDeleteBuffers(e.bufferCount, e.buffers.data());
  sounds_.erase(it);
}

void TOALSoundSystem::FreeAll() {
  while (!sounds_.empty()) FreeSound(sounds_.front()->key);
}

bool TOALSoundSystem::IsPlaying(int32_t key) {
  const TOALSoundEntry* e = Find(key);
  if (e == nullptr || e->sourceIndex < 0) return false;
  const ALint state = SourceState(sources_[static_cast<size_t>(e->sourceIndex)]);
  return state == AL_PLAYING || state == AL_PAUSED;
}

void TOALSoundSystem::Update(double elapsedSeconds) {
  elapsed_ += elapsedSeconds;
  // Calls of 0.02 s add up to 0.06 at the third, which does the work; the excess is dropped.
  if (elapsed_ <= 0.05) return;
  elapsed_ = 0;
  for (auto& entry : sounds_) {
    TOALSoundEntry& e = *entry;
    if (e.sourceIndex < 0 || !e.stream) continue;
    const ALuint source = sources_[static_cast<size_t>(e.sourceIndex)];
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(source, 1, &buffer);
      if (buffer == 0) break;
      // A source whose queue ran out has stopped by itself and needs a new start once it has data,
      // unless the sound was stopped or paused meanwhile.
      if (FillAndQueue(e, buffer) && e.state == 0 && SourceState(source) != AL_PLAYING) alSourcePlay(source);
    }
    const ALint state = SourceState(source);
    if (state == AL_PLAYING || state == AL_PAUSED) continue;
    if (e.loop && e.state == 0) {
      RestartStream(e);
    } else {
      e.state = 2;
    }
  }
}

}  // namespace media
