/*
 * Paces a video by the wall clock through one TFFmpegReader. VidInit takes the given stream or
 * opens the path, decodes the first frame at once and starts the clock. VidReady, VidGetVideoFrame
 * and VidNextFrame then test, copy and replace that decoded frame, and return 0 while there is no
 * reader.
 */
#include "media/intro_decoder.h"

#include "graphics/opengl/hires_timers.h"
#include "media/ffmpeg_reader.h"
#include "media/video_players.h"

namespace media {

TIntroDecoder::TIntroDecoder() = default;
TIntroDecoder::~TIntroDecoder() = default;

void TIntroDecoder::VidInit(std::string_view path, int32_t, int32_t& width, int32_t& height,
                            std::unique_ptr<TMediaStream> stream) {
  width = height = 0;
  if (!stream) stream = VideoFileStream(path);
  if (!stream) return;
  reader_ = std::make_unique<TFFmpegReader>(std::move(stream));
  if (!reader_->Valid() || !reader_->NextFrame()) {
    reader_.reset();
    return;
  }
  ready_ = true;
  width = reader_->Width();
  height = reader_->Height();
  // The clock starts after the first decode, so the time spent opening the file does not make
  // early frames overdue.
  start_ = graphics::HiResCounterNow();
}

void TIntroDecoder::VidDone() {
  reader_.reset();
  ready_ = false;
}

int32_t TIntroDecoder::VidReady() {
  if (!reader_ || !ready_) return 0;
  // Frame number 50 at 0.04 s a frame is due 2 s after start_. The divisor is at least 1, so a
  // zero frequency cannot divide by zero.
  const double seconds = static_cast<double>(graphics::HiResCounterNow() - start_) /
                         static_cast<double>(std::max<int64_t>(graphics::HiResCounterFrequency(), 1));
  return seconds >= static_cast<double>(reader_->CurrentFrame()) * reader_->FrameDuration() ? 1 : 0;
}

int32_t TIntroDecoder::VidNextFrame() {
  if (!reader_) return 0;
  ready_ = reader_->NextFrame();
  return ready_ ? 1 : 0;
}

int32_t TIntroDecoder::VidGetVideoFrame(int32_t, int32_t, int32_t width, int32_t height, uint16_t* buffer,
                                        int32_t pitch, int32_t format) {
  // The frame is not scaled or clipped, so the sides must match exactly; 640 pixels of 16 bits
  // need a pitch of at least 1280 bytes.
  if (!reader_ || !ready_ || buffer == nullptr || width != reader_->Width() || height != reader_->Height() ||
      pitch < width * 2)
    return 0;
  reader_->Frame16(buffer, pitch, format == -1);
  return 1;
}

}  // namespace media
