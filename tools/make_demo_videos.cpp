// The demo's videos, drawn from code and written with the engine's writers into
// the videos folder of the demo program folder (the subtitles into the videos
// folder of a game archive's sources, where the data chain finds them):
//   Intro.ogv      Theora, 320 x 240, 3 s: the sun rising over the valley's hills
//   Briefing.avi   uncompressed AVI, 160 x 120, 2 s, with a radio hum as its sound
//   Radar.prx      palette animation, 128 x 96, 2 s: a radar sweep, subtitled by
//   Radar.wri      its subtitle lines (UTF-16)
//   Terminal.frm   text-mode video, 40 x 12 characters, a report typed out
// the intro chain beside the programs (MPEG-4 in AVI, read through FFmpeg):
//   data4.qmp      2 s: the sun rising over the valley
//   Data4c.qmp     2 s: the maker's mark, a ring that closes
//   Data4b.qmp     2 s: the valley at noon, the view drifting along the ridge
// and the demo campaign's briefings in videosm\ (their subtitles in the
// archive's videosm\):
//   brief1.seq     the first mission's briefing: brief1.avi (AVI with its radio
//                  hum), the order order1.wav over radar1.prx (subtitled by
//                  radar1.wri), then Enter to start (Esc skips to the start)
//   brief2.seq     the second mission's: brief2.ogv (Theora), order2.wav over
//                  the typed report report2.frm, then Enter
//   reject.seq     played when the expedition sent the player home
//   hum.wav        the background hum of the briefings
//   make_demo_videos <program folder> <archive folder>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/pascal.h"
#include "foundation/text/uni_text_file.h"
#include "media/ascii_video.h"
#include "media/avi_writer.h"
#include "media/ffmpeg_writer.h"
#include "media/wave_writer.h"
#include "media/theora_writer.h"
#include "media/vesno_video.h"
#include "platform/host_files.h"

namespace {

namespace fs = std::filesystem;
constexpr int32_t kFps = 25;

uint8_t Byte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

// The hills' top at column x of a picture w wide and h high: two waves.
double HillTop(int32_t x, int32_t w, int32_t h) {
  const double t = static_cast<double>(x) / w;
  return h * (0.68 + 0.07 * std::sin(2 * std::numbers::pi * (1.3 * t + 0.1)) + 0.04 * std::sin(2 * std::numbers::pi * 3.7 * t));
}

// A frame of the sunrise, RGB top row first; rise 0 (sun below the hills) to 1.
std::vector<uint8_t> Sunrise(int32_t w, int32_t h, double rise) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  const double sun_x = 0.62 * w, sun_y = h * (0.85 - 0.55 * rise), sun_r = 0.09 * h;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const double up = 1.0 - static_cast<double>(y) / h;
      double r = 40 + 150 * rise + 60 * (1 - up), g = 40 + 120 * rise * up + 40 * (1 - up), b = 90 + 120 * rise * up;
      const double d = std::hypot(x - sun_x, y - sun_y);
      if (d < sun_r) {
        r = 255, g = 230, b = 120;
      } else if (d < 3 * sun_r) {
        const double glow = (3 * sun_r - d) / (2 * sun_r) * rise;
        r += 80 * glow, g += 50 * glow;
      }
      if (y > HillTop(x, w, h)) {
        const double shade = 0.4 + 0.5 * rise;
        r = 30 * shade, g = (90 + 20 * std::sin(x * 0.2)) * shade, b = 40 * shade;
      }
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = Byte(r), p[1] = Byte(g), p[2] = Byte(b);
    }
  }
  return rgb;
}

// RGB top-down to BGR bottom-up, as the AVI writer takes pictures.
std::vector<uint8_t> BgrBottomUp(const std::vector<uint8_t>& rgb, int32_t w, int32_t h) {
  std::vector<uint8_t> out(rgb.size());
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* s = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      uint8_t* d = &out[(static_cast<size_t>(h - 1 - y) * w + x) * 3];
      d[0] = s[2], d[1] = s[1], d[2] = s[0];
    }
  }
  return out;
}

// The radar: index picture frames over a green palette (index 0 black, 1..63
// the sweep's fading trail, 64 the grid, 65 a blip).
std::vector<uint8_t> RadarPalette() {
  std::vector<uint8_t> p(256 * 3, 0);
  for (int i = 1; i < 64; ++i) p[i * 3 + 1] = static_cast<uint8_t>(40 + 3 * i);
  p[64 * 3 + 1] = 90;
  p[65 * 3] = 255, p[65 * 3 + 1] = 240, p[65 * 3 + 2] = 120;
  return p;
}

std::vector<uint8_t> RadarPicture(int32_t w, int32_t h, double angle) {
  std::vector<uint8_t> index(static_cast<size_t>(w) * h, 0);
  const double cx = w / 2.0, cy = h / 2.0, radius = std::min(w, h) / 2.0 - 2;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const double dx = x - cx, dy = y - cy, d = std::hypot(dx, dy);
      if (d > radius) continue;
      uint8_t v = 0;
      if (std::fmod(d, radius / 3) < 1 || std::abs(dx) < 0.5 || std::abs(dy) < 0.5) v = 64;
      double behind = angle - std::atan2(dy, dx);
      behind = std::fmod(behind + 4 * std::numbers::pi, 2 * std::numbers::pi);
      if (behind < 1.2) v = static_cast<uint8_t>(63 - behind / 1.2 * 62);
      if (std::hypot(x - cx - radius * 0.4, y - cy + radius * 0.3) < 2.5 && behind < 2.0) v = 65;
      index[static_cast<size_t>(y) * w + x] = v;
    }
  }
  return index;
}

// The text screens of the terminal: the report appears a character a frame.
std::vector<media::TAsciiFrame> Terminal() {
  constexpr int16_t kColumns = 40, kRows = 12;
  const std::vector<std::string_view> lines = {"FIELD REPORT 07", "", "Valley held. Lake crossing", "secured at dawn.",
                                               "", "Enemy seen at the north ridge.", "Awaiting orders."};
  std::vector<media::TAsciiFrame> frames;
  std::vector<uint8_t> screen(static_cast<size_t>(kColumns) * kRows, ' ');
  frames.push_back({kColumns, kRows, screen});
  for (size_t row = 0; row < lines.size(); ++row) {
    for (size_t column = 0; column < lines[row].size(); ++column) {
      screen[(row + 2) * kColumns + column + 2] = static_cast<uint8_t>(lines[row][column]);
      frames.push_back({kColumns, kRows, screen});
    }
  }
  for (int hold = 0; hold < kFps; ++hold) frames.push_back({kColumns, kRows, screen});
  return frames;
}

// The maker's mark: a ring closing on dark blue, the share closed 0..1.
std::vector<uint8_t> MakersMark(int32_t w, int32_t h, double closed) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  const double cx = w / 2.0, cy = h / 2.0, r = h * 0.3;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = 16, p[1] = 24, p[2] = 70;
      const double d = std::hypot(x - cx, y - cy);
      double a = std::atan2(y - cy, x - cx) / (2 * std::numbers::pi);
      if (a < 0) a += 1;
      if (std::abs(d - r) < h * 0.04 && a <= closed) p[0] = 240, p[1] = 200, p[2] = 90;
      if (d < r * 0.5 * closed) p[0] = 200, p[1] = 210, p[2] = 240;
    }
  return rgb;
}

// A sound of a tone that rises and falls (a voice's stand-in), 16-bit mono.
std::vector<int16_t> Tone(double seconds, double pitch, double wobble, int16_t level) {
  std::vector<int16_t> samples;
  const int rate = 22050;
  for (int i = 0; i < static_cast<int>(seconds * rate); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double f = pitch * (1 + wobble * std::sin(2 * std::numbers::pi * 3 * t));
    const double envelope = std::min(1.0, std::min(t, seconds - t) * 8);
    samples.push_back(static_cast<int16_t>(level * envelope * std::sin(2 * std::numbers::pi * f * t)));
  }
  return samples;
}

std::vector<uint8_t> Wave(const std::vector<int16_t>& samples) {
  return media::WriteWave({1, 16, 22050}, media::SampleBytes(samples));
}

// The frames of a picture drawn over the rise 0..1.
template <typename Draw>
std::vector<std::vector<uint8_t>> Frames(int count, Draw draw) {
  std::vector<std::vector<uint8_t>> frames;
  for (int f = 0; f < count; ++f) frames.push_back(draw(count > 1 ? static_cast<double>(f) / (count - 1) : 1.0));
  return frames;
}

// The typed report of the second briefing.
std::vector<media::TAsciiFrame> Report() {
  constexpr int16_t kColumns = 40, kRows = 12;
  const std::vector<std::string_view> lines = {"ORDERS 02", "", "Bring the crew back", "to the valley.", "",
                                               "Hold the lake crossing."};
  std::vector<media::TAsciiFrame> frames;
  std::vector<uint8_t> screen(static_cast<size_t>(kColumns) * kRows, ' ');
  frames.push_back({kColumns, kRows, screen});
  for (size_t row = 0; row < lines.size(); ++row)
    for (size_t column = 0; column < lines[row].size(); ++column) {
      screen[(row + 2) * kColumns + column + 2] = static_cast<uint8_t>(lines[row][column]);
      frames.push_back({kColumns, kRows, screen});
    }
  for (int hold = 0; hold < kFps; ++hold) frames.push_back({kColumns, kRows, screen});
  return frames;
}

constexpr char kFirstBriefing[] = R"(tag The demo campaign's first briefing: the valley and the order.
bgsound hum.wav
play brief1.avi
sound order1.wav
play radar1.prx
s_wait
label ask
key
if k_enter
jmp_y go
jmp ask
esc_entry
label go
result 1
)";

constexpr char kSecondBriefing[] = R"(tag The demo campaign's second briefing: back to the valley.
bgsound hum.wav
play brief2.ogv
sound order2.wav
play report2.frm
s_wait
label ask
key
if k_enter
jmp_y go
jmp ask
esc_entry
label go
result 1
)";

constexpr char kRejection[] = R"(tag The expedition sends the player home.
sound order1.wav
play radar1.prx
s_wait
)";

bool Write(const fs::path& file, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) {
    std::fprintf(stderr, "make_demo_videos: nothing to write for %s\n", file.c_str());
    return false;
  }
  const bool ok = platform::CreateHostFolders(file.parent_path().string()) &&
                  platform::WriteHostFileAtomic(file.string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!ok) std::fprintf(stderr, "make_demo_videos: cannot write %s\n", file.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_demo_videos <program folder> <archive folder>\n");
    return 2;
  }
  const fs::path videos = fs::path(argv[1]) / "videos";
  const fs::path archived = fs::path(argv[2]) / "videos";
  bool ok = true;

  std::vector<std::vector<uint8_t>> intro;
  for (int f = 0; f < 3 * kFps; ++f) intro.push_back(Sunrise(320, 240, static_cast<double>(f) / (3 * kFps - 1)));
  ok = Write(videos / "Intro.ogv", media::EncodeTheora(320, 240, kFps, intro)) && ok;

  std::vector<std::vector<uint8_t>> briefing;
  for (int f = 0; f < 2 * kFps; ++f) briefing.push_back(BgrBottomUp(Sunrise(160, 120, 0.5 + 0.01 * f), 160, 120));
  media::TAviSound hum{1, 22050, {}};
  for (int i = 0; i < 2 * 22050; ++i)
    hum.samples.push_back(static_cast<int16_t>(3000 * std::sin(2 * std::numbers::pi * 120 * i / 22050.0)));
  ok = Write(videos / "Briefing.avi", media::WriteAvi(160, 120, kFps, briefing, hum)) && ok;

  std::vector<media::TPrcXFrame> radar;
  for (int f = 0; f < 2 * kFps; ++f) {
    // Every frame is the whole picture (blit type 0): small enough for a demo.
    radar.push_back({128, 96, 0, 0, RadarPicture(128, 96, 2 * std::numbers::pi * f / kFps)});
  }
  ok = Write(videos / "Radar.prx", media::WritePrcX(RadarPalette(), radar)) && ok;
  const std::string subtitles =
      media::WriteSubtitles({{0, 25, u"Scanning the north ridge..."}, {25, 50, u"Contact: one vehicle."}});
  ok = Write(archived / "Radar.wri", foundation::unisoubor_file_bytes(foundation::Utf8ToWide(subtitles))) && ok;

  ok = Write(videos / "Terminal.frm", media::WriteAsciiVideo(Terminal())) && ok;

  // The intro chain, beside the programs.
  const fs::path program = argv[1];
  ok = Write(program / "data4.qmp",
             media::EncodeFFmpegVideo(320, 240, kFps, Frames(2 * kFps, [](double t) { return Sunrise(320, 240, t); }))) &&
       ok;
  ok = Write(program / "Data4c.qmp",
             media::EncodeFFmpegVideo(320, 240, kFps, Frames(2 * kFps, [](double t) { return MakersMark(320, 240, t); }))) &&
       ok;
  ok = Write(program / "Data4b.qmp", media::EncodeFFmpegVideo(320, 240, kFps, Frames(2 * kFps, [](double t) {
                                        return Sunrise(320, 240, 0.8 + 0.2 * t);
                                      }))) &&
       ok;

  // The campaign's briefings.
  const fs::path am = videos / "am";
  const fs::path amArchived = archived / "am";
  std::vector<std::vector<uint8_t>> valley;
  for (int f = 0; f < 2 * kFps; ++f) valley.push_back(BgrBottomUp(Sunrise(160, 120, 0.3 + 0.02 * f), 160, 120));
  ok = Write(am / "brief1.avi", media::WriteAvi(160, 120, kFps, valley, hum)) && ok;
  ok = Write(am / "brief2.ogv", media::EncodeTheora(320, 240, kFps, Frames(2 * kFps, [](double t) {
                                   return Sunrise(320, 240, 1.0 - 0.5 * t);
                                 }))) &&
       ok;
  std::vector<media::TPrcXFrame> scan;
  for (int f = 0; f < 3 * kFps; ++f)
    scan.push_back({128, 96, 0, 0, RadarPicture(128, 96, 2 * std::numbers::pi * f / kFps)});
  ok = Write(am / "radar1.prx", media::WritePrcX(RadarPalette(), scan)) && ok;
  const std::string orders = media::WriteSubtitles(
      {{0, 35, u"Hold the valley until the relief comes."}, {35, 75, u"Keep your people together."}});
  ok = Write(amArchived / "radar1.wri", foundation::unisoubor_file_bytes(foundation::Utf8ToWide(orders))) && ok;
  ok = Write(am / "report2.frm", media::WriteAsciiVideo(Report())) && ok;
  ok = Write(am / "hum.wav", Wave(Tone(1.5, 90, 0.02, 1500))) && ok;
  ok = Write(am / "order1.wav", Wave(Tone(2.5, 220, 0.2, 6000))) && ok;
  ok = Write(am / "order2.wav", Wave(Tone(2.0, 260, 0.25, 6000))) && ok;
  const auto text = [](const char* s) { return std::vector<uint8_t>(s, s + std::char_traits<char>::length(s)); };
  ok = Write(am / "brief1.seq", text(kFirstBriefing)) && ok;
  ok = Write(am / "brief2.seq", text(kSecondBriefing)) && ok;
  ok = Write(am / "reject.seq", text(kRejection)) && ok;
  if (ok)
    std::printf("make_demo_videos: Intro.ogv, Briefing.avi, Radar.prx with Radar.wri, Terminal.frm, the intro chain "
                "and the campaign's briefings in %s\n",
                videos.c_str());
  return ok ? 0 : 1;
}
