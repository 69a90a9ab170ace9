/*
 * Opens a sound held in a pak and streams its PCM bytes. OpenWav fills one TWavFile from either
 * the stored sound form or a plain WAV and leaves the handle on the first sample byte. Read
 * carries on from wherever the handle stands, so whatever moves the handle in between has to put
 * it back. For compressed sounds Read drains decodeBuffer and calls DecodeNextBlock when it is
 * empty.
 */
#include "foundation/archive/wav_file.h"

#include <algorithm>
#include <cstring>

#include "foundation/archive/archive_format.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_vfs.h"
#include "foundation/errors.h"

namespace foundation {

namespace {

// Positioned reads through an open handle of a pak.
SoundReadAt HandleReader(TPakVFS& vfs, int32_t handle) {
  // The lambda keeps a reference to vfs and moves the handle's own position, so it must not
  // outlive vfs, and callers must seek again afterwards. Failed seeks and reads both come back as
  // 0 bytes.
  return [&vfs, handle](uint64_t position, void* buffer, uint64_t count) -> uint64_t {
    if (position > INT64_MAX || count > INT64_MAX) return 0;
    const auto at = static_cast<int64_t>(position);
    if (vfs.FileSeek(handle, at, 0) != at) return 0;
    const int64_t n = vfs.FileRead(handle, buffer, static_cast<int64_t>(count));
    return n > 0 ? static_cast<uint64_t>(n) : 0;
  };
}

}  // namespace

TWavFile::TWavFile(TPak* owner, int32_t openHandle, std::string soundName)
    : handle(openHandle), pak(owner), name(std::move(soundName)) {}

TWavFile::~TWavFile() {
  if (pak && handle >= 0) pak->vfs->FileClose(handle);
}

void TWavFile::DecodeNextBlock() {
  const uint32_t block = std::min<uint32_t>(payloadSize - consumed, kAdpcmStoredBlock);
  if (block == 0) SoundMemberInvalid(name, "payload ends before the data size", archive);
  if (pak->vfs->FileRead(handle, inputBlock.data(), block) != block) {
    SoundMemberInvalid(name, "payload cut short in the archive", archive);
  }
  consumed += block;
  // A stored block is codes followed by the decoder state for the next block. A block no longer
  // than that state has no codes.
  const size_t codes = block > kAdpcmStateSize ? block - kAdpcmStateSize : 0;
  const size_t decoded = AdpcmDecodedSize(codes, format.channels);
  if (decoded == 0) SoundMemberInvalid(name, "a block without samples", archive);
  // Samples are placed against the end of the buffer, so Read can find the next byte from
  // available alone, even after a short last block. With a 2048-byte buffer, 1000 decoded bytes
  // start at 1048.
  DecodeAdpcmBlock({inputBlock.data(), codes}, format.channels, state,
                   decodeBuffer.data() + kAdpcmPcmBlock - decoded);
  // Must follow the decode, which still needs the state left by the previous block.
  state = ReadAdpcmState(std::span<const uint8_t>(inputBlock).subspan(codes, block - codes));
  available = static_cast<uint32_t>(decoded);
}

int32_t TWavFile::Read(void* buffer, int32_t count) {
  if (count <= 0) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  if (!compressed) {
    if (delivered >= dataSize) return 0;
    const int64_t wanted = std::min<int64_t>(count, dataSize - delivered);
    const int64_t n = pak->vfs->FileRead(handle, out, wanted);
    if (n <= 0) return 0;
    delivered += static_cast<uint32_t>(n);
    return static_cast<int32_t>(n);
  }
  // No earlier block supplies a state for the first one, so it starts from the default.
  if (consumed == 0) state = AdpcmState{};
  uint32_t copied = 0;
  const auto wanted = static_cast<uint32_t>(count);
  while (copied < wanted && delivered < dataSize) {
    if (available == 0) DecodeNextBlock();
    // With 2048-byte blocks, a count of 3000 takes 2048, then 952 of the next block, leaving 1096
    // available for the next call. The dataSize limit drops samples decoded beyond the sound's
    // end.
    const uint32_t take = std::min({available, wanted - copied, dataSize - delivered});
    std::memcpy(out + copied, decodeBuffer.data() + kAdpcmPcmBlock - available, take);
    available -= take;
    delivered += take;
    copied += take;
  }
  return static_cast<int32_t>(copied);
}

void TWavFile::Seek(uint32_t position) {
  QUEL_ASSERT(!compressed, "Not implemented", "PPak");
  pak->vfs->FileSeek(handle, int64_t{dataStart} + position, 0);
  // Read works out the bytes left from delivered, so it must move with the handle. A position at
  // or past dataSize makes the next Read return 0.
  delivered = position;
}

// --- TPak ------------------------------------------------------------------------

std::unique_ptr<TWavFile> TPak::OpenWav(std::string_view name, bool readCuePoints) {
  const int32_t handle = vfs->FileOpen(name, 0);
  if (handle < 0) return nullptr;
  // From here the object owns the handle, so every early exit closes it.
  std::unique_ptr<TWavFile> wav(new TWavFile(this, handle, std::string(name)));
  wav->archive = ShownArchiveOf(*vfs->FindHandle(handle)->entry);
  const int64_t size = vfs->GetSize(handle);
  TSoundHeader header;
  if (vfs->FindHandle(handle)->entry->method == kPakSound) {
    // The stored form; checked before anything is taken from it.
    uint8_t head[kSoundHeaderSize];
    // A member too short for the header, or a failed read, is passed on as an empty span.
    const int64_t got = size >= static_cast<int64_t>(kSoundHeaderSize)
                            ? vfs->FileRead(handle, head, kSoundHeaderSize)
                            : 0;
    header = CheckSoundMember({head, static_cast<size_t>(std::max<int64_t>(got, 0))},
                              static_cast<uint64_t>(std::max<int64_t>(size, 0)), name, wav->archive);
    wav->dataStart = kSoundHeaderSize;
  } else {
    // A plain WAV: a file of a folder pak, or a sound an archive holds as it is.
    const WavLayout layout = ReadWavLayout(HandleReader(*vfs, handle), static_cast<uint64_t>(size));
    header = layout.header;
    const uint32_t fmt = header.fmtSize;
    if (!layout.tagsOk || (fmt != 16 && fmt != 18 && fmt != 30) || !layout.dataFound || header.dataSize == 0) {
      return nullptr;
    }
    wav->dataStart = static_cast<uint32_t>(layout.dataStart);
    header.payloadSize = header.dataSize;
    if (readCuePoints) {
      // ReadCuePoints takes the current position as the start of the data.
      vfs->FileSeek(handle, wav->dataStart, 0);
      ReadCuePoints(handle, header);
    }
  }
  wav->format = header.format;
  wav->loopStart = header.loopStart;
  wav->loopEnd = header.loopEnd;
  wav->loopFlag = readCuePoints && header.loopFlag;
  wav->looping = readCuePoints && header.loopStart < header.loopEnd;
  wav->dataSize = header.dataSize;
  wav->payloadSize = header.payloadSize;
  wav->compressed = header.compressed;
  if (wav->compressed) {
    wav->inputBlock.resize(kAdpcmStoredBlock);
    wav->decodeBuffer.resize(kAdpcmPcmBlock);
  }
  // Reading the header and cue points moved the handle, and Read does not seek by itself.
  vfs->FileSeek(handle, wav->dataStart, 0);
  return wav;
}

void TPak::ReadCuePoints(int32_t handle, TSoundHeader& header) {
  const int64_t here = vfs->FileSeek(handle, 0, 1);
  const int64_t size = vfs->GetSize(handle);
  if (here < 0 || size < 0) {
    // Equal loop points keep looping false in OpenWav.
    header.loopStart = header.loopEnd = -1;
    header.loopFlag = false;
    return;
  }
  // The search starts just after the samples: data at 44 with 1000 bytes gives 1044.
  ReadCueChunks(HandleReader(*vfs, handle), static_cast<uint64_t>(size),
                static_cast<uint64_t>(here) + header.dataSize, header);
  vfs->FileSeek(handle, here, 0);
}

}  // namespace foundation
