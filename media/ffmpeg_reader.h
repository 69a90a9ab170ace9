// A video file read through FFmpeg's libavformat and libavcodec: any container
// and codec they know, from a media stream (so tests and fuzz targets hand it
// bytes). It gives the first video stream's frames in order, as 24-bit bottom-up
// pictures (blue, green, red) or as 16-bit 5-6-5 / 5-5-5 rows (top row first),
// and decodes the first audio stream whole into 8-bit or 16-bit samples.
//
// Pictures larger than 4096 x 4096 are refused, and so is audio of more than two
// channels or more than 256 MiB of samples. Frames are decoded in order; asking
// for an earlier frame seeks back to the start first. No FFmpeg type shows here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "media/media_stream.h"

namespace media {

class TFFmpegReader {
 public:
  // Opens the container; Valid tells whether a video stream can be decoded.
  explicit TFFmpegReader(std::unique_ptr<TMediaStream> stream);
  ~TFFmpegReader();
  TFFmpegReader(const TFFmpegReader&) = delete;
  TFFmpegReader& operator=(const TFFmpegReader&) = delete;

  bool Valid() const { return valid_; }
  int32_t Width() const { return width_; }    // The frames' width.
  int32_t Height() const { return height_; }  // The frames' height.
  // Seconds per frame and the frame count the container states (or its duration gives).
  double FrameDuration() const { return frameDuration_; }
  int64_t FrameCount() const { return frameCount_; }  // frames in the file
  bool HasAudio() const;

  // Decodes up to frame n (0-based); false when the file has no such frame. The
  // frame stays until the next decode.
  bool DecodeFrame(int64_t n);
  // The next frame in order; false at the end.
  bool NextFrame();
  // The number of the last decoded frame, -1 before the first.
  int64_t CurrentFrame() const { return current_; }
  // The last decoded frame as width x height x 3 bytes, bottom row first.
  void FrameBgrBottomUp(std::vector<uint8_t>& out);
  // The last decoded frame as 16-bit rows of pitch bytes into out (top row first).
  void Frame16(uint16_t* out, int32_t pitchBytes, bool format565);

  struct TPcm {
    int32_t channels = 0;
    int32_t bitsPerSample = 0;  // 8 (unsigned) or 16 (signed)
    int32_t rate = 0;
    std::vector<uint8_t> bytes;
  };
  // The whole first audio stream; nothing without one, or when it cannot be
  // decoded into one or two channels. The video starts again from its first frame.
  std::optional<TPcm> DecodeAudio();

 private:
  struct Impl;
  bool Rewind();  // Back to the first frame; false when the stream cannot seek.
  std::unique_ptr<Impl> impl_;
  bool valid_ = false;
  int32_t width_ = 0, height_ = 0;
  double frameDuration_ = 0.04;
  int64_t frameCount_ = 0;
  int64_t current_ = -1;
};

}  // namespace media
