// The face type files and part pictures: the first byte picks the file that the
// rest of the input replaces in a good face type (draw order, dependencies,
// components, colours, animations, or a part picture). A face type that loads is
// written again, read back and written once more: the two texts must agree.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_target.h"
#include "screens/faces/face_data.h"
#include "screens/faces/face_data_writer.h"
#include "test_support/face_fixtures.h"

namespace {

constexpr const char* kSuffixes[] = {"dro", "dep", "cmp", "col", "ani"};
constexpr int kPictureChoice = 5;

std::map<std::string, std::string> GoodFiles() {
  return screens::WriteFaceTypeFiles(*test_support::MakeTestFaceType("male"));
}

void Run(std::span<const uint8_t> input) {
  if (input.empty()) return;
  const int choice = input[0] % (kPictureChoice + 1);
  if (choice == kPictureChoice) {
    screens::TXichtSubKomp picture;
    screens::DecodeFacePicture(std::vector<uint8_t>(input.begin() + 1, input.end()), "male\\poz\\fuzz.pic", picture);
    return;
  }
  static const std::map<std::string, std::string> good = GoodFiles();
  std::map<std::string, std::string> files = good;
  files[kSuffixes[choice]] = std::string(input.begin() + 1, input.end());
  screens::TXichtTyp type("male");
  type.LoadTexts(files);
  const auto written = screens::WriteFaceTypeFiles(type);
  screens::TXichtTyp again("male");
  again.LoadTexts(written);
  if (screens::WriteFaceTypeFiles(again) != written) {
    std::fprintf(stderr, "face_type: the written face type reads back differently\n");
    std::abort();
  }
}

fuzz::Bytes Choice(int choice, const std::string& text) {
  fuzz::Bytes bytes(text.size() + 1);
  bytes[0] = static_cast<uint8_t>(choice);
  for (size_t i = 0; i < text.size(); ++i) bytes[i + 1] = static_cast<uint8_t>(text[i]);
  return bytes;
}

std::vector<fuzz::Seed> Seeds() {
  const std::map<std::string, std::string> files = GoodFiles();
  std::vector<fuzz::Seed> seeds;
  for (int i = 0; i < kPictureChoice; ++i) seeds.push_back({std::string(kSuffixes[i]) + ".txt", Choice(i, files.at(kSuffixes[i]))});
  const std::vector<uint8_t> eight = screens::WriteFacePicture(8, 3, 2, {0, 32, 63, 64, 128, 255});
  const std::vector<uint8_t> sixteen = screens::WriteFacePicture(16, 2, 2, {0x07E0, 0xF800, 0x001F, 0xFFFF});
  seeds.push_back({"picture8.pic", Choice(kPictureChoice, std::string(eight.begin(), eight.end()))});
  seeds.push_back({"picture16.pic", Choice(kPictureChoice, std::string(sixteen.begin(), sixteen.end()))});
  return seeds;
}

}  // namespace

QUEL_FUZZ_TARGET(face_type, &Run, &Seeds);
