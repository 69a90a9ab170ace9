// The sound player: effects, speech and music through one worker thread.
//
// The main thread never touches a playing sound. Every request becomes a command
// record (tsoundcmd) queued under the command mutex; the worker (the sound
// thread) drains the queue when woken, or every 100 ms, and owns every playing
// sound (TKanal) with its voice. Sounds up to 325760 data bytes are read whole
// into a one-segment voice; longer ones, and loops through a cue region, stream
// through a two-second voice refilled half by half as the play cursor crosses
// from one half into the other. On every pass the worker steps the fades and
// works out each positioned sound's pan and volume from the listener:
//   pan    = 50 x dx, clamped to -800..800          (dx = x - listener x)
//   volume = Round(-20 x distance) + channel volume + fade level, not below -10000
// in hundredths of a decibel; a listener x of -9999 silences every positioned
// sound. A fade-in starts at -4 x the default fade step (1000) and rises one step
// a pass; a fade-out falls by the channel's fade step and stops the sound below
// -5000.
//
// Handles: a positive number names a sound; 0 means nothing was played; -1 that
// the position was refused (x or y outside -1000..1000). Without a worker (no
// device, NOSOUND, or switched off) only dialogue files play, as timed handles
// that last as long as the speech would, so scripts waiting for speech still wait.
// Real and timed handles share one counter.
//
// Locks: the command mutex guards the queue, the channel mutex the channels and
// the waiting list; no caller holds both. The worker binds the thread's sound
// archive sets to itself (archives refuse reads from other threads). An exception
// in the worker ends it and leaves "ERROR CODE: <step> : <message>" in the sound
// thread's mailbox, which the message loop raises; a damaged sound file only
// keeps its own sound from playing (and ends a stream), with a line in the log.
//
// Tests drive the worker by hand: with Media.player.manualWorker set,
// SoundSetActive (on) makes the worker without a thread, SoundWorkerPass runs
// one pass of its loop on the caller's thread, and every wait of SoundStopAll is
// followed by one. Timed sounds and the waits go by the platform's tick, which a
// test drives by hand.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sound_voices.h"

namespace foundation {
class TWavFile;
}

namespace media {

// Command kinds (tsoundcmd.kind).
enum TSoundCommandKind : int32_t {
  kSoundCommandPlay = 0,
  kSoundCommandStop = 1,
  kSoundCommandPosition = 2,
  kSoundCommandEndLoop = 3,
  kSoundCommandStopAll = 4,
  kSoundCommandVolume = 5,
  kSoundCommandFadeStep = 6,
  kSoundCommandPauseToggle = 7,
};

constexpr int32_t kMutedListener = -9999;    // listener x that silences positioned sounds
constexpr int32_t kSilentVolume = -10000;    // 1/100 dB
constexpr int32_t kStaticSoundLimit = 325760;  // bytes read whole into one voice
constexpr int32_t kPositionLimit = 1000;     // |x|, |y| of a play request

// One queued request.
struct tsoundcmd {
  std::string fileName;  // at most 255 characters, in the sound archive sets
  bool loop = false;
  int32_t kind = kSoundCommandPlay;
  int32_t x = 0, y = 0;
  int32_t handle = -1;
  int32_t volume = 0;
  bool fadeIn = false;
  bool positional = false;
  int32_t fadeStep = 0;
};

// One playing sound, owned by the worker.
struct TKanal {
  int32_t handle = 0;
  int32_t dataSize = 0;    // bytes of sample data
  int32_t readPos = 0;     // bytes read so far (streamed)
  int32_t bufferSize = 0;  // bytes of the voice
  int32_t halfState = 0;   // the half the play cursor was last seen in
  int32_t x = 0, y = 0;
  std::unique_ptr<platform::TVoice> buffer;
  bool isStatic = false;
  bool ended = false;
  bool stopRequested = false;
  int32_t volume = 0;
  int32_t fadeLevel = 0;   // 0 or negative, added to the volume
  uint8_t fillByte = 0;    // pads a half past the data: 127 for 8-bit, 0 for 16-bit sounds
  int32_t loopStart = 0, loopEnd = 0;  // the cue region, bytes into the PCM data
  bool loops = false;      // streams through its cue region
  bool loopToEnd = false;  // a single cue point: the region runs to the end
  bool positional = false;
  bool fadingIn = false, fadingOut = false;
  std::unique_ptr<foundation::TWavFile> source;  // streamed sounds only
  int32_t fadeStep = 0;
  uint32_t savedPlayCursor = 0;
  bool paused = false;
  bool staticLooping = false;  // a static sound asked to loop restarts looping
};

class TSoundSystem;

// The player's state, one record for the module.
struct TSoundPlayerState {
  std::unique_ptr<TSoundSystem> system;  // made by the sound archive set-up
  int32_t lastHandle = 0;                // real and timed handles share it
  std::vector<int32_t> timedHandles;     // main thread only
  std::vector<uint32_t> timedEnds;       // end times (tick count, ms)
  std::atomic<int32_t> listenerX{0};     // written by the main thread, read by the worker
  std::atomic<int32_t> listenerY{0};
  int32_t staticLimit = kStaticSoundLimit;
  std::atomic<int32_t> defaultFadeStep{1000};
  // The worker runs only in SoundWorkerPass and after the waits of
  // SoundStopAll (tests; see the banner).
  bool manualWorker = false;
};

// The one sound player: the voice device and the worker.
class TSoundSystem {
 public:
  TSoundSystem();
  ~TSoundSystem();  // ends the worker
  TSoundSystem(const TSoundSystem&) = delete;
  TSoundSystem& operator=(const TSoundSystem&) = delete;

  bool active = false;                                 // the state last asked of SoundSetActive
  std::unique_ptr<platform::TVoiceDevice> device;      // none until a device opens
  struct Worker;                                       // thread, events, queue, channels
  std::unique_ptr<Worker> worker;                      // the running worker, none while off
};

// --- Operations (main thread) ---------------------------------------------------------

// Opens the device once from the audio output (nothing without one); the window
// handle of the original is not needed here.
void SoundInitDevice();
// Uses a device of the caller's (tests, benchmarks) instead of the audio output.
void SoundUseDevice(std::unique_ptr<platform::TVoiceDevice> device);
void SoundSetActive(bool on);  // Pauses every voice while the game is inactive, and resumes them.
bool SoundWorkerRunning();
// Plays a sound file (positional at x, y, or everywhere); its handle.
int32_t SoundPlay(std::string_view fileName, bool positional, int32_t x, int32_t y, bool loop, int32_t volume,
                  bool fadeIn);
// SoundPlay at (x, y).
int32_t SoundPlayAt(std::string_view fileName, int32_t x, int32_t y, bool loop, int32_t volume, bool fadeIn);
int32_t SoundPlayGlobal(std::string_view fileName, bool loop, int32_t volume, bool fadeIn);  // SoundPlay everywhere.
void SoundStop(int32_t handle, bool endLoop);                 // Stops the sound (at its loop's end with endLoop).
void SoundEndLoop(int32_t handle);                            // SoundStop at the loop's end.
void SoundPauseToggle(int32_t handle);                        // Pauses the sound, or plays on.
void SoundSetPosition(int32_t handle, int32_t x, int32_t y);  // Moves a positional sound.
void SoundSetVolume(int32_t handle, int32_t volume);          // The sound's volume.
void SoundSetFadeStep(int32_t handle, int32_t step);          // The sound's fade step.
// Stops everything and waits while anything plays, at most 100 x 10 ms.
void SoundStopAll();
bool SoundIsPlaying(int32_t handle);  // Whether the handle still plays.
bool SoundAnyPlaying();               // Whether anything plays.
// A handle that counts as playing for the given milliseconds.
int32_t SoundAddTimedHandle(int32_t milliseconds);
// The tick count in milliseconds the player goes by (the test seam's, else the
// platform's).
uint32_t SoundTickCount();
// The listener, in sound units (map pixels / 10); kMutedListener silences.
void SoundSetListener(int32_t x, int32_t y);

// One pass of the worker loop on the calling thread (manualWorker only): the
// queued commands, then every channel's update and the clean-up.
void SoundWorkerPass();
// The handles of the channels that play now, in channel order (tests).
std::vector<int32_t> SoundChannelHandles();
// Runs f on the channel of the handle under the channel mutex (tests); false
// when no channel has it.
bool SoundInspectChannel(int32_t handle, const std::function<void(const TKanal&)>& f);

// Frees the player and forgets every handle (module end, tests).
void ResetSoundPlayer();

}  // namespace media
