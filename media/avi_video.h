// AVI video: TAVI reads a video file through FFmpeg (in place of a system video
// reader), decodes the frame that belongs to the play time into a 24-bit
// picture, plays the audio stream through the OpenAL player and tells its owner
// when the video ends.
//
// The frame due is the play time / frame duration rounded to the nearest integer
// (halves to even): at 25 frames a second 0.51 s shows frame 13. Time comes from
// a high-resolution interval timer (TSimpleTimer); pausing restarts its interval,
// so paused time is not counted. States: 0 stopped, 1 playing, 2 paused, 3 closed.
// A looping video rewinds at its end; one without loop stops and calls on-end,
// as does an open that fails (a missing or unreadable file). Audio of other than
// one or two channels leaves the reader closed without a call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/media_stream.h"

namespace media {

class TFFmpegReader;

// The seconds between two updates of the high-resolution counter.
class TSimpleTimer {
 public:
  TSimpleTimer();
  // interval := seconds since the last update.
  void Update();
  double interval = 0;

 private:
  int64_t frequency_ = 1;
  int64_t last_ = 0;
};

enum TAVIState : int32_t { kAVIStopped = 0, kAVIPlaying = 1, kAVIPaused = 2, kAVIClosed = 3 };

// An AVI video played into a BGR picture, with its sound through OpenAL.
class TAVI {
 public:
  TAVI();
  ~TAVI();
  TAVI(const TAVI&) = delete;
  TAVI& operator=(const TAVI&) = delete;

  // Opens the file (its extension replaced by ".avi"); a stream given here is
  // read instead of the file.
  void Open(const std::string& name, bool loop, std::function<void()> onEnd,
            std::unique_ptr<TMediaStream> stream = nullptr);
  void Close();        // Stops and frees the file.
  void Play();         // Plays from where it stands.
  void TogglePause();  // Pauses, or plays on.
  void Stop();         // Stops at the first frame.
  void Rewind();       // Plays again from the start.
  // True when a new frame was decoded into the picture.
  bool Update(bool forced);
  bool LoadFrame(bool forced);  // Decodes the current frame into the picture (also when unchanged, when forced).
  // A copy of the picture: width x height x 3 bytes, bottom row first, blue, green, red.
  std::vector<uint8_t> GetRGB() const { return picture_; }

  int32_t state = kAVIClosed;
  std::string fileName;
  double frameDuration = 0;
  int32_t frame = 0;
  int32_t lastFrame = -1;
  int32_t frameCount = 0;
  double elapsed = 0;
  bool loop = false;
  int32_t pictureWidth = 0, pictureHeight = 0;
  int32_t audioKey = -1;
  TSimpleTimer timer;

 private:
  std::unique_ptr<TFFmpegReader> reader_;
  std::vector<uint8_t> picture_;
  std::function<void()> onEnd_;
};

}  // namespace media
