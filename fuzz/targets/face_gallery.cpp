// Gallery files: portraits of a good "male" face type read from the input; a
// gallery that reads is written again, read back and written once more, and the
// two texts must agree.
#include <cstdio>
#include <cstdlib>

#include "foundation/random_streams.h"
#include "foundation/text/tokenizer.h"
#include "fuzz/fuzz_target.h"
#include "screens/faces/face_data.h"
#include "screens/faces/face_data_writer.h"
#include "test_support/face_fixtures.h"

namespace {

// The face type the portraits name, in the face type cache.
void Start() {
  // Goes through the writer and LoadTexts, so the cached type is one that was read from file
  // texts; its cache key must equal the name the portraits give.
  auto type = std::make_unique<screens::TXichtTyp>("male");
  type->LoadTexts(screens::WriteFaceTypeFiles(*test_support::MakeTestFaceType("male")));
  screens::FaceDataState.faceTypes["male"] = std::move(type);
}

// Collects borrowed pointers only, so the gallery has to stay alive until the text is made; in Run
// the temporary from Read lasts to the end of the comparison.
std::string Written(const screens::TXichtGallery& gallery) {
  std::vector<const screens::TXichtPortret*> portraits;
  for (const auto& p : gallery.portraits) portraits.push_back(p.get());
  return screens::WriteGalleryFile(portraits);
}

std::unique_ptr<screens::TXichtGallery> Read(std::string text) {
  auto gallery = std::make_unique<screens::TXichtGallery>("Gallery\\fuzz.xgl", "fuzz");
  foundation::tsoubor f;
  foundation::soubor_open_text(f, std::move(text), gallery->filePath);
  gallery->Read(f);
  return gallery;
}

void Run(std::span<const uint8_t> input) {
  // The same seed for every input keeps random draws from depending on the inputs run before.
  foundation::InitRandomStreams(1);
  const auto gallery = Read(std::string(input.begin(), input.end()));
  const std::string written = Written(*gallery);
  // Compares the two written texts, not the input, which may spell the same gallery in another
  // way.
  if (Written(*Read(written)) != written) {
    std::fprintf(stderr, "face_gallery: the written gallery reads back differently\n");
    std::abort();
  }
}

fuzz::Bytes Text(const std::string& text) { return fuzz::Bytes(text.begin(), text.end()); }

// Builds its own face type, so the seeds don't depend on Start having filled the cache.
std::vector<fuzz::Seed> Seeds() {
  screens::TXichtTyp male("male");
  male.LoadTexts(screens::WriteFaceTypeFiles(*test_support::MakeTestFaceType("male")));
  screens::TXichtPortret plain(&male), named(&male);
  // Slots count from 1 up to and including kFaceSlotCount.
  for (int slot = 1; slot <= screens::kFaceSlotCount; ++slot) {
    plain.components[slot] = male.slots[slot]->Component(1);
    // Takes the second component where the slot has more than one, so the portraits differ there;
    // otherwise both use the first.
    named.components[slot] = male.slots[slot]->Component(male.slots[slot]->components.size() > 1 ? 2 : 1);
  }
  // The quotes inside the name make the writer and reader handle them within a text value.
  named.name = "Petr \"Kos\" Dvorak";
  named.voice = 2;
  named.offsets[screens::kEyesSlot] = {3, -2};
  named.colourEntries[screens::kHairSlot][0].colour = 0x204060;
  std::vector<fuzz::Seed> seeds{{"two.xgl", Text(screens::WriteGalleryFile({&plain, &named}))},
                                {"empty.xgl", Text(screens::WriteGalleryFile({}))}};
  std::string robot = screens::WriteGalleryFile({&plain});
  // Swaps the 8 characters of the first "PAK male" for a type that Start doesn't cache; if the
  // writer stopped producing that text, find would return npos and replace would throw.
  robot.replace(robot.find("PAK male"), 8, "PAK robot");
  seeds.push_back({"unavailable.xgl", Text(robot)});
  return seeds;
}

}  // namespace

QUEL_FUZZ_TARGET(face_gallery, &Run, &Seeds, &Start);
