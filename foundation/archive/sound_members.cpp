/*
 * Converts WAV files to the stored sound form and compressed members back to WAV.
 * EncodeSoundMember walks the RIFF chunks, collects the loop points, chooses PCM or ADPCM and
 * writes the header once the sizes are settled. DecodeSoundMember goes the other way: it checks
 * the header, sizes the output from it and decodes block by block. Both directions must agree on
 * the header offsets and on the block order, which is code bytes first and then the coder state.
 */
#include "foundation/archive/sound_members.h"

#include "platform/host_paths.h"

#include <algorithm>
#include <cstring>

#include "foundation/archive/ima_adpcm.h"
#include "foundation/byte_reader.h"
#include "foundation/errors.h"
#include "foundation/log_channels.h"
#include "foundation/pascal.h"

namespace foundation {

namespace {

// Compares exactly four bytes, case included, so the caller must have that many at p and short ids
// need their space, as in "cue ".
bool Tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

TWavFormat DecodeFormat(ByteReader& in) {
  TWavFormat f;
  // The reads follow the byte order of the chunk and leave the reader just behind its 16 bytes;
  // reordering them would mix up the fields.
  f.formatTag = in.U16();
  f.channels = in.U16();
  f.samplesPerSecond = in.U32();
  f.bytesPerSecond = in.U32();
  f.blockAlign = in.U16();
  f.bitsPerSample = in.U16();
  return f;
}

void EncodeFormat(const TWavFormat& f, uint8_t* p) {
  StoreU16(p, f.formatTag);
  StoreU16(p + 2, f.channels);
  StoreU32(p + 4, f.samplesPerSecond);
  StoreU32(p + 8, f.bytesPerSecond);
  StoreU16(p + 12, f.blockAlign);
  StoreU16(p + 14, f.bitsPerSample);
}

// The canonical first 44 bytes of a WAV with the header's fields.
void EncodeWavHeader(const TSoundHeader& h, uint8_t* out) {
  std::memcpy(out, "RIFF", 4);
  StoreU32(out + 4, h.riffSize);
  std::memcpy(out + 8, "WAVEfmt ", 8);
  StoreU32(out + 16, h.fmtSize);
  EncodeFormat(h.format, out + 20);
  // The data tag goes to byte 36 whatever fmtSize says, which is why DecodeSoundMember sets
  // fmtSize to 16 before it calls this.
  std::memcpy(out + 36, "data", 4);
  StoreU32(out + 40, h.dataSize);
}

// The 32-bit value at a byte offset of a chunk header read into a local buffer.
uint32_t ChunkU32(std::span<const uint8_t> chunk, uint64_t offset) {
  ByteReader in(chunk, "WAV chunk");
  in.Seek(offset);
  return in.U32();
}

// Loop points are signed with -1 for none, so a larger value is capped instead of turning
// negative.
int32_t ToLoopPoint(uint64_t value) { return static_cast<int32_t>(std::min<uint64_t>(value, INT32_MAX)); }

}  // namespace

void EncodeSoundHeader(const TSoundHeader& header, uint8_t* out) {
  EncodeWavHeader(header, out);
  out[44] = header.compressed ? 1 : 0;
  // The fields are packed without padding: 44 + 1 = 45, then 49, 53, 54, and the end at 58.
  // DecodeSoundHeader reads them straight through in this order, so the two must change together.
  StoreU32(out + 45, static_cast<uint32_t>(header.loopStart));
  StoreU32(out + 49, static_cast<uint32_t>(header.loopEnd));
  out[53] = header.loopFlag ? 1 : 0;
  StoreU32(out + 54, header.payloadSize);
}

TSoundHeader DecodeSoundHeader(std::span<const uint8_t> stored) {
  // The reader sees at most the header's 58 bytes, so a short member fails here instead of giving
  // partial fields.
  ByteReader in(stored.first(std::min<size_t>(stored.size(), kSoundHeaderSize)), "sound member header");
  TSoundHeader h;
  // The tags are stepped over without being compared; only the numeric fields are taken.
  in.Seek(4);
  h.riffSize = in.U32();
  in.Seek(16);
  h.fmtSize = in.U32();
  h.format = DecodeFormat(in);
  in.Seek(40);
  h.dataSize = in.U32();
  h.compressed = in.U8() != 0;
  h.loopStart = in.I32();
  h.loopEnd = in.I32();
  h.loopFlag = in.U8() != 0;
  h.payloadSize = in.U32();
  return h;
}

WavLayout ReadWavLayout(const SoundReadAt& read, uint64_t fileSize) {
  WavLayout layout;
  uint8_t head[36];
  // 36 bytes are the 12 of RIFF and WAVE, the 8 of the fmt chunk's header and its 16 format bytes.
  // A shorter file returns with tagsOk false.
  if (read(0, head, sizeof head) != sizeof head) return layout;
  layout.tagsOk = Tag(head, "RIFF") && Tag(head + 8, "WAVE") && Tag(head + 12, "fmt ");
  TSoundHeader& h = layout.header;
  ByteReader in(head, sizeof head, "WAV header");
  in.Seek(4);
  h.riffSize = in.U32();
  in.Seek(16);
  h.fmtSize = in.U32();
  h.format = DecodeFormat(in);
  // Behind the 16 format bytes any extension of the fmt chunk (2 bytes for an
  // 18-byte chunk); then chunk by chunk up to "data".
  uint64_t position = 36 + (h.fmtSize > 16 ? h.fmtSize - 16 : 0);
  // Comparing the remainder avoids an unsigned wrap near the end, and 8 bytes are needed for a
  // chunk header.
  while (position <= fileSize && fileSize - position >= 8) {
    uint8_t chunk[8];
    if (read(position, chunk, 8) != 8) break;
    const uint64_t size = ChunkU32(chunk, 4);
    if (Tag(chunk, "data")) {
      layout.dataFound = true;
      layout.dataStart = position + 8;
      // In a 1000-byte file with the data chunk at 36, samples start at 44, so a claimed size of
      // 2000 is cut to 956.
      h.dataSize = static_cast<uint32_t>(std::min(size, fileSize - layout.dataStart));
      break;
    }
    position += 8 + size;  // at least 8: the walk always advances
  }
  return layout;
}

void ReadCueChunks(const SoundReadAt& read, uint64_t fileSize, uint64_t dataEnd, TSoundHeader& header) {
  header.loopStart = header.loopEnd = -1;
  header.loopFlag = false;
  if (header.format.samplesPerSecond == 0) return;  // no rate: cue positions mean nothing
  // This covers all channels: 176400 bytes per second at 44100 samples per second give 4, so cue
  // position 1000 becomes byte 4000.
  const uint64_t bytesPerSample = header.format.bytesPerSecond / header.format.samplesPerSecond;
  int64_t start = -1;
  int64_t end = -1;
  uint64_t position = dataEnd;
  while (position <= fileSize && fileSize - position >= 8) {
    uint8_t chunk[12];
    if (read(position, chunk, 8) != 8 || Tag(chunk, "xxxx")) break;
    const uint64_t size = ChunkU32(chunk, 4);
    if (Tag(chunk, "cue ") && fileSize - position >= 12 && read(position + 8, chunk + 8, 4) == 4) {
      const uint32_t count = ChunkU32(chunk, 8);
      // Each cue point is 24 bytes; its second 32-bit value is the sample position.
      for (uint32_t i = 0; i < std::min<uint32_t>(count, 2); ++i) {
        // The points start behind the 8-byte chunk header and the 4-byte count.
        const uint64_t at = position + 12 + 24 * uint64_t{i};
        uint8_t point[24];
        if (at > fileSize || fileSize - at < 24 || read(at, point, 24) != 24) break;
        // The product is formed in 64 bits, then capped at the data size so that a loop point
        // cannot lie behind the samples.
        const int64_t value = std::min<uint64_t>(uint64_t{ChunkU32(point, 4)} * bytesPerSample, header.dataSize);
        (i == 0 ? start : end) = value;
      }
    }
    position += 8 + size;  // at least 8: the walk always advances
  }
  // Zero is a valid position, so only -1 means that a point was not found. With two points
  // loopFlag stays false.
  if (start >= 0 && end >= 0) {
    if (end < start) std::swap(start, end);
    header.loopStart = ToLoopPoint(start);
    header.loopEnd = ToLoopPoint(end);
  } else if (start >= 0) {
    header.loopStart = ToLoopPoint(start);
    header.loopEnd = ToLoopPoint(header.dataSize);
    header.loopFlag = true;
  }
}

bool EncodeSoundMember(std::span<const uint8_t> file, std::string_view path, std::vector<uint8_t>& stored) {
  const SoundReadAt read = [file](uint64_t position, void* buffer, uint64_t count) -> uint64_t {
    // Returns fewer bytes at the end of the file, which the chunk walks take as the signal to
    // stop.
    if (position >= file.size()) return 0;
    const uint64_t n = std::min<uint64_t>(count, file.size() - position);
    std::memcpy(buffer, file.data() + position, n);
    return n;
  };
  WavLayout layout = ReadWavLayout(read, file.size());
  TSoundHeader& h = layout.header;
  // Members are read back as one or two channels only; anything else stays a plain file.
  if (!layout.tagsOk || (h.fmtSize != 16 && h.fmtSize != 18) || !layout.dataFound || h.dataSize == 0 ||
      (h.format.channels != 1 && h.format.channels != 2)) {
    return false;
  }
  // dataSize is already cut to the file, so the cue walk starts inside it or exactly at its end.
  ReadCueChunks(read, file.size(), layout.dataStart + h.dataSize, h);
  const std::span<const uint8_t> data = file.subspan(layout.dataStart, h.dataSize);

  // The search for "\Effects\" is case-sensitive and needs both backslashes, so a path beginning
  // with "Effects\" does not count.
  h.compressed = h.format.bitsPerSample == 16 && h.loopStart == -1 && h.loopEnd == -1 &&
                 path.find("\\Effects\\") == std::string_view::npos;
  std::vector<uint8_t> out;
  if (h.compressed) {
    const uint32_t frame = h.format.channels == 2 ? 8 : 4;
    // ADPCM turns each 16-bit sample into 4 bits, so 4 bytes of mono or 8 of stereo fill whole
    // code bytes. Stereo data of 1003 bytes is cut to 1000, which gives 250 code bytes plus the
    // states.
    h.dataSize -= h.dataSize % frame;
    // The buffer is sized from this, so it must equal what the loop writes: a quarter of each
    // block plus one state per block.
    h.payloadSize = static_cast<uint32_t>(AdpcmPayloadSize(h.dataSize));
    out.resize(kSoundHeaderSize + h.payloadSize);
    uint8_t* at = out.data() + kSoundHeaderSize;
    AdpcmState state;
    for (uint64_t done = 0; done < h.dataSize; done += kAdpcmPcmBlock) {
      const auto block = data.subspan(done, std::min<uint64_t>(kAdpcmPcmBlock, h.dataSize - done));
      EncodeAdpcmBlock(block, h.format.channels, state, at);
      at += block.size() / 4;
      // The state follows its block's codes, and the decoder loads it before the next block.
      WriteAdpcmState(state, at);
      at += kAdpcmStateSize;
    }
  } else {
    LogSwitches.verboseLog = true;
    WriteLog(1, "Stored without compression: " + std::string(path));
    h.payloadSize = h.dataSize;
    out.resize(kSoundHeaderSize + h.payloadSize);
    // Here the payload is the PCM itself, so data.size() equals payloadSize.
    std::memcpy(out.data() + kSoundHeaderSize, data.data(), data.size());
  }
  EncodeSoundHeader(h, out.data());
  // The result is handed over only when complete; the refusal above leaves stored as it was.
  stored = std::move(out);
  return true;
}

void SoundMemberInvalid(std::string_view name, std::string_view why, std::string_view archive) {
  WriteLog(1, "Sound member " + std::string(name) + ": " + std::string(why));
  throw ELoadError("File " + platform::ShownPath(name) + (archive.empty() ? "" : " in " + std::string(archive)) +
                   " is invalid (" + std::string(why) +
                   "): delete the archive that holds it and build the sound archives again (make_sound)");
}

TSoundHeader CheckSoundMember(std::span<const uint8_t> head, uint64_t storedSize, std::string_view name,
                              std::string_view archive) {
  // This must come before the subtraction below, which would wrap for a member shorter than its
  // header. storedSize is the full length, so head may hold just the beginning.
  if (storedSize < kSoundHeaderSize || head.size() < kSoundHeaderSize) {
    SoundMemberInvalid(name, "shorter than its 58-byte header", archive);
  }
  const TSoundHeader h = DecodeSoundHeader(head);
  if (h.payloadSize > storedSize - kSoundHeaderSize) {
    SoundMemberInvalid(name, "payload of " + IntToStr(h.payloadSize) + " bytes beyond the stored bytes", archive);
  }
  if (h.format.channels != 1 && h.format.channels != 2) {
    SoundMemberInvalid(name, IntToStr(h.format.channels) + " channels", archive);
  }
  return h;
}

bool DecodeSoundMember(std::span<const uint8_t> stored, std::string_view name, std::vector<uint8_t>& wav,
                       std::string_view archive) {
  TSoundHeader h = CheckSoundMember(stored, stored.size(), name, archive);
  if (!h.compressed) return false;
  // The output is sized from the data size only once the payload can yield it.
  if (h.dataSize > AdpcmYield(h.payloadSize)) {
    SoundMemberInvalid(name, "data size " + IntToStr(h.dataSize) + " beyond what the payload yields", archive);
  }
  std::vector<uint8_t> out(kWavHeaderSize + h.dataSize, 0);
  // A canonical header: the fmt chunk is 16 bytes and the RIFF size fits the file.
  h.fmtSize = 16;
  // The RIFF size leaves out its own tag and size field: 1000 data bytes give 1036.
  h.riffSize = static_cast<uint32_t>(kWavHeaderSize - 8 + h.dataSize);
  EncodeWavHeader(h, out.data());

  // CheckSoundMember put the payload inside the stored bytes.
  ByteReader payload(stored.subspan(kSoundHeaderSize, h.payloadSize), std::string(name));
  uint64_t at = kWavHeaderSize;
  AdpcmState state;
  uint8_t pcm[kAdpcmPcmBlock];
  while (at < out.size()) {
    const size_t block = static_cast<size_t>(std::min<uint64_t>(kAdpcmStoredBlock, payload.remaining()));
    // The last block may be short, but it still ends with a state, so only the bytes before that
    // state are codes.
    if (block <= kAdpcmStateSize) break;  // no code bytes left
    const size_t got = DecodeAdpcmBlock(payload.Bytes(block - kAdpcmStateSize), h.format.channels, state, pcm);
    // Codes must be taken before the state because both reads advance the payload. The stored
    // state replaces the decoder's own, so each later block starts from the encoder's.
    state = ReadAdpcmState(payload.Bytes(kAdpcmStateSize));
    // A block may decode to more than the space left, so the copy is cut to the data size.
    const uint64_t take = std::min<uint64_t>(got, out.size() - at);
    std::memcpy(out.data() + at, pcm, take);
    at += take;
  }
  // A payload that runs out early is an error rather than silent padding, and wav is not touched.
  if (at < out.size()) SoundMemberInvalid(name, "payload ends before the data size", archive);
  wav = std::move(out);
  return true;
}

}  // namespace foundation
