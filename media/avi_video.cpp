/*
 * Plays a video against measured time. Open builds the reader, hands the whole decoded sound to
 * the OpenAL player and puts frame 0 into the picture. From then on Update adds the timer's
 * interval to elapsed and turns the sum into a frame number, and LoadFrame decodes when that
 * number has changed. The state gates the calls: Play and Stop do nothing on a closed video.
 */
#include "media/avi_video.h"
#include "media/media_state.h"

#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "graphics/opengl/hires_timers.h"
#include "media/media_module.h"
#include "media/openal_player.h"
#include "media/ffmpeg_reader.h"
#include "media/video_players.h"

namespace media {

TSimpleTimer::TSimpleTimer() : frequency_(graphics::HiResCounterFrequency()), last_(graphics::HiResCounterNow()) {
  // Update divides by the frequency, so a counter that reports 0 must not get through.
  if (frequency_ <= 0) frequency_ = 1;
}

void TSimpleTimer::Update() {
  const int64_t now = graphics::HiResCounterNow();
  interval = static_cast<double>(now - last_) / static_cast<double>(frequency_);
  last_ = now;
}

TAVI::TAVI() = default;

TAVI::~TAVI() { Close(); }

void TAVI::Open(const std::string& name, bool loopFlag, std::function<void()> onEnd,
                std::unique_ptr<TMediaStream> stream) {
  Close();
  loop = loopFlag;
  onEnd_ = std::move(onEnd);
  lastFrame = -1;
  fileName = foundation::ChangeFileExt(name, ".avi");
  auto fail = [&] {
    reader_.reset();
    if (onEnd_) onEnd_();
  };
  if (!stream) stream = VideoFileStream(fileName);
  if (!stream) return fail();
  reader_ = std::make_unique<TFFmpegReader>(std::move(stream));
  if (!reader_->Valid()) return fail();
  frameDuration = reader_->FrameDuration();
  frameCount = static_cast<int32_t>(std::min<int64_t>(reader_->FrameCount(), INT32_MAX));
  audioKey = -1;
  if (reader_->HasAudio()) {
    std::optional<TFFmpegReader::TPcm> pcm = reader_->DecodeAudio();
    if (!pcm) {
      reader_.reset();  // audio of other than one or two channels: closed, no call
      return;
    }
    if (Media.players.openAL)
      audioKey = Media.players.openAL->AddSound(loop, OALFormatOf(pcm->channels, pcm->bitsPerSample), nullptr,
                                              pcm->bytes, pcm->rate);
  }
  elapsed = 0;
  frame = 0;
  pictureWidth = reader_->Width();
  pictureHeight = reader_->Height();
  state = kAVIStopped;
  LoadFrame(true);
  // Forgetting the frame just decoded lets the first playing Update report a new picture even
  // while frame 0 is still due.
  lastFrame = -1;
}

bool TAVI::LoadFrame(bool forced) {
  if (!forced && frame == lastFrame) return false;
  // Noted before decoding, so a frame that fails is not tried again until the number changes or
  // the call is forced.
  lastFrame = frame;
  if (!reader_ || !reader_->DecodeFrame(frame)) return false;
  reader_->FrameBgrBottomUp(picture_);
  return true;
}

bool TAVI::Update(bool forced) {
  if (state == kAVIPlaying) {
    timer.Update();
    elapsed += timer.interval;
    // Because of the rounding the end comes half a frame early: 100 frames of 0.04 s reach number
    // 100 at about 3.98 s.
    frame = static_cast<int32_t>(foundation::Round(elapsed / frameDuration));
    if (frame >= frameCount) {
      if (loop) {
        Rewind();
      } else {
        Stop();
      }
      return false;
    }
    return LoadFrame(forced);
  }
  if (!forced) return false;
  return LoadFrame(forced);
}

void TAVI::Play() {
  if (state == kAVIPlaying || state == kAVIClosed) return;
  state = kAVIPlaying;
  if (audioKey != -1 && Media.players.openAL) Media.players.openAL->Play(audioKey);
  // Drops the time spent stopped or paused, which the next Update would otherwise add to elapsed.
  timer.Update();
}

void TAVI::TogglePause() {
  if (state == kAVIClosed) return;
  if (state == kAVIPaused) {
    Play();
    return;
  }
  state = kAVIPaused;
  if (audioKey != -1 && Media.players.openAL) Media.players.openAL->TogglePause(audioKey);
}

void TAVI::Stop() {
  if (state == kAVIStopped || state == kAVIClosed) return;
  state = kAVIStopped;
  elapsed = 0;
  frame = 0;
  lastFrame = -1;
  if (audioKey != -1 && Media.players.openAL) Media.players.openAL->Stop(audioKey);
  // Called last, so the callback finds the video already stopped at frame 0. A looping video gets
  // here through Rewind and reports nothing.
  if (onEnd_ && !loop) onEnd_();
}

void TAVI::Rewind() {
  Stop();
  Play();
}

void TAVI::Close() {
  if (state == kAVIClosed) return;
  state = kAVIClosed;
  picture_.clear();
  reader_.reset();
  if (audioKey != -1 && Media.players.openAL) Media.players.openAL->FreeSound(audioKey);
  audioKey = -1;
}

}  // namespace media
