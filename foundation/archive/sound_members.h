// Sound members: WAV files stored in archives in a fixed 58-byte form.
//
// The archive builder re-lays every WAV file that passes the RIFF check into a
// 58-byte header followed by its samples (storage method 1). Bytes 0..43 keep the
// layout of a canonical WAV header; bytes 44..57 add the compressed flag, the loop
// points from the file's cue chunk and the payload size. 16-bit sounds without
// loop points outside "\Effects\" folders are compressed with IMA ADPCM
// (ima_adpcm.h); the rest keep their PCM.
//
//   0 "RIFF" | 4 RIFF size | 8 "WAVE" | 12 "fmt " | 16 fmt size (16 or 18)
//   20 the 16 format bytes | 36 "data" | 40 data size (PCM bytes the member yields)
//   44 compressed | 45 loop start | 49 loop end | 53 loop flag | 54 payload size
//   58 payload: PCM, or ADPCM blocks
//
// Everything read from a file is bounded before use: RIFF walks use 64-bit
// positions, always advance and stop at the end of the file; data sizes are cut
// to the bytes present; a member's header is checked (stored size, payload inside
// the stored bytes, one or two channels) before anything is sized from it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

constexpr uint64_t kWavHeaderSize = 44;
constexpr uint64_t kSoundHeaderSize = 58;

// The 16 bytes of a fmt chunk.
struct TWavFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint32_t bytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};

// The header of a sound: the WAV fields and the stored form's extension.
struct TSoundHeader {
  uint32_t riffSize = 0;
  uint32_t fmtSize = 0;
  TWavFormat format;
  uint32_t dataSize = 0;   // bytes of PCM data
  bool compressed = false;
  int32_t loopStart = -1;  // bytes into the PCM data, -1 for none
  int32_t loopEnd = -1;    // where the loop ends, in the same bytes
  bool loopFlag = false;  // one cue point: the loop runs from it to the end
  uint32_t payloadSize = 0;
};

void EncodeSoundHeader(const TSoundHeader& header, uint8_t* out);  // 58 bytes
// Reads the first 58 bytes of stored (an ELoadError when it is shorter).
TSoundHeader DecodeSoundHeader(std::span<const uint8_t> stored);

// Reads up to count bytes at a position of a file; returns the bytes read.
using SoundReadAt = std::function<uint64_t(uint64_t position, void* buffer, uint64_t count)>;

// What the RIFF walk of a plain WAV file found.
struct WavLayout {
  bool tagsOk = false;     // "RIFF", "WAVE" and "fmt " where they belong
  bool dataFound = false;  // a "data" chunk header lies inside the file
  uint64_t dataStart = 0;  // its first sample byte
  // RIFF size, fmt size, format and data size; the data size is cut to the
  // bytes the file holds behind the chunk header.
  TSoundHeader header;
};

// Reads the RIFF and fmt headers, skips the fmt extension, and walks the chunks
// up to "data".
WavLayout ReadWavLayout(const SoundReadAt& read, uint64_t fileSize);

// Reads the loop points of header from the "cue " chunks between dataEnd and the
// end of the file: the first cue point starts the loop, the second ends it
// (swapped when the end lies first); a lone start loops to the end of the data
// with loopFlag set; no start gives no loop. A walk that meets the id "xxxx"
// stops there. A format without a sample rate has no loop points.
void ReadCueChunks(const SoundReadAt& read, uint64_t fileSize, uint64_t dataEnd, TSoundHeader& header);

// Encodes a whole WAV file as a sound member into stored; false (stored
// untouched) when the file fails the RIFF check and must be stored as it is.
// path decides the "\Effects\" rule and names the file in the build log.
bool EncodeSoundMember(std::span<const uint8_t> file, std::string_view path, std::vector<uint8_t>& stored);

// Checks the header of a stored sound member of storedSize bytes (head holds its
// first 58 bytes, or all of them when fewer) and returns it; a damaged member
// raises SoundMemberInvalid. archive names the archive that holds it in errors
// (as the player's system shows it; empty: none to name).
TSoundHeader CheckSoundMember(std::span<const uint8_t> head, uint64_t storedSize, std::string_view name,
                              std::string_view archive = {});

// Decodes a compressed sound member into a canonical 44-byte-header WAV; false
// for an uncompressed member, which is read as it is stored. Raises
// SoundMemberInvalid for a damaged member.
bool DecodeSoundMember(std::span<const uint8_t> stored, std::string_view name, std::vector<uint8_t>& wav,
                       std::string_view archive = {});

// Raises ELoadError "File <name> in <archive> is invalid (<why>): ..." after
// logging why on the build log: the member is damaged, and the text tells the
// player to delete its archive and build the sound archives again.
[[noreturn]] void SoundMemberInvalid(std::string_view name, std::string_view why, std::string_view archive = {});

}  // namespace foundation
