// The .qmp archive container: directory entries, tail, footer and key block.
//
// An archive is a flat list of named members. The member bytes come first (the
// first member of a fresh archive starts at offset 0), then the directory as one
// zlib stream of 152-byte entries, a 20-byte tail, and a footer with its key
// block. A reader works backwards from the end of the file:
//
//   [member data][zlib(directory)][tail: C, D, 5, count, 0]["QMP3" 1]["EIH3" p1 p2 L key flag]
//
// The old footer form ("QMP2" + 9 bytes) and archives without any footer are
// read too. The archive key and the official flag travel with the archive; the
// key scrambling, the head scrambling of method-2 members and the method-3
// keystream are compatibility obfuscation of the format, not protection: anyone
// with the program reads every archive.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace foundation {

class TPak;
class ByteReader;

constexpr uint32_t kPakEntrySize = 152;
constexpr uint32_t kPakTailSize = 20;
constexpr uint32_t kPakVersion = 5;
constexpr int16_t kPakEntryMarker = 0x0A0D;
constexpr size_t kPakMaxNameLength = 127;
constexpr int kPakFooterScanPositions = 51;
constexpr size_t kPakOldFooterSize = 13;
constexpr size_t kPakNewFooterSize = 6;
// The longest key whose key block still fits the footer scan window.
constexpr size_t kPakMaxKeyLength = 41;
// Deflate cannot expand data by more than about 1032:1; a size field beyond this
// ratio (plus a small allowance) cannot be true and is refused before allocating.
constexpr uint64_t kPakMaxInflateRatio = 1032;
constexpr uint64_t kPakInflateAllowance = 1024;

// Storage methods of a member.
enum PakMethod : uint8_t {
  kPakStored = 0,
  kPakSound = 1,
  kPakZlib = 2,
  kPakScrambled = 3,
};

// One directory entry (152 bytes in the file). In memory `linkedPak` names the
// linked pak that serves the member (nil for the pak's own members) and marker 0
// marks an entry that stands for a plain file on disk; such entries are never
// written. In-memory names are not limited; written names are at most 127.
struct TPakEntry {
  int16_t marker = 0;
  uint8_t method = 0;
  uint8_t reserved = 0;
  uint32_t time = 0;  // DOS date-time of the source file
  uint32_t storedSize = 0;
  uint32_t size = 0;
  uint32_t offset = 0;
  TPak* linkedPak = nullptr;
  std::string name;
};

// Appends the 152-byte form of entry (reserved pointer field written as 0).
// The name must be at most 127 characters.
void EncodePakEntry(const TPakEntry& entry, std::vector<uint8_t>& out);
// Reads one 152-byte entry; a name length byte above 127 is read as 127.
TPakEntry DecodePakEntry(ByteReader& reader);

struct PakTail {
  uint32_t compressedSize = 0;
  uint32_t directorySize = 0;
  uint32_t version = kPakVersion;
  uint32_t count = 0;
  uint32_t reserved = 0;
};
void EncodePakTail(const PakTail& tail, std::vector<uint8_t>& out);

// What the end of an archive file says about its footer.
struct PakFooter {
  uint32_t length = 0;           // bytes of footer and key block (0: no footer)
  std::vector<uint8_t> marker;   // the 13 (old form) or 6 (new form) footer bytes
  bool hasKey = false;           // the footer carries a key (key below)
  bool official = false;
  std::string key;
};

// The last bytes of the file that the footer search looks at.
constexpr size_t kPakFooterWindow = kPakFooterScanPositions - 1 + kPakNewFooterSize;

// Finds the footer in the last bytes of a file (`last` holds the final
// min(file size, kPakFooterWindow) bytes).
PakFooter ParsePakFooter(std::span<const uint8_t> last);
// The three steps of the search: the old form, the new-form marker (0 when none
// or when it has no key block behind it, else minus the key block length), and
// the key block at `offset` bytes before the end (returns footer + key block
// length). Each takes the same window as ParsePakFooter.
bool ReadOldFooter(std::span<const uint8_t> last, PakFooter& footer);
int FindFooter(std::span<const uint8_t> last);
uint32_t ReadKeyBlock(std::span<const uint8_t> last, uint32_t offset, PakFooter& footer);

// The footer and key block as the writer emits them: "QMP3", 1, "EIH3", two
// scramble parameters drawn from the process generator, the scrambled key and
// the official flag byte (set: odd, clear: even, both random).
std::vector<uint8_t> MakePakFooter(std::string_view key, bool official);

// Reads only the footer of an archive file and returns its official flag.
bool CheckPatchArchive(std::string_view fileName);

// --- Archive key scrambler ----------------------------------------------------

// A reversible transform of an archive's key text.
class TEncryptionType {
 public:
  virtual ~TEncryptionType() = default;
  // The text transformed.
  virtual std::string Scramble(std::string_view text) const = 0;
  // The transform undone.
  virtual std::string Unscramble(std::string_view text) const = 0;
};

// A reversible per-character transform driven by two small parameters.
class TVorelEncryptionType : public TEncryptionType {
 public:
  TVorelEncryptionType(uint8_t parameter1, uint8_t parameter2)
      : parameter1_(parameter1), parameter2_(parameter2) {}
  std::string Scramble(std::string_view text) const override;
  std::string Unscramble(std::string_view text) const override;

 private:
  uint8_t parameter1_;
  uint8_t parameter2_;
};

// --- Member encodings -------------------------------------------------------------

// Method 2: XORs the first four bytes of a zlib stream longer than four bytes
// with the Adler-32 of the rest; applying it twice restores the stream.
void ScrambleZlibHead(std::span<uint8_t> stream);

// Method 3 keystream: 5789 bytes drawn from the process generator after a fixed
// seed. Built once by the archive module's start (InitPPak).
constexpr size_t kPakKeystreamLength = 5789;
void BuildPakKeystream();
bool PakKeystreamReady();
// XORs byte k of the member with keystream byte k mod 5789 (its own inverse).
void ApplyPakKeystream(std::span<uint8_t> data);

// The archives' owner record: the keystream that InitPPak builds, and the paks
// open, by item name, with the bytes read from them (the pak registry,
// pak_module.h; its lock is PakRegistryLock there).
struct TArchiveState {
  std::array<uint8_t, kPakKeystreamLength> keystream{};
  bool keystreamReady = false;
  std::vector<std::pair<std::string, TPak*>> paks;
  std::atomic<uint64_t> bytesRead{0};
};
extern TArchiveState ArchiveState;

}  // namespace foundation
