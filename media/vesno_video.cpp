/*
 * Plays palette animations on a clock of 25 frames per second, with subtitles chosen by frame
 * number, and writes both formats. The TPrcX constructor parses the whole file and tries every
 * frame record once; playback relies on that and ignores the result of Apply. Update then moves
 * the shared clock, applies the records up to the current frame to the index picture, rebuilds the
 * BGR picture from it and picks the subtitle.
 */
#include "media/vesno_video.h"

#include <algorithm>
#include <cstring>

#include "foundation/byte_reader.h"
#include "foundation/errors.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"
#include "foundation/path_names.h"
#include "foundation/text/unicode_string_list.h"

namespace media {

namespace {

constexpr uint32_t kPrcXTrailer = 12345678;
constexpr double kFrameSeconds = 0.04;
constexpr int64_t kMaxAnimationFileBytes = int64_t{512} << 20;

// A Pascal StrToIntDef over a wide text: -1 when it is no number.
int32_t SubtitleNumber(std::u16string_view text) {
  int32_t value = 0;
  if (!foundation::TryStrToInt(foundation::Trim(foundation::WideToUtf8(text)), value)) return -1;
  return value;
}

}  // namespace

// --- The clock and the subtitles ----------------------------------------------------------

void TVesnoVideo::Rewind() {
  frame = 0;
  // With no last frame, AdvanceClock reports frame 0 as new even when no time has passed. The
  // ended flag is left alone here; Stop clears it.
  lastFrame = -1;
}

void TVesnoVideo::Stop() {
  Rewind();
  ended = false;
}

bool TVesnoVideo::AdvanceClock(double elapsed) {
  if (ended) return false;
  time += elapsed;
  // The remainder stays in time for the next call: 0.1 seconds from zero moves on 2 frames and
  // keeps 0.02.
  while (time >= kFrameSeconds) {
    ++frame;
    time -= kFrameSeconds;
  }
  // The clock holds on the last frame. This call can still report it as new; later calls return
  // false until ended is cleared.
  if (frame >= FrameCount()) {
    frame = FrameCount() - 1;
    ended = true;
  }
  return frame != lastFrame;
}

void TVesnoVideo::LoadSubtitleLines(const std::vector<std::u16string>& lines) {
  for (const std::u16string& raw : lines) {
    std::u16string line = raw;
    while (!line.empty() && line.front() <= u' ') line.erase(line.begin());
    while (!line.empty() && line.back() <= u' ') line.pop_back();
    // A line reads "start,end:text" in frames: "25,75:Hello" shows from frame 25 up to, but not
    // including, frame 75, which is second 1 to second 3. Only the first comma and the first colon
    // after it separate, so the text may hold more of both. Lines that do not fit are skipped.
    const size_t comma = line.find(u',');
    if (comma == std::u16string::npos || comma == 0) continue;
    const int32_t start = SubtitleNumber(std::u16string_view(line).substr(0, comma));
    if (start < 0) continue;
    const std::u16string rest = line.substr(comma + 1);
    const size_t colon = rest.find(u':');
    if (colon == std::u16string::npos || colon == 0) continue;
    const int32_t end = SubtitleNumber(std::u16string_view(rest).substr(0, colon));
    if (end < 0) continue;
    subtitles.push_back({start, end, rest.substr(colon + 1)});
  }
  subtitleText.clear();
}

void TVesnoVideo::LoadSubtitles(std::string_view fileName) {
  // Subtitles already loaded are kept, so a second call changes nothing.
  if (!subtitles.empty()) return;
  subtitleIndex = -1;
  if (!foundation::IsSafeDataName(fileName)) {
    foundation::WriteLog(1, "Subtitles not loaded: \"" + std::string(fileName) + "\" is no relative data name");
    return;
  }
  foundation::TUnicodeStringList list;
  try {
    list.LoadFromFile(fileName);
  } catch (const foundation::EQuelError& e) {
    foundation::WriteLog(1, std::string("Subtitles not loaded: ") + e.what());
    return;
  }
  std::vector<std::u16string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Get(i));
  LoadSubtitleLines(lines);
}

void TVesnoVideo::UpdateSubtitle() {
  // When ranges overlap, the first in the list wins.
  for (size_t i = 0; i < subtitles.size(); ++i) {
    if (subtitles[i].start <= frame && frame < subtitles[i].end) {
      subtitleText = subtitles[i].text;
      subtitleIndex = static_cast<int32_t>(i);
      return;
    }
  }
  if (subtitleIndex != -1) {
    subtitleText.clear();
    subtitleIndex = -1;
  }
}

// --- The palette animation --------------------------------------------------------------------

TPrcX::TPrcX(TMediaStream& stream) {
  const std::vector<uint8_t> bytes = ReadRest(stream, kMaxAnimationFileBytes);
  try {
    foundation::ByteReader r(bytes, "palette animation");
    const int32_t n = r.I32();
    if (n > kMaxAnimationFrames) r.Fail("too many frames (" + std::to_string(n) + ")");
    palette_.resize(256 * 3);
    for (int i = 0; i < 256; ++i) {
      const std::span<const uint8_t> e = r.Bytes(4);
      // Entries are stored red, green, blue and a spare byte; they are turned round here so that
      // BuildPicture can copy them as BGR.
      palette_[static_cast<size_t>(3 * i)] = e[2];
      palette_[static_cast<size_t>(3 * i + 1)] = e[1];
      palette_[static_cast<size_t>(3 * i + 2)] = e[0];
    }
    for (int32_t f = 0; f < n; ++f) {
      const uint32_t size = r.U32();
      // The size counts the bytes after its own field: 20 of header plus the data, so 8 data bytes
      // give 28. The check below must come before size - 20 is computed, which would wrap for a
      // smaller size.
      const uint64_t next = r.position() + size;
      if (size < 20) r.Fail("frame record of " + std::to_string(size) + " bytes");
      r.Skip(4);
      TFrameRecord rec;
      rec.width = r.U16();
      rec.height = r.U16();
      rec.type = r.U16();
      r.Skip(2);
      rec.count = r.I32();
      const int32_t d = r.I32();
      if (d < 0 || static_cast<uint64_t>(d) > size - 20) r.Fail("frame data of " + std::to_string(d) + " bytes");
      const std::span<const uint8_t> data = r.Bytes(static_cast<uint64_t>(d));
      rec.data.assign(data.begin(), data.end());
      r.Seek(next);
      // The first record alone sets the picture size; the width of a later one serves only as the
      // row step of its own blit.
      if (f == 0) {
        if (rec.width > kMaxAnimationSide || rec.height > kMaxAnimationSide) r.Fail("picture too large");
        width = rec.width;
        height = rec.height;
      }
      frames_.push_back(std::move(rec));
    }
    if (r.U32() != kPrcXTrailer) r.Fail("no trailer");
    // This also refuses a file with a frame count of 0 or less, as no record has set the size.
    if (width == 0 || height == 0) r.Fail("no picture size");
    index_.assign(static_cast<size_t>(width) * height, 0);
    // Whether a blit stays inside does not depend on what the picture holds: a
    // trial run over every record checks them all once.
    for (size_t f = 0; f < frames_.size(); ++f)
      if (!Apply(frames_[f])) r.Fail("frame " + std::to_string(f) + " writes outside the picture or past its data");
    index_.assign(index_.size(), 0);
    picture_.assign(index_.size() * 3, 0);
    valid = true;
  } catch (const foundation::ELoadError& e) {
    error = e.what();
    frames_.clear();
    index_.clear();
    width = height = 0;
    foundation::WriteLog(1, "Video not played: " + error);
  }
  ended = false;
}

bool TPrcX::Apply(const TFrameRecord& rec) {
  const uint64_t size = index_.size();
  const uint64_t w = rec.width;
  const std::vector<uint8_t>& d = rec.data;
  // Compares by subtraction after checking the offset, so a large offset plus length cannot wrap
  // round.
  auto fits = [&](uint64_t at, uint64_t n) { return at <= size && n <= size - at; };
  auto copy = [&](uint64_t at, const uint8_t* from, uint64_t n) {
    if (n) std::memcpy(index_.data() + at, from, static_cast<size_t>(n));
  };
  // A whole picture from offset 0, in units of 4 bytes: 10 data bytes write 8. It is handled
  // before the count check because it does not use the count.
  if (rec.type == 0) {
    const uint64_t n = d.size() / 4 * 4;
    if (d.size() < 4) return true;
    if (!fits(0, n)) return false;
    copy(0, d.data(), n);
    return true;
  }
  if (rec.count <= 0) return true;
  const uint64_t count = static_cast<uint64_t>(rec.count);
  switch (rec.type) {
    // Single pixels: the low byte is the colour index and the upper 24 bits the offset, so
    // 0x00012C07 writes 7 at offset 300.
    case 2: {
      if (count * 4 > d.size()) return false;
      for (uint64_t i = 0; i < count; ++i) {
        uint32_t e = 0;
        std::memcpy(&e, d.data() + 4 * i, 4);
        if ((e >> 8) >= size) return false;
        index_[e >> 8] = static_cast<uint8_t>(e & 255);
      }
      return true;
    }
    // Blocks of 2 x 2 pixels: a 24-bit offset, two bytes for that row and two for the row below.
    case 3: {
      if (count * 7 > d.size()) return false;
      for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* e = d.data() + 7 * i;
        const uint64_t o = e[0] | (uint64_t{e[1]} << 8) | (uint64_t{e[2]} << 16);
        if (!fits(o, 2) || !fits(o + w, 2)) return false;
        copy(o, e + 3, 2);
        copy(o + w, e + 5, 2);
      }
      return true;
    }
    // Blocks of 4 x 4 pixels, placed by block column and block row. At width 320, column 2 and row
    // 3 give 4 * (2 + 960) = 3848, which is pixel row 12, column 8. The product of width and block
    // row is kept to 16 bits before scaling.
    case 4: {
      if (count * 18 > d.size()) return false;
      for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* e = d.data() + 18 * i;
        const uint64_t base = 4 * (e[0] + ((w * e[1]) % 65536));
        for (uint64_t row = 0; row < 4; ++row) {
          if (!fits(base + row * w, 4)) return false;
          copy(base + row * w, e + 2 + 4 * row, 4);
        }
      }
      return true;
    }
    // One rectangle with exclusive right and bottom edges: (10, 5) to (14, 7) is 2 rows of 4 bytes
    // after the 8-byte header. A bottom not below the top still gives one row. The count only has
    // to be positive.
    case 8: {
      if (d.size() < 8) return false;
      auto u16 = [&](size_t at) { return static_cast<uint64_t>(d[at] | (d[at + 1] << 8)); };
      const uint64_t x0 = u16(0), y0 = u16(2), x1 = u16(4), y1 = u16(6);
      const uint64_t rowLength = (x1 - x0) % 65536;
      const uint64_t rows = y1 > y0 ? y1 - y0 : 1;
      if (rows * rowLength > d.size() - 8) return false;
      for (uint64_t k = 0; k < rows; ++k) {
        if (!fits((y0 + k) * w + x0, rowLength)) return false;
        copy((y0 + k) * w + x0, d.data() + 8 + k * rowLength, rowLength);
      }
      return true;
    }
    // Runs of varying length, each with its row, column and length ahead of its bytes, so the
    // position is checked anew for every run.
    case 9: {
      uint64_t at = 0;
      for (uint64_t i = 0; i < count; ++i) {
        if (at + 6 > d.size()) return false;
        auto u16 = [&](uint64_t p) { return static_cast<uint64_t>(d[p] | (d[p + 1] << 8)); };
        const uint64_t y = u16(at), x = u16(at + 2), n = u16(at + 4);
        at += 6;
        if (n > d.size() - at || !fits(y * w + x, n)) return false;
        copy(y * w + x, d.data() + at, n);
        at += n;
      }
      return true;
    }
    // An unknown type leaves the picture unchanged and counts as success.
    default: return true;
  }
}

void TPrcX::BuildPicture() {
  for (uint32_t i = 0; i < height; ++i) {
    const uint8_t* from = index_.data() + static_cast<size_t>(i) * width;
    uint8_t* to = picture_.data() + static_cast<size_t>(height - 1 - i) * width * 3;
    for (uint32_t x = 0; x < width; ++x) std::memcpy(to + 3 * x, palette_.data() + 3 * from[x], 3);
  }
}

void TPrcX::SeekFrame(int32_t n) {
  if (!valid) return;
  if (n >= lastFrame + 1) {
    // Records change the picture left by the ones before, so none may be skipped: going from frame
    // 3 to 6 applies 4, 5 and 6.
    for (int32_t f = std::max(lastFrame + 1, 0); f <= n && f < FrameCount(); ++f) Apply(frames_[static_cast<size_t>(f)]);
  }
  lastFrame = n;
  BuildPicture();
}

bool TPrcX::Update(double elapsed) {
  if (!valid || !AdvanceClock(elapsed)) return false;
  SeekFrame(frame);
  UpdateSubtitle();
  return true;
}

// --- Writers -----------------------------------------------------------------------------------

std::vector<uint8_t> WritePrcX(const std::vector<uint8_t>& paletteRgb, const std::vector<TPrcXFrame>& frames) {
  std::vector<uint8_t> out;
  foundation::AppendU32(out, static_cast<uint32_t>(frames.size()));
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) {
      const size_t at = static_cast<size_t>(3 * i + c);
      // A palette shorter than 768 bytes is filled up with black.
      out.push_back(at < paletteRgb.size() ? paletteRgb[at] : 0);
    }
    out.push_back(0);
  }
  for (const TPrcXFrame& f : frames) {
    foundation::AppendU32(out, static_cast<uint32_t>(20 + f.data.size()));
    foundation::AppendU32(out, 0);
    foundation::AppendU16(out, f.width);
    foundation::AppendU16(out, f.height);
    foundation::AppendU16(out, f.type);
    foundation::AppendU16(out, 0);
    foundation::AppendU32(out, static_cast<uint32_t>(f.count));
    foundation::AppendU32(out, static_cast<uint32_t>(f.data.size()));
    out.insert(out.end(), f.data.begin(), f.data.end());
  }
  foundation::AppendU32(out, kPrcXTrailer);
  return out;
}

// Writes the line form that LoadSubtitleLines reads. Spaces at the end of a text are lost on
// reading, since whole lines are trimmed there.
std::string WriteSubtitles(const std::vector<TSubtitle>& subtitles) {
  std::string text;
  for (const TSubtitle& s : subtitles)
    text += std::to_string(s.start) + "," + std::to_string(s.end) + ":" + foundation::WideToUtf8(s.text) + "\r\n";
  return text;
}

}  // namespace media
