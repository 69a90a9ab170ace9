// Theora video: an Ogg Theora file decoded by libogg and libtheora into a
// bottom-up 24-bit picture (blue, green, red) that follows a play clock.
//
// The file is read in 4096-byte pieces. The first Theora stream of the file is
// used; pages of other streams are dropped (its Vorbis track is loaded whole into
// the OpenAL player when the decoder is made). AddTime moves the play clock on
// and decodes the packets whose frames end before it: frames already late are
// decoded and not converted, a repeated frame costs nothing. At the end of the
// file the decoder rewinds and says so; a file that holds no frame at all ends
// instead (exhausted) rather than rewinding for ever.
//
// The picture is the picture region of the coded frame (its offset and size from
// the stream header), whatever the chroma layout (4:2:0, 4:2:2 or 4:4:4), in
// BT.601 studio range: red = 1.164 (Y - 16) + 1.596 (Cr - 128), green = ... -
// 0.813 (Cr - 128) - 0.391 (Cb - 128), blue = ... + 2.018 (Cb - 128), by
// precomputed integer tables, each channel clamped to 0..255. Frames larger than
// 4096 x 4096 are refused.
//
// Decoders are reference counted and listed in one registry while valid.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "media/media_stream.h"

namespace media {

constexpr int32_t kMaxVideoSide = 4096;

// A reference-counted object: Release frees it when the count reaches 0 or when
// forced.
// A reference-counted object: 1 reference after construction.
class TVQZ_ReferenceClass {
 public:
  TVQZ_ReferenceClass() = default;
  virtual ~TVQZ_ReferenceClass() = default;
  TVQZ_ReferenceClass(const TVQZ_ReferenceClass&) = delete;
  TVQZ_ReferenceClass& operator=(const TVQZ_ReferenceClass&) = delete;
  virtual void Release(bool force);         // Drops one reference and frees the object at none (always with force).
  void AddRef() { ++count_; }               // One reference more.
  int32_t Count() const { return count_; }  // The references held.

 private:
  int32_t count_ = 1;
};

// A Theora video decoded into a BGR picture by elapsed time, with its sound.
class TVQZ_TheoraVideo final : public TVQZ_ReferenceClass {
 public:
  // Reads the headers from the stream (nil: nothing, not valid).
  TVQZ_TheoraVideo(std::string name, std::unique_ptr<TMediaStream> stream);
  ~TVQZ_TheoraVideo() override;

  // True when the file ended and the decoder went back to its start (or, for a
  // file without frames, ended for good).
  bool AddTime(double elapsed);
  void Rewind();  // Back to the first frame.
  // The newest decoded frame into the picture (nothing for a repeated frame).
  void ConvertFrame();

  bool Valid() const { return valid_; }
  bool Exhausted() const { return exhausted_; }
  int32_t PictureWidth() const;  // the picture region
  int32_t PictureHeight() const;
  int32_t FrameWidth() const;    // the coded frame
  int32_t FrameHeight() const;
  double FramesPerSecond() const { return fps_; }  // The file's frame rate.
  int64_t FrameNumber() const { return frameNumber_; }
  double PlayTime() const { return playTime_; }
  // Picture width x height x 3 bytes, bottom row first, blue, green, red.
  const std::vector<uint8_t>& Picture() const { return picture_; }
  int32_t AudioKey() const { return audioKey_; }
  const std::string& Name() const { return name_; }  // The name it was opened by.

 private:
  struct Ogg;
  bool ReadStep();
  bool ReadFirstHeader();
  bool ReadOtherHeaders();
  bool CatchUp();
  void QueueVideoPages();

  std::string name_;
  std::unique_ptr<TMediaStream> stream_;
  std::unique_ptr<Ogg> ogg_;
  bool valid_ = false;
  bool exhausted_ = false;
  double playTime_ = 0;
  double nextFrameTime_ = 0;
  int64_t frameNumber_ = -1;
  bool duplicate_ = false;
  bool frameWaiting_ = false;  // a decoded frame not yet converted
  double fps_ = 0;
  double frameDuration_ = 0;
  std::vector<uint8_t> picture_;
  int32_t audioKey_ = -1;
};

// The registry of open decoders.
class TVQZ_TheoraVideoManager {
 public:
  ~TVQZ_TheoraVideoManager();  // releases every listed decoder, forced
  // A decoder of the file "<name>.ogv" under the videos folder (not valid when the
  // file is missing or unreadable); the caller releases it.
  TVQZ_TheoraVideo* Open(std::string_view name);
  // The listed decoder of the name (one reference more with addRef), or nil.
  TVQZ_TheoraVideo* Find(std::string_view name, bool addRef);
  void Add(TVQZ_TheoraVideo* video);     // Lists a decoder.
  void Remove(TVQZ_TheoraVideo* video);  // Takes a decoder off the list.
  const std::vector<TVQZ_TheoraVideo*>& Listed() const { return videos_; }

 private:
  std::vector<TVQZ_TheoraVideo*> videos_;
};

// The registry (made with the colour tables at the module's start).
TVQZ_TheoraVideoManager& TheoraRegistry();
void InitTheoraColourTables();
void FreeTheoraRegistry();

// Converts one Y'CbCr frame into the bottom-up BGR picture of the region (the
// tables are made on first use). Planes: pointer, width, height, stride.
struct TYCbCrPlane {
  const uint8_t* data = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
};
void ConvertYCbCrToBgr(const TYCbCrPlane& y, const TYCbCrPlane& cb, const TYCbCrPlane& cr, int32_t regionX,
                       int32_t regionY, int32_t width, int32_t height, std::vector<uint8_t>& picture);

}  // namespace media
