/*
 * Makes fixture data in steps of growing size: byte patterns, texts tables and archive images in
 * memory, then a whole program folder on disk. MakeProgramFolder first writes loose files below
 * sources and the ini files into folder, then sets the engine's program folder and packs each
 * source folder into an archive between InitPPak and DonePPak. It leaves the engine's program
 * folder empty, so a caller that had set one must set it again.
 */
#include "test_support/fixture_writers.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/archive/archive_format.h"
#include "foundation/archive/compression.h"
#include "foundation/archive/pak.h"
#include "foundation/archive/pak_module.h"
#include "foundation/text/language_texts.h"
#include "foundation/text/texts_bin_writer.h"
#include "graphics/opengl/tga_pictures.h"
#include "media/wave_writer.h"
#include "graphics/pictures/picture_writer.h"
#include "platform/host_paths.h"
#include "toolkit/interface_skin_files.h"
#include "test_support/temp_folder.h"

namespace test_support {

namespace fs = std::filesystem;

Bytes TextBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The noise comes from a linear congruential generator in wrapping 32-bit arithmetic, so the same
// size and seed give the same bytes on every run.
Bytes BinaryBytes(size_t size, uint32_t seed) {
  Bytes out(size);
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    // The top byte of x decides whether noise is added, for about 40 positions in 256. The base
    // value rises by 7 every 64 bytes: bytes 0 to 63 start from 0, bytes 64 to 127 from 7, and the
    // cast keeps the low 8 bits.
    x = x * 1103515245u + 12345u;
    // Runs of a slowly changing value with occasional noise: compresses partly.
    out[i] = static_cast<uint8_t>((i / 64) * 7 + ((x >> 24) < 40 ? (x >> 16) : 0));
  }
  return out;
}

Bytes TextsBin(const std::map<int, std::u16string>& texts, std::string_view version) {
  // The map is sorted, so its last key is the highest number and gives the table size. Texts 1 and
  // 3 make a table of three entries with the second left empty. Numbers below 1 are not allowed,
  // as number - 1 is the index.
  std::vector<std::u16string> table(texts.empty() ? 0 : static_cast<size_t>(texts.rbegin()->first));
  for (const auto& [number, text] : texts) table[static_cast<size_t>(number) - 1] = text;
  return foundation::BuildTextsBin(version.empty() ? foundation::kIdentListVersion : version, table);
}

Bytes ArchiveImage(const std::vector<ArchiveMember>& members) {
  Bytes image, directory;
  for (const ArchiveMember& m : members) {
    foundation::TPakEntry entry;
    entry.marker = foundation::kPakEntryMarker;
    entry.method = m.method;
    entry.storedSize = static_cast<uint32_t>(m.stored.size());
    entry.size = m.size != 0 ? m.size : entry.storedSize;
    // Taken before the member's bytes are appended, so it marks where they begin: members of 5 and
    // 7 stored bytes get offsets 0 and 5, and the compressed directory starts at 12.
    entry.offset = static_cast<uint32_t>(image.size());
    entry.name = m.name;
    foundation::EncodePakEntry(entry, directory);
    image.insert(image.end(), m.stored.begin(), m.stored.end());
  }
  const Bytes compressed = foundation::PakCompress(directory.data(), directory.size());
  foundation::PakTail tail;
  tail.compressedSize = static_cast<uint32_t>(compressed.size());
  tail.directorySize = static_cast<uint32_t>(directory.size());
  tail.count = static_cast<uint32_t>(members.size());
  image.insert(image.end(), compressed.begin(), compressed.end());
  foundation::EncodePakTail(tail, image);
  return image;
}

bool MakeProgramFolder(const fs::path& folder, const fs::path& sources) {
  // The table counts from 0 and text numbers from 1, so texts[418] is text number 419.
  std::vector<std::u16string> texts(1016);
  texts[418] = u"Commander";
  texts[491] = u"An archive is missing.";
  texts[995] = u"Shale";
  texts[996] = u"shale";
  WriteHostFile(sources / "data1" / "Texts" / "Texts.bin",
                foundation::BuildTextsBin(foundation::kIdentListVersion, texts));
  WriteHostFile(sources / "data1" / "Data" / "world.txt", "WORLD \"Test\" END_OF_WORLD");
  graphics::PictureRecord arrow;
  arrow.width = arrow.height = 2;
  arrow.data = graphics::EncodeX(2, 2, std::vector<int16_t>{1, -1, 1, 1});
  WriteHostFile(sources / "data1" / "cursors" / "default.gmx", graphics::WritePictureSet('X', {arrow}));
  WriteHostFile(sources / "data1" / "cursors" / "default.p16",
                graphics::WritePalette16(std::vector<uint16_t>(256, 0xFFFF)));
  WriteHostFile(sources / "data1" / "textures" / "dummy.dat",
                graphics::WriteTextureMasks(std::vector<graphics::TextureMaskRecord>(37, {1, 1, {1}})));
  WriteHostFile(sources / "data2" / "hudba" / "Menu.wav",
                media::WriteWave({1, 16, 22050}, media::SampleBytes(std::vector<int16_t>(64, 100))));
  WriteHostFile(sources / "data3" / "Faces" / "faces.txt", "FACE_PARTS END_OF_FACE_PARTS");
  WriteHostFile(sources / "data5" / "Data" / "campaign.txt", "CAMPAIGN_LIST END_OF_CAMPAIGN_LIST");
  // One black picture serves all five names; a 24-bit pixel takes three bytes, hence 64 * 64 * 3.
  const Bytes picture = graphics::WriteTga(64, 64, 24, std::vector<uint8_t>(64 * 64 * 3, 0));
  for (const char* name : {"sipka2", "sipka_hodiny", "sipka_dead", "ScrollbarImage", "FaceIcons"})
    WriteHostFile(sources / "data1" / "Interface" / (std::string(name) + ".tga"), picture);
  for (auto [name, contents] : toolkit::MinimalInterfaceFiles()) {
    // On a POSIX host a backslash would become part of the file name instead of separating
    // folders.
    std::replace(name.begin(), name.end(), '\\', '/');
    WriteHostFile(sources / "data1" / name, contents);
  }
  // Without the variable the archives are still built, only without shaders and definitions. The
  // recursive copy creates just the last folder of its target, so data1 has to exist already from
  // the writes above.
  if (const char* checkout = std::getenv("QUEL_TEST_SOURCE_DIR")) {
    const fs::path demo = fs::path(checkout) / "data" / "demo" / "Data1";
    fs::copy(demo / "shaders", sources / "data1" / "shaders", fs::copy_options::recursive);
    // The demo definitions, without the building animations (their binary file
    // is generated).
    fs::create_directories(sources / "data1" / "Data" / "gameinit");
    for (const auto& entry : fs::directory_iterator(demo / "Data" / "gameinit")) {
      if (entry.path().filename() == "buildings_anim.txt") continue;
      fs::copy(entry.path(), sources / "data1" / "Data" / "gameinit" / entry.path().filename());
    }
  }
  WriteHostFile(folder / "quel.ini", "[Main]\nWindowed=1\n");
  WriteHostFile(folder / "eset.ini", "[General]\nLog=1\n");

  platform::SetProgramFolder(folder.string() + "/");
  foundation::InitPPak();
  bool ok = true;
  for (const char* name : {"data1", "data2", "data3", "data5"}) {
    // name[4] is the digit, so "data1" becomes "Data1", while data5 keeps its lower case.
    const std::string archive = std::string(name) == "data5" ? "data5" : std::string("Data") + name[4];
    foundation::TPak pak({.label = "test build",
                          .deferOpen = true,
                          .quietBuild = true,
                          .archiveName = archive,
                          .sourceFolder = platform::HostToEngine((sources / name).string())});
    // Build stands before ok, so the remaining archives are still built after one has failed.
    ok = pak.Build(0) && ok;
  }
  foundation::DonePPak();
  platform::SetProgramFolder("");
  return ok;
}

}  // namespace test_support
