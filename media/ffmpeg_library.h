// FFmpeg, loaded when a video is first read or written.
//
// FFmpeg's four libraries bring about a hundred more with them (codecs,
// network, display, sound servers), and mapping and binding those took most of
// every engine program's start. The media code calls FFmpeg through the table
// here instead: Ffmpeg() maps the libraries the first time a video is opened
// or encoded, by the sonames of the headers the program was built with, and a
// program that never touches a video never loads them. Only the functions
// that are real library calls are in the table; FFmpeg's inline helpers
// (av_q2d, av_inv_q) are used as they are.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace media {

#define QUEL_FFMPEG_FUNCTIONS(X)                                                                                  \
  X(av_channel_layout_default) X(av_find_best_stream) X(av_frame_alloc) X(av_frame_free) X(av_frame_get_buffer)    \
  X(av_frame_make_writable) X(av_free) X(av_freep) X(av_get_packed_sample_fmt) X(av_interleaved_write_frame)      \
  X(av_malloc) X(av_new_packet) X(av_packet_alloc) X(av_packet_free) X(av_packet_rescale_ts) X(av_packet_unref)    \
  X(av_read_frame) X(av_sample_fmt_is_planar) X(av_seek_frame) X(av_write_trailer) X(avcodec_alloc_context3)       \
  X(avcodec_find_decoder) X(avcodec_find_encoder_by_name) X(avcodec_flush_buffers) X(avcodec_free_context)         \
  X(avcodec_open2) X(avcodec_parameters_from_context) X(avcodec_parameters_to_context) X(avcodec_receive_frame)    \
  X(avcodec_receive_packet) X(avcodec_send_frame) X(avcodec_send_packet) X(avformat_alloc_context)                 \
  X(avformat_alloc_output_context2) X(avformat_close_input) X(avformat_find_stream_info) X(avformat_free_context)   \
  X(avformat_new_stream) X(avformat_open_input) X(avformat_seek_file) X(avformat_write_header) X(avio_alloc_context) \
  X(avio_context_free) X(avio_flush) X(sws_freeContext) X(sws_getCachedContext) X(sws_getContext) X(sws_scale)

struct TFfmpegLibrary {
#define QUEL_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
  QUEL_FFMPEG_FUNCTIONS(QUEL_FFMPEG_POINTER)
#undef QUEL_FFMPEG_POINTER
  bool loaded = false;
  std::string error;  // why the libraries could not be loaded
};

// The table, loaded on the first call (from any thread); check loaded before
// the first use of a function. The libraries stay mapped until the program ends.
const TFfmpegLibrary& Ffmpeg();

}  // namespace media
