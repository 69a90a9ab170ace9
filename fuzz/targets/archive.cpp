// Archives (.QMP): the directory read from memory, the listing of the root and
// of the first folder, every member read whole and streamed through the pak's
// file handles (read in pieces, seeked back, read again), and read again into a
// buffer kept from member to member, which must give the same bytes.
#include <filesystem>

#include "foundation/archive/file_lists.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/archive/pak_vfs.h"
#include "foundation/archive/sound_members.h"
#include "foundation/errors.h"
#include "foundation/path_names.h"
#include "fuzz/fuzz_target.h"
#include "platform/host_paths.h"
#include "test_support/fixture_writers.h"
#include "test_support/temp_folder.h"

namespace {

void Start() { foundation::InitPPak(); }

void ReadStreamed(foundation::TPak& pak, const std::string& name) {
  const int32_t handle = pak.vfs->FileOpen(name, 0);
  if (handle < 0) return;
  struct Closer {
    foundation::TPak& pak;
    int32_t handle;
    ~Closer() { pak.vfs->FileClose(handle); }
  } closer{pak, handle};
  uint8_t buffer[4096];
  int64_t total = 0;
  for (int64_t n; (n = pak.vfs->FileRead(handle, buffer, sizeof buffer)) > 0;) total += n;
  if (total > pak.vfs->GetSize(handle)) std::abort();  // a handle never reads past its member
  pak.vfs->FileSeek(handle, total / 2, 0);
  pak.vfs->FileRead(handle, buffer, sizeof buffer);
  pak.vfs->FileSeek(handle, -1, 2);
  pak.vfs->FileRead(handle, buffer, sizeof buffer);
}

void Run(std::span<const uint8_t> input) {
  auto pak = foundation::TPak::FromBytes("fuzz", std::vector<uint8_t>(input.begin(), input.end()), "\\fuzz\\input");
  std::unique_ptr<foundation::TFileList> list;
  pak->FindFiles("", "*.*", nullptr, nullptr, true, list, "*");
  std::vector<std::string> names;
  for (const auto& [key, entry] : pak->directory) names.push_back(entry->name);
  if (!names.empty()) {
    const size_t slash = names.front().find('\\');
    if (slash != std::string::npos) pak->FindFiles(names.front().substr(0, slash), "*", nullptr, nullptr, true, list, "*");
  }
  // The kept buffer starts with bytes of its own, as long as a part of the input.
  std::vector<uint8_t> room(input.size() / 2, 0xA5);
  for (const std::string& name : names) {
    // Names that are paths of the host are looked up on the disk, never in the
    // archive; the programs ask only for names of their data.
    if (!foundation::IsSafeDataName(name)) continue;
    foundation::PakBuffer plain;
    bool read = false;
    try {
      int64_t size = 0;
      plain = pak->ReadFile(name, size);
      read = true;
    } catch (const foundation::EQuelError&) {
      // A damaged member is a clear error of that member; the others still read.
    }
    if (read) {
      foundation::PakBuffer again = pak->LoadFile(name, room);
      if (again != plain) std::abort();  // a kept buffer's old bytes never show through
      if (again) room = std::move(*again);
    }
    try {
      ReadStreamed(*pak, name);
    } catch (const foundation::EQuelError&) {
    }
  }
}

// A plain 16-bit WAV file: the canonical header of the sound writer and samples.
fuzz::Bytes Wav(uint16_t channels, size_t samples) {
  foundation::TSoundHeader h;
  h.fmtSize = 16;
  h.format = {1, channels, 11025, 11025u * 2u * channels, static_cast<uint16_t>(2 * channels), 16};
  h.dataSize = static_cast<uint32_t>(samples * 2 * channels);
  h.riffSize = 36 + h.dataSize;
  uint8_t header[foundation::kSoundHeaderSize];
  foundation::EncodeSoundHeader(h, header);
  fuzz::Bytes wav(header, header + foundation::kWavHeaderSize);
  for (size_t i = 0; i < samples * channels; ++i) {
    const int16_t v = static_cast<int16_t>((i * 733) % 20000 - 10000);
    wav.push_back(static_cast<uint8_t>(v));
    wav.push_back(static_cast<uint8_t>(v >> 8));
  }
  return wav;
}

// Archives built by the archive writer from small folders: every storage method,
// sub-folders, the old footer form, an empty archive.
std::vector<fuzz::Seed> Seeds() {
  test_support::TempFolder temp("fuzz_archive_seeds");
  platform::SetProgramFolder(temp.Host().string() + "/");
  foundation::InitPPak();
  temp.Write("src/readme.txt", "keyword text\r\nSECOND line\r\n" + std::string(300, 'x'));
  temp.Write("src/Data/table.bin", test_support::BinaryBytes(3000, 7));
  temp.Write("src/Data/empty.txt", "");
  temp.Write("src/Sounds/voice.wav", Wav(1, 900));
  temp.Write("src/Effects/shot.wav", Wav(2, 200));
  temp.Write("small/a.txt", "a");
  temp.Write("none/.keep", "");
  struct Build {
    const char* name;
    const char* folder;
    bool noCompress, noScramble, official;
  };
  std::vector<fuzz::Seed> seeds;
  for (const Build& b : {Build{"methods", "src", false, false, true}, Build{"stored", "src", true, true, false},
                         Build{"small", "small", false, false, false}, Build{"empty", "none", false, false, false}}) {
    foundation::TPak pak({.label = "fuzz seeds",
                          .deferOpen = true,
                          .noScramble = b.noScramble,
                          .quietBuild = true,
                          .noCompress = b.noCompress,
                          .archiveName = b.name,
                          .sourceFolder = b.folder});
    pak.official = b.official;
    pak.archiveKey = "SeedKey";
    if (!pak.Build(0)) std::abort();
    seeds.push_back({std::string(b.name) + ".qmp", temp.Read(std::string(b.name) + ".QMP")});
  }
  foundation::DonePPak();
  platform::SetProgramFolder("");
  return seeds;
}

}  // namespace

QUEL_FUZZ_TARGET(archive, &Run, &Seeds, &Start);
