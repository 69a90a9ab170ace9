// TWavFile: one sound opened for streaming, from a pak's sound member or a plain
// WAV file.
//
// The sound player opens a sound with TPak.OpenWav, streams it block by block
// with Read and loops with Seek. A compressed member is decoded one 518-byte
// ADPCM block at a time into a fixed 2048-byte buffer, so a sound of any length
// needs only those two buffers; Seek works on PCM sounds only. Read never hands
// out more than the sound's data: for a plain file it stops where the data chunk
// ends, before any chunk that follows it.
//
// A TWavFile holds a handle of its pak and must be destroyed before the pak, on
// the pak's owner thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/archive/ima_adpcm.h"
#include "foundation/archive/sound_members.h"

namespace foundation {

class TPak;

// A sound opened for streaming: its header, handle and the reads of its PCM data.
class TWavFile {
 public:
  ~TWavFile();  // closes the handle and frees the buffers
  TWavFile(const TWavFile&) = delete;
  TWavFile& operator=(const TWavFile&) = delete;

  // Copies up to count PCM bytes into buffer; returns the bytes copied (0 once
  // the data is used up). A compressed member whose payload ends before its data
  // size raises SoundMemberInvalid ("File <name> in <archive> is invalid ...").
  int32_t Read(void* buffer, int32_t count);
  // Moves to a byte position in the PCM data; a compressed sound raises the
  // assertion "Not implemented".
  void Seek(uint32_t position);

  int32_t handle = -1;
  TPak* pak = nullptr;
  uint32_t consumed = 0;   // payload bytes read (compressed sounds)
  uint32_t delivered = 0;  // PCM bytes handed out; for PCM sounds the read position
  uint32_t available = 0;  // decoded bytes waiting at the end of decodeBuffer
  std::vector<uint8_t> inputBlock;    // one stored ADPCM block (compressed only)
  std::vector<uint8_t> decodeBuffer;  // one decoded block (compressed only)
  AdpcmState state;
  TWavFormat format;
  uint16_t formatExtra = 18;
  // The loop points (bytes into the PCM data, -1 for none) and the one-cue-point loop flag.
  int32_t loopStart = -1;
  int32_t loopEnd = -1;
  bool loopFlag = false;
  bool looping = false;  // loop start lies before loop end
  uint32_t dataSize = 0;  // bytes of PCM data
  uint32_t payloadSize = 0;
  bool compressed = false;
  std::string name;
  std::string archive;  // the archive that holds it, as shown to the player (empty: none)
  uint32_t dataStart = 0;  // the first sample byte in the member or file

 private:
  friend class TPak;
  TWavFile(TPak* owner, int32_t openHandle, std::string soundName);
  // Reads the next stored block and decodes it into the end of decodeBuffer.
  void DecodeNextBlock();
};

}  // namespace foundation
