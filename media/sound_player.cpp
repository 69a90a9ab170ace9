/*
 * Plays sounds on a worker thread that callers steer by queued commands. SoundPlay gives out a
 * handle, notes it as waiting and queues a play command; the worker turns that into a channel.
 * Each pass drains the queue, updates fades, positions and stream buffers, then removes finished
 * channels. The queue, the wake-up flags and the channels have a mutex each, and callers ask about
 * channels under channelMutex. Without a worker, speech names get timed handles instead, which
 * live only in the caller's lists and run out by the clock. SoundWorkerPass runs the same passes
 * by hand.
 */
#include "media/sound_player.h"
#include "media/media_state.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <thread>

#include "foundation/archive/pak.h"
#include "foundation/archive/wav_file.h"
#include "foundation/archive/data_chain.h"
#include "foundation/errors.h"
#include "foundation/log_channels.h"
#include "foundation/mod_state.h"
#include "foundation/pascal.h"
#include "foundation/worker_mailboxes.h"
#include "media/sound_archives.h"
#include "platform/clock.h"

namespace media {

// The worker: its thread, its two events (one wake-up signal and two flags), the
// command queue and the channels with the waiting handles.
struct TSoundSystem::Worker {
  std::thread thread;
  std::mutex wakeMutex;
  std::condition_variable wake;
  bool exitSignal = false;
  bool commandSignal = false;

  std::mutex commandMutex;
  std::deque<std::unique_ptr<tsoundcmd>> commands;

  std::mutex channelMutex;
  std::list<std::unique_ptr<TKanal>> channels;
  // Handles whose play command has not been carried out yet; guarded by channelMutex like the
  // channels, so that a handle can move from one to the other in one step.
  std::vector<int32_t> waiting;

  platform::TVoiceDevice* device = nullptr;
  int32_t step = 0;  // the stage the worker is in, for its error text

  // The flag is set under the mutex, so a signal that comes between the worker's test and its wait
  // is not lost. It stays set until the worker clears it, so signals sent while the worker is busy
  // count too.
  void Signal(bool exit) {
    std::lock_guard lock(wakeMutex);
    (exit ? exitSignal : commandSignal) = true;
    wake.notify_all();
  }
  void Execute();
  void DrainCommands();
  void Apply(tsoundcmd& c);
  std::unique_ptr<TKanal> StartChannel(const tsoundcmd& c);
  void UpdateChannel(TKanal& k);
  void Refill(TKanal& k, int32_t offset);
  void CleanUp();
  void FreeAll();
};

namespace {

uint32_t SoundTickNow() { return platform::TickCountMilliseconds(); }

// A wait of the caller for the worker; a worker run by hand takes its turn
// after it.
void SoundSleep(uint32_t ms) {
  platform::SleepMilliseconds(ms);
  if (Media.player.manualWorker) SoundWorkerPass();
}

TSoundSystem::Worker* RunningWorker() {
  return Media.player.system && Media.player.system->worker ? Media.player.system->worker.get() : nullptr;
}

void Queue(std::unique_ptr<tsoundcmd> c) {
  TSoundSystem::Worker* w = RunningWorker();
  if (w == nullptr) return;
  {
    std::lock_guard lock(w->commandMutex);
    w->commands.push_back(std::move(c));
  }
  w->Signal(false);
}

std::unique_ptr<tsoundcmd> Command(int32_t kind, int32_t handle) {
  auto c = std::make_unique<tsoundcmd>();
  c->kind = kind;
  c->handle = handle;
  return c;
}

// Position and volume of a channel against the listener.
void ApplyPositionAndVolume(TKanal& k) {
  double distance = 0;
  if (k.positional) {
    const int32_t lx = Media.player.listenerX.load(std::memory_order_relaxed);
    const int32_t ly = Media.player.listenerY.load(std::memory_order_relaxed);
    if (lx == kMutedListener) {
      k.buffer->SetVolume(kSilentVolume);
      return;
    }
    const int64_t dx = int64_t{k.x} - lx;
    const int64_t dy = int64_t{k.y} - ly;
    distance = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    // Full pan is reached 16 units to the side: dx 10 gives 500, dx -20 gives -1000, cut to -800.
    k.buffer->SetPan(static_cast<int32_t>(std::clamp<int64_t>(dx * 50, -800, 800)));
  }
  // Each unit of distance costs 20: at dx 3 and dy 4 the distance is 5, so volume 0 becomes -100,
  // or -3100 while a fade stands at -3000. The result never falls below kSilentVolume.
  const int64_t volume = foundation::Round(-20 * distance) + k.volume + k.fadeLevel;
  k.buffer->SetVolume(static_cast<int32_t>(std::max<int64_t>(volume, kSilentVolume)));
}

// The sound file of a name: the thread's mod set first while a mod is active,
// then its main set. A damaged file counts as missing (with a log line).
std::unique_ptr<foundation::TWavFile> OpenThreadSound(const std::string& name, bool readCue) {
  for (foundation::TPak* pak : {foundation::DataChain.modActive ? Media.archives.threadModPak.get() : nullptr,
                                Media.archives.threadPak.get()}) {
    if (pak == nullptr) continue;
    try {
      if (auto file = pak->OpenWav(name, readCue)) return file;
    } catch (const foundation::ELoadError& e) {
      foundation::WriteLog(1, std::string("Sound not played: ") + e.what());
      // A damaged file in the mod set does not fall back to the main set.
      return nullptr;
    }
  }
  return nullptr;
}

}  // namespace

TSoundSystem::TSoundSystem() = default;
// A thread that is still joinable must be joined, or its destructor ends the program. On the exit
// signal the thread frees its channels itself; a worker run by hand has no thread to do so.
TSoundSystem::~TSoundSystem() {
  if (worker) {
    if (worker->thread.joinable()) {
      worker->Signal(true);
      worker->thread.join();
    } else {
      worker->FreeAll();
    }
  }
}

// --- The worker --------------------------------------------------------------------------

void TSoundSystem::Worker::Execute() {
  for (foundation::TPak* pak : {Media.archives.threadPak.get(), Media.archives.threadModPak.get()})
    if (pak) pak->TakeOwnership();
  try {
    for (;;) {
      step = 300;
      bool exit = false, command = false;
      {
        std::unique_lock lock(wakeMutex);
        // Wakes at least every 100 ms, far more often than a half of a stream buffer runs out,
        // which takes about a second or more.
        wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return exitSignal || commandSignal; });
        exit = exitSignal;
        command = commandSignal;
        exitSignal = commandSignal = false;
      }
      // Exit goes before commands: what is still queued is not carried out.
      if (exit) {
        step = 412;
        FreeAll();
        break;
      }
      if (command) DrainCommands();
      step = 370;
      {
        // Updating before the clean-up matters: a new streamed channel is not playing yet, and
        // CleanUp would remove it. The lock is held through file reads, so callers asking about
        // channels may wait that long.
        std::lock_guard lock(channelMutex);
        for (auto& k : channels) UpdateChannel(*k);
      }
      step = 390;
      CleanUp();
      step = 410;
    }
  } catch (const std::exception& e) {
    foundation::WorkerMailboxes.SoundThreadMailbox.Set("ERROR CODE: " + std::to_string(step) + " : " + e.what());
  }
  // Gives the set up, so that the main thread may change it after joining this one.
  if (Media.archives.threadPak) Media.archives.threadPak->SetOwnerThread(std::thread::id());
}

void TSoundSystem::Worker::DrainCommands() {
  for (;;) {
    step = 310;
    std::unique_ptr<tsoundcmd> c;
    {
      // Held only while taking the command: Apply may open files, and callers must be able to
      // queue meanwhile.
      std::lock_guard lock(commandMutex);
      if (commands.empty()) return;
      c = std::move(commands.front());
      commands.pop_front();
    }
    step = 330;
    Apply(*c);
  }
}

void TSoundSystem::Worker::Apply(tsoundcmd& c) {
  if (c.kind == kSoundCommandPlay) {
    step = 340;
    // Runs without channelMutex, as opening and reading can be slow. Adding the channel and
    // dropping the waiting handle then share one lock, so SoundIsPlaying sees no gap between them.
    // After a failed start the handle goes too, and the sound counts as finished.
    std::unique_ptr<TKanal> k = StartChannel(c);
    step = 350;
    std::lock_guard lock(channelMutex);
    if (k) channels.push_back(std::move(k));
    auto it = std::find(waiting.begin(), waiting.end(), c.handle);
    if (it != waiting.end()) waiting.erase(it);
    return;
  }
  step = 360;
  std::lock_guard lock(channelMutex);
  if (c.kind == kSoundCommandStopAll) {
    for (auto& k : channels) {
      k->stopRequested = true;
      k->paused = false;
    }
    return;
  }
  step = 362;
  auto it = std::find_if(channels.begin(), channels.end(), [&](const auto& k) { return k->handle == c.handle; });
  if (it == channels.end()) return;
  TKanal& k = **it;
  switch (c.kind) {
    case kSoundCommandStop: k.stopRequested = true; break;
    case kSoundCommandPosition:
      k.x = c.x;
      k.y = c.y;
      break;
    case kSoundCommandEndLoop:
      // A region with loopToEnd fades out. Another region loop just stops going round, so Refill
      // reads on past loopEnd and the tail plays: with 100000 bytes and a loop of 20000 to 80000,
      // the last 20000 follow. Other sounds, such as a static loop, fade.
      if (k.loopToEnd) {
        k.fadingOut = true;
      } else if (k.loops) {
        k.loops = false;
      } else {
        k.fadingOut = true;
      }
      break;
    case kSoundCommandVolume: k.volume = c.volume; break;
    case kSoundCommandFadeStep: k.fadeStep = c.fadeStep; break;
    case kSoundCommandPauseToggle:
      if (k.buffer->Playing()) {
        k.savedPlayCursor = k.buffer->PlayCursor();
        k.buffer->Stop();
        k.paused = true;
      } else if (k.paused) {
        k.buffer->SetPlayCursor(k.savedPlayCursor);
        // A stream's voice always loops, because its buffer is used as a ring; a static one loops
        // only when asked.
        k.buffer->Play(!k.isStatic || k.staticLooping);
        k.paused = false;
      }
      break;
    default: break;
  }
}

std::unique_ptr<TKanal> TSoundSystem::Worker::StartChannel(const tsoundcmd& c) {
  step = 200;
  std::unique_ptr<foundation::TWavFile> file = OpenThreadSound(c.fileName, c.loop);
  if (!file || device == nullptr) return nullptr;
  step = 250;
  auto k = std::make_unique<TKanal>();
  const foundation::TWavFormat& wf = file->format;
  const platform::TVoiceFormat format{wf.channels, wf.samplesPerSecond, wf.bitsPerSample};
  k->dataSize = static_cast<int32_t>(std::min<uint32_t>(file->dataSize, INT32_MAX));
  // Clamped to the data, so that loop points outside it cannot send Refill beyond the end.
  k->loopStart = std::clamp(file->loopStart, 0, k->dataSize);
  k->loopEnd = std::clamp(file->loopEnd, 0, k->dataSize);
  const bool region = c.loop && file->looping && k->loopStart < k->loopEnd;
  bool loop = c.loop;
  if (region) {
    k->loops = true;
    k->loopToEnd = file->loopFlag;
    loop = false;
  }
  // A loop without a region is static whatever its size, since Refill goes round regions only and
  // the voice has to repeat the rest.
  k->isStatic = !region && (loop || k->dataSize <= Media.player.staticLimit);
  k->staticLooping = k->isStatic && loop;
  step = 252;
  if (k->isStatic) {
    k->bufferSize = k->dataSize;
  } else {
    // Two seconds in whole multiples of 8, so each half is a multiple of 4 and holds whole frames
    // of 16-bit stereo. 22050 Hz 8-bit mono gives 44100, rounded to 44096, in halves of 22048.
    k->bufferSize = static_cast<int32_t>(std::min<uint64_t>(2ull * format.BytesPerSecond(), INT32_MAX)) / 8 * 8;
    if (region) k->bufferSize = std::max(k->bufferSize, (k->loopEnd - k->loopStart) / 8 * 8);
  }
  step = 260;
  k->buffer = device->CreateVoice(format, static_cast<uint32_t>(std::max(k->bufferSize, 0)), k->isStatic ? 1 : 2);
  if (!k->buffer) return nullptr;
  step = 270;
  k->handle = c.handle;
  k->x = c.x;
  k->y = c.y;
  k->volume = c.volume;
  k->positional = c.positional;
  k->fadeLevel = 0;
  k->fadeStep = Media.player.defaultFadeStep.load();
  // Close to the middle of unsigned 8-bit samples; 0 is silence for signed 16-bit ones.
  k->fillByte = wf.bitsPerSample == 8 ? 127 : 0;
  ApplyPositionAndVolume(*k);
  step = 280;
  if (k->isStatic) {
    std::vector<uint8_t> data(static_cast<size_t>(k->dataSize));
    try {
      const int32_t got = file->Read(data.data(), k->dataSize);
      data.resize(static_cast<size_t>(std::max(got, 0)));
    } catch (const foundation::ELoadError& e) {
      foundation::WriteLog(1, std::string("Sound not played: ") + e.what());
      return nullptr;
    }
    k->buffer->Write(0, data);
    k->buffer->Play(loop);
  } else {
    k->source = std::move(file);
    k->readPos = 0;
    k->halfState = 0;
    // The voice is not started here. A cursor at three quarters with halfState 0 makes the first
    // UpdateChannel see a change of half: it fills the first half, sets the cursor to 0 and starts
    // the voice. The next pass finds the cursor in the first half with halfState 1 and fills the
    // second.
    k->buffer->SetPlayCursor(static_cast<uint32_t>(k->bufferSize / 4 * 3));
  }
  step = 299;
  k->ended = k->stopRequested = false;
  k->fadingOut = false;
  k->fadingIn = c.fadeIn;
  // With a step of 1000 the level starts at -4000 and reaches 0 in four passes.
  if (c.fadeIn) k->fadeLevel = -4 * Media.player.defaultFadeStep.load();
  return k;
}

void TSoundSystem::Worker::UpdateChannel(TKanal& k) {
  step = 372;
  if (k.fadingOut) {
    k.fadeLevel -= k.fadeStep;
    // From 0 with a step of 1000, the sixth pass reaches -6000 and asks for the stop; -5000 is not
    // yet enough. The larger the step, the shorter the fade.
    if (k.fadeLevel < -5000) k.stopRequested = true;
  } else if (k.fadingIn) {
    k.fadeLevel += Media.player.defaultFadeStep.load();
    if (k.fadeLevel >= 0) {
      k.fadeLevel = 0;
      k.fadingIn = false;
    }
  }
  if (k.stopRequested) {
    k.buffer->Stop();
    k.ended = true;
    k.paused = false;
    return;
  }
  step = 374;
  ApplyPositionAndVolume(k);
  if (k.isStatic) return;
  step = 376;
  const uint32_t cursor = k.buffer->PlayCursor();
  const int32_t half = k.bufferSize / 2;
  int32_t offset = -1;
  // The half just left is the one to refill, and halfState remembers the half entered, so each is
  // filled once per round.
  if (static_cast<int64_t>(cursor) < half && k.halfState == 1) {
    k.halfState = 0;
    offset = half;
  } else if (static_cast<int64_t>(cursor) >= half && k.halfState == 0) {
    k.halfState = 1;
    offset = 0;
  }
  if (offset < 0) return;
  // At a normal end, ended is set by a refill that brings only padding while the last data begins
  // to play; by this change of half that data is over. 400000 bytes in halves of 176400 take three
  // refills (the third 47200), the fourth sets ended, and the next change stops the voice.
  if (k.ended) {
    k.buffer->Stop();
    k.paused = false;
    return;
  }
  step = 380;
  Refill(k, offset);
  step = 382;
  if (!k.buffer->Playing() && !k.paused) {
    k.buffer->SetPlayCursor(0);
    k.buffer->Play(true);
  }
}

// Fills one half: the padding byte first, then data from the file (round the cue
// region of a looping sound). A file that turns out damaged ends the sound.
void TSoundSystem::Worker::Refill(TKanal& k, int32_t offset) {
  const int32_t half = k.bufferSize / 2;
  std::vector<uint8_t> bytes(static_cast<size_t>(half), k.fillByte);
  int32_t filled = 0;
  try {
    if (k.loops) {
      int32_t idle = 0;  // pieces in a row that brought nothing
      while (filled < half && idle < 2) {
        // With halves of 44100 and a loop of 20000 to 80000, the second refill reads 35900 bytes
        // up to the loop end, seeks back and adds 8200 from 20000, leaving readPos at 28200.
        int32_t piece = std::min(k.loopEnd - k.readPos, half - filled);
        if (piece <= 0) {
          k.readPos = k.loopStart;
          k.source->Seek(static_cast<uint32_t>(k.loopStart));
          ++idle;
          continue;
        }
        const int32_t got = k.source->Read(bytes.data() + filled, piece);
        if (got <= 0) {
          k.readPos = k.loopEnd;  // the file ends early: go round
          ++idle;
          continue;
        }
        idle = 0;
        filled += got;
        k.readPos += got;
      }
      // Ends a loop that yields nothing instead of going round for ever.
      if (idle >= 2) k.ended = true;
    } else {
      const int32_t n = std::min(k.dataSize - k.readPos, half);
      if (n <= 0) {
        k.ended = true;
      } else {
        const int32_t got = k.source->Read(bytes.data(), n);
        if (got <= 0) {
          k.readPos = k.dataSize;
        } else {
          k.readPos += got;
        }
      }
    }
  } catch (const foundation::EQuelError& e) {
    foundation::WriteLog(1, std::string("Sound stream ended: ") + e.what());
    k.ended = true;
  }
  // Written even after an error, since the voice would otherwise repeat what this half held
  // before.
  k.buffer->Write(static_cast<uint32_t>(offset), bytes);
}

// Each channel is unlinked under the lock but destroyed outside it, so callers do not wait for its
// voice and file to be freed. Paused channels stay.
void TSoundSystem::Worker::CleanUp() {
  for (;;) {
    std::unique_ptr<TKanal> gone;
    {
      std::lock_guard lock(channelMutex);
      auto it = std::find_if(channels.begin(), channels.end(),
                             [](const auto& k) { return !k->buffer->Playing() && !k->paused; });
      if (it == channels.end()) return;
      gone = std::move(*it);
      channels.erase(it);
    }
    step = 400;
    gone.reset();
  }
}

void TSoundSystem::Worker::FreeAll() {
  std::lock_guard lock(channelMutex);
  for (auto& k : channels) k->buffer->Stop();
  channels.clear();
  waiting.clear();
}

// --- Operations -------------------------------------------------------------------------

void SoundInitDevice() {
  if (!Media.player.system || Media.player.system->device) return;
  if (platform::TAudioOutput* output = platform::CurrentAudioOutput())
    Media.player.system->device = output->MakeVoiceDevice();
}

// To be called with the sound off: a running worker keeps a plain pointer to the old device.
void SoundUseDevice(std::unique_ptr<platform::TVoiceDevice> device) {
  if (!Media.player.system) Media.player.system = std::make_unique<TSoundSystem>();
  Media.player.system->device = std::move(device);
}

void SoundSetActive(bool on) {
  TSoundSystem* s = Media.player.system.get();
  if (s == nullptr || on == s->active) return;
  s->active = on;
  if (!s->device) return;
  if (on) {
    s->worker = std::make_unique<TSoundSystem::Worker>();
    s->worker->device = s->device.get();
    if (Media.player.manualWorker) {
      // There is no thread here, so the caller takes the sets and runs the passes itself.
      for (foundation::TPak* pak : {Media.archives.threadPak.get(), Media.archives.threadModPak.get()})
        if (pak) pak->TakeOwnership();
    } else {
      s->worker->thread = std::thread([w = s->worker.get()] { w->Execute(); });
    }
    return;
  }
  if (s->worker->thread.joinable()) {
    s->worker->Signal(true);
    s->worker->thread.join();
  } else {
    s->worker->FreeAll();
  }
  s->worker.reset();
}

bool SoundWorkerRunning() { return RunningWorker() != nullptr; }

int32_t SoundPlay(std::string_view fileName, bool positional, int32_t x, int32_t y, bool loop, int32_t volume,
                  bool fadeIn) {
  if (x < -kPositionLimit || x > kPositionLimit || y < -kPositionLimit || y > kPositionLimit) return -1;
  if (TSoundSystem::Worker* w = RunningWorker()) {
    const int32_t handle = ++Media.player.lastHandle;
    {
      std::lock_guard lock(w->channelMutex);
      // Noted before the command is queued, so SoundIsPlaying holds from the moment the handle is
      // returned and the worker cannot look for it too early.
      w->waiting.push_back(handle);
    }
    auto c = Command(kSoundCommandPlay, handle);
    c->fileName = std::string(fileName.substr(0, 255));
    c->loop = loop;
    c->x = x;
    c->y = y;
    c->volume = volume;
    c->fadeIn = fadeIn;
    c->positional = positional;
    Queue(std::move(c));
    return handle;
  }
  // Without a worker a speech line still needs its length, so it gets a timed handle. Other names
  // get 0, which is no handle, as counting starts at 1.
  const std::string name(fileName);
  if (foundation::LowerCase(name).find("dialogs\\") == std::string::npos) return 0;
  std::unique_ptr<foundation::TWavFile> file;
  try {
    if (foundation::DataChain.soundPak) file = foundation::DataChain.soundPak->OpenWav(name, false);
    if (!file && foundation::DataChain.modActive && foundation::DataChain.modSoundPak) file = foundation::DataChain.modSoundPak->OpenWav(name, false);
  } catch (const foundation::ELoadError& e) {
    foundation::WriteLog(1, std::string("Sound not played: ") + e.what());
    file.reset();
  }
  if (!file) return 0;
  const uint32_t perSecond = std::max<uint32_t>(file->format.bytesPerSecond, 1);
  // 88200 bytes at 44100 a second make 2000 ms. The floor of 1 above keeps a rate of zero from
  // dividing.
  const int64_t ms = foundation::Round(static_cast<double>(file->dataSize) / perSecond * 1000);
  return SoundAddTimedHandle(static_cast<int32_t>(std::min<int64_t>(ms, INT32_MAX)));
}

int32_t SoundPlayAt(std::string_view fileName, int32_t x, int32_t y, bool loop, int32_t volume, bool fadeIn) {
  return SoundPlay(fileName, true, x, y, loop, volume, fadeIn);
}

int32_t SoundPlayGlobal(std::string_view fileName, bool loop, int32_t volume, bool fadeIn) {
  return SoundPlay(fileName, false, 0, 0, loop, volume, fadeIn);
}

namespace {

// Removes a timed handle; false when the handle is not one.
bool DropTimedHandle(int32_t handle) {
  // The two lists run in parallel, so the same index leaves both.
  auto it = std::find(Media.player.timedHandles.begin(), Media.player.timedHandles.end(), handle);
  if (it == Media.player.timedHandles.end()) return false;
  const auto at = it - Media.player.timedHandles.begin();
  Media.player.timedHandles.erase(it);
  Media.player.timedEnds.erase(Media.player.timedEnds.begin() + at);
  return true;
}

void QueueFor(int32_t kind, int32_t handle, const std::function<void(tsoundcmd&)>& fill = nullptr) {
  if (!RunningWorker()) return;
  auto c = Command(kind, handle);
  // Filled before queueing, since the worker may take the command at once.
  if (fill) fill(*c);
  Queue(std::move(c));
}

}  // namespace

void SoundStop(int32_t handle, bool endLoop) {
  if (DropTimedHandle(handle)) return;
  QueueFor(endLoop ? kSoundCommandEndLoop : kSoundCommandStop, handle);
}

void SoundEndLoop(int32_t handle) { SoundStop(handle, true); }

void SoundPauseToggle(int32_t handle) {
  // A timed handle cannot be paused; it is dropped and counts as finished.
  if (DropTimedHandle(handle)) return;
  QueueFor(kSoundCommandPauseToggle, handle);
}

void SoundSetPosition(int32_t handle, int32_t x, int32_t y) {
  QueueFor(kSoundCommandPosition, handle, [&](tsoundcmd& c) {
    c.x = x;
    c.y = y;
  });
}

void SoundSetVolume(int32_t handle, int32_t volume) {
  QueueFor(kSoundCommandVolume, handle, [&](tsoundcmd& c) { c.volume = volume; });
}

void SoundSetFadeStep(int32_t handle, int32_t step) {
  QueueFor(kSoundCommandFadeStep, handle, [&](tsoundcmd& c) { c.fadeStep = step; });
}

void SoundStopAll() {
  Media.player.timedHandles.clear();
  Media.player.timedEnds.clear();
  if (!RunningWorker()) return;
  QueueFor(kSoundCommandStopAll, -1);
  // The worker carries out the stop, so wait for it, at most 100 times 10 ms.
  for (int i = 0; i < 100 && SoundAnyPlaying(); ++i) SoundSleep(10);
}

bool SoundIsPlaying(int32_t handle) {
  auto it = std::find(Media.player.timedHandles.begin(), Media.player.timedHandles.end(), handle);
  if (it != Media.player.timedHandles.end()) {
    const uint32_t end = Media.player.timedEnds[static_cast<size_t>(it - Media.player.timedHandles.begin())];
    // The signed difference survives the wrap of the tick counter: end 5 with now 0xFFFFFFF0 gives
    // 21, still playing.
    if (static_cast<int32_t>(end - SoundTickNow()) >= 0) return true;
    DropTimedHandle(handle);
    return false;
  }
  TSoundSystem::Worker* w = RunningWorker();
  if (w == nullptr) return false;
  std::lock_guard lock(w->channelMutex);
  if (std::find(w->waiting.begin(), w->waiting.end(), handle) != w->waiting.end()) return true;
  return std::any_of(w->channels.begin(), w->channels.end(), [&](const auto& k) { return k->handle == handle; });
}

bool SoundAnyPlaying() {
  TSoundSystem::Worker* w = RunningWorker();
  if (w == nullptr) return false;
  std::lock_guard lock(w->channelMutex);
  return !w->channels.empty();
}

int32_t SoundAddTimedHandle(int32_t milliseconds) {
  const int32_t handle = ++Media.player.lastHandle;
  Media.player.timedHandles.push_back(handle);
  Media.player.timedEnds.push_back(SoundTickNow() + static_cast<uint32_t>(std::max(milliseconds, 0)));
  return handle;
}

uint32_t SoundTickCount() { return SoundTickNow(); }

void SoundSetListener(int32_t x, int32_t y) {
  Media.player.listenerX.store(x, std::memory_order_relaxed);
  Media.player.listenerY.store(y, std::memory_order_relaxed);
}

void SoundWorkerPass() {
  TSoundSystem::Worker* w = RunningWorker();
  if (w == nullptr || w->thread.joinable()) return;
  w->DrainCommands();
  {
    std::lock_guard lock(w->channelMutex);
    for (auto& k : w->channels) w->UpdateChannel(*k);
  }
  w->CleanUp();
}

std::vector<int32_t> SoundChannelHandles() {
  std::vector<int32_t> handles;
  TSoundSystem::Worker* w = RunningWorker();
  if (w == nullptr) return handles;
  std::lock_guard lock(w->channelMutex);
  for (const auto& k : w->channels) handles.push_back(k->handle);
  return handles;
}

bool SoundInspectChannel(int32_t handle, const std::function<void(const TKanal&)>& f) {
  TSoundSystem::Worker* w = RunningWorker();
  if (w == nullptr) return false;
  std::lock_guard lock(w->channelMutex);
  for (const auto& k : w->channels) {
    if (k->handle != handle) continue;
    // Called under channelMutex, so f must not call functions here that lock it, such as
    // SoundIsPlaying.
    f(*k);
    return true;
  }
  return false;
}

void ResetSoundPlayer() {
  // Comes first, as it ends the worker, which still uses values reset below. Handles then start
  // again at 1, so old ones must not be kept.
  Media.player.system.reset();
  Media.player.lastHandle = 0;
  Media.player.timedHandles.clear();
  Media.player.timedEnds.clear();
  Media.player.listenerX = 0;
  Media.player.listenerY = 0;
  Media.player.staticLimit = kStaticSoundLimit;
  Media.player.defaultFadeStep = 1000;
}

}  // namespace media
