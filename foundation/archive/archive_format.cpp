/*
 * Encodes and decodes what surrounds the member data of an archive, and applies the byte
 * transforms for its key and two member methods. Reading a footer works on the file's last bytes:
 * ParsePakFooter tries the old form, then FindFooter looks for the newer marker and ReadKeyBlock
 * takes the fields behind it. MakePakFooter writes that same layout, so the two have to change
 * together. The keystream is kept in ArchiveState and must be built before members are passed
 * through it.
 */
#include "foundation/archive/archive_format.h"

#include <algorithm>
#include <cstring>

#include "foundation/archive/compression.h"
#include "foundation/byte_reader.h"
#include "foundation/errors.h"
#include "foundation/random_streams.h"
#include "platform/files.h"

namespace foundation {

namespace {

bool BeginsWith(std::span<const uint8_t> bytes, const char* tag) {
  const size_t n = std::strlen(tag);
  return bytes.size() >= n && std::memcmp(bytes.data(), tag, n) == 0;
}

bool IsAlphaNumeric(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The fixed seed of the method-3 keystream; every program that reads the same
// archives uses it.
constexpr uint32_t kKeystreamSeed = 0x5A17C0DEu;

// The keystream, in the archives' owner record.
std::array<uint8_t, kPakKeystreamLength>& keystream = ArchiveState.keystream;
bool& keystreamReady = ArchiveState.keystreamReady;

}  // namespace

TArchiveState ArchiveState;

// --- Entries and tail -------------------------------------------------------

void EncodePakEntry(const TPakEntry& entry, std::vector<uint8_t>& out) {
  QUEL_ASSERT(entry.name.size() <= kPakMaxNameLength, "member name longer than 127 characters",
              "PPak");
  // The fields add up to 152 bytes: 4 up to the first zero, 16 for the four numbers, 4 for the
  // zeroed pointer field, 1 for the name length and 127 for the padded name.
  AppendU16(out, static_cast<uint16_t>(entry.marker));
  out.push_back(entry.method);
  out.push_back(0);
  AppendU32(out, entry.time);
  AppendU32(out, entry.storedSize);
  AppendU32(out, entry.size);
  AppendU32(out, entry.offset);
  AppendU32(out, 0);
  out.push_back(static_cast<uint8_t>(entry.name.size()));
  out.insert(out.end(), entry.name.begin(), entry.name.end());
  out.insert(out.end(), kPakMaxNameLength - entry.name.size(), 0);
}

TPakEntry DecodePakEntry(ByteReader& reader) {
  TPakEntry e;
  e.marker = reader.I16();
  e.method = reader.U8();
  e.reserved = reader.U8();
  e.time = reader.U32();
  e.storedSize = reader.U32();
  e.size = reader.U32();
  e.offset = reader.U32();
  reader.Skip(4);
  const size_t length = std::min<size_t>(reader.U8(), kPakMaxNameLength);
  // The name field is read at its full 127 bytes whatever the length byte says, which keeps the
  // reader aligned for the next entry.
  const auto name = reader.Bytes(kPakMaxNameLength);
  e.name.assign(reinterpret_cast<const char*>(name.data()), length);
  return e;
}

void EncodePakTail(const PakTail& tail, std::vector<uint8_t>& out) {
  AppendU32(out, tail.compressedSize);
  AppendU32(out, tail.directorySize);
  AppendU32(out, tail.version);
  AppendU32(out, tail.count);
  AppendU32(out, tail.reserved);
}

// --- Footer -----------------------------------------------------------------

bool ReadOldFooter(std::span<const uint8_t> last, PakFooter& footer) {
  // The old form is not searched for: its 13 bytes must be the last of the file. On failure footer
  // stays untouched, so ParsePakFooter can go on with it.
  if (last.size() < kPakOldFooterSize) return false;
  const auto tail = last.subspan(last.size() - kPakOldFooterSize);
  if (!BeginsWith(tail, "QMP2")) return false;
  footer.length = kPakOldFooterSize;
  footer.marker.assign(tail.begin(), tail.end());
  footer.key.clear();
  // The key ends at the first byte that is no ASCII letter or digit: AB7 followed by a zero byte
  // gives AB7.
  for (size_t i = 4; i < tail.size() && IsAlphaNumeric(tail[i]); ++i) {
    footer.key.push_back(static_cast<char>(tail[i]));
  }
  footer.hasKey = !footer.key.empty();
  return true;
}

int FindFooter(std::span<const uint8_t> last) {
  // Here i is the number of bytes behind the marker. A 5-character key makes a block of 4 + 2 + 2
  // + 5 + 1 = 14 bytes, so the result is -14. The largest i, 50, is the block of a 41-character
  // key. The match nearest the end wins.
  for (int i = 0; i < kPakFooterScanPositions; ++i) {
    const size_t end = static_cast<size_t>(i) + kPakNewFooterSize;
    if (end > last.size()) break;
    if (BeginsWith(last.subspan(last.size() - end, kPakNewFooterSize), "QMP3")) return -i;
  }
  return 0;
}

uint32_t ReadKeyBlock(std::span<const uint8_t> last, uint32_t offset, PakFooter& footer) {
  // The key block occupies the final `offset` bytes; every field is read only
  // when the block holds it.
  ByteReader block(last.subspan(last.size() - offset), "archive key block");
  if (block.Has(4)) {
    const auto tag = block.Bytes(4);
    const char version = static_cast<char>(tag[3]);
    if (BeginsWith(tag, "EIH") && (version == '1' || version == '2' || version == '3') && block.Has(4)) {
      const uint8_t p1 = block.U8();
      const uint8_t p2 = block.U8();
      const uint16_t length = block.U16();
      if (block.Has(length)) {
        const auto scrambled = block.Bytes(length);
        footer.key = TVorelEncryptionType(p1, p2).Unscramble(
            std::string_view(reinterpret_cast<const char*>(scrambled.data()), scrambled.size()));
        footer.hasKey = !footer.key.empty();
        // Version 1 carries no flag, so official stays false. A flag of 6 counts as official in
        // version 2, where nonzero is enough, but not in version 3, which looks at the lowest bit.
        if (version != '1' && block.Has(1)) {
          const uint8_t flag = block.U8();
          footer.official = version == '2' ? flag != 0 : (flag & 1) != 0;
        }
      }
    }
  }
  return offset + static_cast<uint32_t>(kPakNewFooterSize);
}

PakFooter ParsePakFooter(std::span<const uint8_t> last) {
  PakFooter footer;
  if (ReadOldFooter(last, footer)) return footer;
  const int found = FindFooter(last);
  if (found == 0) return footer;  // no marker, or a marker without key block
  const uint32_t offset = static_cast<uint32_t>(-found);
  footer.length = ReadKeyBlock(last, offset, footer);
  const size_t markerAt = last.size() - offset - kPakNewFooterSize;
  footer.marker.assign(last.begin() + static_cast<ptrdiff_t>(markerAt),
                       last.begin() + static_cast<ptrdiff_t>(markerAt + kPakNewFooterSize));
  return footer;
}

std::vector<uint8_t> MakePakFooter(std::string_view key, bool official) {
  QUEL_ASSERT(key.size() <= kPakMaxKeyLength, "archive key too long", "PPak");
  std::vector<uint8_t> out = {'Q', 'M', 'P', '3'};
  AppendU16(out, 1);
  out.insert(out.end(), {'E', 'I', 'H', '3'});
  const uint8_t p1 = static_cast<uint8_t>(Random(5) + 2);
  const uint8_t p2 = static_cast<uint8_t>(Random(5) + 2);
  out.push_back(p1);
  out.push_back(p2);
  const std::string scrambled = TVorelEncryptionType(p1, p2).Scramble(key);
  AppendU16(out, static_cast<uint16_t>(scrambled.size()));
  out.insert(out.end(), scrambled.begin(), scrambled.end());
  // The lowest bit holds the answer: OR with 1 makes the byte odd, doubling makes it even, and the
  // cast to one byte changes neither.
  const uint8_t flag = official ? static_cast<uint8_t>(Random(255) | 1)
                                : static_cast<uint8_t>((Random(127) + 1) * 2);
  out.push_back(flag);
  return out;
}

bool CheckPatchArchive(std::string_view fileName) {
  platform::HostFile file;
  if (!file.Open(fileName, platform::HostFile::Mode::Read)) return false;
  const int64_t size = file.Size();
  if (size <= 0) return false;
  const size_t window = static_cast<size_t>(std::min<int64_t>(size, kPakFooterWindow));
  std::vector<uint8_t> last(window);
  if (file.ReadAt(static_cast<uint64_t>(size) - window, last.data(), window) != static_cast<int64_t>(window)) {
    return false;
  }
  // Only the new form carries the flag; the old-form test does not come first here.
  const int found = FindFooter(last);
  if (found == 0) return false;
  PakFooter footer;
  ReadKeyBlock(last, static_cast<uint32_t>(-found), footer);
  return footer.official;
}

// --- Key scrambler ----------------------------------------------------------

std::string TVorelEncryptionType::Scramble(std::string_view text) const {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    // With parameters 2 and 3 the mask is 3 * 37 = 111. A first 'A' (65) becomes 46 by the XOR and
    // 48 after adding 2 * 1; a second one becomes 50. Unscramble goes backwards: 50 - 4 = 46, and
    // 46 XOR 111 = 65.
    const uint8_t c = static_cast<uint8_t>(out[i]) ^ static_cast<uint8_t>(parameter2_ * 37);
    out[i] = static_cast<char>(static_cast<uint8_t>(c + parameter1_ * (i + 1)));
  }
  return out;
}

std::string TVorelEncryptionType::Unscramble(std::string_view text) const {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t c = static_cast<uint8_t>(static_cast<uint8_t>(out[i]) - parameter1_ * (i + 1));
    out[i] = static_cast<char>(c ^ static_cast<uint8_t>(parameter2_ * 37));
  }
  return out;
}

// --- Member encodings -------------------------------------------------------

void ScrambleZlibHead(std::span<uint8_t> stream) {
  if (stream.size() <= 4) return;
  // The checksum covers just the bytes that stay unchanged, so a second call computes the same
  // value and its XOR cancels the first.
  const uint32_t check = PakAdler32(stream.data() + 4, stream.size() - 4);
  for (int i = 0; i < 4; ++i) stream[static_cast<size_t>(i)] ^= static_cast<uint8_t>(check >> (8 * i));
}

void BuildPakKeystream() {
  // The draws must follow this seed directly to give the same bytes. The seed is not put back
  // afterwards.
  RandomState.RandSeed = kKeystreamSeed;
  for (auto& b : keystream) b = static_cast<uint8_t>(Random(255));
  keystreamReady = true;
}

bool PakKeystreamReady() { return keystreamReady; }

void ApplyPakKeystream(std::span<uint8_t> data) {
  QUEL_ASSERT(keystreamReady, "archive keystream not built (InitPPak)", "PPak");
  // Counting starts at 0 on each call, so a member has to be passed whole: a later piece passed
  // separately would start again at keystream byte 0.
  size_t k = 0;
  for (auto& b : data) {
    b ^= keystream[k];
    if (++k == kPakKeystreamLength) k = 0;
  }
}

}  // namespace foundation
