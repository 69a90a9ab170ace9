// Fixture files made with the project's own writers: texts.bin tables, bytes
// that compress only partly, and a whole program folder like the demo's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

using Bytes = std::vector<uint8_t>;

Bytes TextBytes(std::string_view text);
// Deterministic bytes that compress only partly (a picture-like pattern with noise).
Bytes BinaryBytes(size_t size, uint32_t seed);

// A texts.bin holding the given texts (number -> text, numbers from 1) and
// nothing else; the version defaults to the engine's ident list version.
Bytes TextsBin(const std::map<int, std::u16string>& texts, std::string_view version = {});

// An archive image (.qmp) made in memory of members already in their stored
// form: the members, the directory and its tail, without a footer (an archive
// without a key). TPak::FromBytes reads it.
struct ArchiveMember {
  std::string name;          // the member's name in the archive, e.g. "Sounds\\a.wav"
  uint8_t method = 0;        // foundation::PakMethod
  Bytes stored;              // the bytes as the archive stores them
  uint32_t size = 0;         // the size the member reads as; 0: the stored size
};
Bytes ArchiveImage(const std::vector<ArchiveMember>& members);

// A program folder as the demo's: Data1 with the texts start-up reads, a cursor
// set, the terrain texture masks, the shaders (the demo's, from the checkout
// named by QUEL_TEST_SOURCE_DIR) and the pictures the main window loads, Data3,
// data5, quel.ini and an eset.ini that turns the general log channels on, written
// with the project's archive, texts and picture writers. The archives' sources go
// to `sources`. False when an archive could not be built.
bool MakeProgramFolder(const std::filesystem::path& folder, const std::filesystem::path& sources);

}  // namespace test_support
