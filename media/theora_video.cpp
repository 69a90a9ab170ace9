/*
 * Decodes the Theora track of an Ogg stream against a play clock and turns the newest frame into a
 * bottom-up BGR picture on request. Bytes go from the media stream into the libogg sync state,
 * leave it as pages for the video stream state, and reach the libtheora decoder as packets. The
 * constructor must read the three Theora headers before a decoder exists; only then is the object
 * valid and listed in the registry. AddTime decodes as many packets as the clock asks for, while
 * ConvertFrame does the colour conversion separately, so frames passed over within one call are
 * not converted.
 */
#include "media/theora_video.h"
#include "media/media_state.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "media/media_module.h"
#include "media/openal_player.h"
#include "media/video_players.h"

namespace media {

namespace {

constexpr int kReadStep = 4096;

// The BT.601 tables.
struct TTheoraColourTables {
  bool made = false;
  std::array<int32_t, 256> luma{}, redFromCr{}, blueFromCb{};
  std::vector<int32_t> greenFromCrCb;  // [cr * 256 + cb]
};
// A constant cache: the conversion tables, made once.
TTheoraColourTables& ColourTables() {
  static TTheoraColourTables tables;
  return tables;
}

int32_t Rounded(double v) { return static_cast<int32_t>(foundation::Round(v)); }


}  // namespace

void InitTheoraColourTables() {
  TTheoraColourTables& t = ColourTables();
  if (t.made) return;
  // Green depends on both chroma values, so one table holds their rounded sum; ConvertYCbCrToBgr
  // must index it the same way, as cr * 256 + cb.
  t.greenFromCrCb.resize(256 * 256);
  for (int v = 0; v < 256; ++v) {
    // Luma 16 gives 0 and 235 gives 255 (1.164 * 219 = 254.9). Values beyond these give entries
    // below 0 or above 255, which the conversion clamps after adding chroma.
    t.luma[static_cast<size_t>(v)] = Rounded(1.164 * (v - 16));
    t.redFromCr[static_cast<size_t>(v)] = Rounded(1.596 * (v - 128));
    t.blueFromCb[static_cast<size_t>(v)] = Rounded(2.018 * (v - 128));
  }
  for (int cr = 0; cr < 256; ++cr)
    for (int cb = 0; cb < 256; ++cb)
      t.greenFromCrCb[static_cast<size_t>(cr * 256 + cb)] = Rounded(-0.813 * (cr - 128) - 0.391 * (cb - 128));
  t.made = true;
}

void ConvertYCbCrToBgr(const TYCbCrPlane& y, const TYCbCrPlane& cb, const TYCbCrPlane& cr, int32_t regionX,
                       int32_t regionY, int32_t width, int32_t height, std::vector<uint8_t>& picture) {
  InitTheoraColourTables();
  const TTheoraColourTables& t = ColourTables();
  // The picture starts black and stays so wherever the region lies outside the luma plane or a
  // plane has no data.
  picture.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
  if (y.data == nullptr || cb.data == nullptr || cr.data == nullptr) return;
  // The chroma planes' layout: halved across and/or down, or full.
  const int xShift = cb.width < y.width ? 1 : 0;
  const int yShift = cb.height < y.height ? 1 : 0;
  for (int32_t row = 0; row < height; ++row) {
    const int32_t sy = regionY + row;
    if (sy < 0 || sy >= y.height) continue;
    // The limit matters for odd sizes: with 5 luma rows over 2 chroma rows, row 4 would map to
    // chroma row 2 and is held at row 1. Cr is read with Cb's limits, so both planes must have the
    // same size.
    const int32_t cy = std::min(sy >> yShift, cb.height - 1);
    const uint8_t* yl = y.data + static_cast<ptrdiff_t>(sy) * y.stride;
    const uint8_t* bl = cb.data + static_cast<ptrdiff_t>(cy) * cb.stride;
    const uint8_t* rl = cr.data + static_cast<ptrdiff_t>(cy) * cr.stride;
    // Source row 0 lands in the last output row: for height 4, rows 0 to 3 go to rows 3 to 0.
    uint8_t* out = picture.data() + static_cast<size_t>(height - 1 - row) * static_cast<size_t>(width) * 3;
    for (int32_t col = 0; col < width; ++col) {
      const int32_t sx = regionX + col;
      if (sx < 0 || sx >= y.width) continue;
      const int32_t cx = std::min(sx >> xShift, cb.width - 1);
      const int32_t l = t.luma[yl[sx]];
      const uint8_t vb = bl[cx], vr = rl[cx];
      out[3 * col + 0] = static_cast<uint8_t>(std::clamp(l + t.blueFromCb[vb], 0, 255));
      out[3 * col + 1] = static_cast<uint8_t>(std::clamp(l + t.greenFromCrCb[static_cast<size_t>(vr * 256 + vb)], 0, 255));
      out[3 * col + 2] = static_cast<uint8_t>(std::clamp(l + t.redFromCr[vr], 0, 255));
    }
  }
}

// --- Reference counting -----------------------------------------------------------------

void TVQZ_ReferenceClass::Release(bool force) {
  --count_;
  if (force || count_ <= 0) delete this;
}

// --- The decoder ---------------------------------------------------------------------------

struct TVQZ_TheoraVideo::Ogg {
  ogg_sync_state sync{};
  ogg_stream_state video{};
  bool videoFound = false;
  ogg_page page{};
  ogg_packet packet{};
  th_info info{};
  th_comment comment{};
  th_setup_info* setup = nullptr;
  th_dec_ctx* decoder = nullptr;
};

TVQZ_TheoraVideo::TVQZ_TheoraVideo(std::string name, std::unique_ptr<TMediaStream> stream)
    : name_(std::move(name)), stream_(std::move(stream)) {
  if (!stream_) return;
  stream_->Seek(0, 0);
  if (Media.players.openAL) audioKey_ = Media.players.openAL->LoadOggVorbisWhole(*stream_, false, name_);
  stream_->Seek(0, 0);
  ogg_ = std::make_unique<Ogg>();
  ogg_sync_init(&ogg_->sync);
  th_comment_init(&ogg_->comment);
  th_info_init(&ogg_->info);
  const th_info& i = ogg_->info;
  const bool headers = ReadFirstHeader() && ReadOtherHeaders();
  const bool sized = headers && i.frame_width > 0 && i.frame_height > 0 && i.frame_width <= kMaxVideoSide &&
                     i.frame_height <= kMaxVideoSide && i.pic_width > 0 && i.pic_height > 0 &&
                     i.pic_x + i.pic_width <= i.frame_width && i.pic_y + i.pic_height <= i.frame_height &&
                     i.fps_numerator > 0 && i.fps_denominator > 0;
  if (sized) ogg_->decoder = th_decode_alloc(&ogg_->info, ogg_->setup);
  // On failure all that libogg and libtheora allocated is released here, because the destructor
  // returns at once for an object that did not become valid. The sound loaded above is freed too.
  if (!sized || ogg_->decoder == nullptr) {
    if (ogg_->setup) th_setup_free(ogg_->setup);
    if (ogg_->videoFound) ogg_stream_clear(&ogg_->video);
    th_info_clear(&ogg_->info);
    th_comment_clear(&ogg_->comment);
    ogg_sync_clear(&ogg_->sync);
    ogg_.reset();
    stream_.reset();
    if (audioKey_ != -1 && Media.players.openAL) Media.players.openAL->FreeSound(audioKey_);
    audioKey_ = -1;
    return;
  }
  picture_.assign(static_cast<size_t>(i.pic_width) * i.pic_height * 3, 0);
  fps_ = static_cast<double>(i.fps_numerator) / i.fps_denominator;
  frameDuration_ = 1.0 / fps_;
  // Rewind does nothing unless valid_ is set, so the flag comes first. Rewind also runs CatchUp,
  // which tries to decode the first frame.
  valid_ = true;
  Rewind();
  TheoraRegistry().Add(this);
}

TVQZ_TheoraVideo::~TVQZ_TheoraVideo() {
  if (!valid_) return;
  th_decode_free(ogg_->decoder);
  th_setup_free(ogg_->setup);
  ogg_stream_clear(&ogg_->video);
  th_info_clear(&ogg_->info);
  th_comment_clear(&ogg_->comment);
  ogg_sync_clear(&ogg_->sync);
  TheoraRegistry().Remove(this);
  if (audioKey_ != -1 && Media.players.openAL) Media.players.openAL->FreeSound(audioKey_);
}

int32_t TVQZ_TheoraVideo::PictureWidth() const { return valid_ ? static_cast<int32_t>(ogg_->info.pic_width) : 0; }
int32_t TVQZ_TheoraVideo::PictureHeight() const { return valid_ ? static_cast<int32_t>(ogg_->info.pic_height) : 0; }
int32_t TVQZ_TheoraVideo::FrameWidth() const { return valid_ ? static_cast<int32_t>(ogg_->info.frame_width) : 0; }
int32_t TVQZ_TheoraVideo::FrameHeight() const { return valid_ ? static_cast<int32_t>(ogg_->info.frame_height) : 0; }

bool TVQZ_TheoraVideo::ReadStep() {
  char* buffer = ogg_sync_buffer(&ogg_->sync, kReadStep);
  const int64_t got = buffer ? stream_->Read(buffer, kReadStep) : 0;
  // The sync state must be told how much of its buffer was filled; a failed read counts as 0 bytes
  // and ends the reading like the end of the file.
  ogg_sync_wrote(&ogg_->sync, static_cast<long>(std::max<int64_t>(got, 0)));
  return got > 0;
}

bool TVQZ_TheoraVideo::ReadFirstHeader() {
  for (;;) {
    if (!ReadStep()) return false;
    while (ogg_sync_pageout(&ogg_->sync, &ogg_->page) > 0) {
      // Beginning-of-stream pages come first in an Ogg file, so any other page ends the search. It
      // has already left the sync state, so it is handed to the video stream here, or its packets
      // would be lost.
      if (!ogg_page_bos(&ogg_->page)) {
        if (ogg_->videoFound) ogg_stream_pagein(&ogg_->video, &ogg_->page);
        return ogg_->videoFound;
      }
      ogg_stream_state probe;
      ogg_stream_init(&probe, ogg_page_serialno(&ogg_->page));
      ogg_stream_pagein(&probe, &ogg_->page);
      ogg_packet packet;
      if (!ogg_->videoFound && ogg_stream_packetout(&probe, &packet) > 0 &&
          th_decode_headerin(&ogg_->info, &ogg_->comment, &ogg_->setup, &packet) >= 0) {
        // The struct copy hands the probe's buffers over to video, so the probe is cleared only in
        // the other branch; clearing it here as well would free them twice.
        ogg_->video = probe;
        ogg_->videoFound = true;
      } else {
        ogg_stream_clear(&probe);
      }
    }
  }
}

// Takes the two headers that follow the first one, using queued packets, then buffered pages, then
// new bytes. A gap in the packets, or a video packet (result 0) before both headers are in, makes
// the open fail.
bool TVQZ_TheoraVideo::ReadOtherHeaders() {
  int taken = 0;
  for (;;) {
    while (taken < 2) {
      const int r = ogg_stream_packetout(&ogg_->video, &ogg_->packet);
      if (r == 0) break;
      if (r < 0) return false;
      if (th_decode_headerin(&ogg_->info, &ogg_->comment, &ogg_->setup, &ogg_->packet) < 1) return false;
      ++taken;
    }
    if (taken == 2) return true;
    if (ogg_sync_pageout(&ogg_->sync, &ogg_->page) > 0) {
      if (ogg_page_serialno(&ogg_->page) == ogg_->video.serialno) ogg_stream_pagein(&ogg_->video, &ogg_->page);
    } else if (!ReadStep()) {
      return false;
    }
  }
}

void TVQZ_TheoraVideo::QueueVideoPages() {
  while (ogg_sync_pageout(&ogg_->sync, &ogg_->page) > 0)
    if (ogg_page_serialno(&ogg_->page) == ogg_->video.serialno) ogg_stream_pagein(&ogg_->video, &ogg_->page);
}

// Decodes until the newest frame ends at or after the play time. At 25 frames per second with
// frame 0 decoded, nextFrameTime_ is 0.04; a play time of 0.1 decodes frame 1 (ends at 0.08, too
// early) and frame 2 (ends at 0.12), then stops. Late frames must still be decoded because later
// ones are predicted from them.
bool TVQZ_TheoraVideo::CatchUp() {
  if (exhausted_) return true;
  if (playTime_ < nextFrameTime_) return false;
  for (;;) {
    if (ogg_stream_packetout(&ogg_->video, &ogg_->packet) <= 0) {
      if (!ReadStep()) {
        // The end: a file that gave frames starts again; one without any ends.
        if (frameNumber_ <= 0) {
          exhausted_ = true;
          return true;
        }
        // The clock restarts at 0, so time beyond the end is dropped. Rewind calls CatchUp again,
        // but only one level deep: either frame 0 ends after time 0 and stops it, or no frame
        // comes and exhausted_ is set.
        Rewind();
        return true;
      }
      QueueVideoPages();
      continue;
    }
    ogg_int64_t granule = 0;
    const int r = th_decode_packetin(ogg_->decoder, &ogg_->packet, &granule);
    // After a rewind the header packets come through here again; the decoder rejects them as not
    // being video data, and they are skipped without counting as frames.
    if (r != 0 && r != TH_DUPFRAME) continue;
    duplicate_ = r == TH_DUPFRAME;
    if (!duplicate_) frameWaiting_ = true;
    const int64_t n = frameNumber_;
    ++frameNumber_;
    const double end = static_cast<double>(n) / fps_ + frameDuration_;
    if (end >= playTime_) {
      nextFrameTime_ = end;
      return false;
    }
  }
}

bool TVQZ_TheoraVideo::AddTime(double elapsed) {
  if (!valid_) return false;
  playTime_ += elapsed;
  return CatchUp();
}

void TVQZ_TheoraVideo::Rewind() {
  if (!valid_) return;
  ogg_stream_reset(&ogg_->video);
  ogg_sync_reset(&ogg_->sync);
  stream_->Seek(0, 0);
  playTime_ = 0;
  // A value below the play time of 0 gets CatchUp past its early return, so the first frame is
  // decoded at once.
  nextFrameTime_ = -1.0;
  frameNumber_ = 0;
  CatchUp();
}

void TVQZ_TheoraVideo::ConvertFrame() {
  if (!valid_ || duplicate_ || !frameWaiting_) return;
  th_ycbcr_buffer planes;
  if (th_decode_ycbcr_out(ogg_->decoder, planes) != 0) return;
  auto plane = [](const th_img_plane& p) { return TYCbCrPlane{p.data, p.width, p.height, p.stride}; };
  const th_info& i = ogg_->info;
  ConvertYCbCrToBgr(plane(planes[0]), plane(planes[1]), plane(planes[2]), static_cast<int32_t>(i.pic_x),
                    static_cast<int32_t>(i.pic_y), static_cast<int32_t>(i.pic_width),
                    static_cast<int32_t>(i.pic_height), picture_);
  // Cleared only after a conversion, so a failed fetch leaves the frame waiting for the next call.
  frameWaiting_ = false;
}

// --- The registry ------------------------------------------------------------------------------

TVQZ_TheoraVideoManager::~TVQZ_TheoraVideoManager() {
  while (!videos_.empty()) videos_.front()->Release(true);
}

TVQZ_TheoraVideo* TVQZ_TheoraVideoManager::Find(std::string_view name, bool addRef) {
  const std::string key = foundation::LowerCase(AbsolutePath(name, VideosFolder())) + ".ogv";
  for (TVQZ_TheoraVideo* v : videos_) {
    if (v->Name() != key) continue;
    if (addRef) v->AddRef();
    return v;
  }
  return nullptr;
}

TVQZ_TheoraVideo* TVQZ_TheoraVideoManager::Open(std::string_view name) {
  // Find adds the reference for a listed decoder and a new one starts with one, so the caller owes
  // one Release either way. A decoder that fails to open is returned too, unlisted and with Valid
  // false.
  if (TVQZ_TheoraVideo* v = Find(name, true)) return v;
  const std::string path = foundation::ChangeFileExt(AbsolutePath(name, VideosFolder()), ".ogv");
  return new TVQZ_TheoraVideo(path, VideoFileStream(path));
}

void TVQZ_TheoraVideoManager::Add(TVQZ_TheoraVideo* video) {
  if (std::find(videos_.begin(), videos_.end(), video) == videos_.end()) videos_.push_back(video);
}

void TVQZ_TheoraVideoManager::Remove(TVQZ_TheoraVideo* video) {
  videos_.erase(std::remove(videos_.begin(), videos_.end(), video), videos_.end());
}

TVQZ_TheoraVideoManager& TheoraRegistry() {
  std::unique_ptr<TVQZ_TheoraVideoManager>& registry = Media.players.theora;
  if (!registry) registry = std::make_unique<TVQZ_TheoraVideoManager>();
  return *registry;
}

void FreeTheoraRegistry() { Media.players.theora.reset(); }

}  // namespace media
