// The intro decoder: the five calls the intro player makes of its decoder, over
// FFmpeg (any container and codec it reads).
//
//   VidInit (path, width, height)  opens the file; a zero side means failure
//   VidReady                       non-zero when the next frame is due by the clock
//   VidGetVideoFrame (...)         writes the current frame as 16-bit rows; non-zero when it did
//   VidNextFrame                   moves to the next frame; 0 when there is none
//   VidDone                        closes the file
//
// A frame is due when the time since VidInit reaches its start (frame number x
// frame duration), so the intro plays at its own rate whatever the frame rate of
// the program.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "media/media_stream.h"

namespace media {

class TFFmpegReader;

class TIntroDecoder {
 public:
  TIntroDecoder();
  ~TIntroDecoder();
  // Opens the file at path (or the stream, when given).
  void VidInit(std::string_view path, int32_t flags, int32_t& width, int32_t& height,
               std::unique_ptr<TMediaStream> stream = nullptr);
  void VidDone();          // Closes the file.
  int32_t VidReady();      // 1 when the decoded frame's time has come, else 0.
  int32_t VidNextFrame();  // Decodes the next frame: 1, or 0 at the end.
  // format: -1 for 5-6-5 pixels, 0 for 5-5-5.
  int32_t VidGetVideoFrame(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t* buffer, int32_t pitch,
                           int32_t format);

 private:
  std::unique_ptr<TFFmpegReader> reader_;
  int64_t start_ = 0;
  bool ready_ = false;  // the current frame is decoded
};

}  // namespace media
