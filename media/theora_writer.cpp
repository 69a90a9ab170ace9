/*
 * Encodes a list of RGB pictures into a complete Ogg Theora stream held in memory. The headers are
 * written first, then each picture is converted to 4:2:0 planes, given to the encoder, and its
 * packets are gathered into pages that are appended to the result. The same three planes are
 * refilled for each picture, and the encoder reads them through raw pointers, so their vectors
 * must keep their size.
 */
#include "media/theora_writer.h"

#include <theora/theoraenc.h>

#include <algorithm>
#include <cmath>

namespace media {

namespace {

void AppendTheoraPage(const ogg_page& page, std::vector<uint8_t>& out) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

uint8_t Clamp(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

std::vector<uint8_t> EncodeTheora(int32_t width, int32_t height, int32_t framesPerSecond,
                                  const std::vector<std::vector<uint8_t>>& frames) {
  std::vector<uint8_t> out;
  if (width <= 0 || height <= 0 || framesPerSecond <= 0) return out;
  // The pictures are checked before anything is allocated, so these returns have nothing to
  // release.
  for (const auto& f : frames)
    if (f.size() != static_cast<size_t>(width) * height * 3) return out;
  th_info info;
  th_info_init(&info);
  // Rounds up to a multiple of 16: 100 becomes 115 & ~15 = 112, while 96 stays 96.
  info.frame_width = static_cast<uint32_t>((width + 15) & ~15);
  info.frame_height = static_cast<uint32_t>((height + 15) & ~15);
  info.pic_width = static_cast<uint32_t>(width);
  info.pic_height = static_cast<uint32_t>(height);
  info.pic_x = 0;
  info.pic_y = 0;
  info.fps_numerator = static_cast<uint32_t>(framesPerSecond);
  info.fps_denominator = 1;
  info.aspect_numerator = info.aspect_denominator = 1;
  info.colorspace = TH_CS_UNSPECIFIED;
  info.pixel_fmt = TH_PF_420;
  info.target_bitrate = 0;
  info.quality = 48;
  th_enc_ctx* encoder = th_encode_alloc(&info);
  th_info_clear(&info);
  if (encoder == nullptr) return out;
  ogg_stream_state stream;
  ogg_stream_init(&stream, 2);
  th_comment comment;
  th_comment_init(&comment);
  ogg_packet packet;
  ogg_page page;
  while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
    ogg_stream_packetin(&stream, &packet);
    // Ogg Theora wants the first header alone on its page, so it is flushed at once. The flush
    // after the loop likewise makes the video data start on a new page.
    if (packet.b_o_s) while (ogg_stream_flush(&stream, &page) != 0) AppendTheoraPage(page, out);
  }
  while (ogg_stream_flush(&stream, &page) != 0) AppendTheoraPage(page, out);

  const int32_t fw = (width + 15) & ~15, fh = (height + 15) & ~15;
  std::vector<uint8_t> y(static_cast<size_t>(fw) * fh, 16), cb(static_cast<size_t>(fw / 2) * (fh / 2), 128),
      cr(cb.size(), 128);
  th_ycbcr_buffer planes;
  planes[0] = {fw, fh, fw, y.data()};
  planes[1] = {fw / 2, fh / 2, fw / 2, cb.data()};
  planes[2] = {fw / 2, fh / 2, fw / 2, cr.data()};
  for (size_t f = 0; f < frames.size(); ++f) {
    const std::vector<uint8_t>& rgb = frames[f];
    // Coordinates in the padding repeat the last column or row: for width 100, columns 100 to 111
    // read column 99. This avoids a hard edge at the picture's border.
    auto pixel = [&](int32_t px, int32_t py, int c) {
      px = std::min(px, width - 1);
      py = std::min(py, height - 1);
      return static_cast<double>(rgb[(static_cast<size_t>(py) * width + px) * 3 + static_cast<size_t>(c)]);
    };
    for (int32_t py = 0; py < fh; ++py)
      for (int32_t px = 0; px < fw; ++px) {
        const double r = pixel(px, py, 0), g = pixel(px, py, 1), b = pixel(px, py, 2);
        // White gives 16 + 0.859 * 255 = 235 and black gives 16, the ends of the studio range.
        y[static_cast<size_t>(py) * fw + px] = Clamp(16 + 0.257 * r + 0.504 * g + 0.098 * b);
      }
    for (int32_t py = 0; py < fh / 2; ++py)
      for (int32_t px = 0; px < fw / 2; ++px) {
        double r = 0, g = 0, b = 0;
        // Averages a 2 x 2 block: bit 0 of k picks the column and bit 1 the row, so k = 3 is the
        // lower right pixel.
        for (int k = 0; k < 4; ++k) {
          r += pixel(2 * px + (k & 1), 2 * py + (k >> 1), 0) / 4;
          g += pixel(2 * px + (k & 1), 2 * py + (k >> 1), 1) / 4;
          b += pixel(2 * px + (k & 1), 2 * py + (k >> 1), 2) / 4;
        }
        cb[static_cast<size_t>(py) * (fw / 2) + px] = Clamp(128 - 0.148 * r - 0.291 * g + 0.439 * b);
        cr[static_cast<size_t>(py) * (fw / 2) + px] = Clamp(128 + 0.439 * r - 0.368 * g - 0.071 * b);
      }
    if (th_encode_ycbcr_in(encoder, planes) != 0) break;
    // Set with the final picture, so that the encoder marks the last packet as the end of the
    // stream.
    const int last = f + 1 == frames.size() ? 1 : 0;
    while (th_encode_packetout(encoder, last, &packet) > 0) {
      ogg_stream_packetin(&stream, &packet);
      while (ogg_stream_pageout(&stream, &page) != 0) AppendTheoraPage(page, out);
    }
  }
  while (ogg_stream_flush(&stream, &page) != 0) AppendTheoraPage(page, out);
  th_comment_clear(&comment);
  th_encode_free(encoder);
  ogg_stream_clear(&stream);
  return out;
}

}  // namespace media
