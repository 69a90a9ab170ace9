/*
 * Turns interleaved 16-bit samples into a complete Ogg Vorbis stream in memory. The three header
 * packets are written first, then the sound goes to the encoder in chunks; finished blocks become
 * packets, packets fill pages, and each page is appended to the result. The encoder and stream
 * objects live only within one call and are cleared in the reverse order of their making.
 */
#include "media/vorbis_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace media {

namespace {

void AppendVorbisPage(const ogg_page& page, std::vector<uint8_t>& out) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> EncodeOggVorbis(int32_t channels, int32_t rate, std::span<const int16_t> samples,
                                     float quality) {
  std::vector<uint8_t> out;
  if (channels < 1 || channels > 2 || rate <= 0) return out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  ogg_packet header, commentHeader, codeHeader;
  // The decoder needs these three packets before any sound. Flushing them right after closes their
  // last page, so that the sound begins on a page of its own, as the Vorbis mapping to Ogg
  // demands.
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendVorbisPage(page, out);

  // Whole frames only: 7 stereo samples give 3 frames and the last sample is left out.
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  constexpr size_t kChunk = 1024;
  for (size_t done = 0;;) {
    const size_t n = std::min(kChunk, frames - done);
    // The pass with nothing left still runs the drain loop below, because announcing the end makes
    // the encoder release its last blocks. Empty input takes this pass at once.
    if (n == 0) {
      vorbis_analysis_wrote(&dsp, 0);  // the end of the sound
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (int32_t c = 0; c < channels; ++c)
          buffer[c][i] = samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) AppendVorbisPage(page, out);
      }
    }
    if (n == 0) break;
  }
  while (ogg_stream_flush(&stream, &page) != 0) AppendVorbisPage(page, out);
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace media
